/*
 * Checks the number dialog's texts and converts them to members, in an order where later steps
 * rely on earlier ones. Name, position and size come first, then the digit counts, then font,
 * keyboard page, address and limits. The register type steers most of the rules, and a bit
 * register gets fixed values in place of typed ones. The input mode is complemented only once
 * everything has passed.
 */
#include "props/text/shuzhicheck.h"

namespace props::sheet {

namespace {

void checkDigits(Checks &c, ShuzhiOk &o)
{
    const int total = int(ShuzhiField::Total);
    const int decimals = int(ShuzhiField::Decimals);
    // Both counts are stored before they are tested, so a refused value is still in the members
    // afterwards.
    o.m_nTotalDigits = atoiUnsigned(o.total);
    o.m_nDecimals = atoiUnsigned(o.decimals);
    const unsigned t = o.m_nTotalDigits;
    const unsigned d = o.m_nDecimals;
    if (o.registerType == RegFloat) {
        c.require(t >= 1 && t <= 19, QStringLiteral("请填写1-19之间的正整数！"), total);
        c.require(d <= 9, QStringLiteral("请填写0-9之间的正整数！"), decimals);
        // Signed arithmetic keeps a negative result visible: total 2 with 5 decimals gives -3 and
        // is refused. Total 12 with 3 decimals leaves 9 integer digits and passes; total 15 with 3
        // leaves 12 and does not.
        const long long integer = (long long)t - (long long)d;
        c.require(integer >= 0 && integer <= 10, QStringLiteral("浮点数的整数位必须在10位以内！"), decimals);
        return;
    }
    // A bit is one digit without decimals, whatever was typed.
    if (o.registerType == RegBit) {
        o.m_nTotalDigits = 1;
        o.m_nDecimals = 0;
        return;
    }
    if (o.dataType == kDisplayHex) {
        // Two hexadecimal digits per byte: 2 for a byte, 4 for a word, 8 for a double word. The
        // decimals are not tested in this branch.
        const unsigned highest = o.registerType == RegByte ? 2 : o.registerType == RegWord ? 4 : 8;
        c.require(t >= 1 && t <= highest, QStringLiteral("请填写1-%1之间的正整数！").arg(highest), total);
        return;
    }
    c.require(t >= 1 && t <= 10, QStringLiteral("请填写1-10之间的正整数！"), total);
    // At least one integer digit has to remain, so a total of 4 allows 0 to 3 decimals.
    c.require(d < t, QStringLiteral("请填写0-(总位数-1)之间的正整数！"), decimals);
}

void checkLimit(Checks &c, const QString &text, int &member, const ShuzhiOk &o, int field)
{
    if (!c.ok() || o.registerType == RegBit)
        return;
    // Display types 1 to 3 count as signed, hexadecimal included; only type 0 gives a byte the
    // range 0 to 255.
    const bool isSigned = o.dataType >= 1 && o.dataType <= 3;
    switch (o.registerType) {
    case RegByte:
        if (isSigned)
            c.signedIn(text, member, -128, 127, QStringLiteral("请填写-128~127之间的整数！"), field);
        else
            c.signedIn(text, member, 0, 255, QStringLiteral("请填写0~255之间的整数！"), field);
        break;
    case RegWord:
        if (isSigned)
            c.signedIn(text, member, -32768, 32767, QStringLiteral("请填写-32768~32767之间的整数！"), field);
        else
            c.signedIn(text, member, 0, 65535, QStringLiteral("请填写0~65535之间的整数！"), field);
        break;
    case RegDword:
        // The member is an int, so the range is the signed one for every display type.
        c.signedIn(text, member, -2147483648LL, 2147483647LL,
                   QStringLiteral("请填写-2147483648~2147483647之间的整数！"), field);
        break;
    default:
        // Float limits are read as whole numbers without a range test.
        member = atoiText(text);
        break;
    }
}

} // namespace

std::optional<Failure> CheckShuzhi(ShuzhiOk &o)
{
    using F = ShuzhiField;
    Checks c;
    c.name(o.name, o.m_strName);
    c.signedIn(o.x, o.m_nX, 0, 65535, msgPosition(), int(F::X));
    c.signedIn(o.y, o.m_nY, 0, 65535, msgPosition(), int(F::Y));
    c.unsignedIn(o.width, o.m_nWidth, 1, 65535, msgSize(), int(F::Width));
    c.unsignedIn(o.height, o.m_nHeight, 1, 65535, msgSize(), int(F::Height));
    if (c.ok())
        checkDigits(c, o);
    if (!c.ok())
        return c.failure();
    if (o.registerType == RegBit)
        o.m_bLeadingZero = false;
    o.m_nFontLib = fontLibNumber(o.fontLib);
    o.m_nFontHeight = atoiText(o.fontHeight);
    o.m_nFontWidth = atoiText(o.fontWidth);
    o.m_nKeyboardPage = atoiUnsigned(o.keyboardPage);
    // The page number is stored in any case, but its range counts only while input is enabled.
    if (o.inputEnabled)
        c.require(o.m_nKeyboardPage <= 1023, msgPage(), int(F::KeyboardPage));
    c.address(o.address, o.m_nAddress, 0xFFFF, msgAddressEmpty(),
              QStringLiteral("请填写在0x0000-0xFFFF范围的十六进制数！"), int(F::Address));
    checkLimit(c, o.upper, o.m_nUpperLimit, o, int(F::Upper));
    checkLimit(c, o.lower, o.m_nLowerLimit, o, int(F::Lower));
    if (!c.ok())
        return c.failure();
    if (o.registerType == RegBit) {
        o.m_nUpperLimit = 1;
        o.m_nLowerLimit = 0;
    }
    // Expects 0 or 1 and swaps them. The failure returns above come first, so a refused OK does
    // not flip the mode and a second attempt does not undo it.
    o.m_nInputMode = 1 - o.m_nInputMode;
    return std::nullopt;
}

} // namespace props::sheet
