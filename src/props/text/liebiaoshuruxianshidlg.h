#pragma once
// The table property dialog "表格" (control kind 0x6E): name, general, register, font, colour and
// input pages. Tables never show an entry directly, and a GBK Chinese font forbids input.

#include "props/text/allkongjianname.h"
#include "props/text/asciishurudlg.h"
#include "props/text/liebiaocheck.h"
#include "props/text/liebiaojicunqidlg.h"
#include "props/text/liebiaoyansedlg.h"
#include "props/text/liebiaoyibandlg.h"
#include "props/text/liebiaozifudlg.h"

class CLiebiaoShuruXianshiDlg : public props::sheet::CPropertyDlg {
    Q_OBJECT

public:
    enum Tab { TabName, TabGeneral, TabRegister, TabFont, TabColor, TabInput };

    explicit CLiebiaoShuruXianshiDlg(QWidget *parent = nullptr);

    CAllKongjianName m_pageName;
    CLiebiaoYibanDlg m_pageGeneral;
    CLiebiaoJicunqiDlg m_pageRegister;
    CLiebiaoZifuDlg m_pageFont;
    CLiebiaoYanseDlg m_pageColor;
    CASCIIShuruDlg m_pageInput;

protected:
    void OnTabSelecting(int index) override;
    void OnOK() override;
};
