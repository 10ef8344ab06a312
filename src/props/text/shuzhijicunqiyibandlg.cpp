/*
 * Edits the register type, address and limits of the number dialog. The type leads: choosing one
 * stores it and runs ApplyRegisterType, which pins the limits for a bit register and locks their
 * controls. Typed address and limits stay in the edits until the dialog's OnOK reads them.
 */
#include "props/text/shuzhijicunqiyibandlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

using namespace props::sheet;

CShuzhiJicunqiYibanDlg::CShuzhiJicunqiYibanDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    // The rows follow the register type values from RegBit = 0 to RegFloat = 4, because the row
    // index is stored as the type.
    m_comboType = form.combo(QStringLiteral("寄存器类型:"),
                             {QStringLiteral("位寄存器"), QStringLiteral("字节寄存器"), QStringLiteral("字寄存器"),
                              QStringLiteral("双字寄存器"), QStringLiteral("32位浮点数")},
                             0);
    m_editAddress = form.edit(QStringLiteral("地址:   (0x)"), 1);
    m_editAddress->setValidator(hexValidator(m_editAddress));
    m_editUpper = form.edit(QStringLiteral("变量上限:"), 2);
    m_editLower = form.edit(QStringLiteral("变量下限:"), 3);
    m_checkLimit = form.check(QStringLiteral("有超出限制"), 4);
    m_checkShowActual = form.check(QStringLiteral("超出显示实际值"), 5);
    form.stretch(6);
    form.finish();

    bindCheck(m_checkLimit, &m_bLimitCheck);
    bindCheck(m_checkShowActual, &m_bShowActual);
    connect(m_comboType, &QComboBox::activated, this, [this](int index) {
        m_nRegisterType = index;
        ApplyRegisterType(index);
    });
}

void CShuzhiJicunqiYibanDlg::OnInitDialog()
{
    selectIndex(m_comboType, m_nRegisterType);
    // Pads to four hexadecimal digits in capitals: 26 is shown as 001A.
    m_editAddress->setText(QStringLiteral("%1").arg(m_nAddress, 4, 16, QLatin1Char('0')).toUpper());
    m_editLower->setText(QString::number(m_nLowerLimit));
    m_editUpper->setText(QString::number(m_nUpperLimit));
    m_checkLimit->setChecked(m_bLimitCheck);
    m_checkShowActual->setChecked(m_bShowActual);
    // Comes last because for a bit register it overrides the limits and check boxes just filled
    // in.
    ApplyRegisterType(m_nRegisterType);
}

void CShuzhiJicunqiYibanDlg::ApplyRegisterType(int R)
{
    const bool bit = R == 0;
    // The old limits are not kept: going from bit back to another type unlocks the controls, but
    // they still show 1 and 0 with both boxes cleared.
    if (bit) {
        m_bLimitCheck = false;
        m_bShowActual = false;
        m_checkLimit->setChecked(false);
        m_checkShowActual->setChecked(false);
        m_nUpperLimit = 1;
        m_nLowerLimit = 0;
        m_editUpper->setText(QStringLiteral("1"));
        m_editLower->setText(QStringLiteral("0"));
    }
    enableAll({m_checkLimit, m_checkShowActual, m_editUpper, m_editLower}, !bit);
}
