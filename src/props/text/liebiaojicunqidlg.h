#pragma once
// The table dialog's register page "寄存器": the byte registers holding the first shown row and
// column, and the first string register of the cells.

#include "props/text/propertydlg.h"

class QLabel;
class QLineEdit;

class CLiebiaoJicunqiDlg : public props::sheet::CPropertyPage {
    Q_OBJECT

public:
    explicit CLiebiaoJicunqiDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;

    unsigned m_nRowRegister = 0;
    unsigned m_nColumnRegister = 0;
    unsigned m_nStringRegister = 0;

    QLineEdit *m_editRow, *m_editColumn, *m_editString;
    props::sheet::SpinButton *m_spinRow, *m_spinColumn, *m_spinString;
    QLabel *m_hintRow, *m_hintColumn, *m_hintString;
};
