#pragma once
// The dynamic text dialog's colour page "颜色": the same colours and rules as the ASCII text's.

#include "props/text/asciiyansedlg.h"

class CGBKYanseDlg : public CASCIIYanseDlg {
    Q_OBJECT

public:
    explicit CGBKYanseDlg(QWidget *parent = nullptr);
};
