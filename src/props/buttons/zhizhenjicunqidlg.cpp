/*
 * Builds a small form for a register type and a four-digit hex address and fills it from the
 * inherited values; a picked type is stored at once, while the address stays as text for the
 * owning dialog to check.
 */
#include "props/buttons/zhizhenjicunqidlg.h"

#include "props/buttons/buttonchecks.h"

#include <QComboBox>
#include <QLineEdit>

using namespace props::sheet;
using namespace props::buttons;

CZhizhenJicunqiDlg::CZhizhenJicunqiDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    form.beginGroup(QStringLiteral("寄存器设置"), 0, 0);
    m_comboType = form.combo(QStringLiteral("寄存器类型:"),
                             {QStringLiteral("字节寄存器(S8)"), QStringLiteral("字寄存器(S16)")}, 0);
    m_editAddress = form.edit(QStringLiteral("寄存器地址:"), 1);
    form.note(QStringLiteral("(0x)"), 1, 2, 1);
    form.endGroup();
    form.stretch(1);
    form.finish();
    // This signal fires on a user's choice only, so filling the combo from code never writes back
    // here.
    connect(m_comboType, &QComboBox::activated, this, [this](int index) { m_nRegType = index; });
}

void CZhizhenJicunqiDlg::OnInitDialog()
{
    selectIndex(m_comboType, m_nRegType);
    m_editAddress->setText(hex4(m_nAddress));
}
