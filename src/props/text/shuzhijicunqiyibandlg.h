#pragma once
// The number dialog's register page "寄存器": register type and address, the limits and what
// happens beyond them.

#include "props/text/propertydlg.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class CShuzhiJicunqiYibanDlg : public props::sheet::CPropertyPage {
    Q_OBJECT

public:
    explicit CShuzhiJicunqiYibanDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;
    void ApplyRegisterType(int R);

    int m_nRegisterType = 1;
    unsigned m_nAddress = 0;
    int m_nUpperLimit = 127;
    int m_nLowerLimit = 0;
    bool m_bLimitCheck = true;
    bool m_bShowActual = false;

    QComboBox *m_comboType;
    QLineEdit *m_editAddress, *m_editUpper, *m_editLower;
    QCheckBox *m_checkLimit, *m_checkShowActual;
};
