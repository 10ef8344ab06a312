#pragma once
// The pre-show box property dialog "预显框" (control kind 0x71): name, display and colour pages.

#include "props/text/allkongjianname.h"
#include "props/text/yuxiankuangcheck.h"
#include "props/text/yuxiankuangyansedlg.h"
#include "props/text/yuxiankuangyibandlg.h"

class CYuxiankuangDlg : public props::sheet::CPropertyDlg {
    Q_OBJECT

public:
    enum Tab { TabName, TabDisplay, TabColor };

    explicit CYuxiankuangDlg(QWidget *parent = nullptr);

    CAllKongjianName m_pageName;
    CYuxiankuangYibanDlg m_pageDisplay;
    CYuxiankuangYanseDlg m_pageColor;

protected:
    void OnOK() override;
};
