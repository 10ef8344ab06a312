/*
 * Edits the size, position, style and press effect of the button. Choices go to the members at
 * once, while the numbers stay in the edits until OK. The size edits are open only while
 * m_bSameSize is off, and the invisible style forces it off.
 */
#include "props/buttons/gongnenganniuyibandlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

using namespace props::sheet;
using namespace props::buttons;

CGongnengAnniuYibanDlg::CGongnengAnniuYibanDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    // Rows count from 0 again inside each group.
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
    m_checkPress = form.check(QStringLiteral("按压效果 （状态1图片）"), 1);
    form.endGroup();
    form.stretch(2);
    form.finish();

    connect(m_comboStyle, &QComboBox::activated, this, [this](int index) {
        m_nStyle = index;
        ApplyStyleRule();
    });
    connect(m_checkSameSize, &QCheckBox::clicked, this, [this] {
        m_bSameSize = !m_bSameSize;
        m_checkSameSize->setChecked(m_bSameSize);
        enableAll({m_editWidth, m_editHeight}, !m_bSameSize);
    });
    bindCheck(m_checkPress, &m_bPress);
}

void CGongnengAnniuYibanDlg::OnInitDialog()
{
    m_checkPress->setChecked(m_bPress);
    m_checkSameSize->setChecked(m_bSameSize);
    m_editX->setText(QString::number(m_nX));
    m_editY->setText(QString::number(m_nY));
    m_editWidth->setText(QString::number(m_nWidth));
    m_editHeight->setText(QString::number(m_nHeight));
    selectIndex(m_comboStyle, m_nStyle);
    ApplyStyleRule();
    // Must follow ApplyStyleRule, which may clear m_bSameSize. An invisible button opened with the
    // flag set ends with it cleared and the size edits enabled.
    enableAll({m_editWidth, m_editHeight}, !m_bSameSize);
}

void CGongnengAnniuYibanDlg::ApplyStyleRule()
{
    if (m_nStyle == StyleInvisible) {
        m_bSameSize = false;
        m_checkSameSize->setChecked(false);
        m_checkSameSize->setEnabled(false);
        enableAll({m_editWidth, m_editHeight}, true);
    } else {
        // Only the box is released here. The flag stays off after a change from invisible to
        // visible, so the size edits remain open until the user ticks it.
        m_checkSameSize->setEnabled(true);
    }
}
