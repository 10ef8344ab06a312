/*
 * Validates the text edit dialog's input in one pass over a WenbenBianjiOk, reading its texts and
 * writing the numbers into the same struct. Simple ranges come first, then the rule that joins two
 * fields, and last the font values, which have no range check.
 */
#include "props/text/wenbenbianjicheck.h"

#include "props/text/asciishuruxianshicheck.h"

namespace props::sheet {

std::optional<Failure> CheckWenbenBianji(WenbenBianjiOk &o, const SeriesLimits &limits)
{
    using F = WenbenBianjiField;
    const QString count255 = QStringLiteral("请填写1-255之间的正整数！");
    Checks c;
    c.name(o.name, o.m_strName);
    c.unsignedIn(o.x, o.m_nX, 0, 65535, msgPosition(), int(F::X));
    c.unsignedIn(o.y, o.m_nY, 0, 65535, msgPosition(), int(F::Y));
    c.unsignedIn(o.stringRegsUsed, o.m_nStringRegsUsed, 1, limits.stringRegCount,
                 QStringLiteral("请填写1-%1之间的正整数！").arg(limits.stringRegCount), int(F::StringRegsUsed));
    c.unsignedIn(o.lineLength, o.m_nLineLength, 1, 255, count255, int(F::LineLength));
    c.unsignedIn(o.linesPerPage, o.m_nLinesPerPage, 1, 255, count255, int(F::LinesPerPage));
    c.unsignedIn(o.lineSpacing, o.m_nLineSpacing, 0, 255, QStringLiteral("请填写0-255之间的正整数！"),
                 int(F::LineSpacing));
    c.unsignedIn(o.keyboardPage, o.m_nKeyboardPage, 0, 1023, msgPage(), int(F::KeyboardPage));
    c.hexAtMost(o.rowRegister, o.m_nRowRegister, highestOf(limits.varRegBytes / 2),
                QStringLiteral("显示起始行数寄存器地址超出范围！"), int(F::RowRegister));
    // The text's string registers must all exist: the message names the starts that leave room
    // for all of them (the count is at most the number of string registers here).
    if (c.ok()) {
        // Parsed only once the register count is known to be valid, as the sum below depends on
        // it.
        o.m_nStringRegister = strtoulHex(o.stringRegister);
        // The sum is taken in 64 bits, since in 32 bits 0xFFFFFFFF + 2 would wrap to 1 and pass.
        // With 128 registers and 2 used, start 126 passes and 127 fails.
        c.require((unsigned long long)o.m_nStringRegister + o.m_nStringRegsUsed <= limits.stringRegCount,
                  startRangeMessage(limits.stringRegCount - o.m_nStringRegsUsed), int(F::StringRegister));
    }
    if (!c.ok())
        return c.failure();
    // Reached only on success, so after a failure the libraries and the font height keep the
    // values they came with.
    o.m_nNonAsciiLib = fontLibNumber(o.nonAsciiLib);
    o.m_nAsciiLib = fontLibNumber(o.asciiLib);
    o.m_nFontHeight = atoiText(o.fontHeight);
    return std::nullopt;
}

} // namespace props::sheet
