/*
 * Ties the function combo to an inner tab, so that the visible parameter page follows m_nFunction.
 * Choosing a function stores its index and shows the matching page; clicking another inner tab
 * leads back to the same routine, which restores the page. OnInitDialog fills the inner pages
 * before the first one is shown.
 */
#include "props/buttons/gongnenganniugongnengdlg.h"

#include "app/velm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QTabWidget>

using namespace props::sheet;
using namespace props::buttons;

CGongnengAnniuGongnengDlg::CGongnengAnniuGongnengDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    // The combo index is stored as the function code, so these entries must keep the order of
    // FunctionButtonCode.
    m_comboFunction = form.combo(
        QStringLiteral("功能"),
        {QStringLiteral("打开画面"), QStringLiteral("回传变量寄存器"), QStringLiteral("回传字符串寄存器"),
         QStringLiteral("打开系统菜单"), QStringLiteral("打开触摸校准"), QStringLiteral("打开系统背光设置"),
         QStringLiteral("打开系统外设设置"), QStringLiteral("打开系统时间设置"),
         QStringLiteral("保存全部寄存器数据"), QStringLiteral("保存系统寄存器数据"),
         QStringLiteral("保存变量寄存器数据"), QStringLiteral("保存字符串寄存器数据")},
        0);
    m_tabInner = new QTabWidget(this);
    // The tab order must match InnerTab, whose values are passed to setCurrentIndex.
    m_tabInner->addTab(&m_pageOpen, QStringLiteral("打开画面 "));
    m_tabInner->addTab(&m_pageSendBack, QStringLiteral("回传设置 "));
    m_tabInner->addTab(&m_pageSave, QStringLiteral("保存设置 "));
    m_tabInner->addTab(&m_pageNone, QStringLiteral(" "));
    form.grid()->addWidget(m_tabInner, 1, 0, 1, 2);
    form.finish();
    setTabOrder(m_comboFunction, m_tabInner);

    connect(m_comboFunction, &QComboBox::activated, this, [this](int index) {
        m_nFunction = index;
        ShowFunctionPage();
    });
    // Connected after the tabs are added, since adding the first one already changes the current
    // tab.
    connect(m_tabInner, &QTabWidget::currentChanged, this, [this] {
        if (!m_bShowing)
            ShowFunctionPage();
    });
}

CGongnengAnniuGongnengDlg::~CGongnengAnniuGongnengDlg()
{
    // The parameter pages go before the inner tab: their removal must not snap the tab back.
    disconnect(m_tabInner, nullptr, this, nullptr);
}

// Codes 3 to 7 take no parameters and fall to the default, as does a code out of range. Code 2
// gives InnerSendBack and code 8 gives InnerSave.
int CGongnengAnniuGongnengDlg::innerTabOf(int function)
{
    switch (function) {
    case FnOpenPage:
        return InnerOpen;
    case FnSendVariables:
    case FnSendStrings:
        return InnerSendBack;
    case FnSaveAll:
    case FnSaveSystem:
    case FnSaveVariables:
    case FnSaveStrings:
        return InnerSave;
    default:
        return InnerNone;
    }
}

void CGongnengAnniuGongnengDlg::OnInitDialog()
{
    selectIndex(m_comboFunction, m_nFunction);
    m_pageOpen.OnInitDialog();
    m_pageSendBack.OnInitDialog();
    m_pageSave.OnInitDialog();
    ShowFunctionPage();
}

void CGongnengAnniuGongnengDlg::ShowFunctionPage()
{
    const int tab = innerTabOf(m_nFunction);
    // One page serves codes 1 and 2, so its labels are rewritten even when the tab itself stays
    // the same.
    if (tab == InnerSendBack)
        m_pageSendBack.SetLabels(m_nFunction, theApp().m_nVarRegBytes, theApp().m_nStringRegCount);
    // setCurrentIndex emits currentChanged before it returns; the flag stops that signal from
    // starting this method again.
    m_bShowing = true;
    m_tabInner->setCurrentIndex(tab);
    m_bShowing = false;
}
