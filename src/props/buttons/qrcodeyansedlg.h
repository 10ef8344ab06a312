#pragma once
// QR code colour page "颜色": foreground and background colours, float display and
// semi-transparent background.

#include "props/buttons/buttonvalues.h"
#include "props/text/propertydlg.h"

class CQRCodeYanseDlg : public props::sheet::CPropertyPage, public props::buttons::QRCodeYanseValues
{
    Q_OBJECT

  public:
    explicit CQRCodeYanseDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;

    props::sheet::ColorSwatch *m_swatchFore, *m_swatchBack;
    QCheckBox *m_checkFloat, *m_checkSemi;
};
