/*
 * Edits the settings for switching pictures by a register value: state count, register type,
 * address and limits. ApplyMode enables or disables the page by the copied mode and, when active,
 * leaves the type-dependent fields to ApplyRegisterType. SetLimitRanges then fits the limit spins
 * to byte or word values. Spin moves and the type choice are stored at once, while typed text
 * stays in the edits.
 */
#include "props/buttons/tupianqiehuanjicunqidlg.h"

#include "props/buttons/buttonchecks.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace props::sheet;
using namespace props::buttons;

CTupianQiehuanJicunqiDlg::CTupianQiehuanJicunqiDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    m_editCount = form.spinEdit(QStringLiteral("图片总状态数:"), 0, 0, &m_spinCount);
    m_labelCount = form.lastLabel();
    m_comboType = form.combo(
        QStringLiteral("读取寄存器:"),
        {QStringLiteral("位寄存器"), QStringLiteral("字节寄存器(S8)"), QStringLiteral("字寄存器(S16)")}, 1);
    m_labelType = form.lastLabel();
    m_editAddress = form.edit(QStringLiteral("地址 (0x)"), 2);
    m_labelAddress = form.lastLabel();
    m_editLower = form.spinEdit(QStringLiteral("变量下限:"), 3, 0, &m_spinLower);
    m_labelLower = form.lastLabel();
    m_editUpper = form.spinEdit(QStringLiteral("变量上限:"), 4, 0, &m_spinUpper);
    m_labelUpper = form.lastLabel();
    form.stretch(5);
    form.finish();

    // ApplyRegisterType writes the limit texts itself for a bit register, so the ranges are
    // renewed only for byte and word.
    connect(m_comboType, &QComboBox::activated, this, [this](int index) {
        m_nRegType = index;
        ApplyRegisterType();
        if (m_nRegType != SwitchBit)
            SetLimitRanges();
    });
    connect(m_spinCount, &SpinButton::moved, this, [this](int pos) { m_nStateCount = unsigned(pos); });
    connect(m_spinLower, &SpinButton::moved, this, [this](int pos) { m_nLower = pos; });
    connect(m_spinUpper, &SpinButton::moved, this, [this](int pos) { m_nUpper = pos; });
}

void CTupianQiehuanJicunqiDlg::SetLimitRanges()
{
    // The upper limit's range starts at the lower limit: a byte register with lower limit 10 gives
    // the upper spin 10 to 127.
    const int top = m_nRegType == SwitchByte ? 127 : 32767;
    m_spinLower->SetRange(m_nRegType == SwitchByte ? -128 : -32768, top);
    m_spinLower->SetPos(m_nLower);
    m_editLower->setText(QString::number(m_nLower));
    m_spinUpper->SetRange(m_nLower, top);
    m_spinUpper->SetPos(m_nUpper);
    m_editUpper->setText(QString::number(m_nUpper));
}

void CTupianQiehuanJicunqiDlg::OnInitDialog()
{
    // Comes first because a bit register may reset the count and limits, which are then shown
    // below.
    ApplyMode();
    // The cap keeps the unsigned capacity from turning negative as an int.
    m_spinCount->SetRange(2, int(std::min(m_nCapacityCopy, 0x7FFFFFFFu)));
    m_spinCount->SetPos(int(m_nStateCount));
    m_editCount->setText(QString::number(m_nStateCount));
    m_editAddress->setText(hex4(m_nAddress));
    SetLimitRanges();
}

void CTupianQiehuanJicunqiDlg::ApplyMode()
{
    // Disabling leaves the stored values as they are.
    if (m_nModeCopy != 0) {
        enableAll({m_labelCount, m_editCount, m_spinCount, m_labelType, m_comboType, m_labelAddress,
                   m_editAddress, m_labelLower, m_editLower, m_spinLower, m_labelUpper, m_editUpper,
                   m_spinUpper},
                  false);
        return;
    }
    enableAll(
        {m_labelCount, m_editCount, m_spinCount, m_labelType, m_comboType, m_labelAddress, m_editAddress},
        true);
    selectIndex(m_comboType, m_nRegType);
    ApplyRegisterType();
}

void CTupianQiehuanJicunqiDlg::ApplyRegisterType()
{
    const bool limits = m_nRegType != SwitchBit;
    enableAll({m_editCount, m_spinCount, m_labelLower, m_editLower, m_spinLower, m_labelUpper, m_editUpper,
               m_spinUpper},
              limits);
    if (!limits) {
        // A bit has two values, hence two states with limits 0 and 1. The earlier values are
        // overwritten, so going back to a byte register starts from 0 and 1.
        m_nStateCount = 2;
        m_editCount->setText(QStringLiteral("2"));
        m_nLower = 0;
        m_nUpper = 1;
        m_editLower->setText(QStringLiteral("0"));
        m_editUpper->setText(QStringLiteral("1"));
    }
}
