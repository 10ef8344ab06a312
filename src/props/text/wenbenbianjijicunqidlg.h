#pragma once
// The text edit dialog's register page "寄存器": the word register holding the first shown line
// and the first string register of the text.

#include "props/text/propertydlg.h"

class QLabel;
class QLineEdit;

class CWenbenBianjiJicunqiDlg : public props::sheet::CPropertyPage {
    Q_OBJECT

public:
    explicit CWenbenBianjiJicunqiDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;

    unsigned m_nRowRegister = 0;
    unsigned m_nStringRegister = 0;

    QLineEdit *m_editRow, *m_editString;
    props::sheet::SpinButton *m_spinRow, *m_spinString;
    QLabel *m_hintRow, *m_hintString;
};
