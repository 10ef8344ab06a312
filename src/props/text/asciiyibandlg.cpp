/*
 * Builds the position, size, length, address and alignment controls and keeps them in step with
 * the public members. The constructor creates and connects the widgets; OnInitDialog copies the
 * members into them, so the members must be set before it runs. Handlers write back the spin
 * position, the own-size flag and the alignment, while typed numbers stay in their edit fields.
 */
#include "props/text/asciiyibandlg.h"

#include "props/text/propertycheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace props::sheet;

QStringList props::sheet::alignmentItems()
{
    // The order is the value kept in m_nAlign: index / 3 picks centre, top or bottom, index % 3
    // picks centre, left or right. Value 5 gives 1 and 2, top right.
    return {QStringLiteral("垂直居中水平居中"), QStringLiteral("垂直居中水平靠左"), QStringLiteral("垂直居中水平靠右"),
            QStringLiteral("垂直靠上水平居中"), QStringLiteral("垂直靠上水平靠左"), QStringLiteral("垂直靠上水平靠右"),
            QStringLiteral("垂直靠下水平居中"), QStringLiteral("垂直靠下水平靠左"), QStringLiteral("垂直靠下水平靠右")};
}

CASCIIYibanDlg::CASCIIYibanDlg(QWidget *parent) : CPropertyPage(parent)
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
    m_editLength = form.spinEdit(QStringLiteral("文本长度:"), 0, 0, &m_spinLength);
    m_labelRange = form.note(QString(), 0, 2, 1);
    m_editAddr = form.edit(QStringLiteral("寄存器地址： (0x)"), 1);
    m_editAddr->setValidator(hexValidator(m_editAddr));
    m_comboAlign = form.combo(QStringLiteral("控件对齐:"), alignmentItems(), 2);
    form.endGroup();
    form.stretch(2);
    form.finish();

    connect(m_checkOwnSize, &QCheckBox::clicked, this, &CASCIIYibanDlg::OnBnClickedOwnSize);
    connect(m_spinLength, &SpinButton::moved, this, [this](int pos) {
        m_nTextLength = unsigned(pos);
        m_editLength->setText(QString::number(pos));
    });
    connect(m_comboAlign, &QComboBox::activated, this, [this](int index) { m_nAlign = index; });
}

void CASCIIYibanDlg::OnInitDialog()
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
    // Pads to four hex digits, so 0x1a shows as 001A; longer numbers are not cut.
    m_editAddr->setText(QStringLiteral("%1").arg(m_nRegAddr, 4, 16, QLatin1Char('0')).toUpper());
    selectIndex(m_comboAlign, m_nAlign);
    enableAll({m_editWidth, m_editHeight, m_comboAlign}, m_bOwnSize);
}

void CASCIIYibanDlg::OnBnClickedOwnSize()
{
    // The member decides, not the box: each click flips m_bOwnSize and the box is then set to
    // match. setChecked does not emit clicked, so this does not run again.
    if (m_bOwnSize) {
        m_bOwnSize = false;
        enableAll({m_editWidth, m_editHeight, m_comboAlign}, false);
        // Without an own size the alignment falls back to item 0, centred both ways; width and
        // height keep their numbers.
        m_nAlign = 0;
        selectIndex(m_comboAlign, 0);
    } else {
        m_bOwnSize = true;
        enableAll({m_editWidth, m_editHeight, m_comboAlign}, true);
    }
    m_checkOwnSize->setChecked(m_bOwnSize);
}
