/*
 * Converts a macro program between its file form, its in-memory parts and the text shown in the
 * editor. The file holds a 16-bit block count, that many configuration blocks, the source length
 * as two 32-bit halves, the GBK source, and the image as whatever remains. bytes() and parse()
 * must mirror each other field by field. The editor conversions work on the source part alone, and
 * bytes that are not GBK pass through them in a reversible form.
 */
#include "macro/macroprogramfile.h"

#include "platform/binio.h"
#include "platform/gbk.h"

#include <QFileInfo>

#include <algorithm>

namespace macro
{

using namespace platform::binio;

// An area shorter than DownloadSize, such as the empty one for 0 blocks, is returned all zero,
// without defaults.
QByteArray DefaultConfigArea(uint16_t blocks)
{
    QByteArray a(qsizetype(blocks) * kConfigBlockSize, '\0');
    if (a.size() < area::DownloadSize)
        return a;
    putU16(a, area::Model, 0);
    putU16(a, area::ProgramSpace, 20);
    putU8(a, area::Station, 1);
    putU8(a, area::Timers, 7);
    putU8(a, area::Com1Baud, 6);
    putU8(a, area::Com1Station, 0);
    putU16(a, area::Com1Time, 20);
    putU8(a, area::Com2Baud, 6);
    putU8(a, area::Com2Station, 1);
    putU16(a, area::Com2Time, 20);
    const uint8_t user[4] = {0x12, 0x34, 0x56, 0x78};
    for (int i = 0; i < 4; ++i)
        putU8(a, area::UserBytes + i, user[i]);
    for (int i = area::InputCodes; i < area::InputValues; ++i)
        putU8(a, i, 1);
    return a;
}

QByteArray NewProgramText()
{
    return platform::gbk::fromUnicode(QStringLiteral(";MQ_程序\r\n\r\n\r\n;主程序\r\n\r\n\r\nEND\r\n"));
}

uint16_t MacroProgram::model() const
{
    // An area too short to contain the field counts as model 0.
    return u16At(area, area::Model).value_or(0);
}

QByteArray MacroProgram::bytes() const
{
    QByteArray out;
    out.reserve(2 + area.size() + 8 + source.size() + image.size());
    appendU16(out, blocks);
    out += area;
    // Low half first: a source of 300 bytes is written as 300, then 0.
    appendU32(out, uint32_t(uint64_t(source.size())));
    appendU32(out, uint32_t(uint64_t(source.size()) >> 32));
    out += source;
    out += image;
    return out;
}

// blocks and area have to agree, because parse() derives the size of the area from the count
// alone.
MacroProgram MacroProgram::created()
{
    MacroProgram p;
    p.blocks = 1;
    p.area = DefaultConfigArea(1);
    return p;
}

std::optional<MacroProgram> MacroProgram::parse(const QByteArray &bytes)
{
    Reader r(bytes);
    MacroProgram p;
    p.blocks = r.u16();
    p.area = r.bytes(qsizetype(p.blocks) * kConfigBlockSize);
    const uint64_t low = r.u32();
    const uint64_t high = r.u32();
    if (!r.ok())
        return std::nullopt;
    const uint64_t s = low | (high << 32);
    // Compared while still unsigned: a huge length cast to qsizetype first could turn negative and
    // pass.
    if (s > uint64_t(r.remaining()))
        return std::nullopt;
    p.source = r.bytes(qsizetype(s));
    p.image = r.bytes(r.remaining());
    if (!r.ok())
        return std::nullopt;
    return p;
}

// out is assigned only on success, so a caller's program is unchanged after a failure.
FileResult readProgram(const QString &path, MacroProgram &out)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return FileResult::Missing;
    const auto data = readFile(path, kMaxProgramFileSize);
    if (!data)
        return FileResult::Damaged;
    auto p = MacroProgram::parse(*data);
    if (!p)
        return FileResult::Damaged;
    out = std::move(*p);
    return FileResult::Ok;
}

FileResult writeProgram(const QString &path, const MacroProgram &program)
{
    return replaceFile(path, program.bytes()) ? FileResult::Ok : FileResult::WriteFailed;
}

QString cannotOpenMessage(const QString &path)
{
    return QStringLiteral("无法打开") + path;
}

// The test is case-sensitive: "a.HZL" becomes "a.HZL.hzl".
QString withHzlExtension(const QString &path)
{
    return path.endsWith(QStringLiteral(".hzl"), Qt::CaseSensitive) ? path : path + QStringLiteral(".hzl");
}

QString listingPath(const QString &programPath)
{
    // "p.hzl" gives "p.h"; a path with another ending just gets ".h" appended.
    if (programPath.endsWith(QStringLiteral(".hzl"), Qt::CaseSensitive))
        return programPath.left(programPath.size() - 4) + QStringLiteral(".h");
    return programPath + QStringLiteral(".h");
}

namespace
{
// A byte that is no GBK character is shown as the private-use character kRawByte + byte and
// written back as that byte, so a program text from elsewhere survives Open and Save unchanged.
constexpr char16_t kRawByte = 0xF700;

bool isRawByteChar(QChar c)
{
    return c.unicode() >= kRawByte + 0x80 && c.unicode() <= kRawByte + 0xFF;
}

// The editor's lines end in '\n'. CR LF, a lone CR and a lone LF each end a line, for the
// editor as for the assembler.
QString editorLines(QString t)
{
    // CR LF has to go first, or each pair would become two line breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}
} // namespace

QByteArray sourceFromEditor(const QString &text)
{
    // Line ends are unified before they are expanded, so text that already has CR LF does not end
    // up with a doubled CR.
    QString t = editorLines(text);
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QByteArray out;
    out.reserve(t.size() * 2);
    qsizetype start = 0;
    // Runs one step past the end so that the last stretch of ordinary text is flushed too. A
    // raw-byte character ends a stretch and is written as its byte: U+F781 becomes 0x81.
    for (qsizetype i = 0; i <= t.size(); ++i) {
        if (i < t.size() && !isRawByteChar(t[i]))
            continue;
        out += platform::gbk::fromUnicode(t.mid(start, i - start));
        if (i < t.size())
            out += char(t[i].unicode() - kRawByte);
        start = i + 1;
    }
    return out;
}

QString editorFromSource(const QByteArray &source)
{
    // The usual case: the whole text is GBK and comes back as it is.
    QString t = platform::gbk::toUnicode(source);
    // Text that itself contains characters from the raw-byte range must not take this path, since
    // saving would turn them into single bytes.
    if (!t.contains(QChar::ReplacementCharacter) &&
        std::none_of(t.cbegin(), t.cend(), isRawByteChar) && platform::gbk::fromUnicode(t) == source) {
        return editorLines(t);
    }
    t.clear();
    t.reserve(source.size());
    qsizetype pos = 0;
    while (pos < source.size()) {
        const uint8_t lead = uint8_t(source[pos]);
        if (lead < 0x80) {
            t += QChar(lead);
            ++pos;
            continue;
        }
        // A character is taken when its bytes decode and encode back to themselves.
        bool taken = false;
        // Tries two bytes before one, so a double-byte character is not split. Requiring exactly
        // one resulting character rejects pairs that decode as two separate ones.
        for (int n = 2; n >= 1 && !taken; --n) {
            if (pos + n > source.size())
                continue;
            const QByteArray unit = source.mid(pos, n);
            const QString c = platform::gbk::toUnicode(unit);
            if (c.size() == 1 && c[0] != QChar::ReplacementCharacter && !isRawByteChar(c[0]) &&
                platform::gbk::fromUnicode(c) == unit) {
                t += c;
                pos += n;
                taken = true;
            }
        }
        if (!taken) {
            // Only one byte is given up, and decoding resumes at the next, so a stray byte does
            // not swallow a valid character behind it.
            t += QChar(char16_t(kRawByte + lead));
            ++pos;
        }
    }
    return editorLines(t);
}

} // namespace macro
