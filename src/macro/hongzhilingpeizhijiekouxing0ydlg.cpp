/*
 * Lets the user pick a function and an option for each output pin, where the entries of the option
 * list depend on the function. The constructor converts stored codes and options into list
 * indexes, the handlers keep m_functionIndex and m_optionIndex current, and showOptions refills an
 * option list from these two. collect reverses the conversion. The option of kPulsePin is stored
 * one higher than its list index when its function is not 0, so the constructor and collect must
 * shift it in opposite directions.
 */
#include "macro/hongzhilingpeizhijiekouxing0ydlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace macro
{

namespace
{
const char *const kStrip[] = {"COM1", "GND", "Y0",  "Y1",  "Y2",  "Y3",  "Y4",  "Y5",   "Y6+",
                              "Y6-",  "Y7+", "Y7-", "Y8+", "Y8-", "Y9+", "Y9-", "Y10+", "Y10-"};
// Columns index kStrip. Y6 to Y10 have two terminals each, and their check boxes stand over the
// "+" ones, columns 8 to 16 in steps of two.
const int kPinColumn[kOutputPins] = {2, 3, 4, 5, 6, 7, 8, 10, 12, 14, 16};
} // namespace

CHongzhilingPeizhiJiekouXing0YDlg::CHongzhilingPeizhiJiekouXing0YDlg(const MacroInterfaceConfig &config,
                                                                     QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CHongzhilingPeizhiJiekouXing0YDlg"));

    auto *strip = new QGroupBox(this);
    auto *stripGrid = new QGridLayout(strip);
    for (int c = 0; c < int(std::size(kStrip)); ++c) {
        auto *terminal = new QLabel(QString::fromLatin1(kStrip[c]), strip);
        terminal->setFrameShape(QFrame::Box);
        terminal->setAlignment(Qt::AlignCenter);
        stripGrid->addWidget(terminal, 1, c);
    }

    auto *rows = new QGridLayout;
    for (int pin = 0; pin < kOutputPins; ++pin) {
        const QString name = QStringLiteral("Y%1").arg(pin);
        auto *check = new QCheckBox(strip);
        check->setAccessibleName(name);
        stripGrid->addWidget(check, 0, kPinColumn[pin], Qt::AlignCenter);
        m_check[size_t(pin)] = check;

        auto *label = new QLabel(name, this);
        auto *function = new QComboBox(this);
        function->addItems(MacroInterfaceConfig::outputFunctions(pin));
        label->setBuddy(function);
        auto *option = new QComboBox(this);
        option->setAccessibleName(name + QStringLiteral(" 选项"));
        option->setSizeAdjustPolicy(QComboBox::AdjustToContents); // refilled with each function
        m_function[size_t(pin)] = function;
        m_option[size_t(pin)] = option;
        rows->addWidget(label, pin, 0);
        rows->addWidget(function, pin, 1);
        rows->addWidget(option, pin, 2);

        m_enable[size_t(pin)] = 1;
        m_code[size_t(pin)] = config.outputCodes[size_t(pin)];
        m_functionIndex[size_t(pin)] = ConvertPinCode(0, pin, m_code[size_t(pin)]);
        const int stored = config.outputOptions[size_t(pin)];
        // For the pulse pin with a function other than 0, a stored 3 becomes index 2, and collect
        // writes 3 again. A stored 0 becomes -1, which selects no entry and goes back as 0 if
        // nothing is changed.
        m_optionIndex[size_t(pin)] =
            (pin == kPulsePin && m_functionIndex[size_t(pin)] != 0) ? stored - 1 : stored;
        check->setChecked(true);
        function->setCurrentIndex(m_functionIndex[size_t(pin)]);
        showOptions(pin);

        // Clearing the box only disables the two lists. Both indexes are kept, so checking it
        // again brings back the same function and option.
        connect(check, &QCheckBox::clicked, this, [this, pin] {
            const bool on = !m_enable[size_t(pin)];
            m_enable[size_t(pin)] = on ? 1 : 0;
            m_function[size_t(pin)]->setEnabled(on);
            m_option[size_t(pin)]->setEnabled(on);
            if (on)
                showOptions(pin);
        });
        connect(function, &QComboBox::currentIndexChanged, this, [this, pin](int i) {
            // Set first, because showOptions takes the entries from this index. Passing true lets
            // it replace an option that does not fit the new list.
            m_functionIndex[size_t(pin)] = i;
            showOptions(pin, true);
            m_code[size_t(pin)] = ConvertPinCode(1, pin, i);
        });
        connect(option, &QComboBox::currentIndexChanged, this,
                [this, pin](int i) { m_optionIndex[size_t(pin)] = i; });
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(strip);
    // The lists keep their own width next to their labels; spare width goes to the right.
    rows->setColumnStretch(3, 1);
    layout->addLayout(rows);
    layout->addStretch();
}

void CHongzhilingPeizhiJiekouXing0YDlg::showOptions(int pin, bool functionChanged)
{
    QComboBox *list = m_option[size_t(pin)];
    // clear and addItems change the current index of the list; unblocked, the option handler would
    // overwrite m_optionIndex before it is used below.
    const QSignalBlocker block(list);
    const int function = m_functionIndex[size_t(pin)];
    const QStringList entries = MacroInterfaceConfig::outputOptionEntries(pin, function);
    list->clear();
    list->addItems(entries);
    // A reference, so the correction below reaches the member that collect reads. The blocked list
    // cannot report it.
    int &index = m_optionIndex[size_t(pin)];
    // A frequency list keeps the chosen place when it fits, else takes its last entry. After a
    // change of function any list does so, and a place that fits no list (a frequency option 0
    // read from the file leaves none chosen) takes the last entry too, so that OK never writes
    // an option of no entry.
    const bool beyond = index >= entries.size();
    // With a frequency list of 4 entries, index 6 becomes 3. For function 0 at opening, an index
    // beyond the list is left alone.
    if ((function != 0 && beyond) || (functionChanged && (beyond || index < 0)))
        index = int(entries.size()) - 1;
    // An index outside the list shows as no selection, while m_optionIndex keeps the number, so an
    // untouched odd option is written back as it was read.
    list->setCurrentIndex(index >= 0 && index < entries.size() ? index : -1);
}

void CHongzhilingPeizhiJiekouXing0YDlg::collect(MacroInterfaceConfig &config) const
{
    // Pins with a cleared check box are written too; m_enable plays no part here.
    for (int pin = 0; pin < kOutputPins; ++pin) {
        const int function = m_functionIndex[size_t(pin)];
        config.outputCodes[size_t(pin)] = uint8_t(ConvertPinCode(1, pin, function));
        const int option = m_optionIndex[size_t(pin)];
        config.outputOptions[size_t(pin)] = uint16_t(pin == kPulsePin && function != 0 ? option + 1 : option);
    }
}

} // namespace macro
