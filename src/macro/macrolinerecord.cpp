/*
 * Turns the operand text of one source line into a record with three operand bytes and, for labels
 * and jumps, the name to be resolved later. EncodeLine splits the text at commas and hands each
 * piece to ParseNumber or ParseOperandName, depending on its first character. Both report bad text
 * through codeError and return 0, so a faulty line still yields a record and later lines are still
 * checked. Records, error count and output accumulate across calls until clear() is called, which
 * has to happen before another source is encoded.
 */
#include "macro/macrolinerecord.h"

#include "macro/macroinstructions.h"

#include <limits>

namespace macro
{

namespace
{

// Removes blanks only; a tab stays and makes the operand a code error. Text made up of blanks
// gives an empty result, which EncodeLine relies on to detect a missing operand.
QByteArray stripBlanks(QByteArray text)
{
    qsizetype begin = 0;
    while (begin < text.size() && text[begin] == ' ')
        ++begin;
    qsizetype end = text.size();
    while (end > begin && text[end - 1] == ' ')
        --end;
    return text.mid(begin, end - begin);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

// The value 16 lies outside the digit range, so callers test for d >= 16 instead of needing a
// separate error flag.
int MacroLineEncoder::HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 16;
}

void MacroLineEncoder::reportError(const QString &text)
{
    // Every error counts; only the first ones are listed, so a source of nothing but errors
    // cannot blow the output up to many times its own size.
    ++errors;
    // With the limit at 1000, error 1001 adds the closing notice once and later ones only raise
    // the count.
    if (errors <= kMaxListedErrors)
        output += text;
    else if (errors == kMaxListedErrors + 1)
        output += QStringLiteral("1>error: 错误过多，其余错误不再列出\r\n");
}

void MacroLineEncoder::codeError(int line)
{
    reportError(QStringLiteral("1>error: %1行，代码错误\r\n").arg(line));
}

void MacroLineEncoder::clear()
{
    records.clear();
    errors = 0;
    output.clear();
}

// Hexadecimal is recognised by a lower-case "0x" in front or a capital H at the end: "0x10" and
// "10H" both give 16. From EncodeLine the text must also begin with a digit, so FFH has to be
// written 0FFH; otherwise it is looked up as a name and rejected.
int32_t MacroLineEncoder::ParseNumber(const QByteArray &text, int line)
{
    const bool hex = text.startsWith("0x") || text.endsWith('H');
    if (!hex) {
        for (char c : text) {
            if (!isDigit(c) && c != '-' && c != '+') {
                codeError(line);
                return 0;
            }
        }
        // An optional sign, then digits up to the first other character; saturated.
        qsizetype i = 0;
        bool negative = false;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            negative = text[i++] == '-';
        int64_t value = 0;
        for (; i < text.size() && isDigit(text[i]); ++i) {
            value = value * 10 + (text[i] - '0');
            // Clamps to 2147483648, one above the int32 maximum, so that "-2147483648" survives
            // the negation below. A positive value is brought down to 2147483647 afterwards.
            if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1)
                value = int64_t(std::numeric_limits<int32_t>::max()) + 1;
        }
        if (negative)
            value = -value;
        if (value > std::numeric_limits<int32_t>::max())
            value = std::numeric_limits<int32_t>::max();
        return int32_t(value);
    }
    const QByteArray digits = text.startsWith("0x") ? text.mid(2) : text.left(text.size() - 1);
    uint64_t value = 0;
    for (char c : digits) {
        const int d = HexDigitValue(c);
        if (d >= 16) {
            codeError(line);
            return 0;
        }
        value = value * 16 + uint64_t(d);
        // Clamping at each digit keeps the 64-bit accumulator from overflowing, however long the
        // text is.
        if (value > std::numeric_limits<uint32_t>::max())
            value = std::numeric_limits<uint32_t>::max();
    }
    // Keeps the bit pattern, so 0xFFFFFFFF becomes -1.
    return int32_t(uint32_t(value));
}

// The order of the tests matters. RI1 to RI4 are ports and must get past the register test for R,
// while R10 gives 10 and DR4 gives 4.
int32_t MacroLineEncoder::ParseOperandName(const QByteArray &text, int line)
{
    if (text.startsWith('R') && !text.startsWith("RI"))
        return ParseNumber(text.mid(1), line);
    if (text.startsWith("DR"))
        return ParseNumber(text.mid(2), line);
    if (text.startsWith('X') || text.startsWith('Y'))
        return ParseNumber(text.mid(1), line);
    if (const auto code = portCode(text))
        return *code;
    codeError(line);
    return 0;
}

void MacroLineEncoder::EncodeLine(int mnemonic, const QByteArray &operands, int jumpKind, int line,
                                  const QByteArray &source)
{
    int32_t op[3] = {0, 0, 0};
    QByteArray text[3];
    QByteArray rest = operands;
    for (int k = 0; k < 3; ++k) {
        // An empty remainder reads no operand: the missing ones stay 0.
        if (rest.isEmpty())
            break;
        const qsizetype comma = rest.indexOf(',');
        text[k] = stripBlanks(comma < 0 ? rest : rest.left(comma));
        rest = comma < 0 ? QByteArray() : rest.mid(comma + 1);
        // Names are left unconverted: the label itself, the first operand of a direct jump and the
        // third of a conditional one. Their bytes stay 0 and the text goes into label or target
        // below.
        const bool convert = k == 0   ? (mnemonic != LabelLine && jumpKind != JumpDirect)
                             : k == 1 ? true
                                      : jumpKind == JumpNone;
        if (!convert)
            continue;
        if (text[k].isEmpty()) {
            // Nothing between two commas (or blanks only) is not an operand.
            codeError(line);
            continue;
        }
        const char first = text[k][0];
        op[k] = (isDigit(first) || first == '-' || first == '+') ? ParseNumber(text[k], line)
                                                                 : ParseOperandName(text[k], line);
    }
    // Wide values run into the following bytes; overlapping bits combine.
    const uint32_t packed = uint32_t(op[0]) | (uint32_t(op[1]) << 8) | (uint32_t(op[2]) << 16);

    MacroLineRecord r;
    r.mnemonic = mnemonic;
    r.operand = {uint8_t(packed), uint8_t(packed >> 8), uint8_t(packed >> 16)};
    r.jumpKind = jumpKind;
    r.line = line;
    r.source = source;
    if (mnemonic == LabelLine)
        r.label = text[0];
    else if (jumpKind == JumpConditional)
        r.target = text[2];
    else if (jumpKind == JumpDirect)
        r.target = text[0];
    records.append(r);
}

} // namespace macro
