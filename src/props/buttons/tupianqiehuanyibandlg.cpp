/*
 * Edits the position, size and switching mode of a picture switch. The constructor builds the
 * controls and connects them so that clicks change the page's values, where mode 0 means switching
 * by register and 1 by time. OnInitDialog loads the values into the controls. Width and height can
 * be edited only while the same-size flag is off.
 */
#include "props/buttons/tupianqiehuanyibandlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace props::sheet;

CTupianQiehuanYibanDlg::CTupianQiehuanYibanDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    form.beginGroup(QStringLiteral("左上角"), 0, 0);
    m_editX = form.edit(QStringLiteral("X:"), 0);
    m_editY = form.edit(QStringLiteral("Y:"), 1);
    form.endGroup();
    form.beginGroup(QStringLiteral("尺寸"), 0, 1);
    m_editWidth = form.edit(QStringLiteral("宽:"), 0);
    m_editHeight = form.edit(QStringLiteral("高:"), 1);
    m_checkSameSize = form.check(QStringLiteral("同图片大小"), 2);
    form.endGroup();
    QGroupBox *group = form.beginGroup(QStringLiteral("功能"), 1, 0, 1, 2);
    // Both radio buttons share the group as parent, which makes Qt treat them as exclusive.
    m_radioRead = new QRadioButton(QStringLiteral("读取寄存器切换图片"), group);
    m_radioTimed = new QRadioButton(QStringLiteral("定时切换图片"), group);
    static_cast<QGridLayout *>(group->layout())->addWidget(m_radioRead, 0, 0);
    static_cast<QGridLayout *>(group->layout())->addWidget(m_radioTimed, 1, 0);
    form.endGroup();
    form.stretch(2);
    form.finish();
    setTabOrder(m_checkSameSize, m_radioRead);
    setTabOrder(m_radioRead, m_radioTimed);

    // The clicked signal comes from user clicks and not from setChecked, so loading the box in
    // OnInitDialog does not flip the flag.
    connect(m_checkSameSize, &QCheckBox::clicked, this, [this] {
        m_bSameSize = !m_bSameSize;
        m_checkSameSize->setChecked(m_bSameSize);
        enableAll({m_editWidth, m_editHeight}, !m_bSameSize);
    });
    connect(m_radioRead, &QRadioButton::clicked, this, [this] { m_nMode = 0; });
    connect(m_radioTimed, &QRadioButton::clicked, this, [this] { m_nMode = 1; });
}

void CTupianQiehuanYibanDlg::OnInitDialog()
{
    m_checkSameSize->setChecked(m_bSameSize);
    (m_nMode == 0 ? m_radioRead : m_radioTimed)->setChecked(true);
    m_editX->setText(QString::number(m_nX));
    m_editY->setText(QString::number(m_nY));
    m_editWidth->setText(QString::number(m_nWidth));
    m_editHeight->setText(QString::number(m_nHeight));
    enableAll({m_editWidth, m_editHeight}, !m_bSameSize);
}
