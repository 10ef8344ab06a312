/*
 * Edits the page to open and an optional word register write with its serial return. The check box
 * and combo update the members at once, while the two numbers stay in their edits for the dialog's
 * OK. ApplyWordRule ties the address and the combo to the check box, both on opening and after
 * each click.
 */
#include "props/buttons/gongnenganniugongnenghuamiandlg.h"

#include "props/buttons/buttonchecks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

using namespace props::sheet;
using namespace props::buttons;

CGongnengAnniuGongnengHuamianDlg::CGongnengAnniuGongnengHuamianDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    m_editPage = form.edit(QStringLiteral("画面编号"), 0);
    form.note(QStringLiteral("[0-1023]"), 0, 2, 1);
    m_checkWriteWord = form.check(QStringLiteral("写入字寄存器地址   (0x)"), 1, 0, 1);
    m_editWordAddress = new QLineEdit(this);
    m_editWordAddress->setAccessibleName(QStringLiteral("写入字寄存器地址   (0x)"));
    form.grid()->addWidget(m_editWordAddress, 1, 1);
    m_comboSerial =
        form.combo(QStringLiteral("串口:"), {QStringLiteral("不返回串口"), QStringLiteral("返回串口")}, 2);
    form.stretch(3);
    form.finish();
    // The address edit is made by hand, so its place in the tab sequence is set explicitly between
    // the box and the combo.
    setTabOrder(m_checkWriteWord, m_editWordAddress);
    setTabOrder(m_editWordAddress, m_comboSerial);

    connect(m_checkWriteWord, &QCheckBox::clicked, this, [this] {
        m_bWriteWord = !m_bWriteWord;
        m_checkWriteWord->setChecked(m_bWriteWord);
        ApplyWordRule();
    });
    connect(m_comboSerial, &QComboBox::activated, this, [this](int index) { m_nSerial = index; });
}

void CGongnengAnniuGongnengHuamianDlg::OnInitDialog()
{
    m_checkWriteWord->setChecked(m_bWriteWord);
    m_editPage->setText(QString::number(m_nPage));
    m_editWordAddress->setText(hex4(m_nWordAddress));
    // This also sets the serial combo, which is not filled above.
    ApplyWordRule();
}

void CGongnengAnniuGongnengHuamianDlg::ApplyWordRule()
{
    if (m_bWriteWord) {
        m_comboSerial->setEnabled(true);
        selectIndex(m_comboSerial, m_nSerial);
        m_editWordAddress->setEnabled(true);
    } else {
        // Switching the write off resets the serial choice as well as disabling it: with m_nSerial
        // at 1, unticking and ticking again shows index 0. The address text is kept.
        m_nSerial = 0;
        selectIndex(m_comboSerial, 0);
        m_comboSerial->setEnabled(false);
        m_editWordAddress->setEnabled(false);
    }
}
