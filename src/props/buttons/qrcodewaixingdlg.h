#pragma once
// QR code appearance page "外形": top-left corner and side length.

#include "props/buttons/buttonvalues.h"
#include "props/text/propertydlg.h"

class CQRCodeWaixingDlg : public props::sheet::CPropertyPage, public props::buttons::QRCodeWaixingValues
{
    Q_OBJECT

  public:
    explicit CQRCodeWaixingDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;

    QLineEdit *m_editX, *m_editY, *m_editSide;
    props::sheet::SpinButton *m_spinSide;
};
