#include "macro/macroassembler.h"

#include "platform/binio.h"
#include "platform/gbk.h"

#include <QHash>

#include <algorithm>

namespace macro
{

namespace
{

// Only the first 255 positions of a line are searched for a comment and a label.
constexpr int kScanLimit = 255;

QByteArray chopBlanks(QByteArray text)
{
    while (!text.isEmpty() && text.back() == ' ')
        text.chop(1);
    return text;
}

QByteArray skipBlanks(const QByteArray &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    return text.mid(i);
}

void appendHex(QByteArray &out, const uint8_t (&b)[4], bool comma)
{
    out += QString::asprintf("0x%02x,0x%02x,0x%02x,0x%02x", b[0], b[1], b[2], b[3]).toLatin1();
    out += comma ? ",  " : "  ";
}

} // namespace

// Lines end at CR LF, at a lone CR and at a lone LF, as the editor shows them, so that a text
// saved from the editor (always CR LF) assembles to the same program as the text it was opened
// from. Leading blanks of a line are dropped.
template <typename Sink>
static void forEachLine(const QByteArray &source, Sink &&sink)
{
    QByteArray line;
    int number = 0;
    const qsizetype n = source.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = source[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < n && source[i + 1] == '\n')
                ++i;
            sink(line, number++);
            line.clear();
            continue;
        }
        if (!(c == ' ' && line.isEmpty()))
            line.append(c);
        if (i + 1 == n)
            sink(line, number++);
    }
}

QList<QByteArray> MacroAssembler::SplitLines(const QByteArray &source)
{
    QList<QByteArray> lines;
    forEachLine(source, [&](const QByteArray &line, int) { lines.append(line); });
    return lines;
}

void MacroAssembler::handleLine(QByteArray line, int lineNumber)
{
    if (line.isEmpty())
        return;
    int c = kScanLimit;
    int p = kScanLimit;
    const int scan = int(qMin<qsizetype>(line.size(), kScanLimit));
    for (int i = 0; i < scan; ++i) {
        if (line[i] == ';') {
            c = i;
            break;
        }
        if (line[i] == ':')
            p = i;
    }
    if (c < kScanLimit)
        line.truncate(c);
    const QByteArray source = line;
    if (p < c) {
        const QByteArray label = chopBlanks(line.left(p));
        line = skipBlanks(line.mid(p + 1));
        // A colon with nothing before it names nothing.
        if (label.isEmpty())
            m_enc.codeError(lineNumber);
        else
            m_enc.EncodeLine(LabelLine, label, JumpNone, lineNumber, source);
    }
    line = chopBlanks(line);
    if (line.isEmpty())
        return;
    if (const auto m = matchMnemonic(line)) {
        const MnemonicInfo &info = mnemonicInfo(*m);
        m_enc.EncodeLine(*m, line.mid(qsizetype(qstrlen(info.compared))), info.jumpKind, lineNumber, source);
        return;
    }
    m_enc.reportError(QStringLiteral("1>error: %1行，指令不存在\r\n").arg(lineNumber));
}

void MacroAssembler::firstPass(const QByteArray &source)
{
    // Line by line, without a copy of the whole source cut into lines.
    forEachLine(source, [this](const QByteArray &line, int number) { handleLine(line, number); });
}

void MacroAssembler::resolveLabels()
{
    // Each label moves onto the instruction after it; of labels in a row the first one names
    // the instruction (every later label line takes the first one's text). An interrupt label
    // gives its entry the instruction's word position, once.
    QList<MacroLineRecord> &recs = m_enc.records;
    QList<MacroLineRecord> out;
    out.reserve(recs.size());
    QList<int> chainLines; // the label lines waiting for their instruction
    QByteArray chainLabel;
    for (MacroLineRecord &r : recs) {
        if (r.mnemonic == LabelLine) {
            if (chainLines.isEmpty())
                chainLabel = r.label;
            chainLines.append(r.line);
            continue;
        }
        const qsizetype index = out.size();
        for (int line : chainLines) {
            const auto irq = interruptIndex(chainLabel);
            if (!irq)
                continue;
            if (m_entries[size_t(*irq)] == kNoEntry) {
                m_entries[size_t(*irq)] = uint32_t(index + kHeaderWords);
                ++m_interrupts;
            } else {
                m_enc.reportError(QStringLiteral("1>error: %1行，不能有多个%2程序\r\n")
                                      .arg(line)
                                      .arg(platform::gbk::toUnicode(chainLabel)));
            }
        }
        if (!chainLines.isEmpty())
            r.label = chainLabel;
        chainLines.clear();
        out.append(std::move(r));
    }
    // Labels with no instruction after them name nothing.
    for (int line : chainLines)
        m_enc.codeError(line);
    recs = std::move(out);
}

void MacroAssembler::secondPass()
{
    QList<MacroLineRecord> &recs = m_enc.records;
    const qsizetype count = recs.size();
    m_words.reserve(count * 4);
    // Where each label stands, in ascending order.
    QHash<QByteArray, QList<qsizetype>> labels;
    for (qsizetype k = 0; k < count; ++k)
        if (!recs[k].label.isEmpty())
            labels[recs[k].label].append(k);
    for (qsizetype i = 0; i < count; ++i) {
        MacroLineRecord &r = recs[i];
        if (r.mnemonic == END)
            m_endPosition = uint32_t(i);
        if (r.mnemonic == RET) {
            ++m_rets;
            if (uint32_t(i) < m_endPosition)
                m_enc.reportError(QStringLiteral("1>error: %1行，子程序必须在主程序后面\r\n").arg(r.line));
        }
        if (r.jumpKind != JumpNone) {
            if (interruptIndex(r.target))
                m_enc.reportError(QStringLiteral("1>error: %1行，不能调用中断\r\n").arg(r.line));
            const qsizetype limit = r.mnemonic == CALL ? 65535 : 127;
            int32_t offset = 0;
            bool found = false;
            // The nearest record carrying the target within the limit, the backward one first at
            // equal distance; the backward search stops at record 1. An empty target names no
            // label (it would match any unlabelled neighbour).
            const auto it = r.target.isEmpty() ? labels.cend() : labels.constFind(r.target);
            if (it != labels.cend()) {
                const QList<qsizetype> &at = it.value();
                const auto self = std::lower_bound(at.begin(), at.end(), i);
                const auto next = std::upper_bound(self, at.end(), i);
                qsizetype back = -1;
                if (self != at.begin() && *(self - 1) >= 1)
                    back = i - *(self - 1);
                const qsizetype ahead = next != at.end() ? *next - i : -1;
                if (back > 0 && back <= limit && (ahead < 0 || back <= ahead)) {
                    offset = -int32_t(back);
                    found = true;
                } else if (ahead > 0 && ahead <= limit) {
                    offset = int32_t(ahead);
                    found = true;
                }
            }
            if (!found)
                m_enc.reportError(QStringLiteral("1>error: %1行，找不到跳转行\r\n").arg(r.line));
            const uint32_t o = uint32_t(offset);
            if (r.jumpKind == JumpConditional)
                r.operand[2] = uint8_t(o);
            else
                r.operand = {uint8_t(o), uint8_t(o >> 8), uint8_t(o >> 16)};
        }
        m_words.append(char(r.mnemonic));
        m_words.append(reinterpret_cast<const char *>(r.operand.data()), 3);
    }
}

MacroCompileResult MacroAssembler::Assemble(const QByteArray &source, const QDateTime &now)
{
    m_enc.clear();
    m_entries.fill(kNoEntry);
    m_interrupts = 0;
    m_endPosition = kNoEntry;
    m_rets = 0;
    m_words.clear();

    const QDate d = now.date();
    const QTime t = now.time();
    QString head = QStringLiteral("输出: \r\n1>正在编译...\r\n");
    head += QStringLiteral("1>时间 %1-%2-%3 %4:%5:%6\r\n")
                .arg(d.year())
                .arg(d.month())
                .arg(d.day())
                .arg(t.hour())
                .arg(t.minute())
                .arg(t.second());

    firstPass(source);
    resolveLabels();
    secondPass();

    MacroCompileResult res;
    res.header[0] = kHeaderWords;
    for (int k = 0; k < kInterruptCount; ++k)
        res.header[size_t(1 + k)] = m_entries[size_t(k)];
    for (int k = 1 + kInterruptCount; k < kHeaderWords; ++k)
        res.header[size_t(k)] = 0xFFFFFFFF;
    res.image.reserve(kHeaderSize + m_words.size());
    for (uint32_t w : res.header)
        platform::binio::appendU32(res.image, w);
    res.image += m_words;

    const qsizetype count = m_enc.records.size();
    if (qint64(m_programSpaceK) * 1024 <= kHeaderSize + 4 * qint64(count))
        m_enc.reportError(
            QStringLiteral("1>error: 程序空间为 %1K，编译信息超出空间范围！\r\n").arg(m_programSpaceK));
    if (m_endPosition == kNoEntry)
        m_enc.reportError(QStringLiteral("1>error: 程序缺少END结束符\r\n"));
    if (m_interrupts != m_rets)
        m_enc.reportError(QStringLiteral("1>error: 程序缺少中断RET\r\n"));

    res.errors = m_enc.errors;
    res.successes = res.errors == 0 ? 1 : 0;
    res.warnings = 0;
    res.output = head + m_enc.output +
                 QStringLiteral("1>编译完毕! 成功%1个，错误%2个，警告%3个\r\n")
                     .arg(res.successes)
                     .arg(res.errors)
                     .arg(res.warnings);
    res.records = m_enc.records;
    res.listing = Listing(res.header, res.records);
    return res;
}

QByteArray MacroAssembler::Listing(const std::array<uint32_t, kHeaderWords> &header,
                                   const QList<MacroLineRecord> &records)
{
    QByteArray out;
    for (uint32_t w : header) {
        const uint8_t b[4] = {uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24)};
        appendHex(out, b, true);
        out += "\r\n";
    }
    for (qsizetype i = 0; i < records.size(); ++i) {
        const MacroLineRecord &r = records[i];
        const uint8_t b[4] = {uint8_t(r.mnemonic), r.operand[0], r.operand[1], r.operand[2]};
        appendHex(out, b, i + 1 < records.size());
        out += "//" + r.source + "\r\n";
    }
    return out;
}

} // namespace macro
