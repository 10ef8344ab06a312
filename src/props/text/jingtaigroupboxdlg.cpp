/*
 * Edits the frame, edge colours and caption of a group box. The owner sets the members and calls
 * DoModal, which loads the edits and runs the dialog; accept checks the texts and stores them. The
 * caption font is edited in a nested CJingtaiWenBenDlg, whose results go into the members as soon
 * as it is confirmed. The owner should therefore take the members over only when DoModal returns
 * IDOK.
 */
#include "props/text/jingtaigroupboxdlg.h"

#include "platform/ui.h"
#include "props/text/jingtaiwenbendlg.h"
#include "props/text/staticchecks.h"
#include "props/text/staticdlgparts.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CJingtaiGroupBoxDlg::CJingtaiGroupBoxDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("分类框"));
    auto *grid = new QGridLayout(this);
    QGridLayout *corner = props::addGroup(grid, QStringLiteral("左上角"), 0, 0);
    m_editX = props::addEditRow(corner, 0, QStringLiteral("X:"));
    m_editY = props::addEditRow(corner, 1, QStringLiteral("Y:"));
    QGridLayout *size = props::addGroup(grid, QStringLiteral("尺寸"), 0, 1);
    m_editWidth = props::addEditRow(size, 0, QStringLiteral("宽:"));
    m_editHeight = props::addEditRow(size, 1, QStringLiteral("高:"));
    QGridLayout *colour = props::addGroup(grid, QStringLiteral("颜色"), 1, 0);
    // The swatch row gets the address of the colour member, which is why neither OnInitDialog nor
    // accept mentions the edge colours.
    m_swatchLight = props::addSwatchRow(colour, 0, QStringLiteral("亮边色:"), &m_clrLight, false);
    m_swatchDark = props::addSwatchRow(colour, 1, QStringLiteral("暗边色:"), &m_clrDark, false);
    QGridLayout *title = props::addGroup(grid, QStringLiteral("标题"), 1, 1);
    m_editTitle = new QLineEdit;
    m_editTitle->setAccessibleName(QStringLiteral("标题"));
    title->addWidget(m_editTitle, 0, 0);
    m_buttonFont = new QPushButton(QStringLiteral("字体设置"));
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter could open the
    // font dialog instead of confirming this one.
    m_buttonFont->setAutoDefault(false);
    title->addWidget(m_buttonFont, 1, 0);
    props::addOkCancel(this, grid, 2, 2);
    connect(m_buttonFont, &QPushButton::clicked, this, &CJingtaiGroupBoxDlg::OnFontSettings);
}

void CJingtaiGroupBoxDlg::OnInitDialog()
{
    m_editX->setText(QString::number(m_nX));
    m_editY->setText(QString::number(m_nY));
    m_editWidth->setText(QString::number(m_nWidth));
    m_editHeight->setText(QString::number(m_nHeight));
    m_editTitle->setText(m_strTitle);
}

int CJingtaiGroupBoxDlg::DoModal()
{
    // The constructor leaves the edits empty, so they are loaded here, after the owner has set the
    // members.
    OnInitDialog();
    return platform::ui::RunModal(this) == QDialog::Accepted ? platform::ui::IDOK : platform::ui::IDCANCEL;
}

void CJingtaiGroupBoxDlg::OnFontSettings()
{
    CJingtaiWenBenDlg dlg(this);
    dlg.m_strCaption = QStringLiteral("字体设置");
    dlg.m_clrText = m_clrTitleText;
    dlg.m_clrBack = m_clrTitleBack;
    dlg.m_bItalic = m_bItalic;
    dlg.m_bUnderline = m_bUnderline;
    dlg.m_bStrikeOut = m_bStrikeOut;
    dlg.m_nCharset = m_nCharset;
    dlg.m_nFontSize = unsigned(m_nFontSize);
    dlg.m_bNoBackground = m_bNoBackground;
    dlg.m_nWeight = m_nWeight;
    dlg.m_strFaceName = m_strFaceName;
    // The caption position is derived from the frame: 5 to the right of its left edge and half the
    // font size above its top. A frame at 10, 40 with size 16 gives 15, 32. The casts to int let a
    // frame at Y 0 give -8 instead of wrapping round.
    dlg.m_nX = int(m_nX) + 5;
    dlg.m_nY = int(m_nY) - m_nFontSize / 2;
    dlg.m_nCharSpacing = 0;
    dlg.m_strText.clear();
    if (dlg.DoModal() != platform::ui::IDOK)
        return;
    // Only colours and font attributes come back. The position passed in was derived for this
    // call, and the text was left blank, so both are dropped.
    m_clrTitleText = dlg.m_clrText;
    m_clrTitleBack = dlg.m_clrBack;
    m_bItalic = dlg.m_bItalic;
    m_bUnderline = dlg.m_bUnderline;
    m_bStrikeOut = dlg.m_bStrikeOut;
    m_nCharset = dlg.m_nCharset;
    m_nFontSize = int(dlg.m_nFontSize);
    m_bNoBackground = dlg.m_bNoBackground;
    m_nWeight = dlg.m_nWeight;
    m_strFaceName = dlg.m_strFaceName;
}

void CJingtaiGroupBoxDlg::accept()
{
    props::FrameNumbers n;
    // The numbers in n are used only after the check has passed; on a failure the members keep
    // their old values and the dialog stays open.
    if (auto failure = props::CheckGroupBox(m_editX->text(), m_editY->text(), m_editWidth->text(),
                                            m_editHeight->text(), m_editTitle->text(), &n)) {
        props::showFailure(this, *failure, {m_editX, m_editY, m_editWidth, m_editHeight, m_editTitle});
        return;
    }
    m_nX = unsigned(n.x);
    m_nY = unsigned(n.y);
    m_nWidth = unsigned(n.width);
    m_nHeight = unsigned(n.height);
    m_strTitle = m_editTitle->text();
    QDialog::accept();
}
