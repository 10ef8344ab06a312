#pragma once
// Pointer register page "寄存器": register type and address.

#include "props/buttons/buttonvalues.h"
#include "props/text/propertydlg.h"

class CZhizhenJicunqiDlg : public props::sheet::CPropertyPage, public props::buttons::ZhizhenJicunqiValues
{
    Q_OBJECT

  public:
    explicit CZhizhenJicunqiDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;

    QComboBox *m_comboType;
    QLineEdit *m_editAddress;
};
