#pragma once
// Function button parameter page of the functions that take no parameters (an empty page).

#include "props/text/propertydlg.h"

class CGongnengAnniuGongnengWuDlg : public props::sheet::CPropertyPage
{
    Q_OBJECT

  public:
    explicit CGongnengAnniuGongnengWuDlg(QWidget *parent = nullptr);
};
