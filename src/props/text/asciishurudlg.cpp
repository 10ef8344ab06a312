/*
 * Edits how the operator enters a value, and is shared by several host dialogs that steer it with
 * two flags. Clicks and combo choices go straight into the members, while the keyboard page stays
 * text for the host to read. A host that changes a flag after OnInitDialog must call
 * ApplyHostFlags for the controls to follow.
 */
#include "props/text/asciishurudlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace props::sheet;

CASCIIShuruDlg::CASCIIShuruDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    m_checkInput = form.check(QStringLiteral("具有录入功能"), 0);
    m_checkReturn = form.check(QStringLiteral("数据返回串口"), 1);
    m_comboDisplay = form.combo(QStringLiteral("显示方式"), {QStringLiteral("直接显示"), QStringLiteral("密码显示")}, 2);
    m_labelDisplay = form.lastLabel();
    m_comboInputMode =
        form.combo(QStringLiteral("录入模式"), {QStringLiteral("修改输入"), QStringLiteral("重新输入")}, 3);
    m_labelInputMode = form.lastLabel();
    m_editKeyboard = form.edit(QStringLiteral("弹出键盘画面   编号[0-1023]:"), 4);
    m_labelKeyboard = form.lastLabel();
    m_checkDirect = form.check(QStringLiteral("录入直接显示"), 5);
    form.stretch(6);
    form.finish();

    connect(m_checkInput, &QCheckBox::clicked, this, &CASCIIShuruDlg::OnBnClickedInput);
    connect(m_checkReturn, &QCheckBox::clicked, this, [this] {
        m_bReturnToPort = !m_bReturnToPort;
        m_checkReturn->setChecked(m_bReturnToPort);
    });
    connect(m_checkDirect, &QCheckBox::clicked, this, [this] {
        m_bDirectShow = !m_bDirectShow;
        m_checkDirect->setChecked(m_bDirectShow);
    });
    // activated reports a user's choice and not a programmed one; index 1 is password display, the
    // mode the ASCII dialog requires for its compare page.
    connect(m_comboDisplay, &QComboBox::activated, this, [this](int index) { m_nDisplayMode = index; });
    connect(m_comboInputMode, &QComboBox::activated, this, [this](int index) { m_nInputMode = index; });
}

void CASCIIShuruDlg::OnInitDialog()
{
    m_checkInput->setChecked(m_bInputEnabled);
    m_checkReturn->setChecked(m_bReturnToPort);
    m_checkDirect->setChecked(m_bDirectShow);
    selectIndex(m_comboDisplay, m_nDisplayMode);
    selectIndex(m_comboInputMode, m_nInputMode);
    m_editKeyboard->setText(QString::number(m_nKeyboardPage));
    // Comes last, as it may override the input and direct-show boxes just set from the members.
    ApplyHostFlags();
}

void CASCIIShuruDlg::ApplyHostFlags()
{
    if (m_bInputForbidden) {
        m_bInputEnabled = false;
        m_checkInput->setChecked(false);
        m_checkInput->setEnabled(false);
    } else {
        m_checkInput->setEnabled(true);
    }
    EnableInputGroup(m_bInputEnabled);
}

void CASCIIShuruDlg::EnableInputGroup(bool bEnable)
{
    enableAll({m_checkReturn, m_labelDisplay, m_comboDisplay, m_labelInputMode, m_comboInputMode, m_labelKeyboard,
               m_editKeyboard, m_checkDirect},
              bEnable);
    // Runs after the group is enabled, or the direct-show box would become usable again for a
    // table host.
    if (m_bTableHost) {
        m_bDirectShow = false;
        m_checkDirect->setChecked(false);
        m_checkDirect->setEnabled(false);
    }
}

// Switching input off also clears the serial return, but the two modes and the keyboard page are
// kept for when it is switched on again.
void CASCIIShuruDlg::OnBnClickedInput()
{
    if (m_bInputEnabled) {
        m_bInputEnabled = false;
        m_bReturnToPort = false;
        m_checkReturn->setChecked(false);
        EnableInputGroup(false);
    } else {
        m_bInputEnabled = true;
        EnableInputGroup(true);
    }
    m_checkInput->setChecked(m_bInputEnabled);
}
