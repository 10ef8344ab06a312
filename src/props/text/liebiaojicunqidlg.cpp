/*
 * Edits the table's three register addresses in hexadecimal, each through an edit paired with a
 * spin button. The constructor wires each spin to its member, and OnInitDialog sets ranges,
 * positions, texts and range hints from the limits of the current series. On OK the dialog reads
 * the edits' texts and has CheckLiebiao convert them again, so the ranges here guide the user
 * while the final decision is made there.
 */
#include "props/text/liebiaojicunqidlg.h"

#include "props/text/asciishuruxianshicheck.h"

#include <QLabel>
#include <QLineEdit>

using namespace props::sheet;

CLiebiaoJicunqiDlg::CLiebiaoJicunqiDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    form.beginGroup(QStringLiteral("寄存器设置"), 0, 0, 1, 2);
    m_editRow = form.spinEdit(QStringLiteral("显示起始行数寄存器地址：(0x)"), 0, 0, &m_spinRow);
    m_hintRow = form.note(QString(), 1, 0, 2);
    m_editColumn = form.spinEdit(QStringLiteral("显示起始列数寄存器地址：(0x)"), 2, 0, &m_spinColumn);
    m_hintColumn = form.note(QString(), 3, 0, 2);
    m_editString = form.spinEdit(QStringLiteral("起始对应字符串寄存器地址：(0x)"), 4, 0, &m_spinString);
    m_hintString = form.note(QString(), 5, 0, 2);
    form.endGroup();
    form.stretch(1);
    form.finish();
    for (QLineEdit *edit : {m_editRow, m_editColumn, m_editString})
        edit->setValidator(hexValidator(edit));
    // The edits hold hexadecimal digits, so the spins must count and format in base 16 too.
    for (SpinButton *spin : {m_spinRow, m_spinColumn, m_spinString})
        spin->SetBase(16);
    connect(m_spinRow, &SpinButton::moved, this, [this](int pos) { m_nRowRegister = unsigned(pos); });
    connect(m_spinColumn, &SpinButton::moved, this, [this](int pos) { m_nColumnRegister = unsigned(pos); });
    connect(m_spinString, &SpinButton::moved, this, [this](int pos) { m_nStringRegister = unsigned(pos); });
}

void CLiebiaoJicunqiDlg::OnInitDialog()
{
    // The limits are fetched on each initialisation, not in the constructor, so the ranges and
    // hints follow the series that is current then.
    const SeriesLimits limits = SeriesLimits::current();
    const unsigned bytes = highestOf(limits.varRegBytes);
    const unsigned strings = highestOf(limits.stringRegCount);
    m_spinRow->SetRange(0, int(bytes));
    m_spinColumn->SetRange(0, int(bytes));
    m_spinString->SetRange(0, int(strings));
    m_spinRow->SetPos(int(m_nRowRegister));
    m_spinColumn->SetPos(int(m_nColumnRegister));
    m_spinString->SetPos(int(m_nStringRegister));
    m_editRow->setText(m_spinRow->format(int(m_nRowRegister)));
    m_editColumn->setText(m_spinColumn->format(int(m_nColumnRegister)));
    m_editString->setText(m_spinString->format(int(m_nStringRegister)));
    // The limit is padded to four hexadecimal digits: 511 appears as 0x01ff.
    const QString byteHint =
        QStringLiteral("（字节变量寄存器地址，范围 [0x0000--0x%1]）").arg(bytes, 4, 16, QLatin1Char('0'));
    m_hintRow->setText(byteHint);
    m_hintColumn->setText(byteHint);
    // Row and column totals are edited on another page, so the hint names them in words rather
    // than giving a computed end.
    m_hintString->setText(QStringLiteral("（字符串寄存器地址，范围 [0x0000--(0x%1-行数*列数)]）")
                              .arg(strings, 4, 16, QLatin1Char('0')));
}
