#pragma once
// The progress bar property dialog "进度条" (control kind 0x66): name, general and bar-picture
// ("标识") pages. Progress bars always float over the background picture.

#include "props/buttons/weizhishitupiandlg.h"
#include "props/buttons/zhuzhuangtuyibandlg.h"
#include "props/text/allkongjianname.h"

class CZhuzhuangTuDlg : public props::sheet::CPropertyDlg
{
    Q_OBJECT

  public:
    enum Tab { TabName, TabGeneral, TabState };

    explicit CZhuzhuangTuDlg(QWidget *parent = nullptr);

    CAllKongjianName m_pageName;
    CZhuzhuangtuYibanDlg m_pageGeneral;
    CWeiZhishiTupianDlg m_pageState;

  protected:
    void OnInitPages() override;
    void OnTabSelecting(int index) override;
    void OnOK() override;
};
