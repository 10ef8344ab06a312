#pragma once
// The picture switch property dialog "图片切换" (control kind 0x67): name, general, read-value,
// timed and state-picture ("标识") pages.

#include "props/buttons/tupianqiehuanjicunqidlg.h"
#include "props/buttons/tupianqiehuanyibandlg.h"
#include "props/buttons/tupianqihuanzidongdlg.h"
#include "props/buttons/weizhishitupiandlg.h"
#include "props/text/allkongjianname.h"

class CTupianQiehuanDlg : public props::sheet::CPropertyDlg
{
    Q_OBJECT

  public:
    enum Tab { TabName, TabGeneral, TabRead, TabTimed, TabState };

    explicit CTupianQiehuanDlg(QWidget *parent = nullptr);

    // The largest state count accepted (the project's picture capacity), set by the editor.
    unsigned m_nPictureCapacity = 0;
    CAllKongjianName m_pageName;
    CTupianQiehuanYibanDlg m_pageGeneral;
    CTupianQiehuanJicunqiDlg m_pageRead;
    CTupianQihuanZidongDlg m_pageTimed;
    CWeiZhishiTupianDlg m_pageState;

    void OnSelchangeTab(int index) { OnTabSelecting(index); }

  protected:
    void OnInitPages() override;
    void OnTabSelecting(int index) override;
    void OnOK() override;
};
