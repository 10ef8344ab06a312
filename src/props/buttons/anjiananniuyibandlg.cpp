/*
 * Hosts the function page in an inner tab and hands OnInitDialog on to it, as it sits inside this
 * page.
 */
#include "props/buttons/anjiananniuyibandlg.h"

#include <QTabWidget>
#include <QVBoxLayout>

CAnjianAnniuYibanDlg::CAnjianAnniuYibanDlg(QWidget *parent) : CPropertyPage(parent)
{
    m_tabInner = new QTabWidget(this);
    m_tabInner->addTab(&m_pageFunction, QStringLiteral("功能"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabInner);
}

void CAnjianAnniuYibanDlg::OnInitDialog()
{
    m_pageFunction.OnInitDialog();
}
