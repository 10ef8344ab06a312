/*
 * Builds the form for drawing a string and keeps the two height lists in step with the chosen
 * fonts. The constructor creates the widgets, loads the font lists once and then runs both font
 * handlers to fill the heights. Later the handlers run whenever the user picks a font, each
 * working from the selection index stored just before the call. User fonts also depend on a file
 * in the project directory, whose absence is reported and leaves the height list empty.
 */
#include "debug/tiaoshijingtaixiezidlg.h"

#include "debug/debugwidgets.h"
#include "platform/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace debug {

namespace {

const char *const kFontRegistryMissing = "用户字库配置文件丢失！";

// Only the presence of this file is tested here; its content is not read by this page.
QString userHzkPath(const QString &projectDir)
{
    return QDir(projectDir).filePath(QStringLiteral("Configuration/UserHZK.hex"));
}

} // namespace

CTiaoshiJingtaiXieziDlg::CTiaoshiJingtaiXieziDlg(int series, const QString &projectDir, QWidget *parent)
    : QWidget(parent), m_projectDir(projectDir)
{
    auto *grid = new QGridLayout(this);
    int row = 0;
    // Adds a labelled row and advances row, which is captured by reference and shared with the
    // rows placed by hand below, so the order of the calls is the order on screen.
    auto addRow = [&](const QString &label, QWidget *field, QWidget *extra = nullptr) {
        auto *l = new QLabel(label, this);
        l->setBuddy(field);
        field->setAccessibleName(label);
        grid->addWidget(l, row, 0);
        grid->addWidget(field, row, 1);
        if (extra)
            grid->addWidget(extra, row, 2);
        ++row;
    };
    auto spinEdit = [&](const QString &label, QLineEdit *&edit, SpinButton *&spin, int max, int value) {
        edit = new QLineEdit(QString::number(value), this);
        spin = new SpinButton(this);
        // The maximum bounds the spin button alone; the edit has no validator and takes any text.
        spin->setRange(0, max);
        // The position is set before the connect, so the edit's starting text comes from its
        // constructor and not from the signal.
        spin->setPosition(value);
        QLineEdit *e = edit;
        connect(spin, &QSpinBox::valueChanged, this, [e](int v) { e->setText(QString::number(v)); });
        addRow(label, edit, spin);
    };
    backgroundCombo = new QComboBox(this);
    backgroundCombo->addItems({QStringLiteral("不显示背景色"), QStringLiteral("显示背景色")});
    backgroundCombo->setCurrentIndex(m_backgroundMode);
    addRow(QStringLiteral("模式"), backgroundCombo);
    spinEdit(QStringLiteral("起点X"), xEdit, xSpin, 65535, 0);
    spinEdit(QStringLiteral("起点Y"), yEdit, ySpin, 65535, 0);
    spinEdit(QStringLiteral("区域宽"), widthEdit, widthSpin, 65535, 500);
    foreground = new ColorSwatch(0x0000FF, this);
    addRow(QStringLiteral("前景色:"), foreground);
    background = new ColorSwatch(0x000000, this);
    addRow(QStringLiteral("背景色:"), background);
    semiCheck = new QCheckBox(QStringLiteral("半透明"), this);
    grid->addWidget(semiCheck, row++, 0, 1, 2);
    nonAsciiCheck = new QCheckBox(QStringLiteral("非ASCII字符"), this);
    nonAsciiCheck->setChecked(true);
    nonAsciiCombo = new QComboBox(this);
    nonAsciiHeight = new QComboBox(this);
    nonAsciiHeight->setAccessibleName(QStringLiteral("非ASCII字符高度"));
    // The terminal's height for a non-ASCII font is fixed by the font: the list only shows it.
    nonAsciiHeight->setEnabled(false);
    grid->addWidget(nonAsciiCheck, row, 0);
    grid->addWidget(nonAsciiCombo, row, 1);
    grid->addWidget(nonAsciiHeight, row++, 2);
    nonAsciiCombo->setAccessibleName(QStringLiteral("非ASCII字符"));
    asciiCheck = new QCheckBox(QStringLiteral("ASCII字符"), this);
    asciiCheck->setChecked(true);
    asciiCombo = new QComboBox(this);
    asciiCombo->setAccessibleName(QStringLiteral("ASCII字符"));
    asciiHeight = new QComboBox(this);
    asciiHeight->setAccessibleName(QStringLiteral("ASCII字符高度"));
    grid->addWidget(asciiCheck, row, 0);
    grid->addWidget(asciiCombo, row, 1);
    grid->addWidget(asciiHeight, row++, 2);
    spinEdit(QStringLiteral("字间距"), charSpacingEdit, charSpacingSpin, 255, 0);
    spinEdit(QStringLiteral("行间距"), lineSpacingEdit, lineSpacingSpin, 255, 0);
    textEdit = new QPlainTextEdit(this);
    auto *textLabel = new QLabel(QStringLiteral("字符串输入:"), this);
    textLabel->setBuddy(textEdit);
    textEdit->setAccessibleName(QStringLiteral("字符串输入:"));
    grid->addWidget(textLabel, row++, 0, 1, 3);
    grid->addWidget(textEdit, row++, 0, 1, 3);

    connect(backgroundCombo, &QComboBox::activated, this, [this](int i) { m_backgroundMode = i; });
    // Both boxes are ticked before these connects, which matches the combos' enabled state at
    // creation.
    connect(nonAsciiCheck, &QCheckBox::toggled, nonAsciiCombo, &QWidget::setEnabled);
    connect(asciiCheck, &QCheckBox::toggled, asciiCombo, &QWidget::setEnabled);
    connect(nonAsciiCombo, &QComboBox::activated, this, [this](int i) {
        m_nonAsciiSelection = i;
        OnNonAsciiFontChanged();
    });
    connect(asciiCombo, &QComboBox::activated, this, [this](int i) {
        m_asciiSelection = i;
        OnAsciiFontChanged();
    });

    // OnInitDialog
    semiCheck->setEnabled(semiTransparentAvailable(series));
    m_fonts = readFontLists(projectDir);
    for (const FontChoice &c : m_fonts.nonAscii)
        nonAsciiCombo->addItem(c.text);
    for (const FontChoice &c : m_fonts.ascii)
        asciiCombo->addItem(c.text);
    // Without the registry one message is enough: returning here skips the handlers, which could
    // report the same text again. The height lists then stay empty until a font is picked.
    if (!m_fonts.registryFound) {
        platform::ui::PlainBox(QString::fromUtf8(kFontRegistryMissing), this);
        return;
    }
    OnNonAsciiFontChanged();
    OnAsciiFontChanged();
}

// Refills the height shown for the font at m_nonAsciiSelection, so that index must be set before
// the call.
void CTiaoshiJingtaiXieziDlg::OnNonAsciiFontChanged()
{
    nonAsciiHeight->setEnabled(false);
    nonAsciiCombo->setCurrentIndex(m_nonAsciiSelection);
    // The font number is read from the first three characters: an entry starting with "005" gives
    // 5. Text that is no number, or an empty list, gives 0.
    const int number = nonAsciiCombo->currentText().left(3).toInt();
    nonAsciiHeight->clear();
    // Numbers up to 3 do not need the user font file. Number 5 does, and if the file is gone the
    // list stays empty.
    if (number > 3 && !QFile::exists(userHzkPath(m_projectDir)))
        platform::ui::PlainBox(QString::fromUtf8(kFontRegistryMissing), this);
    else
        nonAsciiHeight->addItems(fontHeights(number, m_fonts));
    nonAsciiHeight->setCurrentIndex(nonAsciiHeight->count() ? 0 : -1);
}

// Works like the non-ASCII handler, but here just number 0 leaves the height open to choice, and
// every other number needs the user font file. An entry starting with "002" therefore greys the
// height list and checks for the file.
void CTiaoshiJingtaiXieziDlg::OnAsciiFontChanged()
{
    asciiCombo->setCurrentIndex(m_asciiSelection);
    const int number = asciiCombo->currentText().left(3).toInt();
    asciiHeight->clear();
    asciiHeight->setEnabled(number == 0);
    if (number != 0 && !QFile::exists(userHzkPath(m_projectDir)))
        platform::ui::PlainBox(QString::fromUtf8(kFontRegistryMissing), this);
    else
        asciiHeight->addItems(fontHeights(number, m_fonts));
    // With no heights the index becomes -1, and the current text that goes into the request is
    // empty.
    asciiHeight->setCurrentIndex(asciiHeight->count() ? 0 : -1);
}

} // namespace debug
