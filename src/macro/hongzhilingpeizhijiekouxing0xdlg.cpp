/*
 * Lets the user pick a function for each input pin and, for X0 and X1, a value that goes with
 * function index 1. The constructor turns stored codes into list indexes; from then on the
 * handlers keep m_functionIndex, m_enable and m_values current and refresh the controls from them.
 * collect turns the indexes back into codes and reads the values from the edits. The configuration
 * passed to the constructor is only read, so changes reach a configuration through collect alone.
 */
#include "macro/hongzhilingpeizhijiekouxing0xdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace macro
{

namespace
{
// The position in this array is the grid column, so kPinColumn must follow any change here. X6 and
// X7 have two terminals each, and their check boxes stand over the "-" ones, columns 7 and 9.
const char *const kStrip[] = {"X0",  "X1",  "GND", "X2",  "X3",   "X4",   "X5",  "X6-", "X6+", "X7-",
                              "X7+", "TXD", "RXD", "GND", "RX/A", "TX/B", "12V", "GND", "24V"};
// The strip column of each pin's terminal.
const int kPinColumn[kInputPins] = {0, 1, 3, 4, 5, 6, 7, 9};
} // namespace

CHongzhilingPeizhiJiekouXing0XDlg::CHongzhilingPeizhiJiekouXing0XDlg(const MacroInterfaceConfig &config,
                                                                     QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CHongzhilingPeizhiJiekouXing0XDlg"));
    m_values = {config.inputValues[0], config.inputValues[1]};

    auto *strip = new QGroupBox(this);
    auto *stripGrid = new QGridLayout(strip);
    for (int c = 0; c < int(std::size(kStrip)); ++c) {
        auto *terminal = new QLabel(QString::fromLatin1(kStrip[c]), strip);
        terminal->setFrameShape(QFrame::Box);
        terminal->setAlignment(Qt::AlignCenter);
        stripGrid->addWidget(terminal, 1, c);
    }

    auto *rows = new QGridLayout;
    for (int pin = 0; pin < kInputPins; ++pin) {
        const QString name = QStringLiteral("X%1").arg(pin);
        auto *check = new QCheckBox(strip);
        check->setAccessibleName(name);
        stripGrid->addWidget(check, 0, kPinColumn[pin], Qt::AlignCenter);
        m_check[size_t(pin)] = check;

        auto *label = new QLabel(name, this);
        auto *list = new QComboBox(this);
        list->addItems(MacroInterfaceConfig::inputFunctions(pin));
        label->setBuddy(list);
        m_function[size_t(pin)] = list;
        rows->addWidget(label, pin, 0);
        rows->addWidget(list, pin, 1);
        if (pin < 2) {
            auto *edit = new QLineEdit(this);
            edit->setAccessibleName(name + QStringLiteral(" 值"));
            auto *upDown = new QSpinBox(this);
            upDown->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
            upDown->setFixedWidth(upDown->sizeHint().height() + 16);
            upDown->setAccessibleName(edit->accessibleName());
            auto *unit = new QLabel(this);
            m_value[size_t(pin)] = edit;
            m_upDown[size_t(pin)] = upDown;
            m_unit[size_t(pin)] = unit;
            rows->addWidget(edit, pin, 2);
            rows->addWidget(upDown, pin, 3);
            rows->addWidget(unit, pin, 4);
            // A step of the up-down control updates m_values and rewrites the edit, so the two
            // agree after each step.
            connect(upDown, &QSpinBox::valueChanged, this, [this, pin](int v) {
                m_values[size_t(pin)] = unsigned(v);
                m_value[size_t(pin)]->setText(QString::number(v));
            });
        }

        // Opening: every pin enabled, its function from its code.
        m_enable[size_t(pin)] = 1;
        m_code[size_t(pin)] = config.inputCodes[size_t(pin)];
        m_functionIndex[size_t(pin)] = ConvertPinCode(0, pin, m_code[size_t(pin)]);
        check->setChecked(true);
        // Must come before the list is connected below: onFunctionChanged would replace the stored
        // value of X0 or X1 with the start value when the index is 1.
        list->setCurrentIndex(m_functionIndex[size_t(pin)]);
        applyEnable(pin);

        // QCheckBox emits clicked for a click but not for setChecked. The flag is flipped rather
        // than read from the box, so both have to start out as enabled, as they do above.
        connect(check, &QCheckBox::clicked, this, [this, pin] {
            m_enable[size_t(pin)] = m_enable[size_t(pin)] ? 0 : 1;
            applyEnable(pin);
        });
        connect(list, &QComboBox::currentIndexChanged, this,
                [this, pin](int i) { onFunctionChanged(pin, i); });
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(strip);
    layout->addLayout(rows);
    layout->addStretch();
}

void CHongzhilingPeizhiJiekouXing0XDlg::applyEnable(int pin)
{
    const bool on = m_enable[size_t(pin)] != 0;
    m_function[size_t(pin)]->setEnabled(on);
    // The value arrays have two elements, for X0 and X1, so higher pins must leave here.
    if (pin >= 2)
        return;
    if (on) {
        // Enabling a pin does not by itself enable its value; showFunction does that only for
        // function index 1.
        showFunction(pin);
    } else {
        m_value[size_t(pin)]->setEnabled(false);
        m_upDown[size_t(pin)]->setEnabled(false);
    }
}

void CHongzhilingPeizhiJiekouXing0XDlg::showFunction(int pin)
{
    const bool measuring = m_functionIndex[size_t(pin)] == 1;
    QLineEdit *edit = m_value[size_t(pin)];
    QSpinBox *upDown = m_upDown[size_t(pin)];
    edit->setEnabled(measuring);
    upDown->setEnabled(measuring);
    if (measuring) {
        // Without the blocker setValue would run the valueChanged handler while the controls are
        // still being filled. The range is set first because a new QSpinBox stops at 99 and would
        // cut a larger value, such as 500, down to it.
        const QSignalBlocker block(upDown);
        upDown->setRange(0, 65535);
        upDown->setValue(int(m_values[size_t(pin)]));
        // Written directly, since the blocked control cannot do it through its handler.
        edit->setText(QString::number(m_values[size_t(pin)]));
        m_unit[size_t(pin)]->setText(MacroInterfaceConfig::inputUnit(pin, 1));
    } else {
        // The edit is disabled but keeps its text, which collect still reads.
        m_unit[size_t(pin)]->clear();
    }
}

void CHongzhilingPeizhiJiekouXing0XDlg::onFunctionChanged(int pin, int index)
{
    m_functionIndex[size_t(pin)] = index;
    if (pin < 2) {
        // Choosing function index 1 starts again from the default value, whatever was there
        // before. The index and the value must both be set before showFunction, which displays
        // them.
        if (index == 1)
            m_values[size_t(pin)] = MacroInterfaceConfig::inputStartValue(pin);
        showFunction(pin);
    }
    m_code[size_t(pin)] = ConvertPinCode(1, pin, index);
}

void CHongzhilingPeizhiJiekouXing0XDlg::collect(MacroInterfaceConfig &config) const
{
    // m_enable is not consulted: a pin whose box is cleared is still written with its selected
    // function.
    for (int pin = 0; pin < kInputPins; ++pin)
        config.inputCodes[size_t(pin)] = uint8_t(ConvertPinCode(1, pin, m_functionIndex[size_t(pin)]));
    // Read from the edits because typed digits do not pass through m_values. The cast keeps the
    // low 16 bits, so a parsed 65537 is stored as 1.
    for (int pin = 0; pin < 2; ++pin)
        config.inputValues[size_t(pin)] = uint16_t(leadingDecimal(m_value[size_t(pin)]->text()));
}

} // namespace macro
