/*
 * Converts controller settings between the bytes of the configuration area and plain structs, and
 * turns the dialogs' edit texts into numbers. fromArea builds a struct in which a field that
 * yields no value becomes 0, and toArea writes the struct back into the caller's array. The check
 * functions stand between the edits and the structs: they return the first failing field, or
 * nullopt once all values are in out. The pin functions translate between positions in the
 * function lists and stored codes, so lists and code tables must change together.
 */
#include "macro/macroconfig.h"

#include "macro/macroprogramfile.h"
#include "platform/binio.h"

#include <limits>

namespace macro
{

using namespace platform::binio;

// Stops at the first character that is not a digit and reports no error: "12ab" gives 12 and "ab"
// gives 0. MacroSystemConfig::check needs a number even from malformed text; unsignedDecimal
// judges the form afterwards.
int64_t leadingDecimal(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        negative = t[i++] == QLatin1Char('-');
    int64_t value = 0;
    // Capping at 2^40 after each digit keeps value * 10 near 1.1e13, far inside int64_t, however
    // long the text is. A huge number still compares as greater than 255.
    for (; i < t.size() && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'); ++i)
        value = qMin<int64_t>(value * 10 + (t[i].unicode() - '0'), int64_t(1) << 40);
    return negative ? -value : value;
}

// Signs are refused too: "+5" fails here although leadingDecimal reads it as 5.
std::optional<uint32_t> unsignedDecimal(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    uint64_t value = 0;
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + uint64_t(c.unicode() - '0');
        // Testing after each digit stops the loop before 64 bits could overflow: 4294967295
        // passes, 4294967296 is refused.
        if (value > std::numeric_limits<uint32_t>::max())
            return std::nullopt;
    }
    return uint32_t(value);
}

QStringList baudEntries()
{
    return {QStringLiteral("2400"),  QStringLiteral("4800"),  QStringLiteral("9600"),
            QStringLiteral("19200"), QStringLiteral("38400"), QStringLiteral("57600"),
            QStringLiteral("115200")};
}

MacroSystemConfig MacroSystemConfig::fromArea(const QByteArray &a)
{
    MacroSystemConfig c;
    c.model = u16At(a, area::Model).value_or(0);
    c.station = u8At(a, area::Station).value_or(0);
    const uint8_t timers = u8At(a, area::Timers).value_or(0);
    // Bit i is timer i, so a byte of 5 gives 1, 0, 1. Higher bits are dropped.
    for (int i = 0; i < 3; ++i)
        c.timers[size_t(i)] = (timers >> i) & 1;
    for (int i = 0; i < 4; ++i)
        c.user[size_t(i)] = u8At(a, area::UserBytes + i).value_or(0);
    return c;
}

// The program space is not part of the struct: the caller supplies it, and fromArea does not read
// it back.
void MacroSystemConfig::toArea(QByteArray &a, int programSpace) const
{
    putU16(a, area::Model, uint16_t(model));
    putU16(a, area::ProgramSpace, uint16_t(programSpace));
    putU8(a, area::Station, uint8_t(station));
    // The inverse of the unpacking in fromArea: timers 1, 0, 1 become 4 + 1 = 5, and any nonzero
    // value counts as on.
    putU8(a, area::Timers, uint8_t((timers[2] ? 4 : 0) + (timers[1] ? 2 : 0) + (timers[0] ? 1 : 0)));
    for (int i = 0; i < 4; ++i)
        putU8(a, area::UserBytes + i, uint8_t(user[size_t(i)]));
}

QString MacroSystemConfig::modelText(int model)
{
    return model == 0 ? QStringLiteral("程序空间20K，输入接口8个，输出接口11个") : QString();
}

// All range tests run before any test of form, so a user byte of "300" is reported ahead of a
// station of "12ab", whose leading 12 is in range. Fields are stored one by one in the second
// half, so out is complete only when nullopt is returned.
std::optional<FieldFailure>
MacroSystemConfig::check(const QString &station, const std::array<QString, 4> &user, MacroSystemConfig &out)
{
    auto inRange = [](const QString &t) {
        const int64_t v = leadingDecimal(t);
        return v >= 0 && v <= 255;
    };
    if (!inRange(station))
        return FieldFailure{QStringLiteral("站地址 请填写0-255之间的正整数！"), 0};
    for (int i = 0; i < 4; ++i)
        if (!inRange(user[size_t(i)]))
            return FieldFailure{QStringLiteral("用户配置 请填写0-255之间的正整数！"), 1 + i};
    // An empty edit gets this far, because leadingDecimal reads it as 0; it is refused here.
    const auto s = unsignedDecimal(station);
    if (!s)
        return FieldFailure{QString::fromUtf8(kNotUnsigned), 0};
    out.station = *s;
    for (int i = 0; i < 4; ++i) {
        const auto u = unsignedDecimal(user[size_t(i)]);
        if (!u)
            return FieldFailure{QString::fromUtf8(kNotUnsigned), 1 + i};
        out.user[size_t(i)] = *u;
    }
    return std::nullopt;
}

// Any port other than 1 selects the COM2 fields, here and in toArea.
MacroComConfig MacroComConfig::fromArea(const QByteArray &a, int port)
{
    MacroComConfig c;
    const bool one = port == 1;
    c.baud = u8At(a, one ? area::Com1Baud : area::Com2Baud).value_or(0);
    c.station = u8At(a, one ? area::Com1Station : area::Com2Station).value_or(0);
    c.time = u16At(a, one ? area::Com1Time : area::Com2Time).value_or(0);
    return c;
}

void MacroComConfig::toArea(QByteArray &a, int port) const
{
    const bool one = port == 1;
    putU8(a, one ? area::Com1Baud : area::Com2Baud, uint8_t(baud));
    putU8(a, one ? area::Com1Station : area::Com2Station, uint8_t(station));
    putU16(a, one ? area::Com1Time : area::Com2Time, uint16_t(time));
}

// Both texts are parsed before out is touched, so a failure leaves the caller's values as they
// were.
std::optional<FieldFailure> MacroComConfig::check(const QString &station, const QString &time,
                                                  MacroComConfig &out)
{
    const auto s = unsignedDecimal(station);
    if (!s)
        return FieldFailure{QString::fromUtf8(kNotUnsigned), 0};
    const auto t = unsignedDecimal(time);
    if (!t)
        return FieldFailure{QString::fromUtf8(kNotUnsigned), 1};
    out.station = *s;
    out.time = *t;
    return std::nullopt;
}

MacroInterfaceConfig MacroInterfaceConfig::fromArea(const QByteArray &a)
{
    MacroInterfaceConfig c;
    for (int k = 0; k < kInputPins; ++k)
        c.inputCodes[size_t(k)] = u8At(a, area::InputCodes + k).value_or(0);
    for (int k = 0; k < 2; ++k)
        c.inputValues[size_t(k)] = u16At(a, area::InputValues + 2 * k).value_or(0);
    for (int k = 0; k < kOutputPins; ++k) {
        c.outputCodes[size_t(k)] = u8At(a, area::OutputCodes + k).value_or(0);
        c.outputOptions[size_t(k)] = u16At(a, area::OutputOptions + 2 * k).value_or(0);
    }
    return c;
}

void MacroInterfaceConfig::toArea(QByteArray &a) const
{
    // The fill below needs the area to reach DownloadSize. A longer area keeps its bytes beyond
    // that point.
    if (a.size() < area::DownloadSize)
        a.resize(area::DownloadSize, '\0');
    std::fill(a.begin() + area::InputCodes, a.begin() + area::DownloadSize, '\0');
    for (int k = 0; k < kInputPins; ++k)
        putU8(a, area::InputCodes + k, inputCodes[size_t(k)]);
    for (int k = 0; k < 2; ++k)
        putU16(a, area::InputValues + 2 * k, inputValues[size_t(k)]);
    for (int k = 0; k < kOutputPins; ++k) {
        putU8(a, area::OutputCodes + k, outputCodes[size_t(k)]);
        putU16(a, area::OutputOptions + 2 * k, outputOptions[size_t(k)]);
    }
}

namespace
{
// The code of entry 1 of an input pin's function list, 0 when it has none.
int inputSecondCode(int pin)
{
    // 0 means that the pin has no second function, and ConvertInputCode tests it as false, so 0
    // cannot serve as a real code here.
    switch (pin) {
    case 0:
        return 4;
    case 1:
        return 5;
    case 6:
    case 7:
        return 8;
    default:
        return 0;
    }
}
} // namespace

// Index 0 is stored as code 1. For pin 0, index 1 becomes 4, and 4 reads back as 1; for pin 2,
// which has no second function, both indexes become 1. Reading any code other than the pin's
// second one gives index 0.
int MacroInterfaceConfig::ConvertInputCode(int direction, int pin, int value)
{
    const int second = inputSecondCode(pin);
    if (direction == 1)
        return (value == 1 && second) ? second : 1;
    if (direction == 0)
        return (second && value == second) ? 1 : 0;
    return 0;
}

// On the pulse pin the indexes 1 and 2 are stored as 2 and 3, one higher because code 1 already
// stands for index 0. The other direction subtracts the 1 again; other pins give code 1 and index
// 0.
int MacroInterfaceConfig::ConvertOutputCode(int direction, int pin, int value)
{
    const bool pulse = pin == kPulsePin;
    if (direction == 1)
        return (pulse && (value == 1 || value == 2)) ? value + 1 : 1;
    if (direction == 0)
        return (pulse && (value == 2 || value == 3)) ? value - 1 : 0;
    return 0;
}

// The position in this list is the index ConvertInputCode takes, so the pins with a second entry
// must be those inputSecondCode knows.
QStringList MacroInterfaceConfig::inputFunctions(int pin)
{
    QStringList l{QStringLiteral("I/O")};
    switch (pin) {
    case 0:
        l << QStringLiteral("电压测量");
        break;
    case 1:
        l << QStringLiteral("电阻测量");
        break;
    case 6:
    case 7:
        l << QStringLiteral("计数器");
        break;
    default:
        break;
    }
    return l;
}

QStringList MacroInterfaceConfig::outputFunctions(int pin)
{
    QStringList l{QStringLiteral("I/O")};
    if (pin == kPulsePin)
        l << QStringLiteral("单脉冲") << QStringLiteral("PWM");
    return l;
}

// The pulse pin with function 0 falls through to the same two entries as the other outputs.
QStringList MacroInterfaceConfig::outputOptionEntries(int pin, int function)
{
    if (pin == kPulsePin && function == 1)
        return {QStringLiteral("31.25K"), QStringLiteral("62.5K"), QStringLiteral("125K"),
                QStringLiteral("250K")};
    if (pin == kPulsePin && function == 2)
        return {QStringLiteral("4K"), QStringLiteral("10K"), QStringLiteral("80K"), QStringLiteral("160K"),
                QStringLiteral("320K")};
    return {QStringLiteral("常开"), QStringLiteral("常闭")};
}

uint16_t MacroInterfaceConfig::inputStartValue(int pin)
{
    return pin == 0 ? 2 : pin == 1 ? 1000 : 0;
}

QString MacroInterfaceConfig::inputUnit(int pin, int function)
{
    return (pin == 1 && function == 1) ? QStringLiteral("欧姆") : QString();
}

} // namespace macro
