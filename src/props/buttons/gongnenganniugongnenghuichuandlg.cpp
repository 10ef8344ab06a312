/*
 * Collects the register range to send back, followed by the completion fields. One page serves
 * both variable and string registers, so the range labels stay empty until SetLabels is called
 * with the function code. OnInitDialog fills only the edits and the completion fields.
 */
#include "props/buttons/gongnenganniugongnenghuichuandlg.h"

#include "app/velm.h"
#include "props/buttons/buttonchecks.h"

#include <QLabel>
#include <QLineEdit>

using namespace props::sheet;
using namespace props::buttons;

CGongnengAnniuGongnengHuichuanDlg::CGongnengAnniuGongnengHuichuanDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    m_editStart = form.edit(QStringLiteral("起始寄存器地址"), 0);
    m_labelStart = form.lastLabel();
    m_labelStartRange = form.note(QString(), 0, 2, 1);
    m_editEnd = form.edit(QStringLiteral("终止寄存器地址"), 1);
    m_labelEnd = form.lastLabel();
    m_labelEndRange = form.note(QString(), 1, 2, 1);
    // The completion fields take rows 2 to 7, which is why the stretch goes in row 8.
    m_completion = new CompletionFields(form, 2, this, this);
    form.stretch(8);
    form.finish();
}

void CGongnengAnniuGongnengHuichuanDlg::OnInitDialog()
{
    m_editStart->setText(hex4(m_nStartAddress));
    m_editEnd->setText(hex4(m_nEndAddress));
    m_completion->Init(theApp().m_nVarRegBytes);
}

void CGongnengAnniuGongnengHuichuanDlg::SetLabels(int function, unsigned varRegBytes, unsigned stringRegCount)
{
    const bool strings = function == FnSendStrings;
    // Strings are counted by register and variables by byte: 128 string registers end at 127, 2048
    // variable bytes at 2047.
    const unsigned top = strings ? stringRegCount - 1 : varRegBytes - 1;
    m_labelStart->setText(strings ? QStringLiteral("起始字符串寄存器地址")
                                  : QStringLiteral("起始变量寄存器地址"));
    m_labelEnd->setText(strings ? QStringLiteral("终止字符串寄存器地址")
                                : QStringLiteral("终止变量寄存器地址"));
    m_labelStartRange->setText(QStringLiteral("[0x0000--0x%1]").arg(hex4(top)));
    m_labelEndRange->setText(QStringLiteral("[起始地址--0x%1]").arg(hex4(top)));
    // The completion byte goes to a variable register even when strings are sent, so its bound
    // does not use top.
    m_completion->m_labelByteRange->setText(QStringLiteral("[0x0000--0x%1]").arg(hex4(varRegBytes - 1)));
}
