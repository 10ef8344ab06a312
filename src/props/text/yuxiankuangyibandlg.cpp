/*
 * Builds the page and keeps its controls in step with the control mode. The constructor creates
 * the widgets, hands the font combos and their members to m_fonts, and connects the handlers.
 * OnInitDialog loads the stored values, and ApplyMode, called there and on each mode change by the
 * user, switches the gap controls and gives the length field its label and range.
 */
#include "props/text/yuxiankuangyibandlg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace props::sheet;

CYuxiankuangYibanDlg::CYuxiankuangYibanDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    form.beginGroup(QStringLiteral("设置"), 0, 0, 1, 2);
    m_comboMode = form.combo(QStringLiteral("控件方式:"), {QStringLiteral("预显示框"), QStringLiteral("汉字备选框")}, 0);
    m_comboDisplay = form.combo(QStringLiteral("显示方式:"), {QStringLiteral("直接显示"), QStringLiteral("密码显示")}, 1);
    m_editPinyinGap = form.spinEdit(QStringLiteral("拼音与备选字间隔:"), 2, 0, &m_spinPinyin);
    // lastLabel() must be asked for right after the spinEdit it belongs to, before the form makes
    // another labelled field.
    m_labelPinyin = form.lastLabel();
    m_rangePinyin = form.note(QStringLiteral("[1--64]"), 2, 2, 1);
    m_editCandGap = form.spinEdit(QStringLiteral("备选字之间间隔:"), 3, 0, &m_spinCand);
    m_labelCand = form.lastLabel();
    m_rangeCand = form.note(QStringLiteral("[1--64]"), 3, 2, 1);
    form.endGroup();
    form.beginGroup(QStringLiteral("左上角"), 1, 0, 1, 2);
    m_editX = form.edit(QStringLiteral("X:"), 0);
    m_editY = form.edit(QStringLiteral("Y:"), 1);
    form.endGroup();
    m_editLength = form.spinEdit(QStringLiteral("文本长度:"), 2, 0, &m_spinLength);
    m_labelLength = form.lastLabel();
    // Left empty because ApplyMode writes the range, which differs by mode.
    m_rangeLength = form.note(QString(), 2, 2, 1);
    m_comboHeight = form.combo(QStringLiteral("字体高:"), {}, 3, 0, true);
    m_comboNonAscii = form.combo(QStringLiteral("非ASCII字符使用的字库位置:"), {}, 4, 0, true);
    m_comboAscii = form.combo(QStringLiteral("ASCII字符使用的字库位置:"), {}, 5, 0, true);
    form.note(QStringLiteral("(0号字库为系统ASCII字库,包括16、24、32、48、64点阵)"), 6);
    form.stretch(7);
    form.finish();

    m_fonts.page = this;
    m_fonts.nonAscii = m_comboNonAscii;
    m_fonts.height = m_comboHeight;
    m_fonts.ascii = m_comboAscii;
    m_fonts.nonAsciiLib = &m_nNonAsciiLib;
    m_fonts.nonAsciiLibIndex = &m_nNonAsciiLibIndex;
    m_fonts.fontHeight = &m_nFontHeight;
    m_fonts.asciiLib = &m_nAsciiLib;
    m_fonts.asciiLibIndex = &m_nAsciiLibIndex;
    // Called once the pointers above are filled in, so that the handlers find their combos and
    // members.
    m_fonts.connectHandlers();

    // QComboBox emits activated only when the user picks an entry, so selecting an index from code
    // does not run this handler.
    connect(m_comboMode, &QComboBox::activated, this, [this](int index) {
        m_nMode = index;
        ApplyMode();
    });
    connect(m_comboDisplay, &QComboBox::activated, this, [this](int index) { m_nDisplayMode = index; });
    // Each gap and length handler updates the member and the edit together, because OnOK parses
    // the edit's text and not the member.
    connect(m_spinPinyin, &SpinButton::moved, this, [this](int pos) {
        m_nPinyinGap = unsigned(pos);
        m_editPinyinGap->setText(QString::number(pos));
    });
    connect(m_spinCand, &SpinButton::moved, this, [this](int pos) {
        m_nCandGap = unsigned(pos);
        m_editCandGap->setText(QString::number(pos));
    });
    connect(m_spinLength, &SpinButton::moved, this, [this](int pos) {
        m_nLength = unsigned(pos);
        m_editLength->setText(QString::number(pos));
    });
}

void CYuxiankuangYibanDlg::OnInitDialog()
{
    m_editX->setText(QString::number(m_nX));
    m_editY->setText(QString::number(m_nY));
    selectIndex(m_comboMode, m_nMode);
    // Needed explicitly, as the selection above does not trigger the activated handler. It also
    // sets up the length spin button and edit, which is why they are not filled in below.
    ApplyMode();
    m_spinPinyin->SetRange(1, 64);
    m_spinPinyin->SetPos(int(m_nPinyinGap));
    m_editPinyinGap->setText(QString::number(m_nPinyinGap));
    m_spinCand->SetRange(1, 64);
    m_spinCand->SetPos(int(m_nCandGap));
    m_editCandGap->setText(QString::number(m_nCandGap));
    selectIndex(m_comboDisplay, m_nDisplayMode);
    m_fonts.init();
}

void CYuxiankuangYibanDlg::ApplyMode()
{
    // The gap controls, with their labels and range notes, are usable in mode 1 only.
    enableAll({m_labelPinyin, m_labelCand, m_editPinyinGap, m_editCandGap, m_spinPinyin, m_spinCand, m_rangePinyin,
               m_rangeCand},
              m_nMode == 1);
    if (m_nMode == 1) {
        m_labelLength->setText(QStringLiteral("备选字个数"));
        m_rangeLength->setText(QStringLiteral("[3--9]"));
        m_spinLength->SetRange(3, 9);
        // Brings a length from the other mode into range: 20 becomes 9, 2 becomes 3 and 5 stays.
        // The member itself changes, so going back to mode 0 does not restore the 20.
        m_nLength = std::clamp(m_nLength, 3u, 9u);
        m_spinLength->SetPos(int(m_nLength));
    } else {
        // Fetched on each call, since the upper bound depends on the current series.
        const unsigned limit = SeriesLimits::current().stringRegLength;
        m_labelLength->setText(QStringLiteral("文本长度"));
        m_rangeLength->setText(QStringLiteral("[1--%1]").arg(limit));
        m_spinLength->SetRange(1, int(limit));
        // The member is not clamped in this branch; a length of 9 carried over from mode 1 stays
        // 9.
        m_spinLength->SetPos(int(m_nLength));
    }
    // Replaces whatever the edit held with the member, so the text follows the clamping done in
    // mode 1.
    m_editLength->setText(QString::number(m_nLength));
}
