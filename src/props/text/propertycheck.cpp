/*
 * Turns the text of dialog fields into numbers and tests them against ranges, keeping the first
 * failure with its message and focus target. The number readers stop at the first unusable
 * character and saturate instead of failing, so bad text still yields a number and the range test
 * has to catch it. The numeric methods of Checks look at ok() first, store the converted value and
 * then leave the test to require, which reports through fail. Series limits are copied from the
 * application object on request, so a copy does not follow later changes.
 */
#include "props/text/propertycheck.h"

#include "app/velm.h"
#include "platform/gbk.h"

#include <climits>

namespace props::sheet {

SeriesLimits SeriesLimits::current()
{
    const CVELMApp &app = theApp();
    SeriesLimits limits;
    limits.stringRegLength = app.m_nStringRegLength;
    limits.stringRegCount = app.m_nStringRegCount;
    limits.varRegBytes = app.m_nVarRegBytes;
    limits.series = app.m_nSeries;
    limits.colorDepth = app.m_nColorDepth;
    return limits;
}

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

// The digits are gathered in 64 bits and held at 2147483648, one above INT_MAX, so that the
// magnitude of INT_MIN survives until the sign is applied: "-2147483648" gives INT_MIN,
// "2147483648" gives INT_MAX.
int atoiText(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > 1LL + INT_MAX)
            value = 1LL + INT_MAX; // saturated; further digits change nothing
    }
    if (negative)
        return value > INT_MAX ? INT_MIN : int(-value);
    return value > INT_MAX ? INT_MAX : int(value);
}

unsigned strtoulHex(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // The prefix is skipped only when a hexadecimal digit follows it: "0x1F" reads 31, but "0x"
    // alone stops at the x and reads 0.
    if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')
        && i + 2 < text.size() && hexDigit(text[i + 2]) >= 0)
        i += 2;
    unsigned long long value = 0;
    bool overflow = false;
    for (; i < text.size() && hexDigit(text[i]) >= 0; ++i) {
        value = value * 16 + unsigned(hexDigit(text[i]));
        if (value > 0xFFFFFFFFULL) {
            overflow = true;
            value = 0xFFFFFFFFULL;
        }
    }
    if (overflow)
        return 0xFFFFFFFFu;
    // A minus sign wraps around in 32 bits, so "-1" gives 0xFFFFFFFF and exceeds any smaller upper
    // limit. An overflow has already returned by now, whatever its sign.
    return negative ? unsigned(0u - unsigned(value)) : unsigned(value);
}

int fontLibNumber(const QString &itemText)
{
    // An item such as "001 系统16点阵" is cut to "001" and gives 1; an item without a leading number
    // gives 0.
    return atoiText(itemText.left(3));
}

QString msgNameEmpty() { return QStringLiteral("控件名称不能为空！"); }
QString msgNameTooLong() { return QStringLiteral("控件名称超长！"); }
QString msgPosition() { return QStringLiteral("请填写0-65535之间的正整数！"); }
QString msgSize() { return QStringLiteral("请填写1-65535之间的正整数！"); }
QString msgPage() { return QStringLiteral("请填写0-1023之间的正整数！"); }
QString msgAddressEmpty() { return QStringLiteral("寄存器地址不能为空！"); }

QString msgAddressRange(unsigned highest)
{
    return QStringLiteral("请填写在0x0000-0x%1范围的十六进制数！").arg(highest, 4, 16, QLatin1Char('0'));
}

QString msgTextLength(unsigned limit)
{
    return QStringLiteral("请填写在1-%1范围的正整数！").arg(limit);
}

bool Checks::fail(const QString &message, int field)
{
    if (ok())
        m_failure = Failure{message, field};
    return false;
}

bool Checks::require(bool condition, const QString &message, int field)
{
    if (!ok())
        return false;
    return condition || fail(message, field);
}

// Unlike the numeric reads, the member changes only when both tests pass, so a refused name leaves
// the old one in place.
bool Checks::name(const QString &text, QString &member)
{
    if (!ok())
        return false;
    if (text.isEmpty())
        return fail(msgNameEmpty());
    if (platform::gbk::byteLength(text) > kMaxNameBytes)
        return fail(msgNameTooLong());
    member = text;
    return true;
}

bool Checks::unsignedIn(const QString &text, unsigned &member, unsigned lo, unsigned hi, const QString &message,
                        int field)
{
    if (!ok())
        return false;
    member = atoiUnsigned(text);
    return require(member >= lo && member <= hi, message, field);
}

bool Checks::signedIn(const QString &text, int &member, long long lo, long long hi, const QString &message,
                      int field)
{
    if (!ok())
        return false;
    member = atoiText(text);
    return require(member >= lo && member <= hi, message, field);
}

bool Checks::address(const QString &text, unsigned &member, unsigned highest, const QString &emptyMessage,
                     const QString &rangeMessage, int field)
{
    if (!ok())
        return false;
    // Only a truly empty string is caught here; blanks alone go on to hexAtMost and read as 0.
    if (text.isEmpty())
        return fail(emptyMessage);
    return hexAtMost(text, member, highest, rangeMessage, field);
}

bool Checks::hexAtMost(const QString &text, unsigned &member, unsigned highest, const QString &message, int field)
{
    if (!ok())
        return false;
    member = strtoulHex(text);
    return require(member <= highest, message, field);
}

} // namespace props::sheet
