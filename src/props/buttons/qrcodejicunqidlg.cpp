/*
 * Edits the first string register and the number of registers in use. The constructor builds the
 * controls and stores spin moves in the page's values; OnInitDialog loads those values into the
 * controls, with limits taken from the application object. Typed text is not stored here.
 */
#include "props/buttons/qrcodejicunqidlg.h"

#include "app/velm.h"
#include "props/buttons/buttonchecks.h"

#include <QLabel>
#include <QLineEdit>

using namespace props::sheet;
using namespace props::buttons;

CQRCodeJicunqiDlg::CQRCodeJicunqiDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    m_editAddress = form.spinEdit(QStringLiteral("起始对应字符串寄存器地址："), 0, 0, &m_spinAddress);
    form.note(QStringLiteral("(0x)"), 0, 2, 1);
    m_labelHint = form.note(QString(), 1, 0, 3);
    m_editCount = form.spinEdit(QStringLiteral("使用字符串寄存器空间个数："), 2, 0, &m_spinCount);
    form.note(QStringLiteral("[1--3]"), 2, 2, 1);
    form.stretch(3);
    form.finish();
    m_spinAddress->SetBase(16);
    connect(m_spinAddress, &SpinButton::moved, this, [this](int pos) { m_nAddress = pos; });
    connect(m_spinCount, &SpinButton::moved, this, [this](int pos) { m_nCount = pos; });
}

void CQRCodeJicunqiDlg::OnInitDialog()
{
    const unsigned count = theApp().m_nStringRegCount;
    // With 2048 registers the last address is 2047, which is 7FF in the spin's base 16.
    m_spinAddress->SetRange(0, int(count) - 1);
    m_spinAddress->SetPos(m_nAddress);
    m_editAddress->setText(hex4(unsigned(m_nAddress)));
    if (theApp().m_nSeries == 5) {
        m_spinCount->SetRange(1, 1);
        // Set before the position and text below are written, so that both show 1.
        m_nCount = 1;
        enableAll({m_editCount, m_spinCount}, false);
    } else {
        m_spinCount->SetRange(1, 3);
    }
    m_spinCount->SetPos(m_nCount);
    m_editCount->setText(QString::number(m_nCount));
    m_labelHint->setText(
        QStringLiteral("（字符串寄存器地址，范围 [0x0000--(0x%1-占个数+1)]）").arg(hex4(count - 1)));
}
