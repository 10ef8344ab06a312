/*
 * Edits the table's colours and display flags. Swatches and check boxes are given pointers to the
 * members, and the dialog's OnOK copies nothing from this page.
 */
#include "props/text/liebiaoyansedlg.h"

#include "props/text/asciiyansedlg.h"

#include <QCheckBox>

using namespace props::sheet;

CLiebiaoYanseDlg::CLiebiaoYanseDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    form.beginGroup(QStringLiteral("颜色设置"), 0, 0, 1, 2);
    m_swatchBorder = form.swatch(QStringLiteral("边框色:"), &m_clrBorder, 0);
    m_swatchText = form.swatch(QStringLiteral("文本色:"), &m_clrText, 1);
    m_swatchBack = form.swatch(QStringLiteral("背景色:"), &m_clrBack, 2);
    m_swatchSelBack = form.swatch(QStringLiteral("选中背景色:"), &m_clrSelBack, 3);
    form.endGroup();
    m_checkFloat = form.check(QStringLiteral("悬浮显示"), 1);
    m_checkSelShow = form.check(QStringLiteral("选中显示"), 2);
    m_checkSemi = form.check(QStringLiteral("半透明"), 3);
    form.stretch(4);
    form.finish();
    bindCheck(m_checkFloat, &m_bFloat);
    bindCheck(m_checkSelShow, &m_bSelShow);
    bindCheck(m_checkSemi, &m_bSemi);
    // The semi-transparency box depends on the background colour, so the rule is applied again at
    // each pick, with the colour just chosen.
    connect(m_swatchBack, &ColorSwatch::picked, this,
            [this](uint32_t colour) { applyBlackBackground(m_checkSemi, &m_bSemi, colour); });
}

void CLiebiaoYanseDlg::OnInitDialog()
{
    m_checkFloat->setChecked(m_bFloat);
    m_checkSelShow->setChecked(m_bSelShow);
    m_checkSemi->setChecked(m_bSemi);
    // Runs after the boxes show the stored flags; a later setChecked could undo what the rules
    // set.
    applySeriesRules(m_checkSemi, &m_bSemi, m_checkFloat, &m_bFloat, true, m_clrBack);
}
