/*
 * Offers the chart's colours and greys out those of lines that are switched off. CWaveXianshiDlg
 * copies the line flags from the general page at opening and again whenever the colour tab is
 * entered, so ApplyLines works on those copies.
 */
#include "props/buttons/waveyansedlg.h"

#include <QLabel>

using namespace props::sheet;

CWaveYanseDlg::CWaveYanseDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    form.beginGroup(QStringLiteral("颜色设置"), 0, 0);
    m_swatchBackground = form.swatch(QStringLiteral("波形底色:"), &m_crBackground, 0);
    m_swatchBorder = form.swatch(QStringLiteral("边框色:"), &m_crBorder, 1);
    m_labelBorder = form.lastLabel();
    m_swatchGrid = form.swatch(QStringLiteral("网格色:"), &m_crGrid, 2);
    m_labelGrid = form.lastLabel();
    form.endGroup();
    form.stretch(1);
    form.finish();
}

void CWaveYanseDlg::OnInitDialog()
{
    ApplyLines();
}

// Changes only which rows are usable; m_crBorder and m_crGrid are not written, so a colour
// outlasts its line being switched off.
void CWaveYanseDlg::ApplyLines()
{
    enableAll({m_labelBorder, m_swatchBorder}, m_bBorderCopy);
    enableAll({m_labelGrid, m_swatchGrid}, m_bGridCopy);
}
