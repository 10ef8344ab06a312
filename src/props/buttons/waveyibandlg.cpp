/*
 * Edits the placement and line style of the waveform chart. OnInitDialog copies the inherited
 * values into the controls, and the check and spin handlers write changes back at once. Typed text
 * has no handler here: CWaveXianshiDlg::OnOK reads the edits and gives them to checkWave together
 * with this page.
 */
#include "props/buttons/waveyibandlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

using namespace props::sheet;

CWaveYibanDlg::CWaveYibanDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    form.beginGroup(QStringLiteral("左上角"), 0, 0);
    m_editX = form.edit(QStringLiteral("X:"), 0);
    m_editY = form.edit(QStringLiteral("Y:"), 1);
    form.endGroup();
    form.beginGroup(QStringLiteral("尺寸"), 0, 1);
    m_editWidth = form.edit(QStringLiteral("宽:"), 0);
    m_editHeight = form.edit(QStringLiteral("高:"), 1);
    form.endGroup();
    form.beginGroup(QStringLiteral("样式"), 1, 0, 1, 2);
    m_checkBorder = form.check(QStringLiteral("边框线"), 0);
    m_checkGrid = form.check(QStringLiteral("网格线"), 1);
    m_editXSpacing = form.spinEdit(QStringLiteral("X 间距:"), 2, 0, &m_spinXSpacing);
    m_labelXSpacing = form.lastLabel();
    m_editYSpacing = form.spinEdit(QStringLiteral("Y 间距:"), 3, 0, &m_spinYSpacing);
    m_labelYSpacing = form.lastLabel();
    form.endGroup();
    form.stretch(2);
    form.finish();

    bindCheck(m_checkBorder, &m_bBorder);
    // The grid box needs its own handler because a change must also run ApplyGrid; the border box
    // has no dependent controls on this page.
    connect(m_checkGrid, &QCheckBox::clicked, this, [this] {
        m_bGrid = !m_bGrid;
        m_checkGrid->setChecked(m_bGrid);
        ApplyGrid();
    });
    // Only spin moves reach the spacing members here; a number typed into the edit is seen when
    // OnOK reads the text.
    connect(m_spinXSpacing, &SpinButton::moved, this, [this](int pos) { m_nXSpacing = unsigned(pos); });
    connect(m_spinYSpacing, &SpinButton::moved, this, [this](int pos) { m_nYSpacing = unsigned(pos); });
}

void CWaveYibanDlg::OnInitDialog()
{
    m_checkBorder->setChecked(m_bBorder);
    m_checkGrid->setChecked(m_bGrid);
    m_editX->setText(QString::number(m_nX));
    m_editY->setText(QString::number(m_nY));
    m_editWidth->setText(QString::number(m_nWidth));
    m_editHeight->setText(QString::number(m_nHeight));
    // Limits go in before the positions, so each position is given to a spin button that already
    // has its 1 to 255 range.
    m_spinXSpacing->SetRange(1, 255);
    m_spinYSpacing->SetRange(1, 255);
    m_spinXSpacing->SetPos(int(m_nXSpacing));
    m_spinYSpacing->SetPos(int(m_nYSpacing));
    m_editXSpacing->setText(QString::number(m_nXSpacing));
    m_editYSpacing->setText(QString::number(m_nYSpacing));
    // Runs last so that the spacing rows match the loaded m_bGrid from the start.
    ApplyGrid();
}

// Without grid lines the spacings have no use, so both rows are disabled; their values stay as
// they are.
void CWaveYibanDlg::ApplyGrid()
{
    enableAll(
        {m_labelXSpacing, m_editXSpacing, m_spinXSpacing, m_labelYSpacing, m_editYSpacing, m_spinYSpacing},
        m_bGrid);
}
