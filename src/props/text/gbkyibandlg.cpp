/*
 * Lays out the display page and ties its widgets to its members. OnInitDialog writes the members
 * into the widgets. The check box, the spin buttons and the alignment list store their changes at
 * once, while text typed into the edits waits there until the dialog's OnOK reads it.
 */
#include "props/text/gbkyibandlg.h"

#include "props/text/asciiyibandlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace props::sheet;

CGBKYibanDlg::CGBKYibanDlg(QWidget *parent) : CPropertyPage(parent)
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
    form.beginGroup(QStringLiteral("设置"), 1, 0, 1, 2);
    m_editAddr = form.edit(QStringLiteral("寄存器地址：    (0x)"), 0);
    m_editAddr->setValidator(hexValidator(m_editAddr));
    m_editLength = form.spinEdit(QStringLiteral("文本长度:"), 1, 0, &m_spinLength);
    // Only a starting text: OnInitDialog replaces the upper bound with the string length limit of
    // the current series.
    m_labelRange = form.note(QStringLiteral("[1--64]"), 1, 2, 1);
    form.note(QStringLiteral("（以字节为单位，一个汉字为两个字节）"), 2, 0, 3);
    m_editSpacing = form.spinEdit(QStringLiteral("水平间距:"), 3, 0, &m_spinSpacing);
    form.note(QStringLiteral("[0--255]"), 3, 2, 1);
    m_comboAlign = form.combo(QStringLiteral("控件对齐:"), alignmentItems(), 4);
    form.endGroup();
    form.stretch(2);
    form.finish();

    connect(m_checkOwnSize, &QCheckBox::clicked, this, [this] {
        // The member is flipped first and the box then follows it. QCheckBox emits clicked for
        // user actions but not for setChecked, so neither this call nor the one in OnInitDialog
        // flips it again.
        m_bOwnSize = !m_bOwnSize;
        m_checkOwnSize->setChecked(m_bOwnSize);
        enableAll({m_editWidth, m_editHeight, m_comboAlign}, m_bOwnSize);
        // Without an own size the alignment goes back to entry 0 in both member and list; the
        // width and height texts keep their values although they are disabled.
        if (!m_bOwnSize) {
            m_nAlign = 0;
            selectIndex(m_comboAlign, 0);
        }
    });
    connect(m_spinLength, &SpinButton::moved, this, [this](int pos) {
        // Member and edit are set together, so the text OnOK reads agrees with the last spin step.
        m_nTextLength = unsigned(pos);
        m_editLength->setText(QString::number(pos));
    });
    connect(m_spinSpacing, &SpinButton::moved, this, [this](int pos) {
        m_nSpacing = unsigned(pos);
        m_editSpacing->setText(QString::number(pos));
    });
    connect(m_comboAlign, &QComboBox::activated, this, [this](int index) { m_nAlign = index; });
}

void CGBKYibanDlg::OnInitDialog()
{
    const SeriesLimits limits = SeriesLimits::current();
    m_editX->setText(QString::number(m_nX));
    m_editY->setText(QString::number(m_nY));
    m_editWidth->setText(QString::number(m_nWidth));
    m_editHeight->setText(QString::number(m_nHeight));
    m_checkOwnSize->setChecked(m_bOwnSize);
    m_spinLength->SetRange(1, int(limits.stringRegLength));
    m_spinLength->SetPos(int(m_nTextLength));
    m_editLength->setText(QString::number(m_nTextLength));
    m_labelRange->setText(QStringLiteral("[1--%1]").arg(limits.stringRegLength));
    m_spinSpacing->SetRange(0, 255);
    m_spinSpacing->SetPos(int(m_nSpacing));
    m_editSpacing->setText(QString::number(m_nSpacing));
    // Padded to four hexadecimal digits in capitals: 0x1a3 shows as 01A3 and 0 as 0000. A longer
    // value is not cut.
    m_editAddr->setText(QStringLiteral("%1").arg(m_nRegAddr, 4, 16, QLatin1Char('0')).toUpper());
    // Brings the enabled state in line with the loaded flag, since the click handler does so only
    // after a user action.
    enableAll({m_editWidth, m_editHeight, m_comboAlign}, m_bOwnSize);
    selectIndex(m_comboAlign, m_nAlign);
}
