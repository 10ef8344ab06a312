#pragma once
// The pointer property dialog "指针" (control kind 0x68): name, general, register and picture
// pages. Pointers always float over the background picture.

#include "props/buttons/weizhishitupiandlg.h"
#include "props/buttons/zhizhenjicunqidlg.h"
#include "props/buttons/zhizhenyibanwaixingdlg.h"
#include "props/text/allkongjianname.h"

class CZhizhenKongDlg : public props::sheet::CPropertyDlg
{
    Q_OBJECT

  public:
    enum Tab { TabName, TabGeneral, TabRegister, TabPicture };

    explicit CZhizhenKongDlg(QWidget *parent = nullptr);

    CAllKongjianName m_pageName;
    CZhizhenYibanWaixingDlg m_pageGeneral;
    CZhizhenJicunqiDlg m_pageRegister;
    CWeiZhishiTupianDlg m_pagePicture;

  protected:
    void OnInitPages() override;
    void OnTabSelecting(int index) override;
    void OnOK() override;
};
