/*
 * Lays out the two colour swatches and the semi-transparency box, each given the address of its
 * member, and shows the stored flag on opening.
 */
#include "props/text/yuxiankuangyansedlg.h"

#include <QCheckBox>

using namespace props::sheet;

CYuxiankuangYanseDlg::CYuxiankuangYanseDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    form.beginGroup(QStringLiteral("颜色设置"), 0, 0, 1, 2);
    m_swatchText = form.swatch(QStringLiteral("文本色:"), &m_clrText, 0);
    m_swatchBack = form.swatch(QStringLiteral("背景色:"), &m_clrBack, 1);
    m_checkSemi = form.check(QStringLiteral("半透明"), 2);
    form.endGroup();
    form.stretch(1);
    form.finish();
    bindCheck(m_checkSemi, &m_bSemi);
}

void CYuxiankuangYanseDlg::OnInitDialog()
{
    m_checkSemi->setChecked(m_bSemi);
    // Comes after setChecked, so the series rules meet a box that already shows m_bSemi.
    applySeriesRules(m_checkSemi, &m_bSemi, nullptr, nullptr, false, m_clrBack);
}
