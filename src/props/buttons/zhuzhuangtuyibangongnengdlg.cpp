/*
 * Builds the progress bar's function form and ties its controls to the inherited values. The
 * boxes, the combo and the spin buttons store their changes at once, while edit texts wait for the
 * owning dialog's check. One rule runs through both methods: serial return can be on only while
 * drag input is on.
 */
#include "props/buttons/zhuzhuangtuyibangongnengdlg.h"

#include "props/buttons/buttonchecks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

using namespace props::sheet;
using namespace props::buttons;

CZhuzhuangTuYibanGongnengDlg::CZhuzhuangTuYibanGongnengDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    form.beginGroup(QStringLiteral("左上角"), 0, 0);
    m_editX = form.edit(QStringLiteral("X:"), 0);
    m_editY = form.edit(QStringLiteral("Y:"), 1);
    form.endGroup();
    form.beginGroup(QStringLiteral("尺寸"), 0, 1);
    m_editWidth = form.edit(QStringLiteral("宽:"), 0);
    m_editHeight = form.edit(QStringLiteral("高:"), 1);
    form.endGroup();
    m_checkDrag = form.check(QStringLiteral("具有拖动录入功能"), 1, 0, 1);
    m_checkReturn = form.check(QStringLiteral("返回串口"), 1, 1, 1);
    form.beginGroup(QStringLiteral("寄存器设置"), 2, 0, 1, 2);
    m_comboType = form.combo(QStringLiteral("寄存器类型:"),
                             {QStringLiteral("字节寄存器(S8)"), QStringLiteral("字寄存器(S16)")}, 0);
    m_editAddress = form.edit(QStringLiteral("地址:   (0x)"), 1);
    m_editLower = form.spinEdit(QStringLiteral("变量下限:"), 2, 0, &m_spinLower);
    m_editUpper = form.spinEdit(QStringLiteral("变量上限:"), 3, 0, &m_spinUpper);
    form.endGroup();
    form.stretch(3);
    form.finish();

    // Turning drag off also clears the return flag and greys its box. Turning drag on again only
    // unlocks the box; the earlier return choice does not come back.
    connect(m_checkDrag, &QCheckBox::clicked, this, [this] {
        m_bDrag = !m_bDrag;
        m_checkDrag->setChecked(m_bDrag);
        if (!m_bDrag) {
            m_bReturnPort = false;
            m_checkReturn->setChecked(false);
        }
        m_checkReturn->setEnabled(m_bDrag);
    });
    bindCheck(m_checkReturn, &m_bReturnPort);
    connect(m_comboType, &QComboBox::activated, this, [this](int index) { m_nRegType = index; });
    connect(m_spinLower, &SpinButton::moved, this, [this](int pos) { m_nLower = pos; });
    connect(m_spinUpper, &SpinButton::moved, this, [this](int pos) { m_nUpper = pos; });
}

void CZhuzhuangTuYibanGongnengDlg::OnInitDialog()
{
    m_checkDrag->setChecked(m_bDrag);
    m_checkReturn->setChecked(m_bReturnPort);
    m_editX->setText(QString::number(m_nX));
    m_editY->setText(QString::number(m_nY));
    m_editWidth->setText(QString::number(m_nWidth));
    m_editHeight->setText(QString::number(m_nHeight));
    selectIndex(m_comboType, m_nRegType);
    m_editAddress->setText(hex4(m_nAddress));
    // Both limits take the signed 16-bit range whatever register type is chosen, and changing the
    // type does not alter it.
    m_spinLower->SetRange(-32768, 32767);
    m_spinUpper->SetRange(-32768, 32767);
    m_spinLower->SetPos(m_nLower);
    m_spinUpper->SetPos(m_nUpper);
    m_editLower->setText(QString::number(m_nLower));
    m_editUpper->setText(QString::number(m_nUpper));
    // The same rule is applied to the values the page opens with: drag off with return on is
    // turned into both off, so the stored flag changes even if the user touches nothing. This has
    // to follow the setChecked calls above, which show the values as they came in.
    if (!m_bDrag) {
        m_bReturnPort = false;
        m_checkReturn->setChecked(false);
    }
    m_checkReturn->setEnabled(m_bDrag);
}
