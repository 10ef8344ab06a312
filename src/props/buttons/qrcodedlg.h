#pragma once
// The QR code property dialog "QR二维码" (control kind 0x73): name, appearance, register and
// colour pages.

#include "props/buttons/qrcodejicunqidlg.h"
#include "props/buttons/qrcodewaixingdlg.h"
#include "props/buttons/qrcodeyansedlg.h"
#include "props/text/allkongjianname.h"

class CQRCodeDlg : public props::sheet::CPropertyDlg
{
    Q_OBJECT

  public:
    enum Tab { TabName, TabLook, TabRegister, TabColor };

    explicit CQRCodeDlg(QWidget *parent = nullptr);

    CAllKongjianName m_pageName;
    CQRCodeWaixingDlg m_pageLook;
    CQRCodeJicunqiDlg m_pageRegister;
    CQRCodeYanseDlg m_pageColor;

  protected:
    void OnOK() override;
};
