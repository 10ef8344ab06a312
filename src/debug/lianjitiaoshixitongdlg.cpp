/*
 * Shows the fields for reading or writing one system register and keeps them matched to the chosen
 * register. A mode change or a pick in the list ends in ShowRegisterHelp, which takes the address
 * from the combo's text and enables and refills the value, byte and bit fields from that
 * register's form. RequestBody gathers texts and stored selections for systemRequestBody, and
 * ShowReply displays the answer. The combos' activated signal fires for user picks only, so the
 * code that refills a list also resets the stored selection.
 */
#include "debug/lianjitiaoshixitongdlg.h"

#include "app/projectfile.h"
#include "debug/debugwidgets.h"
#include "debug/systemregisters.h"
#include "platform/ui.h"

#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace debug {

CLianjiTiaoshiXitongDlg::CLianjiTiaoshiXitongDlg(const DebugContext &context, QWidget *parent)
    : QWidget(parent), m_context(context)
{
    readMode = new QRadioButton(QStringLiteral("读系统寄存器"), this);
    writeMode = new QRadioButton(QStringLiteral("写系统寄存器"), this);
    registerCombo = new QComboBox(this);
    // The edit line takes typed text as well as listed rows. NoInsert keeps typed text out of the
    // list, so its indexes stay those of systemRegisterRows.
    registerCombo->setEditable(true);
    registerCombo->setInsertPolicy(QComboBox::NoInsert);
    bitGroup = new QGroupBox(QStringLiteral("位设置"), this);
    auto *bits = new QGridLayout(bitGroup);
    for (int n = 0; n < 4; ++n) {
        bitCombo[n] = new QComboBox(bitGroup);
        bitLabel[n] = new QLabel(QStringLiteral("Bit%1").arg(n), bitGroup);
        bitLabel[n]->setBuddy(bitCombo[n]);
        bits->addWidget(bitLabel[n], n, 0);
        bits->addWidget(bitCombo[n], n, 1);
        connect(bitCombo[n], &QComboBox::activated, this, [this, n](int i) { m_bitSelection[n] = i; });
    }
    byteGroup = new QGroupBox(QStringLiteral("字节设置"), this);
    byteCombo = new QComboBox(byteGroup);
    byteCombo->setAccessibleName(QStringLiteral("字节设置"));
    (new QVBoxLayout(byteGroup))->addWidget(byteCombo);
    valueLabel = new QLabel(QStringLiteral("数值输入"), this);
    valueEdit = new QLineEdit(this);
    valueLabel->setBuddy(valueEdit);
    readValueEdit = new QLineEdit(this);
    readValueEdit->setReadOnly(true);

    auto *layout = new QVBoxLayout(this);
    auto *modes = new QHBoxLayout;
    modes->addWidget(readMode);
    modes->addWidget(writeMode);
    layout->addLayout(modes);
    layout->addWidget(labelled(QStringLiteral("寄存器"), registerCombo, this));
    auto *value = new QHBoxLayout;
    value->addWidget(valueLabel);
    value->addWidget(valueEdit, 1);
    layout->addLayout(value);
    layout->addWidget(byteGroup);
    layout->addWidget(bitGroup);
    layout->addWidget(labelled(QStringLiteral("读到数值                     (0x)"), readValueEdit, this));
    layout->addStretch();

    // clicked, not toggled: setMode calls setChecked itself, which emits toggled but not clicked,
    // so the handlers do not set each other off.
    connect(readMode, &QRadioButton::clicked, this, [this] { setMode(0); });
    connect(writeMode, &QRadioButton::clicked, this, [this] { setMode(1); });
    connect(registerCombo, &QComboBox::activated, this, [this](int i) {
        m_registerSelection = i;
        ShowRegisterHelp();
    });
    connect(byteCombo, &QComboBox::activated, this, [this](int i) { m_byteSelection = i; });

    // setChecked emits no clicked signal, so the first list has to be filled explicitly.
    readMode->setChecked(true);
    FillRegisterList();
}

void CLianjiTiaoshiXitongDlg::setMode(int mode)
{
    m_mode = mode;
    readMode->setChecked(mode == 0);
    writeMode->setChecked(mode == 1);
    // Reset before filling: FillRegisterList ends in ShowRegisterHelp, which would otherwise apply
    // the old index to the new list.
    m_registerSelection = 0;
    FillRegisterList();
}

void CLianjiTiaoshiXitongDlg::FillRegisterList()
{
    registerCombo->clear();
    registerCombo->addItems(systemRegisterRows(m_mode));
    ShowRegisterHelp();
}

void CLianjiTiaoshiXitongDlg::ShowRegisterHelp()
{
    // An index outside the list leaves the combo alone. When the index already matches, the call
    // is skipped, so typed text stays as it is.
    if (m_registerSelection >= 0 && m_registerSelection < registerCombo->count()
        && registerCombo->currentIndex() != m_registerSelection)
        registerCombo->setCurrentIndex(m_registerSelection);
    m_address = systemRegisterAddress(registerCombo->currentText());

    const bool write = m_mode == 1;
    // Read mode uses a default-constructed form whatever the register is.
    const SystemRegisterForm form = write ? systemRegisterForm(m_address) : SystemRegisterForm();
    valueLabel->setEnabled(form.value);
    valueEdit->setEnabled(form.value);
    // Without a value field the old text stays in the disabled edit, and RequestBody still passes
    // it on.
    if (form.value) {
        valueLabel->setText(form.valueLabel);
        valueEdit->setText(form.valueText);
    }
    byteGroup->setEnabled(form.byteGroup);
    byteCombo->setEnabled(form.byteGroup);
    if (form.byteGroup) {
        byteGroup->setTitle(form.byteGroupTitle);
        byteCombo->clear();
        // The page choices are read from the project file on each call. A missing file is
        // reported; a file that fails to read just leaves the list empty.
        if (form.pages) {
            QList<projectfile::PageSlot> pages;
            if (!QFile::exists(m_context.projectFile)) {
                platform::ui::PlainBox(QStringLiteral("无法找到") + m_context.projectFile, this);
            } else if (projectfile::ReadPages(m_context.projectFile, &pages) == projectfile::Status::Ok) {
                for (const auto &page : pages)
                    byteCombo->addItem(projectfile::PageListEntry(page.number, page.name));
            }
        } else {
            byteCombo->addItems(form.byteItems);
        }
        byteCombo->setCurrentIndex(byteCombo->count() ? 0 : -1);
        m_byteSelection = 0;
    }
    // A disabled group keeps its children disabled whatever they are set to, so a bit combo is
    // usable only if both the group and its own flag are on.
    bitGroup->setEnabled(form.bitGroup);
    for (int n = 0; n < 4; ++n) {
        bitLabel[n]->setEnabled(form.bit[n]);
        bitCombo[n]->setEnabled(form.bit[n]);
        if (form.bit[n]) {
            bitLabel[n]->setText(form.bitLabel[n]);
            bitCombo[n]->clear();
            bitCombo[n]->addItems(form.bitItems[n]);
            bitCombo[n]->setCurrentIndex(0);
            m_bitSelection[n] = 0;
        }
    }
}

QByteArray CLianjiTiaoshiXitongDlg::RequestBody() const
{
    SystemPageState s;
    s.mode = m_mode;
    // Worked out again instead of using m_address, because typing in the combo does not by itself
    // run ShowRegisterHelp.
    s.address = systemRegisterAddress(registerCombo->currentText());
    s.valueText = valueEdit->text();
    s.byteText = byteCombo->currentText();
    s.byteSelection = m_byteSelection;
    for (int n = 0; n < 4; ++n)
        s.bitSelection[n] = m_bitSelection[n];
    s.bit0Text = bitCombo[0]->currentText();
    return systemRequestBody(s, QDateTime::currentDateTime());
}

// The reply is read by the register now in the combo, so it must still show the one that was asked
// for.
void CLianjiTiaoshiXitongDlg::ShowReply(const QByteArray &reply)
{
    readValueEdit->setText(systemReplyText(reply, systemRegisterAddress(registerCombo->currentText())));
}

} // namespace debug
