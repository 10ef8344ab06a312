#pragma once
// Progress bar function sub-page "功能": position, size, drag input, serial return and the
// register with its lower and upper variable limits.

#include "props/buttons/buttonvalues.h"
#include "props/text/propertydlg.h"

class CZhuzhuangTuYibanGongnengDlg : public props::sheet::CPropertyPage,
                                     public props::buttons::ZhuzhuangTuYibanGongnengValues
{
    Q_OBJECT

  public:
    explicit CZhuzhuangTuYibanGongnengDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;

    QLineEdit *m_editX, *m_editY, *m_editWidth, *m_editHeight;
    QCheckBox *m_checkDrag, *m_checkReturn;
    QComboBox *m_comboType;
    QLineEdit *m_editAddress, *m_editLower, *m_editUpper;
    props::sheet::SpinButton *m_spinLower, *m_spinUpper;
};
