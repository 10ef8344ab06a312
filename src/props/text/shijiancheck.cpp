/*
 * Turns the time dialog's texts into member values, returning early when the position or the
 * format is refused, and tells from a format's GBK bytes whether a Chinese font is needed.
 */
#include "props/text/shijiancheck.h"

#include "platform/gbk.h"

namespace props::sheet {

std::optional<Failure> CheckShijian(ShijianOk &o)
{
    using F = ShijianField;
    Checks c;
    c.signedIn(o.x, o.m_nX, 0, 65535, msgPosition(), int(F::X));
    c.signedIn(o.y, o.m_nY, 0, 65535, msgPosition(), int(F::Y));
    if (!c.ok())
        return c.failure();
    o.m_strFormat = o.format;
    // The limit counts GBK bytes, not characters: 32 two-byte Chinese characters already fill the
    // 64.
    const int bytes = platform::gbk::byteLength(o.format);
    c.require(bytes >= 1 && bytes <= 64, QStringLiteral("请填写长度为1-64之间的日期形式！"), int(F::Format));
    if (!c.ok())
        return c.failure();
    o.m_nAsciiLib = fontLibNumber(o.asciiLib);
    o.m_nXDots = atoiText(o.xDots);
    if (o.needNonAscii)
        o.m_nNonAsciiLib = fontLibNumber(o.nonAsciiLib);
    return std::nullopt;
}

bool formatNeedsChinese(const QString &format)
{
    // The cast matters where char is signed: byte 0xC4 would otherwise be negative and miss the
    // test.
    for (const char byte : platform::gbk::fromUnicode(format))
        if (static_cast<unsigned char>(byte) >= 0xA0 || byte == 'X')
            return true;
    return false;
}

} // namespace props::sheet
