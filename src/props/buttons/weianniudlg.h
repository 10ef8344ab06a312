#pragma once
// The bit button property dialog "位按钮" (control kind 0x69): name, general and state-picture
// pages.

#include "props/buttons/weianniuwaixingdlg.h"
#include "props/buttons/weizhishitupiandlg.h"
#include "props/text/allkongjianname.h"

class CWeiAnniuDlg : public props::sheet::CPropertyDlg
{
    Q_OBJECT

  public:
    enum Tab { TabName, TabGeneral, TabState };

    explicit CWeiAnniuDlg(QWidget *parent = nullptr);

    CAllKongjianName m_pageName;
    CWeiAnniuWaixingDlg m_pageGeneral;
    CWeiZhishiTupianDlg m_pageState;

    // States the "状态" tab shows for the current style, function and press effect.
    unsigned StateCount() const;

  protected:
    void OnTabSelecting(int index) override;
    void OnOK() override;
};
