#pragma once
// The reading and testing of a property dialog's fields when "确定" is pressed, apart from any
// widget. Fields are read with the conversions the dialogs use (decimal text by its leading
// digits, hexadecimal text with base 16, a font list item by its first three characters), each
// value is stored in its member before it is tested, and the first failing test stops the
// reading with its message and the field that should get the focus.

#include <QString>

#include <cstdint>
#include <optional>

namespace props::sheet {

// The first failing test of an OK handler: the text of the warning box and the field that gets
// the focus (kNoFocus: the focus stays where it is).
constexpr int kNoFocus = -1;
struct Failure {
    QString message;
    int field = kNoFocus;
    bool operator==(const Failure &) const = default;
};

// Series-dependent limits, taken from the application object when a dialog opens or checks.
struct SeriesLimits {
    unsigned stringRegLength = 64;
    unsigned stringRegCount = 384;
    unsigned varRegBytes = 8192;
    int series = 0;
    int colorDepth = 0;
    static SeriesLimits current();
};

// Decimal text as atoi reads it: blanks, an optional sign, digits; saturates at the 32-bit
// limits; text without digits reads 0.
int atoiText(const QString &text);
// The same, taken as unsigned: a negative entry becomes a large number and fails every range.
inline unsigned atoiUnsigned(const QString &text) { return unsigned(atoiText(text)); }
// Hexadecimal text as strtoul with base 16 reads it: blanks, an optional sign, an optional
// "0x", hexadecimal digits up to the first other character; saturates at 0xFFFFFFFF.
unsigned strtoulHex(const QString &text);
// The library number of a font list item: atoi of its first three characters.
int fontLibNumber(const QString &itemText);

// Shared texts of the OK handlers.
QString msgNameEmpty();      // "控件名称不能为空！"
QString msgNameTooLong();    // "控件名称超长！"
QString msgPosition();       // "请填写0-65535之间的正整数！"
QString msgSize();           // "请填写1-65535之间的正整数！"
QString msgPage();           // "请填写0-1023之间的正整数！"
QString msgAddressEmpty();   // "寄存器地址不能为空！"
QString msgAddressRange(unsigned highest); // "请填写在0x0000-0x%04x范围的十六进制数！"
QString msgTextLength(unsigned limit);     // "请填写在1-%d范围的正整数！"

// Longest control name, in GBK bytes.
constexpr int kMaxNameBytes = 20;

// A chain of reads and tests. Once a test has failed every later call does nothing and returns
// false, so a handler is written as the plain sequence of its steps.
class Checks {
public:
    bool ok() const { return !m_failure.has_value(); }
    const std::optional<Failure> &failure() const { return m_failure; }

    // A failure of the handler's own.
    bool fail(const QString &message, int field = kNoFocus);
    bool require(bool condition, const QString &message, int field = kNoFocus);

    // The control name: not empty, at most 20 GBK bytes; then the member takes it.
    bool name(const QString &text, QString &member);
    // Decimal text taken as unsigned into member, then lo..hi.
    bool unsignedIn(const QString &text, unsigned &member, unsigned lo, unsigned hi, const QString &message,
                    int field);
    // Decimal text taken as signed into member, then lo..hi.
    bool signedIn(const QString &text, int &member, long long lo, long long hi, const QString &message, int field);
    // A register address: empty text fails without moving the focus; the hexadecimal value,
    // stored into member, must not exceed highest.
    bool address(const QString &text, unsigned &member, unsigned highest, const QString &emptyMessage,
                 const QString &rangeMessage, int field);
    // Hexadecimal text into member, at most highest (no emptiness test).
    bool hexAtMost(const QString &text, unsigned &member, unsigned highest, const QString &message, int field);

private:
    std::optional<Failure> m_failure;
};

} // namespace props::sheet
