#pragma once
// The input page of model 0: the input terminal strip with a check box above each pin, and a
// row per pin X0..X7 with its function list; X0 and X1 also carry a value edit with up-down
// control and a unit label. A cleared check box only disables the pin's controls.

#include "macro/macroconfig.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace macro
{

class CHongzhilingPeizhiJiekouXing0XDlg : public QWidget
{
    Q_OBJECT

  public:
    explicit CHongzhilingPeizhiJiekouXing0XDlg(const MacroInterfaceConfig &config, QWidget *parent = nullptr);

    // direction 1: function index -> code; 0: code -> function index.
    static int ConvertPinCode(int direction, int pin, int value)
    {
        return MacroInterfaceConfig::ConvertInputCode(direction, pin, value);
    }

    // Codes from the function indexes, X0 and X1 values from their edits.
    void collect(MacroInterfaceConfig &config) const;

    QCheckBox *pinCheck(int pin) const { return m_check[size_t(pin)]; }
    QComboBox *functionList(int pin) const { return m_function[size_t(pin)]; }
    QLineEdit *valueEdit(int pin) const { return m_value[size_t(pin)]; }
    QLabel *unitLabel(int pin) const { return m_unit[size_t(pin)]; }

  private:
    void applyEnable(int pin);
    void showFunction(int pin);
    void onFunctionChanged(int pin, int index);

    std::array<int, kInputPins> m_enable{};
    std::array<int, kInputPins> m_functionIndex{};
    std::array<int, kInputPins> m_code{};
    std::array<unsigned, 2> m_values{};
    std::array<QCheckBox *, kInputPins> m_check{};
    std::array<QComboBox *, kInputPins> m_function{};
    std::array<QLineEdit *, 2> m_value{};
    std::array<QSpinBox *, 2> m_upDown{};
    std::array<QLabel *, 2> m_unit{};
};

} // namespace macro
