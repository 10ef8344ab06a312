/*
 * Edits a panel's position, size, bevel state, thickness and colours. DoModal loads the controls
 * from the members and runs the dialog modally. On OK, accept passes all five texts to CheckPanel
 * and copies the numbers only when there is no failure. The three colours are bound to their
 * swatches by pointer and take no part in loading or checking.
 */
#include "props/text/jingtaimianbandlg.h"

#include "platform/ui.h"
#include "props/text/staticchecks.h"
#include "props/text/staticdlgparts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

CJingtaiMianbanDlg::CJingtaiMianbanDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("面板"));
    auto *grid = new QGridLayout(this);
    QGridLayout *corner = props::addGroup(grid, QStringLiteral("左上角"), 0, 0);
    m_editX = props::addEditRow(corner, 0, QStringLiteral("X:"));
    m_editY = props::addEditRow(corner, 1, QStringLiteral("Y:"));
    QGridLayout *size = props::addGroup(grid, QStringLiteral("尺寸"), 0, 1);
    m_editWidth = props::addEditRow(size, 0, QStringLiteral("宽:"));
    m_editHeight = props::addEditRow(size, 1, QStringLiteral("高:"));
    QGridLayout *mode = props::addGroup(grid, QStringLiteral("模式"), 1, 0);
    // The item order fixes m_nState: 0 is raised, 1 is sunken.
    m_comboState = props::addComboRow(mode, 0, QStringLiteral("状态:"),
                                      {QStringLiteral("凸起"), QStringLiteral("凹下")});
    m_editThickness = props::addEditRow(mode, 1, QStringLiteral("厚度:"));
    // This label only informs; the edit itself gets no range here, and the typed thickness is
    // judged by CheckPanel.
    mode->addWidget(new QLabel(QStringLiteral("[1-127]")), 1, 2);
    QGridLayout *colour = props::addGroup(grid, QStringLiteral("颜色"), 1, 1);
    m_swatchPanel = props::addSwatchRow(colour, 0, QStringLiteral("面板色:"), &m_clrPanel, false);
    m_swatchLight = props::addSwatchRow(colour, 1, QStringLiteral("亮边色:"), &m_clrLight, false);
    m_swatchDark = props::addSwatchRow(colour, 2, QStringLiteral("暗边色:"), &m_clrDark, false);
    props::addOkCancel(this, grid, 2, 2);
    connect(m_comboState, &QComboBox::currentIndexChanged, this, [this](int i) { m_nState = i; });
}

void CJingtaiMianbanDlg::OnInitDialog()
{
    m_editX->setText(QString::number(m_nX));
    m_editY->setText(QString::number(m_nY));
    m_editWidth->setText(QString::number(m_nWidth));
    m_editHeight->setText(QString::number(m_nHeight));
    m_editThickness->setText(QString::number(m_nThickness));
    // The index change fires the handler that writes m_nState, so the loaded value is saved and
    // restored around it. A state outside the list, say 7, shows as no selection while the member
    // stays 7, until the list changes or accept stores its index.
    const int state = m_nState;
    m_comboState->setCurrentIndex(state >= 0 && state < m_comboState->count() ? state : -1);
    m_nState = state;
}

int CJingtaiMianbanDlg::DoModal()
{
    OnInitDialog();
    // Closing the window counts as cancel, like every result other than Accepted.
    return platform::ui::RunModal(this) == QDialog::Accepted ? platform::ui::IDOK : platform::ui::IDCANCEL;
}

void CJingtaiMianbanDlg::accept()
{
    props::FrameNumbers n;
    // The texts and the edits handed to showFailure stand in the same order, so a new field has to
    // be added to both lists.
    if (auto failure = props::CheckPanel(m_editX->text(), m_editY->text(), m_editWidth->text(),
                                         m_editHeight->text(), m_editThickness->text(), &n)) {
        props::showFailure(this, *failure, {m_editX, m_editY, m_editWidth, m_editHeight, m_editThickness});
        return;
    }
    m_nX = unsigned(n.x);
    m_nY = unsigned(n.y);
    m_nWidth = unsigned(n.width);
    m_nHeight = unsigned(n.height);
    m_nThickness = unsigned(n.thickness);
    m_nState = m_comboState->currentIndex();
    QDialog::accept();
}
