#pragma once
// The dynamic text property dialog "动态文本" (control kind 0x6F): name, display, font, input
// and colour pages. Input is not allowed for GBK text.

#include "props/text/allkongjianname.h"
#include "props/text/asciishurudlg.h"
#include "props/text/gbkcheck.h"
#include "props/text/gbkyansedlg.h"
#include "props/text/gbkyibandlg.h"
#include "props/text/gbkzifudlg.h"

class CGBKShuruXianshiDlg : public props::sheet::CPropertyDlg {
    Q_OBJECT

public:
    enum Tab { TabName, TabDisplay, TabFont, TabInput, TabColor };

    explicit CGBKShuruXianshiDlg(QWidget *parent = nullptr);

    CAllKongjianName m_pageName;
    CGBKYibanDlg m_pageDisplay;
    CGBKYanseDlg m_pageColor;
    CASCIIShuruDlg m_pageInput;
    CGBKZifuDlg m_pageFont;

protected:
    void OnTabSelecting(int index) override;
    void OnOK() override;
};
