#pragma once
// The read-only reference list of the terminal's system registers.

#include <QDialog>

class QTableWidget;

namespace debug {

class CChaxunXitongJicunqiDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CChaxunXitongJicunqiDlg(QWidget *parent = nullptr);
    QTableWidget *list = nullptr; // 1334
};

} // namespace debug
