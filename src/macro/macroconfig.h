#pragma once
// The controller configuration the configuration dialogs edit, apart from the widgets: the
// system, COM1 and COM2 settings in area bytes 0 to 255, the pin functions and options in
// bytes 256 to 1023, the checks of the dialogs' OK buttons and the pin code tables.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace macro
{

// The first failing field of a dialog: its message and its position in the dialog's field order.
struct FieldFailure {
    QString message;
    int field = 0;
};

// The value a dialog reads from a decimal edit for its range check: an optional sign and the
// digits that follow (0 when there are none), saturated.
int64_t leadingDecimal(const QString &text);
// The framework's reading of an unsigned decimal edit: digits only (blanks around allowed)
// that fit 32 bits; anything else is refused with "请输入一个正整数。".
std::optional<uint32_t> unsignedDecimal(const QString &text);
inline constexpr const char *kNotUnsigned = "请输入一个正整数。";

QStringList baudEntries(); // "2400" ... "115200"

struct MacroSystemConfig {
    int model = 0;
    unsigned station = 0;
    std::array<int, 3> timers{}; // 0 "关", 1 "开"
    std::array<unsigned, 4> user{18, 52, 86, 120};

    static MacroSystemConfig fromArea(const QByteArray &area);
    // Writes model, program space, station, timers and user bytes (low bits of each).
    void toArea(QByteArray &area, int programSpace) const;
    // The model's description; empty for models the system does not know.
    static QString modelText(int model);

    // OK's checks on the edit texts in field order: 0 station, 1..4 user bytes 0..3.
    static std::optional<FieldFailure> check(const QString &station, const std::array<QString, 4> &user,
                                             MacroSystemConfig &out);
};

struct MacroComConfig {
    int baud = 6;
    unsigned station = 0;
    unsigned time = 20;

    // port 1 or 2
    static MacroComConfig fromArea(const QByteArray &area, int port);
    void toArea(QByteArray &area, int port) const;
    // OK's reading of the edits in field order: 0 station, 1 time. No range test.
    static std::optional<FieldFailure> check(const QString &station, const QString &time,
                                             MacroComConfig &out);
};

inline constexpr int kInputPins = 8;
inline constexpr int kOutputPins = 11;
inline constexpr int kPulsePin = 6; // Y6, the only output with pulse and PWM

struct MacroInterfaceConfig {
    std::array<uint8_t, kInputPins> inputCodes{};
    std::array<uint16_t, 2> inputValues{}; // X0, X1
    std::array<uint8_t, kOutputPins> outputCodes{};
    std::array<uint16_t, kOutputPins> outputOptions{};

    static MacroInterfaceConfig fromArea(const QByteArray &area);
    // Bytes 256 to 1023 rewritten: zero where no pin field lies.
    void toArea(QByteArray &area) const;

    // direction 1: function index -> pin code; direction 0: code -> function index; else 0.
    static int ConvertInputCode(int direction, int pin, int value);
    static int ConvertOutputCode(int direction, int pin, int value);
    static QStringList inputFunctions(int pin);
    static QStringList outputFunctions(int pin);
    // The option list of an output with the given function index.
    static QStringList outputOptionEntries(int pin, int function);
    // Entry 1's starting value of X0 (2) and X1 (1000), and the unit label.
    static uint16_t inputStartValue(int pin);
    static QString inputUnit(int pin, int function);
};

} // namespace macro
