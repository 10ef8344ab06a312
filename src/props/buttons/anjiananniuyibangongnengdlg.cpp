/*
 * Edits a key's size, position, style and page switch. OnInitDialog copies the inherited values
 * into the controls; after that, clicks on the boxes and combos update the values at once, and two
 * rule methods clear and disable options that do not fit together. The texts of the edits are not
 * copied back here: the sheet reads them on OK.
 */
#include "props/buttons/anjiananniuyibangongnengdlg.h"

#include "props/buttons/buttonchecks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace props::sheet;
using namespace props::buttons;

CAnjianAnniuYibanGongnengDlg::CAnjianAnniuYibanGongnengDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    form.beginGroup(QStringLiteral("尺寸"), 0, 0);
    m_editHeight = form.edit(QStringLiteral("高:"), 0);
    m_editWidth = form.edit(QStringLiteral("宽:"), 1);
    m_checkSameSize = form.check(QStringLiteral("同图片大小"), 2);
    form.endGroup();
    form.beginGroup(QStringLiteral("左上角"), 0, 1);
    m_editX = form.edit(QStringLiteral("X:"), 0);
    m_editY = form.edit(QStringLiteral("Y:"), 1);
    form.endGroup();
    form.beginGroup(QStringLiteral("设置"), 1, 0, 1, 2);
    m_comboStyle = form.combo(QStringLiteral("样式:"), {QStringLiteral("不可见"), QStringLiteral("可见")}, 0);
    m_editKey = form.edit(QStringLiteral("键值设置:   (0x)"), 1);
    m_comboSerial =
        form.combo(QStringLiteral("串口:"), {QStringLiteral("不返回串口"), QStringLiteral("返回串口")}, 2);
    m_checkSwitch = form.check(QStringLiteral("切换画面"), 3);
    m_checkBack = form.check(QStringLiteral("回原画面"), 4);
    m_editPage = form.edit(QStringLiteral("画面编号"), 5);
    m_labelPage = form.lastLabel();
    m_labelPageRange = form.note(QStringLiteral("[0-1023]"), 5, 2, 1);
    m_checkPress = form.check(QStringLiteral("按压效果   （状态1图片）"), 6);
    form.endGroup();
    form.stretch(2);
    form.finish();

    // activated and clicked do not fire on setCurrentIndex or setChecked, so setting a control
    // from code never re-enters these handlers, but the rules must then be called by hand.
    connect(m_comboStyle, &QComboBox::activated, this, [this](int index) {
        m_nStyle = index;
        ApplyStyleRule();
    });
    connect(m_comboSerial, &QComboBox::activated, this, [this](int index) { m_nSerial = index; });
    // The flag leads and the box follows: each click flips the flag and then sets the tick from
    // it, so the two must agree beforehand.
    connect(m_checkSameSize, &QCheckBox::clicked, this, [this] {
        m_bSameSize = !m_bSameSize;
        m_checkSameSize->setChecked(m_bSameSize);
        enableAll({m_editWidth, m_editHeight}, !m_bSameSize);
    });
    connect(m_checkSwitch, &QCheckBox::clicked, this, [this] {
        m_bSwitch = !m_bSwitch;
        m_checkSwitch->setChecked(m_bSwitch);
        ApplySwitchRule();
    });
    connect(m_checkBack, &QCheckBox::clicked, this, [this] {
        m_bBack = !m_bBack;
        m_checkBack->setChecked(m_bBack);
        ApplySwitchRule();
    });
    bindCheck(m_checkPress, &m_bPress);
}

void CAnjianAnniuYibanGongnengDlg::OnInitDialog()
{
    m_checkPress->setChecked(m_bPress);
    m_checkSwitch->setChecked(m_bSwitch);
    m_checkSameSize->setChecked(m_bSameSize);
    m_checkBack->setChecked(m_bBack);
    m_editX->setText(QString::number(m_nX));
    m_editY->setText(QString::number(m_nY));
    m_editWidth->setText(QString::number(m_nWidth));
    m_editHeight->setText(QString::number(m_nHeight));
    m_editPage->setText(QString::number(m_nPage));
    m_editKey->setText(hex4(m_nKeyValue));
    selectIndex(m_comboStyle, m_nStyle);
    selectIndex(m_comboSerial, m_nSerial);
    // The style rule runs before the size edits are set because it may clear m_bSameSize. With an
    // invisible style and the flag stored as true, the flag becomes false and both edits end up
    // enabled.
    ApplyStyleRule();
    enableAll({m_editWidth, m_editHeight}, !m_bSameSize);
    ApplySwitchRule();
}

void CAnjianAnniuYibanGongnengDlg::ApplyStyleRule()
{
    if (m_nStyle == StyleInvisible) {
        m_bSameSize = false;
        m_checkSameSize->setChecked(false);
        m_checkSameSize->setEnabled(false);
        enableAll({m_editWidth, m_editHeight}, true);
    } else {
        // Going back to visible only unlocks the box. The tick cleared by the invisible style does
        // not return, so the size edits rightly stay enabled.
        m_checkSameSize->setEnabled(true);
    }
}

void CAnjianAnniuYibanGongnengDlg::ApplySwitchRule()
{
    if (m_bSwitch) {
        m_checkBack->setEnabled(true);
        // A page number can be entered only when the key switches pages and does not go back to
        // the previous one.
        enableAll({m_labelPage, m_editPage, m_labelPageRange}, !m_bBack);
    } else {
        // Turning the switch off also forgets the back option: with both ticked, clearing the
        // switch and ticking it again leaves back unticked and the page number enabled.
        m_bBack = false;
        m_checkBack->setChecked(false);
        enableAll({m_checkBack, m_labelPage, m_editPage, m_labelPageRange}, false);
    }
}
