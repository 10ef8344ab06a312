/*
 * Parses the texts in YuxiankuangOk and stores the results in the m_ fields of the same struct.
 * The font values and the length are handled only once the name, position and gaps have passed.
 */
#include "props/text/yuxiankuangcheck.h"

namespace props::sheet {

std::optional<Failure> CheckYuxiankuang(YuxiankuangOk &o, const SeriesLimits &limits)
{
    using F = YuxiankuangField;
    const QString gap = QStringLiteral("请填写1-64之间的正整数！");
    Checks c;
    c.name(o.name, o.m_strName);
    c.unsignedIn(o.x, o.m_nX, 0, 65535, msgPosition(), int(F::X));
    c.unsignedIn(o.y, o.m_nY, 0, 65535, msgPosition(), int(F::Y));
    // Both gaps are checked in every mode, even in mode 0, where the page disables their edits.
    c.unsignedIn(o.pinyinGap, o.m_nPinyinGap, 1, 64, gap, int(F::PinyinGap));
    c.unsignedIn(o.candGap, o.m_nCandGap, 1, 64, gap, int(F::CandGap));
    if (!c.ok())
        return c.failure();
    o.m_nNonAsciiLib = fontLibNumber(o.nonAsciiLib);
    o.m_nAsciiLib = fontLibNumber(o.asciiLib);
    o.m_nFontHeight = atoiText(o.fontHeight);
    // With a limit of 128, a length of 12 passes in mode 0 but fails in the other mode.
    if (o.mode == 0)
        c.unsignedIn(o.length, o.m_nLength, 1, limits.stringRegLength, msgTextLength(limits.stringRegLength),
                     int(F::Length));
    else
        c.unsignedIn(o.length, o.m_nLength, 3, 9, QStringLiteral("请填写在3-9范围的正整数！"), int(F::Length));
    return c.failure();
}

} // namespace props::sheet
