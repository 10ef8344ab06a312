/*
 * Builds the page's edits, hints and spin buttons and fills them from the public members when the
 * dialog opens. The constructor only lays out the widgets and connects the spin buttons;
 * OnInitDialog then supplies the texts, and ranges that partly depend on the current series. The
 * handlers connected here store spin moves in the members and do nothing for text typed into an
 * edit.
 */
#include "props/text/wenbenbianjiyibandlg.h"

#include <QLabel>
#include <QLineEdit>

using namespace props::sheet;

CWenbenBianjiYibanDlg::CWenbenBianjiYibanDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    form.beginGroup(QStringLiteral("左上角"), 0, 0, 1, 2);
    m_editX = form.edit(QStringLiteral("X:"), 0);
    m_editY = form.edit(QStringLiteral("Y:"), 1);
    form.endGroup();
    form.beginGroup(QStringLiteral("设置"), 1, 0, 1, 2);
    m_editLineLength = form.spinEdit(QStringLiteral("每行文本长度:"), 0, 0, &m_spinLineLength);
    // Stays empty until OnInitDialog, because the upper bound comes from the series limits.
    m_hintLineLength = form.note(QString(), 0, 2, 1);
    form.note(QStringLiteral("（以字节为单位，一个汉字为两个字节）"), 1, 0, 3);
    m_editLinesPerPage = form.spinEdit(QStringLiteral("每页显示行数:"), 2, 0, &m_spinLinesPerPage);
    form.note(QStringLiteral("[1--255]"), 2, 2, 1);
    m_editStringRegsUsed = form.spinEdit(QStringLiteral("使用字符串寄存器空间个数："), 3, 0, &m_spinStringRegsUsed);
    m_hintStringRegsUsed = form.note(QString(), 3, 2, 1);
    form.endGroup();
    form.stretch(2);
    form.finish();

    // The casts rely on pos not being negative; OnInitDialog starts all three ranges at 1.
    connect(m_spinLineLength, &SpinButton::moved, this, [this](int pos) { m_nLineLength = unsigned(pos); });
    connect(m_spinLinesPerPage, &SpinButton::moved, this, [this](int pos) { m_nLinesPerPage = unsigned(pos); });
    connect(m_spinStringRegsUsed, &SpinButton::moved, this, [this](int pos) { m_nStringRegsUsed = unsigned(pos); });
}

void CWenbenBianjiYibanDlg::OnInitDialog()
{
    // Read once, so that the ranges and the hints below quote the same limits.
    const SeriesLimits limits = SeriesLimits::current();
    m_editX->setText(QString::number(m_nX));
    m_editY->setText(QString::number(m_nY));
    m_spinLineLength->SetRange(1, int(limits.stringRegLength));
    m_spinLineLength->SetPos(int(m_nLineLength));
    m_editLineLength->setText(QString::number(m_nLineLength));
    m_spinLinesPerPage->SetRange(1, 255);
    m_spinLinesPerPage->SetPos(int(m_nLinesPerPage));
    m_editLinesPerPage->setText(QString::number(m_nLinesPerPage));
    m_spinStringRegsUsed->SetRange(1, int(limits.stringRegCount));
    m_spinStringRegsUsed->SetPos(int(m_nStringRegsUsed));
    m_editStringRegsUsed->setText(QString::number(m_nStringRegsUsed));
    // A stringRegCount of 128, for example, shows as "[1--128]".
    m_hintStringRegsUsed->setText(QStringLiteral("[1--%1]").arg(limits.stringRegCount));
    m_hintLineLength->setText(QStringLiteral("[1--%1]").arg(limits.stringRegLength));
}
