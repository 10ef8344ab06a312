#pragma once
// The output page of model 0: the output terminal strip with a check box above each pin, and a
// row per pin Y0..Y10 with its function list and option list. Y6 alone offers single pulse and
// PWM, whose options are frequencies; every "I/O" output is normally open or closed.

#include "macro/macroconfig.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;

namespace macro
{

class CHongzhilingPeizhiJiekouXing0YDlg : public QWidget
{
    Q_OBJECT

  public:
    explicit CHongzhilingPeizhiJiekouXing0YDlg(const MacroInterfaceConfig &config, QWidget *parent = nullptr);

    static int ConvertPinCode(int direction, int pin, int value)
    {
        return MacroInterfaceConfig::ConvertOutputCode(direction, pin, value);
    }

    // Codes from the function indexes; options from the option indexes (Y6 pulse and PWM + 1).
    void collect(MacroInterfaceConfig &config) const;

    QCheckBox *pinCheck(int pin) const { return m_check[size_t(pin)]; }
    QComboBox *functionList(int pin) const { return m_function[size_t(pin)]; }
    QComboBox *optionList(int pin) const { return m_option[size_t(pin)]; }

  private:
    void showOptions(int pin, bool functionChanged = false);

    std::array<int, kOutputPins> m_enable{};
    std::array<int, kOutputPins> m_functionIndex{};
    std::array<int, kOutputPins> m_code{};
    std::array<int, kOutputPins> m_optionIndex{};
    std::array<QCheckBox *, kOutputPins> m_check{};
    std::array<QComboBox *, kOutputPins> m_function{};
    std::array<QComboBox *, kOutputPins> m_option{};
};

} // namespace macro
