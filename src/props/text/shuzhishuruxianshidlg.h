#pragma once
// The number property dialog "数值" (control kind 0x62): name, display, font, input, register
// and colour pages.
//
// The input page's "录入模式" member is handed over complemented (1 for "修改输入", 0 for
// "重新输入") in both directions; the page shows the mode itself.

#include "props/text/allkongjianname.h"
#include "props/text/asciishurudlg.h"
#include "props/text/shuzhicheck.h"
#include "props/text/shuzhijicunqiyibandlg.h"
#include "props/text/shuzhiyibanwaixingdlg.h"
#include "props/text/shuzhiyibanyansedlg.h"
#include "props/text/shuzhiyibanzifudlg.h"

class CShuzhiShuruXianshiDlg : public props::sheet::CPropertyDlg {
    Q_OBJECT

public:
    enum Tab { TabName, TabDisplay, TabFont, TabInput, TabRegister, TabColor };

    explicit CShuzhiShuruXianshiDlg(QWidget *parent = nullptr);

    CAllKongjianName m_pageName;
    CShuzhiYibanWaixingDlg m_pageDisplay;
    CShuzhiYibanZifuDlg m_pageFont;
    CShuzhiYibanYanseDlg m_pageColor;
    CShuzhiJicunqiYibanDlg m_pageRegister;
    CASCIIShuruDlg m_pageInput;

protected:
    void OnInitPages() override;
    void OnTabSelecting(int index) override;
    void OnOK() override;
};
