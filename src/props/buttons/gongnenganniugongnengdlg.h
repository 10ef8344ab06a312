#pragma once
// Function button function page "功能": the function combo and an inner tab holding the
// parameter page of the chosen function.

#include "props/buttons/gongnenganniugongnengbaocundlg.h"
#include "props/buttons/gongnenganniugongnenghuamiandlg.h"
#include "props/buttons/gongnenganniugongnenghuichuandlg.h"
#include "props/buttons/gongnenganniugongnengwudlg.h"

class QTabWidget;

class CGongnengAnniuGongnengDlg : public props::sheet::CPropertyPage
{
    Q_OBJECT

  public:
    enum InnerTab { InnerOpen, InnerSendBack, InnerSave, InnerNone };

    explicit CGongnengAnniuGongnengDlg(QWidget *parent = nullptr);
    ~CGongnengAnniuGongnengDlg() override;
    void OnInitDialog() override;
    // Shows the parameter page of the current code (a click on another inner tab snaps back).
    void ShowFunctionPage();
    static int innerTabOf(int function);

    CGongnengAnniuGongnengHuamianDlg m_pageOpen;
    CGongnengAnniuGongnengHuichuanDlg m_pageSendBack;
    CGongnengAnniuGongnengBaocunDlg m_pageSave;
    CGongnengAnniuGongnengWuDlg m_pageNone;
    QComboBox *m_comboFunction;
    int m_nFunction = props::buttons::FnOpenPage;
    QTabWidget *m_tabInner;

  private:
    bool m_bShowing = false;
};
