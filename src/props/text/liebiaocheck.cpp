/*
 * Turns the table dialog's texts into numbers and checks them in a fixed order, since later limits
 * depend on earlier results. The row and column totals bound the shown counts and give the cell
 * count, which in turn bounds the first string register. Font and keyboard values are converted
 * only once everything before them has passed. The result is empty on success, otherwise the
 * failure to show.
 */
#include "props/text/liebiaocheck.h"

#include "props/text/asciishuruxianshicheck.h"

namespace props::sheet {

std::optional<Failure> CheckLiebiao(LiebiaoOk &o, const SeriesLimits &limits)
{
    using F = LiebiaoField;
    const QString count255 = QStringLiteral("请填写1-255之间的正整数！");
    Checks c;
    c.name(o.name, o.m_strName);
    c.unsignedIn(o.x, o.m_nX, 0, 65535, msgPosition(), int(F::X));
    c.unsignedIn(o.y, o.m_nY, 0, 65535, msgPosition(), int(F::Y));
    c.unsignedIn(o.width, o.m_nWidth, 1, 65535, msgSize(), int(F::Width));
    c.unsignedIn(o.height, o.m_nHeight, 1, 65535, msgSize(), int(F::Height));
    c.unsignedIn(o.rows, o.m_nRows, 1, 255, count255, int(F::Rows));
    c.unsignedIn(o.columns, o.m_nColumns, 1, 255, count255, int(F::Columns));
    const unsigned cells = o.m_nRows * o.m_nColumns; // both at most 255 here
    // Each total may pass alone while the product is too large: 64 x 32 = 2048 is accepted, 64 x
    // 33 = 2112 is refused.
    c.require(cells <= kMaxTableCells, QStringLiteral("请将表格总格数控制为2048之内的正整数！"), int(F::Rows));
    // The upper bound is the total parsed above, so this check must stay after the one for rows;
    // the same holds for columns.
    c.unsignedIn(o.shownRows, o.m_nShownRows, 1, o.m_nRows, QStringLiteral("请填写1-行数之间的正整数！"),
                 int(F::ShownRows));
    c.unsignedIn(o.shownColumns, o.m_nShownColumns, 1, o.m_nColumns, QStringLiteral("请填写1-列数之间的正整数！"),
                 int(F::ShownColumns));
    // The start registers are byte variable registers of the project's series.
    const unsigned highestByte = highestOf(limits.varRegBytes);
    c.hexAtMost(o.rowRegister, o.m_nRowRegister, highestByte, QStringLiteral("显示起始行数寄存器地址超出范围！"),
                int(F::RowRegister));
    c.hexAtMost(o.columnRegister, o.m_nColumnRegister, highestByte,
                QStringLiteral("显示起始列数寄存器地址超出范围！"), int(F::ColumnRegister));
    // Every cell has its string register: the cells must end within the string registers, so
    // the message names the starts that leave room for all cells.
    if (c.ok()) {
        o.m_nStringRegister = strtoulHex(o.stringRegister);
        // The first message covers a table that cannot fit at any start. It also keeps the
        // subtraction in the other branch from wrapping below zero.
        const QString stringRange =
            cells > limits.stringRegCount
                ? QStringLiteral("表格共%1格，需要%1个字符串寄存器，超出字符串寄存器总数%2！")
                      .arg(cells)
                      .arg(limits.stringRegCount)
                : startRangeMessage(limits.stringRegCount - cells);
        // The sum is formed in 64 bits so that a huge start cannot wrap round to a small number.
        // With 1024 registers and 6 cells, start 1018 passes (1018 + 6 = 1024) and 1019 fails.
        c.require((unsigned long long)o.m_nStringRegister + cells <= limits.stringRegCount, stringRange,
                  int(F::StringRegister));
    }
    if (!c.ok())
        return c.failure();
    o.m_nNonAsciiLib = fontLibNumber(o.nonAsciiLib);
    o.m_nAsciiLib = fontLibNumber(o.asciiLib);
    o.m_nFontHeight = atoiText(o.fontHeight);
    // With no selection (-1) the charset already in the structure stays.
    if (o.charsetIndex >= 0)
        o.m_nNonAsciiCharset = o.charsetIndex;
    o.m_nKeyboardPage = atoiUnsigned(o.keyboardPage);
    // The page number is converted in either case, but its limit of 1023 applies only while input
    // is enabled.
    if (o.inputEnabled)
        c.require(o.m_nKeyboardPage <= 1023, msgPage(), int(F::KeyboardPage));
    return c.failure();
}

} // namespace props::sheet
