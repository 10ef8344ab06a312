#pragma once
// Progress bar general page "一般": an inner tab with the function and appearance sub-pages.

#include "props/buttons/zhuzhuangtuyibangongnengdlg.h"
#include "props/buttons/zhuzhuangtuyibanwaixingdlg.h"

class QTabWidget;

class CZhuzhuangtuYibanDlg : public props::sheet::CPropertyPage
{
    Q_OBJECT

  public:
    explicit CZhuzhuangtuYibanDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;

    CZhuzhuangTuYibanGongnengDlg m_pageFunction;
    CZhuzhuangtuYibanWaixingDlg m_pageLook;
    QTabWidget *m_tabInner;
};
