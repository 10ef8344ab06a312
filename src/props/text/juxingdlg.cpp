/*
 * Builds and runs the rectangle dialog, moving values between public members and widgets. DoModal
 * first fills the widgets through OnInitDialog, then runs the modal loop. On OK, accept checks the
 * four numbers together and stores them only if they all pass; a failure keeps the dialog open.
 * The fill choice is written as the selection changes, so callers take the members as a result
 * only after IDOK.
 */
#include "props/text/juxingdlg.h"

#include "platform/ui.h"
#include "props/text/staticchecks.h"
#include "props/text/staticdlgparts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

CJuXingDlg::CJuXingDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("矩形"));
    auto *grid = new QGridLayout(this);
    QGridLayout *corner = props::addGroup(grid, QStringLiteral("左上角"), 0, 0);
    m_editX = props::addEditRow(corner, 0, QStringLiteral("X:"));
    m_editY = props::addEditRow(corner, 1, QStringLiteral("Y:"));
    QGridLayout *size = props::addGroup(grid, QStringLiteral("尺寸"), 0, 1);
    m_editWidth = props::addEditRow(size, 0, QStringLiteral("宽:"));
    m_editHeight = props::addEditRow(size, 1, QStringLiteral("高:"));
    QGridLayout *mode = props::addGroup(grid, QStringLiteral("模式"), 1, 0);
    m_comboFill = props::addComboRow(mode, 0, QStringLiteral("填充:"),
                                     {QStringLiteral("空心"), QStringLiteral("实心")});
    m_checkSemi = props::addCheck(mode, 1, 0, QStringLiteral("半透明"), &m_bSemi);
    m_checkFloat = props::addCheck(mode, 2, 0, QStringLiteral("悬浮显示"), &m_bFloat);
    QGridLayout *colour = props::addGroup(grid, QStringLiteral("颜色"), 1, 1);
    m_swatchFore = props::addSwatchRow(colour, 0, QStringLiteral("前景色:"), &m_clrFore, true);
    props::addOkCancel(this, grid, 2, 2);
    // This handler runs on selection changes made by code as well as by the user, which
    // OnInitDialog has to allow for.
    connect(m_comboFill, &QComboBox::currentIndexChanged, this, [this](int i) { m_nFill = i; });
}

void CJuXingDlg::OnInitDialog()
{
    m_editX->setText(QString::number(m_nX));
    m_editY->setText(QString::number(m_nY));
    m_editWidth->setText(QString::number(m_nWidth));
    m_editHeight->setText(QString::number(m_nHeight));
    // setCurrentIndex can fire the handler that writes m_nFill, so the stored value is kept aside
    // and put back. With m_nFill = 5 the list shows no selection and the handler may store -1, but
    // the member ends as 5 again.
    const int fill = m_nFill;
    m_comboFill->setCurrentIndex(fill >= 0 && fill < m_comboFill->count() ? fill : -1);
    m_nFill = fill;
    m_checkSemi->setChecked(m_bSemi != 0);
    m_checkFloat->setChecked(m_bFloat != 0);
    props::applySeriesRules(m_checkSemi, m_checkFloat, &m_bSemi, &m_bFloat);
}

int CJuXingDlg::DoModal()
{
    OnInitDialog();
    return platform::ui::RunModal(this) == QDialog::Accepted ? platform::ui::IDOK : platform::ui::IDCANCEL;
}

void CJuXingDlg::accept()
{
    props::BoxNumbers n;
    // CheckBox takes height and width before X and Y, and the edits passed to showFailure follow
    // the same order. Keep the two lists in step.
    if (auto failure = props::CheckBox(m_editHeight->text(), m_editWidth->text(), m_editX->text(),
                                       m_editY->text(), &n)) {
        props::showFailure(this, *failure, {m_editHeight, m_editWidth, m_editX, m_editY});
        return;
    }
    m_nHeight = unsigned(n.height);
    m_nWidth = unsigned(n.width);
    m_nX = int(n.x);
    m_nY = int(n.y);
    m_bSemi = m_checkSemi->isChecked() ? 1 : 0;
    m_bFloat = m_checkFloat->isChecked() ? 1 : 0;
    QDialog::accept();
}
