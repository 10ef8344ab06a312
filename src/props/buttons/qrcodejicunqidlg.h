#pragma once
// QR code register page "寄存器": the first string register and the number of registers used.

#include "props/buttons/buttonvalues.h"
#include "props/text/propertydlg.h"

class CQRCodeJicunqiDlg : public props::sheet::CPropertyPage, public props::buttons::QRCodeJicunqiValues
{
    Q_OBJECT

  public:
    explicit CQRCodeJicunqiDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;

    QLineEdit *m_editAddress, *m_editCount;
    props::sheet::SpinButton *m_spinAddress, *m_spinCount;
    QLabel *m_labelHint;
};
