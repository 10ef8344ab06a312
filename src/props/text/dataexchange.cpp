/*
 * Turns typed text into checked numbers and remembers the first thing that went wrong. ParseInt
 * and ParseUInt share one strict parser, while LeadingNumber uses the same digit scanner but
 * tolerates whatever follows the digits. The Exchange methods report through Require, which
 * records the failure, so fields have to be checked in the order in which their messages should
 * win.
 */
#include "props/text/dataexchange.h"

#include <algorithm>
#include <climits>

namespace props
{

QString MsgParseInt()
{
    return QStringLiteral("请输入一个整数。");
}
QString MsgParseUInt()
{
    return QStringLiteral("请输入一个正整数。");
}
QString MsgRange(long long lo, long long hi)
{
    return QStringLiteral("请输入一个 %1 至 %2 之间的整数。").arg(lo).arg(hi);
}
QString MsgTextTooLong(int max)
{
    return QStringLiteral("输入的字符请不要多于 %1 个。").arg(max);
}

namespace
{

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Parses [sign]digits from pos like strtol/strtoul, saturating at 32 bits; returns the value
// and moves pos behind what was read (pos stays when nothing was read).
long long scanNumber(const QString &t, int &pos, bool allowSign, bool isUnsigned, bool *any)
{
    int i = pos;
    bool negative = false;
    if (allowSign && i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
        negative = t[i] == QLatin1Char('-');
        ++i;
    }
    long long v = 0;
    *any = false;
    while (i < t.size() && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9')) {
        // The cap keeps a long run of digits from overflowing 64 bits, yet lies far above the
        // 32-bit limits applied below. An unsigned 5000000000 therefore ends as 4294967295.
        v = std::min<long long>(v * 10 + (t[i].unicode() - '0'), 1LL << 40);
        ++i;
        *any = true;
    }
    if (!*any)
        return 0;
    pos = i;
    if (isUnsigned) {
        v = std::min<long long>(v, UINT_MAX);
        if (negative) // strtoul wraps a negated value
            v = v == 0 ? 0 : (long long)(UINT_MAX - v + 1);
        return v;
    }
    if (negative)
        return std::max<long long>(-v, INT_MIN);
    return std::min<long long>(v, INT_MAX);
}

bool parse(const QString &text, long long *value, bool isUnsigned)
{
    int pos = 0;
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    // Rejected here because the scanner itself would accept the sign.
    if (isUnsigned && pos < text.size() && text[pos] == QLatin1Char('-'))
        return false;
    const QChar first = pos < text.size() ? text[pos] : QChar();
    bool any = false;
    const long long v = scanNumber(text, pos, true, isUnsigned, &any);
    // A zero result counts only if the text began with the digit 0. Empty text and "abc" fail this
    // way, and so does "+0".
    if (v == 0 && first != QLatin1Char('0'))
        return false; // nothing converted
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    // Anything left after the trailing blanks makes the text malformed: "12 " passes, "12 3" does
    // not. The caller's value is left untouched on failure.
    if (pos != text.size())
        return false;
    *value = v;
    return true;
}

} // namespace

bool ParseInt(const QString &text, long long *value)
{
    return parse(text, value, false);
}
bool ParseUInt(const QString &text, long long *value)
{
    return parse(text, value, true);
}

long long LeadingNumber(const QString &text)
{
    int pos = 0;
    while (pos < text.size() && text[pos].isSpace())
        ++pos;
    bool any = false;
    // Trailing text is ignored, so " -12px" gives -12.
    return scanNumber(text, pos, true, false, &any);
}

bool Exchange::Int(int field, const QString &text, long long lo, long long hi, long long *out)
{
    if (failure)
        return false;
    long long v = 0;
    if (!ParseInt(text, &v))
        return Require(false, field, MsgParseInt());
    // An inverted pair such as 1, 0 switches the range check off; the short UInt overload relies
    // on this.
    if (lo <= hi && (v < lo || v > hi))
        return Require(false, field, MsgRange(lo, hi));
    *out = v;
    return true;
}

bool Exchange::UInt(int field, const QString &text, long long lo, long long hi, long long *out)
{
    if (failure)
        return false;
    long long v = 0;
    if (!ParseUInt(text, &v))
        return Require(false, field, MsgParseUInt());
    if (lo <= hi && (v < lo || v > hi))
        return Require(false, field, MsgRange(lo, hi));
    *out = v;
    return true;
}

bool Exchange::Text(int field, const QByteArray &gbk, int max)
{
    // The size is in bytes, and a Chinese character takes two in GBK, so ten of them already fill
    // a limit of 20.
    return Require(gbk.size() <= max, field, MsgTextTooLong(max));
}

bool Exchange::Require(bool ok, int field, const QString &message)
{
    // Returning early keeps the first failure from being overwritten, and makes even a passing
    // check return false after it.
    if (failure)
        return false;
    if (!ok)
        failure = Failure{message, field};
    return ok;
}

} // namespace props
