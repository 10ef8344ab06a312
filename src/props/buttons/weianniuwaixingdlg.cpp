/*
 * Edits the bit button's general settings and keeps dependent choices consistent. Combo and check
 * handlers store each change in the inherited values and then run the rule that depends on it: the
 * function governs popup page, press effect and serial return, the style governs the picture-size
 * option. Typed numbers and the address stay in their edits until CWeiAnniuDlg::OnOK reads them.
 */
#include "props/buttons/weianniuwaixingdlg.h"

#include "props/buttons/buttonchecks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace props::sheet;
using namespace props::buttons;

CWeiAnniuWaixingDlg::CWeiAnniuWaixingDlg(QWidget *parent) : CPropertyPage(parent)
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
    m_comboSerial =
        form.combo(QStringLiteral("串口:"), {QStringLiteral("不返回串口"), QStringLiteral("返回串口")}, 0);
    m_comboStyle = form.combo(QStringLiteral("样式:"), {QStringLiteral("不可见"), QStringLiteral("可见")}, 1);
    m_editAddress = form.edit(QStringLiteral("写入位地址:   (0x)"), 2);
    // The chosen index is stored as m_nFunction and compared with BitPopup, so the order of these
    // entries must stay in step with that constant.
    m_comboFunction = form.combo(QStringLiteral("功能:"),
                                 {QStringLiteral("复位"), QStringLiteral("置位"), QStringLiteral("交替"),
                                  QStringLiteral("弹出画面"), QStringLiteral("弹跳")},
                                 3);
    m_editPopup = form.edit(QStringLiteral("弹出画面编号 [0-1023]:"), 4);
    m_labelPopup = form.lastLabel();
    m_checkPress = form.check(QStringLiteral("按压效果   （状态1图片）"), 5);
    form.endGroup();
    form.stretch(2);
    form.finish();

    connect(m_comboFunction, &QComboBox::activated, this, [this](int index) {
        m_nFunction = index;
        ApplyFunctionRule();
    });
    connect(m_comboStyle, &QComboBox::activated, this, [this](int index) {
        m_nStyle = index;
        ApplyStyleRule();
    });
    connect(m_comboSerial, &QComboBox::activated, this, [this](int index) { m_nSerial = index; });
    // With the picture's size in use, width and height are not the user's to type, so both edits
    // are enabled by the opposite of the flag.
    connect(m_checkSameSize, &QCheckBox::clicked, this, [this] {
        m_bSameSize = !m_bSameSize;
        m_checkSameSize->setChecked(m_bSameSize);
        enableAll({m_editWidth, m_editHeight}, !m_bSameSize);
    });
    connect(m_checkPress, &QCheckBox::clicked, this, [this] {
        m_bPress = !m_bPress;
        m_checkPress->setChecked(m_bPress);
    });
}

void CWeiAnniuWaixingDlg::OnInitDialog()
{
    m_checkSameSize->setChecked(m_bSameSize);
    m_checkPress->setChecked(m_bPress);
    m_editX->setText(QString::number(m_nX));
    m_editY->setText(QString::number(m_nY));
    m_editWidth->setText(QString::number(m_nWidth));
    m_editHeight->setText(QString::number(m_nHeight));
    m_editAddress->setText(hex4(m_nAddress, true));
    m_editPopup->setText(QString::number(m_nPopupPage));
    selectIndex(m_comboStyle, m_nStyle);
    selectIndex(m_comboSerial, m_nSerial);
    selectIndex(m_comboFunction, m_nFunction);
    // The rules run after the controls are filled because they may overrule loaded values, in the
    // members as well as on screen.
    ApplyFunctionRule();
    ApplyStyleRule();
    // Must follow ApplyStyleRule, which may clear m_bSameSize. An invisible button loaded with the
    // flag set has it cleared there, and its size edits end up enabled here.
    enableAll({m_editWidth, m_editHeight}, !m_bSameSize);
}

// Popup and serial return exclude each other, and the press effect belongs to popup alone. What a
// rule clears is not restored: with serial return at 1, choosing popup sets it to 0, and going
// back to another function enables the combo again but leaves it at 0.
void CWeiAnniuWaixingDlg::ApplyFunctionRule()
{
    if (m_nFunction == BitPopup) {
        enableAll({m_checkPress, m_labelPopup, m_editPopup}, true);
        m_nSerial = 0;
        selectIndex(m_comboSerial, 0);
        m_comboSerial->setEnabled(false);
    } else {
        // The member is cleared along with the box because CWeiAnniuDlg::StateCount reads
        // m_bPress; a leftover flag would still be passed to the state count.
        m_bPress = false;
        m_checkPress->setChecked(false);
        enableAll({m_checkPress, m_labelPopup, m_editPopup}, false);
        m_comboSerial->setEnabled(true);
    }
}

// An invisible button cannot take its size from a picture, so the option is dropped and the size
// must be typed.
void CWeiAnniuWaixingDlg::ApplyStyleRule()
{
    if (m_nStyle == StyleInvisible) {
        m_bSameSize = false;
        m_checkSameSize->setChecked(false);
        m_checkSameSize->setEnabled(false);
        enableAll({m_editWidth, m_editHeight}, true);
    } else {
        // The size edits need no change here: after the invisible style m_bSameSize is false and
        // they are already enabled, and on loading OnInitDialog sets them itself.
        m_checkSameSize->setEnabled(true);
    }
}
