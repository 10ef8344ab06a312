/*
 * Builds six form rows of completion fields for a page and keeps the flags in that page's
 * CompletionValues in step with the check boxes. The constructor makes the widgets and handlers;
 * Init then copies the members into them and greys out what the flags rule out. A click changes
 * its flag at once, but the text of the edits is not written back here: the dialog's OK reads it
 * from the public edits.
 */
#include "props/buttons/completionfields.h"

#include "props/buttons/buttonchecks.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace props::sheet;

namespace props::buttons
{

namespace
{

// An edit placed beside a check box that names it.
QLineEdit *besideCheck(PageForm &form, QWidget *page, QCheckBox *check, int row)
{
    auto *edit = new QLineEdit(page);
    // The edit has no label of its own, so the box text is what assistive tools announce for it.
    edit->setAccessibleName(check->text());
    form.grid()->addWidget(edit, row, 1);
    return edit;
}

} // namespace

// Takes rows row to row + 5, so the caller's next free row is row + 6. The form is used only
// during construction, while values is kept for the handlers and must stay valid as long as they
// can run. The page becomes the QObject parent and so owns this object.
CompletionFields::CompletionFields(PageForm &form, int row, CompletionValues *values, QWidget *page)
    : QObject(page), m_values(values)
{
    m_checkWriteByte = form.check(QStringLiteral("完成后写入字节寄存器   (0x)"), row, 0, 1);
    m_editByteAddress = besideCheck(form, page, m_checkWriteByte, row);
    // Left empty because the upper bound depends on the register size, which Init receives.
    m_labelByteRange = form.note(QString(), row, 2, 1);
    m_editByteValue = form.edit(QStringLiteral("值  (0x)"), row + 1);
    m_labelValue = form.lastLabel();
    m_labelValueRange = form.note(QStringLiteral("[0x00--0xFF]"), row + 1, 2, 1);
    m_checkByteReturn = form.check(QStringLiteral("数据返回串口"), row + 2);
    m_checkSwitch = form.check(QStringLiteral("完成后切换画面编号"), row + 3, 0, 1);
    m_editPage = besideCheck(form, page, m_checkSwitch, row + 3);
    m_labelPageRange = form.note(QStringLiteral("[0-1023]"), row + 3, 2, 1);
    m_checkWriteWord = form.check(QStringLiteral("写入字寄存器地址   (0x)"), row + 4, 0, 1);
    m_editWordAddress = besideCheck(form, page, m_checkWriteWord, row + 4);
    m_labelWordRange = form.note(QString(), row + 4, 2, 1);
    m_checkWordReturn = form.check(QStringLiteral("数据返回串口"), row + 5);
    QWidget::setTabOrder(m_checkWriteByte, m_editByteAddress);
    QWidget::setTabOrder(m_editByteAddress, m_editByteValue);
    QWidget::setTabOrder(m_checkSwitch, m_editPage);
    QWidget::setTabOrder(m_editPage, m_checkWriteWord);
    QWidget::setTabOrder(m_checkWriteWord, m_editWordAddress);
    QWidget::setTabOrder(m_editWordAddress, m_checkWordReturn);

    // The member holds the state: a click flips it and the box is then set from it. setChecked
    // does not emit clicked, so the handler cannot call itself.
    connect(m_checkWriteByte, &QCheckBox::clicked, this, [this] {
        m_values->m_bWriteByte = !m_values->m_bWriteByte;
        m_checkWriteByte->setChecked(m_values->m_bWriteByte);
        // The return box depends on the byte write. It is cleared in member and widget alike, or a
        // disabled box would leave its flag set.
        if (!m_values->m_bWriteByte) {
            m_values->m_bByteReturn = false;
            m_checkByteReturn->setChecked(false);
        }
        ApplyByteRule();
    });
    connect(m_checkSwitch, &QCheckBox::clicked, this, [this] {
        m_values->m_bSwitchPage = !m_values->m_bSwitchPage;
        m_checkSwitch->setChecked(m_values->m_bSwitchPage);
        // Both word flags depend on the page switch. With all three set, one click clears all
        // three, and a second click brings back only the switch.
        if (!m_values->m_bSwitchPage) {
            m_values->m_bWriteWord = false;
            m_values->m_bWordReturn = false;
            m_checkWriteWord->setChecked(false);
            m_checkWordReturn->setChecked(false);
        }
        ApplySwitchRule();
    });
    connect(m_checkWriteWord, &QCheckBox::clicked, this, [this] {
        m_values->m_bWriteWord = !m_values->m_bWriteWord;
        m_checkWriteWord->setChecked(m_values->m_bWriteWord);
        if (!m_values->m_bWriteWord) {
            m_values->m_bWordReturn = false;
            m_checkWordReturn->setChecked(false);
        }
        ApplySwitchRule();
    });
    bindCheck(m_checkByteReturn, &m_values->m_bByteReturn);
    bindCheck(m_checkWordReturn, &m_values->m_bWordReturn);
}

void CompletionFields::Init(unsigned varRegBytes)
{
    const CompletionValues &v = *m_values;
    m_editByteAddress->setText(hex4(v.m_nByteAddress));
    m_editByteValue->setText(QStringLiteral("%1").arg(v.m_nByteValue, 2, 16, QLatin1Char('0')));
    m_editPage->setText(QString::number(v.m_nPage));
    m_editWordAddress->setText(hex4(v.m_nWordAddress));
    m_labelByteRange->setText(QStringLiteral("[0x0000--0x%1]").arg(hex4(varRegBytes - 1)));
    // A word takes two bytes, so 2048 bytes give a top address of 2047 for bytes and 1023 for
    // words.
    m_labelWordRange->setText(QStringLiteral("[0x0000--0x%1]").arg(hex4(varRegBytes / 2 - 1)));
    m_checkWordReturn->setChecked(v.m_bWordReturn);
    m_checkWriteWord->setChecked(v.m_bWriteWord);
    m_checkSwitch->setChecked(v.m_bSwitchPage);
    m_checkWriteByte->setChecked(v.m_bWriteByte);
    m_checkByteReturn->setChecked(v.m_bByteReturn);
    // The rules read the members and only enable or disable; unlike the click handlers they clear
    // no flags.
    ApplyByteRule();
    ApplySwitchRule();
}

void CompletionFields::ApplyByteRule()
{
    enableAll({m_editByteAddress, m_labelByteRange, m_labelValue, m_editByteValue, m_labelValueRange,
               m_checkByteReturn},
              m_values->m_bWriteByte);
}

void CompletionFields::ApplySwitchRule()
{
    const bool on = m_values->m_bSwitchPage;
    enableAll({m_editPage, m_labelPageRange, m_checkWriteWord}, on);
    // The word address needs both flags, so a set m_bWriteWord alone leaves it disabled.
    enableAll({m_editWordAddress, m_labelWordRange, m_checkWordReturn}, on && m_values->m_bWriteWord);
}

} // namespace props::buttons
