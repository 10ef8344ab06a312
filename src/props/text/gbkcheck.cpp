/*
 * Checks the typed values of a GBK element and converts them into its members. The checks run in
 * field order on one Checks object, and the result is its failure, or empty when everything
 * passed. Font choices are converted only after the numeric fields have passed.
 */
#include "props/text/gbkcheck.h"

#include "props/text/asciishuruxianshicheck.h"

namespace props::sheet {

std::optional<Failure> CheckGBK(GBKOk &o, const SeriesLimits &limits)
{
    using F = GBKField;
    Checks c;
    c.name(o.name, o.m_strName);
    c.unsignedIn(o.x, o.m_nX, 0, 65535, msgPosition(), int(F::X));
    c.unsignedIn(o.y, o.m_nY, 0, 65535, msgPosition(), int(F::Y));
    c.unsignedIn(o.width, o.m_nWidth, 1, 65535, msgSize(), int(F::Width));
    c.unsignedIn(o.height, o.m_nHeight, 1, 65535, msgSize(), int(F::Height));
    c.address(o.regAddr, o.m_nRegAddr, highestOf(limits.stringRegCount), msgAddressEmpty(),
              msgAddressRange(highestOf(limits.stringRegCount)), int(F::RegAddr));
    c.unsignedIn(o.textLength, o.m_nTextLength, 1, limits.stringRegLength, msgTextLength(limits.stringRegLength),
                 int(F::TextLength));
    c.unsignedIn(o.spacing, o.m_nSpacing, 0, 255, QStringLiteral("请填写0-255之间的正整数！"), int(F::Spacing));
    if (!c.ok())
        return c.failure();
    o.m_nNonAsciiLib = fontLibNumber(o.nonAsciiLib);
    o.m_nAsciiLib = fontLibNumber(o.asciiLib);
    o.m_nFontHeight = atoiText(o.fontHeight);
    // A negative index means no selection and keeps the previous encoding.
    if (o.encodingIndex >= 0)
        o.m_nEncoding = o.encodingIndex;
    o.m_nKeyboardPage = atoiUnsigned(o.keyboardPage);
    // The page number is converted regardless, but its upper limit matters only with input
    // enabled. The font members are already written if this check fails.
    if (o.inputEnabled)
        c.require(o.m_nKeyboardPage <= 1023, msgPage(), int(F::KeyboardPage));
    return c.failure();
}

} // namespace props::sheet
