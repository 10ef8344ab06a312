/*
 * Edits position, size, alignment and digit layout of a number control. Display type and register
 * type together set how many digits are allowed, and UpdateDigitRanges applies that to the spin
 * buttons and edits. Moving a spin button stores the digit count in the members and keeps the
 * decimals below the total. The register type is only a copy, which the dialog must set before
 * OnInitDialog or RefreshDigits runs.
 */
#include "props/text/shuzhiyibanwaixingdlg.h"

#include "props/text/asciiyibandlg.h"
#include "props/text/shuzhicheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

using namespace props::sheet;

namespace {

// Highest total digits of a decimal or hexadecimal row.
int maxTotal(int T, int R)
{
    // Tested before the display type, so a float keeps 19 digits even when hexadecimal is
    // selected. The results agree with the bounds in checkDigits.
    if (R == RegFloat)
        return 19;
    // Ten decimal digits are enough for 4294967295, the largest 32-bit value.
    if (T != kDisplayHex)
        return R == RegBit ? 1 : 10;
    switch (R) {
    case RegBit: return 1;
    case RegByte: return 2;
    case RegWord: return 4;
    default: return 8;
    }
}

} // namespace

CShuzhiYibanWaixingDlg::CShuzhiYibanWaixingDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    form.beginGroup(QStringLiteral("左上角"), 0, 0);
    m_editX = form.edit(QStringLiteral("X:"), 0);
    m_editY = form.edit(QStringLiteral("Y:"), 1);
    form.endGroup();
    form.beginGroup(QStringLiteral("尺寸"), 0, 1);
    m_checkOwnSize = form.check(QStringLiteral("自行设置"), 0);
    m_editWidth = form.edit(QStringLiteral("宽:"), 1);
    m_editHeight = form.edit(QStringLiteral("高:"), 2);
    form.endGroup();
    form.beginGroup(QStringLiteral("显示设置"), 1, 0, 1, 2);
    // The row index becomes m_nDataType, so the hexadecimal row has to stay at index 3, the value
    // of kDisplayHex.
    m_comboDataType = form.combo(QStringLiteral("显示数据类别:"),
                                 {QStringLiteral("十进制无符号"), QStringLiteral("十进制有符号(显示负号)"),
                                  QStringLiteral("十进制有符号(显示正负号)"), QStringLiteral("十六进制(有符号)")},
                                 0);
    m_editTotal = form.spinEdit(QStringLiteral("总位数:"), 1, 0, &m_spinTotal);
    m_editDecimals = form.spinEdit(QStringLiteral("小数位数:"), 2, 0, &m_spinDecimals);
    m_checkLeadingZero = form.check(QStringLiteral("前置零"), 3);
    m_comboValueAlign = form.combo(QStringLiteral("数值对齐:"), {QStringLiteral("左对齐"), QStringLiteral("右对齐")}, 4);
    m_comboAlign = form.combo(QStringLiteral("控件对齐:"), alignmentItems(), 5);
    form.endGroup();
    form.stretch(2);
    form.finish();

    bindCheck(m_checkLeadingZero, &m_bLeadingZero);
    connect(m_checkOwnSize, &QCheckBox::clicked, this, [this] {
        // The member decides and the box is set to match it, whatever state the click left the box
        // in.
        m_bOwnSize = !m_bOwnSize;
        m_checkOwnSize->setChecked(m_bOwnSize);
        enableAll({m_editWidth, m_editHeight, m_comboAlign}, m_bOwnSize);
        // Without an own size the alignment goes back to the first row and its box is locked.
        if (!m_bOwnSize) {
            m_nAlign = 0;
            selectIndex(m_comboAlign, 0);
        }
    });
    connect(m_comboDataType, &QComboBox::activated, this, [this](int index) {
        m_nDataType = index;
        // The stored digits are passed in, not the shown ones, so a count cut down for one display
        // type can return with the next.
        UpdateDigitRanges(m_nDataType, m_nRegisterType, m_nTotalDigits, m_nDecimals);
    });
    connect(m_comboValueAlign, &QComboBox::activated, this, [this](int index) { m_nValueAlign = index; });
    connect(m_comboAlign, &QComboBox::activated, this, [this](int index) { m_nAlign = index; });
    connect(m_spinTotal, &SpinButton::moved, this, &CShuzhiYibanWaixingDlg::OnTotalMoved);
    connect(m_spinDecimals, &SpinButton::moved, this, &CShuzhiYibanWaixingDlg::OnDecimalsMoved);
}

void CShuzhiYibanWaixingDlg::OnInitDialog()
{
    m_editX->setText(QString::number(m_nX));
    m_editY->setText(QString::number(m_nY));
    m_editWidth->setText(QString::number(m_nWidth));
    m_editHeight->setText(QString::number(m_nHeight));
    m_checkOwnSize->setChecked(m_bOwnSize);
    m_checkLeadingZero->setChecked(m_bLeadingZero);
    selectIndex(m_comboDataType, m_nDataType);
    UpdateDigitRanges(m_nDataType, m_nRegisterType, m_nTotalDigits, m_nDecimals);
    m_checkLeadingZero->setEnabled(m_nRegisterType != RegBit);
    selectIndex(m_comboValueAlign, m_nValueAlign);
    selectIndex(m_comboAlign, m_nAlign);
    enableAll({m_editWidth, m_editHeight, m_comboAlign}, m_bOwnSize);
}

// Fits the given digits to the limits of display type T and register type R and shows them. It
// assigns only to the controls itself: with a total of 10, a byte in hexadecimal shows 2, while no
// statement here changes m_nTotalDigits. CheckShuzhi later reads the shown text.
void CShuzhiYibanWaixingDlg::UpdateDigitRanges(int T, int R, unsigned total, unsigned decimals)
{
    const int highest = maxTotal(T, R);
    // Comparing as long long keeps a huge unsigned total positive, so 4294967295 is cut to the
    // maximum instead of turning into -1.
    const int t = std::min<long long>(total, highest);
    m_spinTotal->SetRange(1, highest);
    m_spinTotal->SetPos(t);
    m_editTotal->setText(QString::number(t));
    // Hexadecimal numbers have no decimals, so the field shows 0 and is locked. A float is exempt
    // and keeps its decimals.
    if (R != RegFloat && T == kDisplayHex) {
        m_spinDecimals->SetPos(0);
        m_editDecimals->setText(QStringLiteral("0"));
        m_editDecimals->setEnabled(false);
        m_spinDecimals->setEnabled(false);
        return;
    }
    long long d = decimals;
    if (R == RegFloat) {
        // For a float the bound is a fixed 9, independent of the total; checkDigits tests how the
        // two fit together on OK.
        d = std::min<long long>(d, 9);
        m_spinDecimals->SetRange(0, 9);
    } else {
        // Total 4 with 6 decimals becomes 3, with a range of 0 to 3; total 1 leaves only 0.
        if (d >= t)
            d = std::max(t - 1, 0);
        m_spinDecimals->SetRange(0, std::max(t - 1, 0));
    }
    m_spinDecimals->SetPos(int(d));
    m_editDecimals->setText(QString::number(d));
    // Needed because an earlier hexadecimal choice may have locked both controls.
    m_editDecimals->setEnabled(true);
    m_spinDecimals->setEnabled(true);
}

void CShuzhiYibanWaixingDlg::RefreshDigits()
{
    UpdateDigitRanges(m_nDataType, m_nRegisterType, m_nTotalDigits, m_nDecimals);
    if (m_nRegisterType == RegBit) {
        // Leading zeros make no sense for a single bit. Changing to another type unlocks the box
        // again but does not restore the tick.
        m_bLeadingZero = false;
        m_checkLeadingZero->setChecked(false);
        m_checkLeadingZero->setEnabled(false);
    } else {
        m_checkLeadingZero->setEnabled(true);
    }
}

void CShuzhiYibanWaixingDlg::OnTotalMoved(int pos)
{
    m_nTotalDigits = unsigned(pos);
    // Lowering the total pulls the decimals along: from 4 to 2 digits, 3 decimals become 1. The
    // test for 0 prevents the unsigned subtraction from wrapping.
    if (m_nTotalDigits > 0 && m_nDecimals >= m_nTotalDigits)
        m_nDecimals = m_nTotalDigits - 1;
    // In hexadecimal display the decimals controls stay at their locked 0, even if m_nDecimals was
    // just reduced.
    if (m_nDataType != kDisplayHex || m_nRegisterType == RegFloat) {
        // A float keeps its fixed range of 0 to 9.
        if (m_nRegisterType != RegFloat)
            m_spinDecimals->SetRange(0, std::max(pos - 1, 0));
        m_spinDecimals->SetPos(int(m_nDecimals));
        m_editDecimals->setText(QString::number(m_nDecimals));
    }
    m_editTotal->setText(QString::number(m_nTotalDigits));
}

void CShuzhiYibanWaixingDlg::OnDecimalsMoved(int pos)
{
    m_nDecimals = unsigned(pos);
    // The float range of 0 to 9 does not follow the total, so the limit is applied here: with a
    // total of 4, position 4 becomes 3.
    if (m_nTotalDigits > 0 && m_nDecimals >= m_nTotalDigits)
        m_nDecimals = m_nTotalDigits - 1;
    if (m_nRegisterType == RegFloat)
        m_nDecimals = std::min(m_nDecimals, 9u);
    // Writes the corrected value back, so that button, edit and member agree.
    m_spinDecimals->SetPos(int(m_nDecimals));
    m_editDecimals->setText(QString::number(m_nDecimals));
}
