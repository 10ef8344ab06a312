/*
 * Nests two sub-pages in an inner tab; they are not pages of the sheet, so this page passes
 * OnInitDialog on to them and then opens on the function tab.
 */
#include "props/buttons/zhuzhuangtuyibandlg.h"

#include <QTabWidget>
#include <QVBoxLayout>

CZhuzhuangtuYibanDlg::CZhuzhuangtuYibanDlg(QWidget *parent) : CPropertyPage(parent)
{
    m_tabInner = new QTabWidget(this);
    m_tabInner->addTab(&m_pageFunction, QStringLiteral("功能"));
    m_tabInner->addTab(&m_pageLook, QStringLiteral("外形"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabInner);
}

void CZhuzhuangtuYibanDlg::OnInitDialog()
{
    m_pageFunction.OnInitDialog();
    m_pageLook.OnInitDialog();
    m_tabInner->setCurrentIndex(0);
}
