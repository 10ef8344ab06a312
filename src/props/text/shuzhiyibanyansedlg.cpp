/*
 * Builds the number dialog's colour page and keeps its boxes in step with outside rules. The
 * constructor ties swatches and check boxes to the page's members, OnInitDialog loads the boxes,
 * and ApplyEncoding adapts them to the chosen font when the tab is shown.
 */
#include "props/text/shuzhiyibanyansedlg.h"

#include "props/text/asciiyansedlg.h"

#include <QCheckBox>

using namespace props::sheet;

CShuzhiYibanYanseDlg::CShuzhiYibanYanseDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    m_swatchText = form.swatch(QStringLiteral("文本色:"), &m_clrText, 0);
    m_swatchBack = form.swatch(QStringLiteral("背景色:"), &m_clrBack, 1);
    m_swatchSelBack = form.swatch(QStringLiteral("选中背景色:"), &m_clrSelBack, 2);
    m_swatchOverText = form.swatch(QStringLiteral("超出文本色:"), &m_clrOverText, 3);
    m_swatchOverBack = form.swatch(QStringLiteral("超出背景色:"), &m_clrOverBack, 4);
    m_checkOverWarn = form.check(QStringLiteral("超出变色警告"), 5);
    m_checkFloat = form.check(QStringLiteral("悬浮显示"), 6);
    m_checkSelShow = form.check(QStringLiteral("选中显示"), 7);
    m_checkSemi = form.check(QStringLiteral("半透明"), 8);
    form.stretch(9);
    form.finish();
    bindCheck(m_checkOverWarn, &m_bOverWarn);
    bindCheck(m_checkFloat, &m_bFloat);
    bindCheck(m_checkSelShow, &m_bSelShow);
    bindCheck(m_checkSemi, &m_bSemi);
    // A new background colour can affect semi-transparency, so each pick hands the box and its
    // member on together with the colour.
    connect(m_swatchBack, &ColorSwatch::picked, this,
            [this](uint32_t colour) { applyBlackBackground(m_checkSemi, &m_bSemi, colour); });
}

void CShuzhiYibanYanseDlg::OnInitDialog()
{
    m_checkOverWarn->setChecked(m_bOverWarn);
    m_checkFloat->setChecked(m_bFloat);
    m_checkSelShow->setChecked(m_bSelShow);
    m_checkSemi->setChecked(m_bSemi);
    // Runs after the setChecked calls, so the stored flags cannot overwrite what the rules decide.
    applySeriesRules(m_checkSemi, &m_bSemi, m_checkFloat, &m_bFloat, true, m_clrBack);
}

// E is the index in the font page's encoding list: 0 is ASCII and 3 is WordArt. Going from 3 back
// to 0 makes the selection and warning boxes usable again, but they stay cleared.
void CShuzhiYibanYanseDlg::ApplyEncoding(int E)
{
    if (E == 0) {
        applySeriesRules(m_checkSemi, &m_bSemi, m_checkFloat, &m_bFloat, true, m_clrBack);
        enableAll({m_checkSelShow, m_checkOverWarn}, true);
    } else if (E == 3) {
        // The members are cleared directly because setChecked(false) emits no toggled signal on a
        // box that is already clear.
        m_bSemi = m_bOverWarn = m_bSelShow = false;
        m_checkSemi->setChecked(false);
        m_checkOverWarn->setChecked(false);
        m_checkSelShow->setChecked(false);
        enableAll({m_checkSemi, m_checkSelShow, m_checkOverWarn}, false);
    }
}
