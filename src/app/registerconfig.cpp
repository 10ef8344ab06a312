/*
 * Builds and maintains the register configuration files, each a run of blocks made of a 6-byte
 * header (page, record count, record size) and that many fixed-size records. UpdatePageRegisters
 * loads the files, takes the page's old block out, lets Collector turn each kept control into new
 * records, and appends a fresh block. Initial values and texts come over from the old records
 * through the lookups of OldRecords. FileAccess does the loading and storing, going to disk
 * directly or into the DeferredWrites object that g_deferred points to. While one is active,
 * content stays in memory until Commit writes it or TakeChanges hands it over.
 */
#include "app/registerconfig.h"

#include "app/drawtypegraph.h"
#include "app/layoutgauges.h"
#include "platform/binio.h"
#include "platform/gbk.h"
#include "platform/ui.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace registerconfig {

namespace binio = platform::binio;
namespace gbk = platform::gbk;

QString VariableFileName() { return QStringLiteral("变量寄存器配置.hex"); }
QString StringFileName() { return QStringLiteral("字符串寄存器配置.hex"); }
QString WaveformFileName() { return QStringLiteral("波形寄存器配置.hex"); }
QString VariableFilePath(const QString &configDir) { return configDir + QLatin1Char('/') + VariableFileName(); }
QString StringFilePath(const QString &configDir) { return configDir + QLatin1Char('/') + StringFileName(); }
QString WaveformFilePath(const QString &configDir) { return configDir + QLatin1Char('/') + WaveformFileName(); }

// Walks the blocks front to back and returns false when the file ends inside a header or inside a
// block's records. validLength receives the end of the last complete block reached. When visit
// stops the walk, the result is true although the bytes behind that block were not examined.
bool ForEachBlock(const QByteArray &file, const std::function<bool(const Block &)> &visit, qsizetype *validLength)
{
    qsizetype pos = 0;
    bool whole = true;
    while (pos < file.size()) {
        // The three header reads below dereference their results unchecked, so a full header must
        // be present first.
        if (file.size() - pos < kBlockHeaderSize) {
            whole = false;
            break;
        }
        Block b;
        b.page = *binio::u16At(file, pos);
        b.count = *binio::u16At(file, pos + 2);
        b.size = *binio::u16At(file, pos + 4);
        b.offset = pos;
        // Widened before multiplying: two 16-bit values of 65535 give 4294836225, more than a
        // 32-bit int holds.
        const qsizetype length = qsizetype(b.count) * b.size;
        if (file.size() - pos - kBlockHeaderSize < length) {
            whole = false;
            break;
        }
        // Advanced before visit runs, so a block that stops the walk still counts in validLength.
        // A block with count or size 0 still moves pos by its header, which keeps the loop finite.
        pos += kBlockHeaderSize + length;
        if (!visit(b))
            break;
    }
    if (validLength)
        *validLength = pos;
    return whole;
}

// Appends a copy of each complete block, including those in front of a damaged tail, so a false
// result can still leave entries in the list. With a null list it only checks the structure.
bool ParseBlocks(const QByteArray &file, QList<Block> *blocks, qsizetype *validLength)
{
    return ForEachBlock(
        file,
        [&](const Block &header) {
            if (blocks) {
                Block b = header;
                b.records = file.mid(b.offset + kBlockHeaderSize, qsizetype(b.count) * b.size);
                blocks->append(b);
            }
            return true;
        },
        validLength);
}

// Missing and Damaged are kept apart. A file that exists but gives no data counts as Damaged, and
// so does one with an incomplete tail, whose complete blocks have then already been appended.
ReadStatus ReadBlocks(const QString &path, QList<Block> *blocks)
{
    if (!QFile::exists(path))
        return ReadStatus::Missing;
    const auto data = binio::readFile(path, kMaxFileSize);
    if (!data)
        return ReadStatus::Damaged;
    return ParseBlocks(*data, blocks) ? ReadStatus::Ok : ReadStatus::Damaged;
}

// The field order must match the reads in ForEachBlock at offsets 0, 2 and 4.
QByteArray BlockHeader(uint16_t page, uint16_t count, uint16_t size)
{
    QByteArray h;
    binio::appendU16(h, page);
    binio::appendU16(h, count);
    binio::appendU16(h, size);
    return h;
}

namespace {

// Copies bytes into a record at an offset, never past the record's end.
void putBytes(QByteArray &record, qsizetype offset, const QByteArray &bytes, qsizetype maxBytes)
{
    // The inner max turns an offset beyond the end into 0 bytes instead of a negative count. For a
    // 10-byte record, 4 bytes at offset 8 are cut to 2, and at offset 12 nothing is written.
    const qsizetype n = std::min({bytes.size(), maxBytes, std::max<qsizetype>(record.size() - offset, 0)});
    if (n > 0)
        std::memcpy(record.data() + offset, bytes.constData(), size_t(n));
}

// A value that straddles the record's end keeps only its leading bytes.
void putU32Bounded(QByteArray &record, qsizetype offset, uint32_t value)
{
    QByteArray v;
    binio::appendU32(v, value);
    putBytes(record, offset, v, 4);
}

// mid() shortens the field when the record ends inside it, so the length passed on is the field's
// real size, not the requested one.
QByteArray zeroPaddedAt(const QByteArray &record, qsizetype offset, int size)
{
    if (offset >= record.size())
        return {};
    const QByteArray field = record.mid(offset, size);
    return gbk::readZeroPadded(field.constData(), int(field.size()));
}

// Fills up with zeros so that Parse can read fixed offsets without checks. A size below the
// record's length would cut it, which is why both callers pass the larger of the two.
QByteArray paddedRecord(const QByteArray &r, qsizetype size)
{
    QByteArray out = r;
    out.resize(size, '\0');
    return out;
}

} // namespace

// Layout: type at 0, address at 1..4, kind at 5, initial value at 6..9, then the name field, the
// comment length at 30 and the comment from 31. The block's record size decides how much is kept:
// a smaller one drops the trailing fields, a larger one ends in zeros, and a negative one gives an
// empty record.
QByteArray VariableRecord::Pack(int size) const
{
    QByteArray r(std::max(size, 0), '\0');
    putBytes(r, 0, QByteArray(1, char(type)), 1);
    putU32Bounded(r, 1, address);
    putBytes(r, 5, QByteArray(1, char(kind)), 1);
    putU32Bounded(r, 6, initial);
    putBytes(r, kVarNameOffset, name, kVarNameSize);
    // Cut before its size is stored, so the length byte never counts more than the comment field
    // holds. The cut is by bytes, so callers that care about whole characters shorten the comment
    // through gbk first, as AppendVariableRecord does.
    const QByteArray c = comment.left(kVarCommentSize);
    putBytes(r, 30, QByteArray(1, char(c.size())), 1);
    putBytes(r, 31, c, kVarCommentSize);
    return r;
}

// Accepts a record of another size: fields beyond its end read as zero, and bytes behind the known
// layout are ignored.
VariableRecord VariableRecord::Parse(const QByteArray &record)
{
    const QByteArray r = paddedRecord(record, std::max<qsizetype>(record.size(), kVarRecordSize));
    VariableRecord v;
    v.type = uint8_t(r[0]);
    v.address = *binio::u32At(r, 1);
    v.kind = uint8_t(r[5]);
    v.initial = *binio::u32At(r, 6);
    v.name = zeroPaddedAt(r, kVarNameOffset, kVarNameSize);
    // The stored length byte can be as high as 255, so it is limited to the field before it is
    // used.
    const int commentLength = std::min<int>(uint8_t(r[30]), kVarCommentSize);
    v.comment = r.mid(31, commentLength);
    return v;
}

// textLength is stored as given and is not derived from text: it describes the register's length,
// while text is the content placed in the field. The size rules are those of VariableRecord::Pack.
QByteArray StringRecord::Pack(int size) const
{
    QByteArray r(std::max(size, 0), '\0');
    putBytes(r, 0, QByteArray(1, char(type)), 1);
    putU32Bounded(r, 1, number);
    putBytes(r, 5, QByteArray(1, char(kind)), 1);
    putBytes(r, 6, QByteArray(1, char(textLength)), 1);
    putBytes(r, kStringTextOffset, text, kStringTextSize);
    putBytes(r, kStringNameOffset, name, kStringNameSize);
    const QByteArray c = comment.left(kStringCommentSize);
    putBytes(r, 287, QByteArray(1, char(c.size())), 1);
    putBytes(r, 288, c, kStringCommentSize);
    return r;
}

// The text is read from its whole zero-padded field, and textLength does not limit it. Short
// records are filled with zeros first, as for variables.
StringRecord StringRecord::Parse(const QByteArray &record)
{
    const QByteArray r = paddedRecord(record, std::max<qsizetype>(record.size(), kStringRecordSize));
    StringRecord s;
    s.type = uint8_t(r[0]);
    s.number = *binio::u32At(r, 1);
    s.kind = uint8_t(r[5]);
    s.textLength = uint8_t(r[6]);
    s.text = zeroPaddedAt(r, kStringTextOffset, kStringTextSize);
    s.name = zeroPaddedAt(r, kStringNameOffset, kStringNameSize);
    const int commentLength = std::min<int>(uint8_t(r[287]), kStringCommentSize);
    s.comment = r.mid(288, commentLength);
    return s;
}

QByteArray StandardWaveformBlock()
{
    // The count announced here must equal the records appended below: 1 channel switch plus 8
    // channels of 3 words, 25 in all. Otherwise ForEachBlock would misjudge where the block ends.
    QByteArray file = BlockHeader(kNoPage, kWaveformRecords, kVarRecordSize);
    VariableRecord channelSwitch;
    channelSwitch.type = ByteRegister;
    channelSwitch.address = kChannelSwitchAddress;
    channelSwitch.kind = KindWaveform;
    // The switch has to be the first record. Its initial value then starts at byte 6 + 6 = 12 of
    // the file, and UpdatePageRegisters reaches the switch by a fixed offset, without searching.
    file += channelSwitch.Pack();
    for (int c = 0; c < 8; ++c) {
        for (int p = 0; p < 3; ++p) {
            VariableRecord r;
            r.type = WordRegister;
            // Each channel owns three consecutive words: channel 2, word 1 is 3 * 2 + 1 = 7 past
            // the first address, and the last one, channel 7, word 2, is 23 past it.
            r.address = kFirstChannelWordAddress + 3 * c + p;
            r.kind = KindWaveform;
            r.initial = (p == 2) ? 1 : 0; // vertical scaling 1, displacements 0
            file += r.Pack();
        }
    }
    return file;
}

// Removes the first block of the page from the buffer and returns its records; nothing reaches the
// disk until the caller stores the buffer. When the page has no block, found stays false.
TakenBlock TakePageBlock(QByteArray &file, int page)
{
    TakenBlock taken;
    qsizetype valid = 0;
    taken.damaged = !ForEachBlock(file, [](const Block &) { return true; }, &valid);
    // Drops the incomplete tail, so that a block appended later starts on a block boundary and can
    // be found again.
    if (taken.damaged)
        file.truncate(valid);
    ForEachBlock(file, [&](const Block &b) {
        if (b.page != page)
            return true;
        const qsizetype length = qsizetype(b.count) * b.size;
        taken.found = true;
        taken.count = b.count;
        taken.size = b.size;
        taken.records = file.mid(b.offset + kBlockHeaderSize, length);
        // The records were copied out just before, so removing their bytes does not affect them.
        // Returning false right after is required, because the walk's position no longer fits the
        // shortened buffer.
        file.remove(b.offset, kBlockHeaderSize + length);
        return false;
    });
    return taken;
}

struct OldRecords::Index {
    std::unordered_map<uint64_t, qsizetype> first; // key -> offset of its first record
};

namespace {

// Runs over the whole old records and keeps the first offset of each key.
template <typename KeyOf>
std::shared_ptr<const OldRecords::Index> buildIndex(const OldRecords &old, KeyOf keyOf)
{
    // emplace leaves an existing key alone, so of several records with the same key the first one
    // wins, as in a search from the front.
    auto index = std::make_shared<OldRecords::Index>();
    index->first.reserve(size_t(std::max(old.count, 0)));
    for (int i = 0; i < old.count; ++i) {
        const qsizetype at = qsizetype(i) * old.size;
        // The declared count may exceed the bytes really held. Stopping here guarantees that each
        // indexed offset has a full record behind it, which the callers rely on when they read
        // from it.
        if (at + old.size > old.records.size())
            break;
        index->first.emplace(keyOf(at), at);
    }
    return index;
}

// Packs the three parts into separate bits: type in 0..7, address in 8..39, kind in 40..47, so
// different triples cannot collide. Type 1, address 0x10, kind 2 gives 0x20000001001.
uint64_t variableKey(uint8_t type, uint32_t address, uint8_t kind)
{
    return uint64_t(type) | uint64_t(address) << 8 | uint64_t(kind) << 40;
}

qsizetype lookUp(const OldRecords::Index &index, uint64_t key)
{
    const auto it = index.first.find(key);
    return it == index.first.end() ? -1 : it->second;
}

} // namespace

// Returns the byte offset of the matching record in records, or -1. The index is built on the
// first call and then reused, so records, count and size must not change afterwards.
qsizetype OldRecords::FindVariable(uint8_t type, uint32_t address, uint8_t kind) const
{
    // 10 bytes cover type, address, kind and the initial value. AppendVariableRecord reads that
    // value at offset 6 of a hit without another check.
    if (size < 10)
        return -1;
    if (!m_variables)
        m_variables = buildIndex(*this, [this](qsizetype at) {
            return variableKey(uint8_t(records[at]), *binio::u32At(records, at + 1), uint8_t(records[at + 5]));
        });
    return lookUp(*m_variables, variableKey(type, address, kind));
}

// Matches by register number alone, unlike FindVariable, so a text is found again even when a
// control of another kind now uses the register.
qsizetype OldRecords::FindString(uint32_t number) const
{
    if (size < kStringTextOffset)
        return -1;
    if (!m_strings)
        m_strings = buildIndex(*this, [this](qsizetype at) { return uint64_t(*binio::u32At(records, at + 1)); });
    return lookUp(*m_strings, number);
}

// Name and comment are always taken anew; only the initial value is carried over, and only from an
// old record with the same type, address and kind. The old block's record size may differ from
// recordSize.
void AppendVariableRecord(QByteArray &collector, int recordSize, const OldRecords &old, uint8_t type,
                          uint32_t address, uint8_t kind, const QByteArray &name, const QByteArray &comment)
{
    VariableRecord r;
    r.type = type;
    r.address = address;
    r.kind = kind;
    r.name = gbk::truncateToBytes(name, kControlNameBytes);
    r.comment = gbk::truncateToBytes(comment, kVarCommentSize);
    if (const qsizetype at = old.FindVariable(type, address, kind); at >= 0)
        r.initial = *binio::u32At(old.records, at + 6);
    collector += r.Pack(recordSize);
}

void AppendStringRecord(QByteArray &collector, int recordSize, const OldRecords &old, uint8_t type,
                        uint32_t number, uint8_t kind, uint8_t textLength, const QByteArray &name,
                        const QByteArray &comment)
{
    StringRecord r;
    r.type = type;
    r.number = number;
    r.kind = kind;
    r.textLength = textLength;
    r.name = gbk::truncateToBytes(name, kControlNameBytes);
    r.comment = gbk::truncateToBytes(comment, kStringCommentSize);
    QByteArray record = r.Pack(recordSize);
    // The text goes into the finished record as raw bytes. Without an old record of this number
    // the text field stays zero.
    if (const qsizetype at = old.FindString(number); at >= 0) {
        // The old text, as many bytes as the old record declares, bounded by its field
        // and by the old record's own size.
        const int declared = uint8_t(old.records[at + 6]);
        const qsizetype n = std::min<qsizetype>({declared, kStringTextSize, old.size - kStringTextOffset});
        putBytes(record, kStringTextOffset, old.records.mid(at + kStringTextOffset, n), kStringTextSize);
    }
    collector += record;
}

namespace {

// Where an update's caller takes the failures to tell them itself, or null.
QString *g_failureText = nullptr;

// Shows a box, or adds the text on a line of its own when a caller collects failures.
void reportFailure(const QString &text)
{
    if (!g_failureText) {
        platform::ui::WarningBox(text);
        return;
    }
    if (!g_failureText->isEmpty())
        *g_failureText += QLatin1Char('\n');
    *g_failureText += text;
}

void reportWriteFailure(const QString &path, const QString &error)
{
    reportFailure(binio::writeFailedMessage(path, error));
}

void reportReadFailure(const QString &path)
{
    reportFailure(QStringLiteral("无法读取文件 %1").arg(path));
}

} // namespace

// A missing file counts as success, since there is nothing to remove.
bool RemovePageBlock(const QString &path, int page, QString *error)
{
    if (!QFile::exists(path))
        return true;
    auto data = binio::readFile(path, kMaxFileSize);
    if (!data) {
        if (error)
            *error = QStringLiteral("无法读取文件 %1").arg(path);
        return false;
    }
    const TakenBlock taken = TakePageBlock(*data, page);
    // An intact file without this page is not rewritten. A damaged one is, even when the page was
    // not in it, which stores it without its broken tail.
    if (!taken.found && !taken.damaged)
        return true;
    return binio::replaceFile(path, *data, error);
}

bool RemovePageBlocks(const QString &configDir, int page, QString *error)
{
    // Both calls run before the results are combined, so a failure on the first file does not keep
    // the second from being cleaned. If neither can be read, error names the string file. The
    // waveform file is left out because its standard block belongs to no page.
    const bool v = RemovePageBlock(VariableFilePath(configDir), page, error);
    const bool s = RemovePageBlock(StringFilePath(configDir), page, error);
    return v && s;
}

namespace {

// Collects one page's new records.
struct Collector {
    // Held by reference: the context and both sets of old records must outlive the collector.
    const UpdateContext &ctx;
    const OldRecords &oldVar;
    const OldRecords &oldStr;
    QByteArray variables;
    QByteArray strings;
    int varCount = 0;
    int strCount = 0;
    uint8_t channelMask = 0;
    bool hasWaveform = false;
    bool truncated = false;

    void var(uint8_t type, uint32_t address, uint8_t kind, const QByteArray &name, const QByteArray &comment = {})
    {
        // The count is later cast to the header's 16-bit field, so the limit must stay within
        // 65535. Records past it are dropped and only the flag remembers them, which leads to one
        // warning per update.
        if (varCount >= kMaxRecordsPerBlock) {
            truncated = true;
            return;
        }
        AppendVariableRecord(variables, int(ctx.varRecordSize), oldVar, type, address, kind, name, comment);
        ++varCount;
    }

    void str(uint8_t type, uint32_t number, uint8_t kind, uint8_t textLength, const QByteArray &name,
             const QByteArray &comment = {})
    {
        if (strCount >= kMaxRecordsPerBlock) {
            truncated = true;
            return;
        }
        AppendStringRecord(strings, int(ctx.stringRecordSize), oldStr, type, number, kind, textLength, name,
                           comment);
        ++strCount;
    }

    // Clamped because the record has one byte for it: 300 becomes 255, where a plain cast would
    // give 44.
    uint8_t regLength() const { return uint8_t(std::min(ctx.stringRegLength, 255u)); }

    // Translates one control into the registers it uses, by its kind. A kind not listed adds
    // nothing. Fields are read as unsigned, and an optional register is recorded only when the
    // flag that enables it is set.
    void add(const CDrawTypeGraph &g)
    {
        using namespace layout;
        // An unsigned field as the register records take it.
        const auto u32 = [&g](Field f) { return uint32_t(Get(g, f)); };
        const QByteArray name = g.TextSlot(kNameTextSlot); // empty when the record has no text slot
        const uint8_t L = regLength();
        switch (g.Kind()) {
        case 0x62: // number
            var(uint8_t(u32(number::RegisterType)), u32(number::Address), KindNumber, name);
            break;
        case 0x64: { // ASCII text
            using namespace completion;
            str(PlainString, u32(ascii::Address), KindAsciiText, L, name);
            // The password registers exist only with the comparison switched on. Shifted moves the
            // same field description to the row for the right or the wrong password by adding the
            // row's offset to the attribute index.
            if (Get(g, ascii::Compare)) {
                const int ok = ascii::kCorrectRow, wrong = ascii::kWrongRow;
                if (Get(g, Shifted(WriteByte, ok)))
                    var(ByteRegister, u32(Shifted(ByteAddress, ok)), KindAsciiText, name, gbk::fromUnicode(QStringLiteral("密码正确写变量")));
                if (Get(g, Shifted(WriteWord, ok)))
                    var(WordRegister, u32(Shifted(WordAddress, ok)), KindAsciiText, name, gbk::fromUnicode(QStringLiteral("密码正确写画面")));
                if (Get(g, Shifted(WriteByte, wrong)))
                    var(ByteRegister, u32(Shifted(ByteAddress, wrong)), KindAsciiText, name, gbk::fromUnicode(QStringLiteral("密码错误写变量")));
                if (Get(g, Shifted(WriteWord, wrong)))
                    var(WordRegister, u32(Shifted(WordAddress, wrong)), KindAsciiText, name, gbk::fromUnicode(QStringLiteral("密码错误写画面")));
            }
            break;
        }
        case 0x66: // progress bar
            var(uint8_t(u32(progressbar::RegisterType)), u32(progressbar::Address), KindProgressBar, name);
            break;
        case 0x67: // picture switch
            // A timed switch runs without a register unless it can be started and stopped, so a
            // timed one without that control gets no record.
            if (!Get(g, pictureswitch::Timed))
                var(uint8_t(u32(pictureswitch::RegisterType)), u32(pictureswitch::Address), KindPictureSwitch, name);
            else if (Get(g, pictureswitch::Control))
                var(uint8_t(u32(pictureswitch::RegisterType)), u32(pictureswitch::Address), KindPictureSwitch, name,
                    gbk::fromUnicode(QStringLiteral("自动播放启停")));
            break;
        case 0x68: // pointer
            var(uint8_t(u32(pointer::RegisterType)), u32(pointer::Address), KindPointer, name);
            break;
        case 0x69: // bit button
            var(BitRegister, u32(bitbutton::Address), KindBitButton, name);
            break;
        case 0x6A: // word button
            // Data types 0 and 1 are recorded as byte registers, every higher one as a word
            // register.
            var(u32(wordbutton::DataType) <= 1 ? ByteRegister : WordRegister, u32(wordbutton::Address), KindWordButton, name);
            break;
        case 0x6B: { // function button
            using namespace completion;
            const int row = functionbutton::kCompletionRow;
            const uint32_t function = u32(functionbutton::Code);
            if (function == 0 && Get(g, functionbutton::WriteWord))
                var(WordRegister, u32(functionbutton::WordAddress), KindFunctionButton, name,
                    gbk::fromUnicode(QStringLiteral("打开画面写地址")));
            // Only codes 1, 2 and 8 to 11 have completion writes here; for other codes the flags
            // are ignored even if set.
            if (function == 1 || function == 2 || (function >= 8 && function <= 11)) {
                if (Get(g, Shifted(WriteByte, row)))
                    var(ByteRegister, u32(Shifted(ByteAddress, row)), KindFunctionButton, name,
                        gbk::fromUnicode(QStringLiteral("完成后写变量地址")));
                if (Get(g, Shifted(WriteWord, row)))
                    var(WordRegister, u32(Shifted(WordAddress, row)), KindFunctionButton, name,
                        gbk::fromUnicode(QStringLiteral("完成后写画面地址")));
            }
            break;
        }
        case 0x6E: { // table
            var(ByteRegister, u32(table::RowRegister), KindTable, name, gbk::fromUnicode(QStringLiteral("起始行")));
            var(ByteRegister, u32(table::ColumnRegister), KindTable, name, gbk::fromUnicode(QStringLiteral("起始列")));
            // Multiplied in 64 bits before the limit applies, so a large product cannot wrap to a
            // small count and slip under it.
            const qint64 cells = qint64(u32(table::Rows)) * u32(table::Columns);
            const int n = int(std::min<qint64>(cells, kMaxStringRecordsPerControl));
            truncated |= cells > n;
            // One string register per cell, numbered on from the base: a 2 by 3 table at address
            // 100 records 100 to 105.
            for (int k = 0; k < n; ++k)
                str(PlainString, u32(table::Address) + uint32_t(k), KindTable, L, name);
            break;
        }
        case 0x6F: // dynamic text
            str(PlainString, u32(dynamictext::Address), KindDynamicText, L, name);
            break;
        case 0x72: { // text edit
            // The first shown line is a byte register, as the terminal command and the listing
            // give it.
            var(ByteRegister, u32(textedit::RowRegister), KindTextEdit, name);
            const int total = int(u32(textedit::StringRegsUsed));
            const int n = std::min(total, kMaxStringRecordsPerControl);
            truncated |= total > n;
            const int lineBytes = int(u32(textedit::LineLength));
            for (int k = 0; k < n; ++k) {
                // The comment gives the full total even when fewer records are written, and k
                // counts from 0: width 40 and total 5 start with 宽040字节,总长005个字符串,第000个.
                const QString comment = QString::asprintf("宽%03d字节,总长%03d个字符串,第%03d个", lineBytes, total, k);
                str(TextEditString, u32(textedit::StringRegister) + uint32_t(k), KindTextEdit, L, name, gbk::fromUnicode(comment));
            }
            break;
        }
        case 0x73: { // QR code
            const int registers = int(u32(qrcode::CountByte));
            // One record stands for the whole text, unlike the table's one per register: 20
            // registers of 16 bytes make 320 bytes, which is stored as 255.
            const int bytes = registers * int(L);
            // The length field is one byte: a QR text longer than 255 bytes is recorded as 255
            // rather than wrapping round to a short length.
            uint8_t length = uint8_t(std::min(bytes, 255));
            if (bytes > 255)
                platform::ui::WarningBox(
                    QStringLiteral("QR二维码 %1 的文本占 %2 字节，超过 255 字节，寄存器配置中记为 255 字节。")
                        .arg(gbk::toUnicode(name))
                        .arg(bytes));
            const QString comment = QString::asprintf("总长%03d个字符串", registers);
            str(QrText, u32(qrcode::Address16), KindQrCode, length, name, gbk::fromUnicode(comment));
            break;
        }
        case 0x6C: // waveform: its open channels go into the channel switch
            // Set even when no channel is open, so the waveform file is still stored for this
            // page.
            hasWaveform = true;
            for (int i = 0; i < waveform::kChannels; ++i)
                if (Get(g, waveform::Open(i)))
                    channelMask |= uint8_t(1u << i);
            break;
        default:
            break;
        }
    }
};

// The gathering in effect, or null when reads and writes go straight to disk.
DeferredWrites *g_deferred = nullptr;

} // namespace

// The register update's file reads and writes: through the gathering in effect, or straight to disk.
struct FileAccess {
    // The pointer leads into the gathering's list, so it must not be kept across a hold(), which
    // may move the entries.
    static DeferredWrites::File *held(const QString &path)
    {
        if (!g_deferred)
            return nullptr;
        for (auto &[p, file] : g_deferred->m_files)
            if (p == path)
                return &file;
        return nullptr;
    }

    // Does nothing without a gathering. A file with no original content is marked changed at once,
    // so a re-created file gets written even if nobody stores to it again.
    static void hold(const QString &path, const QByteArray &content, const std::optional<QByteArray> &original)
    {
        if (g_deferred)
            g_deferred->m_files.append({path, DeferredWrites::File{content, !original, original}});
    }

    // Reads a register file into content; a missing file is announced and starts from initial.
    // False when the file exists but cannot be read (it is then left alone).
    static bool loadOrRecreate(const QString &path, const QString &fileName, const QByteArray &initial,
                               QByteArray *content, bool *recreated)
    {
        *recreated = false;
        // Within a gathering, a later page continues from what earlier pages stored, not from the
        // older content on disk.
        if (const DeferredWrites::File *file = held(path)) {
            *content = file->content;
            return true;
        }
        if (!QFile::exists(path)) {
            // A missing file reached through a link that leads out of the project is not made
            // again: the writer would refuse it, so that refusal is what the user is told.
            if (binio::isLinkLeavingFolder(path)) {
                reportWriteFailure(path, binio::linkLeavingFolderError());
                return false;
            }
            platform::ui::PlainBox(QStringLiteral("重新生成 %1 文件，请重新配置！").arg(fileName));
            *content = initial;
            *recreated = true;
            hold(path, initial, std::nullopt);
            return true;
        }
        const auto data = binio::readFile(path, kMaxFileSize);
        if (!data) {
            reportReadFailure(path);
            return false;
        }
        *content = *data;
        // The content is kept twice: one copy to be changed, the other as the original that
        // TakeChanges passes on.
        hold(path, *data, *data);
        return true;
    }

    // Writes the file's new content (or keeps it for the gathering's commit); false (the user
    // told) when the write failed and the old file stays.
    static bool store(const QString &path, const QByteArray &content)
    {
        if (DeferredWrites::File *file = held(path)) {
            file->content = content;
            file->changed = true;
            return true;
        }
        QString error;
        if (binio::replaceFile(path, content, &error))
            return true;
        reportWriteFailure(path, error);
        return false;
    }
};

// Only the outermost object becomes the gathering. An inner one holds no files of its own, so its
// end writes nothing and the outer one keeps collecting.
DeferredWrites::DeferredWrites()
{
    if (!g_deferred) {
        g_deferred = this;
        m_active = true;
    }
}

DeferredWrites::~DeferredWrites()
{
    // Writes whatever has not been committed or taken yet. The result is not returned here;
    // failures are still reported inside Commit.
    Commit();
    if (m_active)
        g_deferred = nullptr;
}

DeferredWrites *DeferredWrites::Active()
{
    return g_deferred;
}

// Files that were loaded but never stored to are left out.
QStringList DeferredWrites::Pending() const
{
    QStringList paths;
    for (const auto &[path, file] : m_files)
        if (file.changed)
            paths << path;
    return paths;
}

// Hands the changed files to the caller, who then has to write them: the list is emptied, so
// neither Commit nor the destructor will. An original without a value means the file did not exist
// when it was loaded.
QList<filechanges::Replacement> DeferredWrites::TakeChanges()
{
    QList<filechanges::Replacement> changes;
    for (auto &[path, file] : std::exchange(m_files, {}))
        if (file.changed)
            changes.append({path, std::move(file.original), std::move(file.content)});
    return changes;
}

bool DeferredWrites::Commit()
{
    bool ok = true;
    // Taken out first: what a failure report runs meanwhile finds nothing held.
    const QList<std::pair<QString, File>> files = std::exchange(m_files, {});
    for (const auto &[path, file] : files) {
        QString error;
        // A failure does not stop the remaining files. The failed content is not put back, so a
        // second Commit does not try it again.
        if (file.changed && !binio::replaceFile(path, file.content, &error)) {
            reportWriteFailure(path, error);
            ok = false;
        }
    }
    return ok;
}

// Rebuilds one page's records in the variable and string files and adds its open channels to the
// waveform file. Controls that keep rejects are removed from graph, so the caller's list changes.
// The files are handled independently: ok becomes false if one fails, yet the others may have been
// updated.
UpdateResult UpdatePageRegisters(const UpdateContext &ctx, QList<std::shared_ptr<CDrawTypeGraph>> &graph,
                                 const KeepRule &keep)
{
    UpdateResult result;
    // Replaced for the length of this call and put back by the guard on every way out, so nested
    // updates each report to their own target.
    QString *const outerFailureText = std::exchange(g_failureText, ctx.failure);
    const auto restoreFailureText = qScopeGuard([outerFailureText] { g_failureText = outerFailureText; });
    const QString wavePath = WaveformFilePath(ctx.configDir);
    const QString varPath = VariableFilePath(ctx.configDir);
    const QString strPath = StringFilePath(ctx.configDir);

    // The folder may be gone with the files; they are all re-created below.
    QDir().mkpath(ctx.configDir);

    QByteArray wave, vars, strs;
    bool waveNew = false, varNew = false, strNew = false;
    // All three loads run whatever the others return, so each missing file is re-created in the
    // same pass.
    const bool waveOk = FileAccess::loadOrRecreate(wavePath, WaveformFileName(), StandardWaveformBlock(), &wave, &waveNew);
    const bool varOk = FileAccess::loadOrRecreate(varPath, VariableFileName(), {}, &vars, &varNew);
    const bool strOk = FileAccess::loadOrRecreate(strPath, StringFileName(), {}, &strs, &strNew);

    OldRecords oldVar, oldStr;
    if (varOk) {
        // From here the page's block is gone from the buffer. The new one is appended below, which
        // moves the page to the end of the file.
        const TakenBlock t = TakePageBlock(vars, ctx.page);
        oldVar = OldRecords{t.count, t.size, t.records};
    }
    if (strOk) {
        const TakenBlock t = TakePageBlock(strs, ctx.page);
        oldStr = OldRecords{t.count, t.size, t.records};
    }

    // Initialised by position, so the order must follow the field order of Collector.
    Collector c{ctx, oldVar, oldStr, {}, {}, 0, 0, 0, false, false};
    // The index moves on only for kept records, because removeAt shifts the next one into place i.
    // The reference g is invalid after the removal, hence the immediate continue.
    for (qsizetype i = 0; i < graph.size();) {
        const std::shared_ptr<CDrawTypeGraph> &g = graph[i];
        if (!g || !keep(*g)) {
            graph.removeAt(i); // taken out of the list only; the record lives on where it is shared
            continue;
        }
        c.add(*g);
        ++i;
    }
    if (c.truncated)
        platform::ui::WarningBox(QStringLiteral("画面 %1 的寄存器记录过多，只记录了前面的部分。").arg(ctx.page));

    const uint16_t page = uint16_t(ctx.page);
    if (varOk) {
        // Written even with no records, so a page without variable registers still has a block
        // with count 0.
        vars += BlockHeader(page, uint16_t(c.varCount), uint16_t(ctx.varRecordSize));
        vars += c.variables;
        if (!FileAccess::store(varPath, vars))
            result.ok = false;
    } else {
        result.ok = false;
    }
    if (strOk) {
        strs += BlockHeader(page, uint16_t(c.strCount), uint16_t(ctx.stringRecordSize));
        strs += c.strings;
        if (!FileAccess::store(strPath, strs))
            result.ok = false;
    } else {
        result.ok = false;
    }
    if (waveOk) {
        if (c.hasWaveform) {
            // A file too short to hold the channel switch is damaged: start it over.
            if (wave.size() < kChannelSwitchOffset + 4)
                wave = StandardWaveformBlock();
            // Bits are only added, because the file serves all pages: stored 0x03 with this page's
            // 0x09 gives 0x0B. A channel closed on this page therefore keeps its bit.
            const uint32_t channels = *binio::u32At(wave, kChannelSwitchOffset) | c.channelMask;
            binio::putU32(wave, kChannelSwitchOffset, channels);
        }
        // A re-created file is stored even if the page has no waveform; an existing one is then
        // left untouched.
        if ((waveNew || c.hasWaveform) && !FileAccess::store(wavePath, wave))
            result.ok = false;
    } else {
        result.ok = false;
    }
    (void)varNew;
    (void)strNew;
    // These count the collected records after the limits, and are filled in even when a file could
    // not be stored.
    result.variableRecords = c.varCount;
    result.stringRecords = c.strCount;
    result.channelMask = c.channelMask;
    return result;
}

} // namespace registerconfig
