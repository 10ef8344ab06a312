#pragma once
// Picture switch read-value page "读值切换": state count, register type and address, and the
// lower and upper variable limits.

#include "props/buttons/buttonvalues.h"
#include "props/text/propertydlg.h"

class CTupianQiehuanJicunqiDlg : public props::sheet::CPropertyPage,
                                 public props::buttons::TupianQiehuanJicunqiValues
{
    Q_OBJECT

  public:
    explicit CTupianQiehuanJicunqiDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;
    void ApplyMode();
    void ApplyRegisterType();
    // The limit spins' ranges for the register type, their positions and texts.
    void SetLimitRanges();

    QLineEdit *m_editCount;
    props::sheet::SpinButton *m_spinCount;
    QComboBox *m_comboType;
    QLineEdit *m_editAddress;
    QLineEdit *m_editLower;
    props::sheet::SpinButton *m_spinLower;
    QLineEdit *m_editUpper;
    props::sheet::SpinButton *m_spinUpper;

  private:
    QLabel *m_labelCount, *m_labelType, *m_labelAddress, *m_labelLower, *m_labelUpper;
};
