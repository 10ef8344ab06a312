/*
 * Edits the table's position, size and row and column counts, keeping each shown count within its
 * total as the spins move. Moves of the total spins go through OnTotalMoved, which also narrows
 * the range of the matching shown spin. Position and size have no spin, and their texts are read
 * by the dialog on OK. The product of rows and columns is not limited here; CheckLiebiao does
 * that.
 */
#include "props/text/liebiaoyibandlg.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace props::sheet;

CLiebiaoYibanDlg::CLiebiaoYibanDlg(QWidget *parent) : CPropertyPage(parent)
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
    m_editRows = form.spinEdit(QStringLiteral("总行数:"), 0, 0, &m_spinRows);
    m_editColumns = form.spinEdit(QStringLiteral("总列数:"), 1, 0, &m_spinColumns);
    m_editShownRows = form.spinEdit(QStringLiteral("显示行数:"), 2, 0, &m_spinShownRows);
    m_editShownColumns = form.spinEdit(QStringLiteral("显示列数:"), 3, 0, &m_spinShownColumns);
    m_checkFixedHeader = form.check(QStringLiteral("首行、首列固定显示"), 4);
    form.endGroup();
    form.stretch(2);
    form.finish();

    bindCheck(m_checkFixedHeader, &m_bFixedHeader);
    // Rows and columns share one routine, so each call must pass the total, shown count, edits and
    // spin of the same direction.
    connect(m_spinRows, &SpinButton::moved, this, [this](int pos) {
        OnTotalMoved(pos, &m_nRows, m_editRows, &m_nShownRows, m_editShownRows, m_spinShownRows);
    });
    connect(m_spinColumns, &SpinButton::moved, this, [this](int pos) {
        OnTotalMoved(pos, &m_nColumns, m_editColumns, &m_nShownColumns, m_editShownColumns, m_spinShownColumns);
    });
    // A shown count changes nothing else, as its spin's range already ends at the total.
    connect(m_spinShownRows, &SpinButton::moved, this, [this](int pos) {
        m_nShownRows = unsigned(pos);
        m_editShownRows->setText(QString::number(pos));
    });
    connect(m_spinShownColumns, &SpinButton::moved, this, [this](int pos) {
        m_nShownColumns = unsigned(pos);
        m_editShownColumns->setText(QString::number(pos));
    });
}

void CLiebiaoYibanDlg::OnInitDialog()
{
    m_editX->setText(QString::number(m_nX));
    m_editY->setText(QString::number(m_nY));
    m_editWidth->setText(QString::number(m_nWidth));
    m_editHeight->setText(QString::number(m_nHeight));
    // The range 1 to 255 matches the one CheckLiebiao accepts for the totals; change both
    // together.
    m_spinRows->SetRange(1, 255);
    m_spinRows->SetPos(int(m_nRows));
    m_spinColumns->SetRange(1, 255);
    m_spinColumns->SetPos(int(m_nColumns));
    // The shown spins end at the stored totals rather than at 255, the same bound that
    // OnTotalMoved maintains afterwards.
    m_spinShownRows->SetRange(1, int(m_nRows));
    m_spinShownRows->SetPos(int(m_nShownRows));
    m_spinShownColumns->SetRange(1, int(m_nColumns));
    m_spinShownColumns->SetPos(int(m_nShownColumns));
    m_editRows->setText(QString::number(m_nRows));
    m_editColumns->setText(QString::number(m_nColumns));
    m_editShownRows->setText(QString::number(m_nShownRows));
    m_editShownColumns->setText(QString::number(m_nShownColumns));
    m_checkFixedHeader->setChecked(m_bFixedHeader);
}

// Lowering a total pulls the shown count down, while raising it only widens the range. With 10
// rows and 8 shown, a move to 5 gives the range 1 to 5 and 5 shown rows; a move to 12 leaves 8
// shown.
void CLiebiaoYibanDlg::OnTotalMoved(int pos, unsigned *total, QLineEdit *totalEdit, unsigned *shown,
                                    QLineEdit *shownEdit, SpinButton *shownSpin)
{
    *total = unsigned(pos);
    totalEdit->setText(QString::number(pos));
    shownSpin->SetRange(1, pos);
    // The member, spin and edit are all set here, so the three agree whether or not setting the
    // position raises a signal.
    if (*shown > *total) {
        *shown = *total;
        shownSpin->SetPos(int(*shown));
        shownEdit->setText(QString::number(*shown));
    }
}
