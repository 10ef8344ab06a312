/*
 * Edits the text control's colours and display flags, and ties the half-transparent flag to the
 * background colour and the device series.
 */
#include "props/text/asciiyansedlg.h"

#include <QCheckBox>

using namespace props::sheet;

namespace props::sheet {
// Replaces the user's tick: series 1 and 3 get false whatever the colour, while on other series
// 0x000000 ticks the box and 0xFFFFFF clears it.
void applyBlackBackground(QCheckBox *semiBox, bool *semi, uint32_t background)
{
    const int series = SeriesLimits::current().series;
    *semi = (series == 1 || series == 3) ? false : background == 0;
    semiBox->setChecked(*semi);
}
} // namespace props::sheet

CASCIIYanseDlg::CASCIIYanseDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    m_checkFloat = form.check(QStringLiteral("悬浮显示"), 0);
    m_swatchText = form.swatch(QStringLiteral("文本色:"), &m_clrText, 1);
    m_swatchBack = form.swatch(QStringLiteral("背景色:"), &m_clrBack, 2);
    m_swatchSelBack = form.swatch(QStringLiteral("选中背景色:"), &m_clrSelBack, 3);
    m_checkSelShow = form.check(QStringLiteral("选中显示"), 4);
    m_checkSemi = form.check(QStringLiteral("半透明"), 5);
    form.stretch(6);
    form.finish();
    bindCheck(m_checkFloat, &m_bFloat);
    bindCheck(m_checkSelShow, &m_bSelShow);
    bindCheck(m_checkSemi, &m_bSemi);
    // Just the background swatch is connected, since the rule looks at no other colour.
    connect(m_swatchBack, &ColorSwatch::picked, this,
            [this](uint32_t colour) { applyBlackBackground(m_checkSemi, &m_bSemi, colour); });
}

void CASCIIYanseDlg::OnInitDialog()
{
    m_checkFloat->setChecked(m_bFloat);
    m_checkSelShow->setChecked(m_bSelShow);
    m_checkSemi->setChecked(m_bSemi);
    // Runs after the boxes are filled, because it receives both flags by pointer and can change
    // them.
    applySeriesRules(m_checkSemi, &m_bSemi, m_checkFloat, &m_bFloat, true, m_clrBack);
}
