#pragma once
// The word button property dialog "字按钮" (control kind 0x6A): name, appearance, function and
// state-picture pages.

#include "props/buttons/weizhishitupiandlg.h"
#include "props/buttons/zianniuyibanfanweidlg.h"
#include "props/buttons/zianniuyibangongnengdlg.h"
#include "props/text/allkongjianname.h"

class CZiAnniuDlg : public props::sheet::CPropertyDlg
{
    Q_OBJECT

  public:
    enum Tab { TabName, TabLook, TabFunction, TabState };

    explicit CZiAnniuDlg(QWidget *parent = nullptr);

    CAllKongjianName m_pageName;
    CZiAnniuYibanGongnengDlg m_pageLook;
    CZiAnniuYibanFanweiDlg m_pageFunction;
    CWeiZhishiTupianDlg m_pageState;

  protected:
    void OnInitPages() override;
    void OnTabSelecting(int index) override;
    void OnOK() override;
};
