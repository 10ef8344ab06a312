#pragma once
// The checks that the static element dialogs run when "确定" is pressed, apart from any widget:
// the standard data exchange of typed numbers and texts (with its own messages) and the
// dialogs' own range checks. Each check returns the first failure: the message to show and the
// field that gets the focus.

#include <QByteArray>
#include <QString>

#include <optional>

namespace props
{

struct Failure {
    QString message;
    int field = -1; // -1: the focus stays where it is
};

// Messages of the standard data exchange.
QString MsgParseInt();                        // "请输入一个整数。"
QString MsgParseUInt();                       // "请输入一个正整数。"
QString MsgRange(long long lo, long long hi); // "请输入一个 lo 至 hi 之间的整数。"
QString MsgTextTooLong(int max);              // "输入的字符请不要多于 max 个。"

// A whole number as the data exchange reads it: blanks around it, nothing else after it; a
// signed number saturates at the 32-bit range, an unsigned one may not start with '-'.
// Returns false for malformed text.
bool ParseInt(const QString &text, long long *value);
bool ParseUInt(const QString &text, long long *value);

// The leading decimal digits of a text (blanks and a sign first), as the dialogs' own checks
// read numbers: empty or non-numeric text reads 0, a minus sign gives a negative number.
long long LeadingNumber(const QString &text);

// One save-direction exchange: fields are read in order and the first failure is kept; later
// calls do nothing once a field has failed.
class Exchange
{
  public:
    // A signed field; with lo <= hi its value must lie in lo..hi.
    bool Int(int field, const QString &text, long long lo, long long hi, long long *out);
    // An unsigned field; with lo <= hi its value must lie in lo..hi.
    bool UInt(int field, const QString &text, long long lo, long long hi, long long *out);
    // An unsigned field without range.
    bool UInt(int field, const QString &text, long long *out) { return UInt(field, text, 1, 0, out); }
    // A text of at most max GBK bytes.
    bool Text(int field, const QByteArray &gbk, int max);
    // A check of the dialog's own with its message.
    bool Require(bool ok, int field, const QString &message);

    bool ok() const { return !failure; }
    std::optional<Failure> failure;
};

} // namespace props
