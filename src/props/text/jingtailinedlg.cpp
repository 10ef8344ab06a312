/*
 * Edits a line's end points, style, colour and display flags. DoModal loads the controls from the
 * members and runs the dialog; accept checks the four coordinates together and stores them only if
 * all pass. The style is stored as soon as the list changes, and the colour is reached through a
 * pointer given to its swatch, so accept handles neither.
 */
#include "props/text/jingtailinedlg.h"

#include "platform/ui.h"
#include "props/text/staticchecks.h"
#include "props/text/staticdlgparts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

CJingtaiLineDlg::CJingtaiLineDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("直线"));
    auto *grid = new QGridLayout(this);
    QGridLayout *start = props::addGroup(grid, QStringLiteral("起点坐标"), 0, 0);
    m_editX1 = props::addEditRow(start, 0, QStringLiteral("X:"));
    m_editY1 = props::addEditRow(start, 1, QStringLiteral("Y:"));
    QGridLayout *end = props::addGroup(grid, QStringLiteral("终点坐标"), 0, 1);
    m_editX2 = props::addEditRow(end, 0, QStringLiteral("X:"));
    m_editY2 = props::addEditRow(end, 1, QStringLiteral("Y:"));
    QGridLayout *mode = props::addGroup(grid, QStringLiteral("模式"), 1, 0);
    // The item order fixes m_nLineStyle: 0 is solid, 1 is dashed.
    m_comboStyle = props::addComboRow(mode, 0, QStringLiteral("线型:"),
                                      {QStringLiteral("实线"), QStringLiteral("虚线")});
    m_checkSemi = props::addCheck(mode, 1, 0, QStringLiteral("半透明"), &m_bSemi);
    m_checkFloat = props::addCheck(mode, 2, 0, QStringLiteral("悬浮显示"), &m_bFloat);
    QGridLayout *colour = props::addGroup(grid, QStringLiteral("颜色"), 1, 1);
    m_swatchFore = props::addSwatchRow(colour, 0, QStringLiteral("前景色:"), &m_clrFore, true);
    props::addOkCancel(this, grid, 2, 2);
    connect(m_comboStyle, &QComboBox::currentIndexChanged, this, [this](int i) { m_nLineStyle = i; });
}

void CJingtaiLineDlg::OnInitDialog()
{
    m_editX1->setText(QString::number(m_nX1));
    m_editY1->setText(QString::number(m_nY1));
    m_editX2->setText(QString::number(m_nX2));
    m_editY2->setText(QString::number(m_nY2));
    // Setting the index fires the handler that overwrites m_nLineStyle, so the value is kept aside
    // and put back afterwards. A style of 5 selects nothing, the handler stores -1, and the last
    // step restores 5; it then survives OK unless the user picks an entry.
    const int style = m_nLineStyle;
    m_comboStyle->setCurrentIndex(style >= 0 && style < m_comboStyle->count() ? style : -1);
    m_nLineStyle = style;
    m_checkSemi->setChecked(m_bSemi != 0);
    m_checkFloat->setChecked(m_bFloat != 0);
    // Comes after the boxes have been loaded, because it works on the boxes and the members
    // together.
    props::applySeriesRules(m_checkSemi, m_checkFloat, &m_bSemi, &m_bFloat);
}

int CJingtaiLineDlg::DoModal()
{
    OnInitDialog();
    return platform::ui::RunModal(this) == QDialog::Accepted ? platform::ui::IDOK : platform::ui::IDCANCEL;
}

void CJingtaiLineDlg::accept()
{
    props::LineNumbers n;
    if (auto failure =
            props::CheckLine(m_editX1->text(), m_editY1->text(), m_editX2->text(), m_editY2->text(), &n)) {
        props::showFailure(this, *failure, {m_editX1, m_editY1, m_editX2, m_editY2});
        return;
    }
    m_nX1 = unsigned(n.x1);
    m_nY1 = unsigned(n.y1);
    m_nX2 = unsigned(n.x2);
    m_nY2 = unsigned(n.y2);
    // Normalised to 1 or 0: a member that came in as 2 shows as checked and is stored as 1.
    m_bSemi = m_checkSemi->isChecked() ? 1 : 0;
    m_bFloat = m_checkFloat->isChecked() ? 1 : 0;
    QDialog::accept();
}
