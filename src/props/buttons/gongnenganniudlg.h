#pragma once
// The function button property dialog "功能按钮设置" (control kind 0x6B): name, general,
// function and state-picture pages.

#include "props/buttons/gongnenganniugongnengdlg.h"
#include "props/buttons/gongnenganniuyibandlg.h"
#include "props/buttons/weizhishitupiandlg.h"
#include "props/text/allkongjianname.h"

class CGongnengAnniuDlg : public props::sheet::CPropertyDlg
{
    Q_OBJECT

  public:
    enum Tab { TabName, TabGeneral, TabFunction, TabState };

    explicit CGongnengAnniuDlg(QWidget *parent = nullptr);

    CAllKongjianName m_pageName;
    CGongnengAnniuYibanDlg m_pageGeneral;
    CGongnengAnniuGongnengDlg m_pageFunction;
    CWeiZhishiTupianDlg m_pageState;

  protected:
    void OnTabSelecting(int index) override;
    void OnOK() override;
};
