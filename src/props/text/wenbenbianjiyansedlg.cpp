/*
 * Builds the text edit dialog's colour page, whose controls work directly on its members, so OK
 * has nothing to collect from it. The constructor makes the bindings and OnInitDialog brings the
 * boxes up to the stored flags.
 */
#include "props/text/wenbenbianjiyansedlg.h"

#include <QCheckBox>

using namespace props::sheet;

CWenbenBianjiYanseDlg::CWenbenBianjiYanseDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    m_swatchBorder = form.swatch(QStringLiteral("边框色:"), &m_clrBorder, 0);
    m_swatchText = form.swatch(QStringLiteral("文本色:"), &m_clrText, 1);
    m_swatchBack = form.swatch(QStringLiteral("背景色:"), &m_clrBack, 2);
    m_swatchSelBack = form.swatch(QStringLiteral("选中背景色:"), &m_clrSelBack, 3);
    m_checkBorder = form.check(QStringLiteral("有边框"), 4);
    m_checkSemi = form.check(QStringLiteral("半透明"), 5);
    m_checkFloat = form.check(QStringLiteral("悬浮显示"), 6);
    m_checkSelShow = form.check(QStringLiteral("选中显示"), 7);
    form.stretch(8);
    form.finish();
    bindCheck(m_checkBorder, &m_bBorder);
    bindCheck(m_checkSemi, &m_bSemi);
    bindCheck(m_checkFloat, &m_bFloat);
    bindCheck(m_checkSelShow, &m_bSelShow);
}

void CWenbenBianjiYanseDlg::OnInitDialog()
{
    m_checkBorder->setChecked(m_bBorder);
    m_checkSemi->setChecked(m_bSemi);
    m_checkFloat->setChecked(m_bFloat);
    m_checkSelShow->setChecked(m_bSelShow);
    // Comes last because it receives both boxes with their members; loading the flags afterwards
    // could undo its result.
    applySeriesRules(m_checkSemi, &m_bSemi, m_checkFloat, &m_bFloat, false, m_clrBack);
}
