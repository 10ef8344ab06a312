#pragma once
// The key property dialog "按键" (control kind 0x70): name, general and state-picture pages.
// Keys always float over the background picture.

#include "props/buttons/anjiananniuyibandlg.h"
#include "props/buttons/weizhishitupiandlg.h"
#include "props/text/allkongjianname.h"

class CAnjianAnniuDlg : public props::sheet::CPropertyDlg
{
    Q_OBJECT

  public:
    enum Tab { TabName, TabGeneral, TabState };

    explicit CAnjianAnniuDlg(QWidget *parent = nullptr);

    CAllKongjianName m_pageName;
    CAnjianAnniuYibanDlg m_pageGeneral;
    CWeiZhishiTupianDlg m_pageState;

  protected:
    void OnInitPages() override;
    void OnTabSelecting(int index) override;
    void OnOK() override;
};
