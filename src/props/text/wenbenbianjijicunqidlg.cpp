/*
 * Sets up two hexadecimal register addresses, each with an edit, a spin button and a hint. The
 * spins update the members as they move, while typed text is read by the dialog's OnOK. Limits
 * come from the current series and are applied in OnInitDialog.
 */
#include "props/text/wenbenbianjijicunqidlg.h"

#include "props/text/asciishuruxianshicheck.h"

#include <QLabel>
#include <QLineEdit>

using namespace props::sheet;

CWenbenBianjiJicunqiDlg::CWenbenBianjiJicunqiDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    m_editRow = form.spinEdit(QStringLiteral("显示起始行数寄存器地址：(0x)"), 0, 0, &m_spinRow);
    m_hintRow = form.note(QString(), 1, 0, 2);
    m_editString = form.spinEdit(QStringLiteral("起始对应字符串寄存器地址：(0x)"), 2, 0, &m_spinString);
    m_hintString = form.note(QString(), 3, 0, 2);
    form.stretch(4);
    form.finish();
    for (QLineEdit *edit : {m_editRow, m_editString})
        edit->setValidator(hexValidator(edit));
    // Both spins must count in base 16, to agree with the validator and with strtoulHex, which
    // reads the string address on OK.
    m_spinRow->SetBase(16);
    m_spinString->SetBase(16);
    connect(m_spinRow, &SpinButton::moved, this, [this](int pos) { m_nRowRegister = unsigned(pos); });
    connect(m_spinString, &SpinButton::moved, this, [this](int pos) { m_nStringRegister = unsigned(pos); });
}

void CWenbenBianjiJicunqiDlg::OnInitDialog()
{
    const SeriesLimits limits = SeriesLimits::current();
    // The series gives its variable registers in bytes and a word takes two, so 4096 bytes are
    // 2048 words.
    const unsigned words = highestOf(limits.varRegBytes / 2);
    const unsigned strings = highestOf(limits.stringRegCount);
    m_spinRow->SetRange(0, int(words));
    m_spinString->SetRange(0, int(strings));
    m_spinRow->SetPos(int(m_nRowRegister));
    m_spinString->SetPos(int(m_nStringRegister));
    m_editRow->setText(m_spinRow->format(int(m_nRowRegister)));
    m_editString->setText(m_spinString->format(int(m_nStringRegister)));
    // The limit is padded to four hex digits: 2047 appears as 07ff.
    m_hintRow->setText(QStringLiteral("（字变量寄存器地址，范围 [0x0000--0x%1]）").arg(words, 4, 16, QLatin1Char('0')));
    m_hintString->setText(
        QStringLiteral("（字符串寄存器地址，范围 [0x0000--0x%1]）").arg(strings, 4, 16, QLatin1Char('0')));
}
