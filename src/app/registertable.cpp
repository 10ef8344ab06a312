/*
 * Turns register configuration files into rows of GBK text cells, and edited rows back into file
 * bytes. Load walks the blocks and makes one row per record, keeping the record's own bytes in raw
 * beside the cells. Table's methods then work on the cells, and Generate rebuilds blocks from
 * them, falling back on raw where the cells cannot name a type or kind. Type, kind, page and
 * address are read back from their displayed text, so a label or format changed on one side must
 * be changed on the other. Row order matters as well: Generate starts a block wherever the page
 * changes, and a text's registers are found by their position relative to each other.
 * SortByAddress fills a separate list and leaves the table's rows as they are.
 */
#include "app/registertable.h"

#include "app/registerconfig.h"
#include "platform/binio.h"
#include "platform/gbk.h"

#include <algorithm>
#include <map>

namespace registertable {

using platform::binio::u16At;
using platform::binio::u32At;

namespace {

// Cells hold GBK bytes, so a label must go through here before it is stored in a cell or compared
// with one.
QByteArray g(const QString &text) { return platform::gbk::fromUnicode(text); }

// Variable record layout.
constexpr int kVarName = 10, kVarNameSize = 20, kVarCommentLength = 30, kVarComment = 31, kVarCommentSize = 19;
// The four-byte initial value sits between the kind byte at 5 and the name at 10. The type at 0,
// the address at 1 to 4 and the kind at 5 are the same in both record layouts and are written as
// plain numbers below.
constexpr int kVarValue = 6;
// String record layout.
constexpr int kStrTextLength = 6, kStrText = 7, kStrTextSize = 256, kStrName = 263, kStrNameShown = 20,
              kStrCommentLength = 287, kStrComment = 288, kStrCommentSize = 112;
// Neither kind list holds this code, so waveformRow labels it by itself.
constexpr int kWaveKind = 171;

// Used in both directions, code to label and label to code, so each label must stay unique within
// the list. A code that is absent here, such as 168, gives an empty cell.
const QList<std::pair<int, QString>> &variableKinds()
{
    static const QList<std::pair<int, QString>> kinds = {
        {0, QStringLiteral("无")},        {160, QStringLiteral("位按钮")}, {161, QStringLiteral("字按钮")},
        {162, QStringLiteral("功能按钮")}, {163, QStringLiteral("图片切换")}, {164, QStringLiteral("指针")},
        {165, QStringLiteral("进度条")},   {166, QStringLiteral("ASCII文本")}, {167, QStringLiteral("数值")},
        {170, QStringLiteral("表格")},     {175, QStringLiteral("文本编辑")},
    };
    return kinds;
}

const QList<std::pair<int, QString>> &stringKinds()
{
    static const QList<std::pair<int, QString>> kinds = {
        {0, QStringLiteral("无")},          {166, QStringLiteral("ASCII文本")}, {168, QStringLiteral("动态文本")},
        {170, QStringLiteral("表格")},      {174, QStringLiteral("QR二维码")}, {175, QStringLiteral("文本编辑")},
    };
    return kinds;
}

// The position in this list is the type byte of the record. Reordering it would change the meaning
// of existing files.
const QStringList &variableTypes()
{
    static const QStringList types = {QStringLiteral("位寄存器"), QStringLiteral("字节寄存器"),
                                      QStringLiteral("字寄存器"), QStringLiteral("双字寄存器"),
                                      QStringLiteral("32位浮点")};
    return types;
}

// As with the variable types, the position is the stored type byte. Generate relies on it when it
// tests for type 2, the QR text.
const QStringList &stringTypes()
{
    static const QStringList types = {QStringLiteral("字符串寄存器"), QStringLiteral("文本"),
                                      QStringLiteral("QR二维码")};
    return types;
}

QByteArray kindText(const QList<std::pair<int, QString>> &kinds, int kind)
{
    for (const auto &[code, text] : kinds)
        if (code == kind)
            return g(text);
    return {};
}

// No value means the label is not in the list, which the caller must keep apart from code 0, a
// real entry.
std::optional<int> kindCode(const QList<std::pair<int, QString>> &kinds, const QByteArray &text)
{
    for (const auto &[code, t] : kinds)
        if (g(t) == text)
            return code;
    return std::nullopt;
}

int typeIndex(const QStringList &types, const QByteArray &text)
{
    for (int i = 0; i < types.size(); ++i)
        if (g(types[i]) == text)
            return i;
    return -1;
}

// The width of four is a minimum: page 7 gives "0007", and a five-digit page keeps all its digits.
// 0xFFFF, the number of a block that belongs to no page, is shown as a word.
QByteArray pageText(int page)
{
    if (page == 0xFFFF)
        return g(QStringLiteral("无"));
    return QByteArray::number(page).rightJustified(4, '0');
}

// toInt reads base 10, so the leading zeros of "0010" do no harm and the result is 10. Text that
// is not a number gives page 0.
int pageFromText(const QByteArray &text)
{
    if (text == g(QStringLiteral("无")))
        return 0xFFFF;
    return text.toInt();
}

// Pads but does not cut: 0x1F in width 4 becomes "001F", while 0x12345 stays "12345".
QByteArray hexUpper(uint32_t v, int width)
{
    return QByteArray::number(v, 16).toUpper().rightJustified(width, '0');
}

// The comment stored as a length byte and its bytes, bounded by the field.
QByteArray commentOf(const QByteArray &record, int lengthOffset, int offset, int size)
{
    // The length byte is read unsigned, since 200 as a signed char would be negative. A damaged
    // length is then held to the field, so a variable comment claiming 200 bytes yields 19.
    const int n = std::min<int>(uint8_t(record[lengthOffset]), size);
    return record.mid(offset, n);
}

// The record must have at least 50 bytes, because the fields are read at fixed offsets without a
// check; Load passes only such records. When the type byte has no name, the address and value
// cells stay empty and raw alone carries those fields.
Row variableRow(const QByteArray &rec, int page)
{
    Row row;
    row.raw = rec;
    row.cells[ColName] = platform::gbk::readZeroPadded(rec.constData() + kVarName, kVarNameSize);
    const int type = uint8_t(rec[0]);
    const uint32_t address = *u32At(rec, 1);
    row.cells[ColType] = VariableTypeText(type);
    if (!row.cells[ColType].isEmpty()) {
        row.cells[ColAddress] = VariableAddressText(type, address);
        row.cells[ColValue] = VariableValueText(type, *u32At(rec, kVarValue));
    }
    row.cells[ColPage] = pageText(page);
    row.cells[ColKind] = kindText(variableKinds(), uint8_t(rec[5]));
    row.cells[ColComment] = commentOf(rec, kVarCommentLength, kVarComment, kVarCommentSize);
    return row;
}

// Needs a record of at least 400 bytes. Unlike a variable row, the address and value are shown
// even when the type has no name, since neither format depends on it.
Row stringRow(const QByteArray &rec, int page)
{
    Row row;
    row.raw = rec;
    row.cells[ColName] = platform::gbk::readZeroPadded(rec.constData() + kStrName, kStrNameShown);
    const int type = uint8_t(rec[0]);
    if (type < stringTypes().size())
        row.cells[ColType] = g(stringTypes()[type]);
    row.cells[ColAddress] = hexUpper(*u32At(rec, 1), 4);
    row.cells[ColPage] = pageText(page);
    row.cells[ColKind] = kindText(stringKinds(), uint8_t(rec[5]));
    // Only the bytes the record declares as its text are shown; whatever lies behind them in the
    // 256-byte field is left out.
    const int length = std::min<int>(uint8_t(rec[kStrTextLength]), kStrTextSize);
    row.cells[ColValue] = platform::gbk::readZeroPadded(rec.constData() + kStrText, length);
    row.cells[ColComment] = commentOf(rec, kStrCommentLength, kStrComment, kStrCommentSize);
    return row;
}

Row waveformRow(const QByteArray &rec, int r)
{
    Row row;
    row.raw = rec;
    // Record 0 is the channel switch, and each channel then takes three records: records 1 to 3
    // give channel 0, and record 4 gives (4 - 1) / 3 = 1.
    row.cells[ColName] = r == 0 ? g(QStringLiteral("通道开关")) : g(QStringLiteral("通道 %1").arg((r - 1) / 3));
    const int type = uint8_t(rec[0]);
    // Types 0 to 2 get a type and a value, while the address is also shown for type 3. Any other
    // type leaves all three cells empty.
    if (type <= 2)
        row.cells[ColType] = VariableTypeText(type);
    const uint32_t address = *u32At(rec, 1);
    if (type <= 3)
        row.cells[ColAddress] = VariableAddressText(type, address);
    // The first entry belongs to the third record of a channel: r = 1, 2, 3 give r % 3 = 1, 2, 0,
    // so the order read is horizontal offset, vertical offset, vertical scale.
    static const char16_t *const params[] = {u"垂直缩放", u"水平位移", u"垂直位移"};
    row.cells[ColPage] = r == 0 ? g(QStringLiteral("通道开关")) : g(QString::fromUtf16(params[r % 3]));
    if (uint8_t(rec[5]) == kWaveKind)
        row.cells[ColKind] = g(QStringLiteral("波形"));
    if (type <= 2)
        row.cells[ColValue] = VariableValueText(type, *u32At(rec, kVarValue));
    return row;
}

// The records of each whole block of a file in order; a damaged tail is left out. A block whose
// records are shorter than minRecordSize cannot hold a register's fields and lists nothing: its
// header alone could otherwise claim 65535 records of no bytes at all.
QList<std::pair<int, QList<QByteArray>>> blocks(const QByteArray &file, int minRecordSize, int maxBlocks = -1)
{
    // Walked without a list of all blocks: when every block is wanted, one that lists nothing
    // adds nothing, so a file of countless empty blocks costs no memory.
    QList<std::pair<int, QList<QByteArray>>> out;
    registerconfig::ForEachBlock(file, [&](const registerconfig::Block &b) {
        // The limit is tested on entry, so with maxBlocks 1 the walk ends when the second block is
        // visited.
        if (maxBlocks >= 0 && out.size() >= maxBlocks)
            return false;
        QList<QByteArray> records;
        // The visited block carries no record bytes, so each record is cut out of the file,
        // starting behind the six-byte header.
        if (b.size >= minRecordSize)
            for (int i = 0; i < b.count; ++i)
                records.append(file.mid(b.offset + registerconfig::kBlockHeaderSize + qsizetype(i) * b.size, b.size));
        // Under a limit, a block that lists nothing still takes its place. Load then sees an empty
        // first waveform block as empty and does not take a later one for it.
        if (maxBlocks >= 0 || !records.isEmpty())
            out.append({b.page, records});
        return true;
    });
    return out;
}

QByteArray lastChars(const QByteArray &s, int n) { return s.size() <= n ? s : s.right(n); }

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The register address an address cell shows: a variable cell holds "0x" and the digits up to
// the first other character, a string cell the digits alone (or, typed otherwise, its last four
// characters). A damaged record's address beyond 0xFFFF is shown with all its digits and read
// back with all of them, so a regeneration never moves it to another address.
uint32_t addressFromCell(const QByteArray &cell, bool str)
{
    // "1A2B5" is read whole as 0x1A2B5. "0x0012" fails the digit test because of its x, so its
    // last four characters give 0x12. An empty cell gives 0.
    if (str) {
        const bool allHex = !cell.isEmpty() && std::all_of(cell.cbegin(), cell.cend(), isHexDigit);
        return ParseHex(allHex ? cell : lastChars(cell, 4));
    }
    // Starts behind the "0x" and stops at the blanks before the bracket: "0x0012    ( 0x0024 )"
    // ends at 6 and gives 0x12. Shorter digits are no problem, as ParseHex itself stops at the
    // first other character.
    qsizetype end = 2;
    while (end < cell.size() && isHexDigit(cell[end]))
        ++end;
    return ParseHex(cell.mid(2, std::max<qsizetype>(end - 2, 4)));
}

// Hex digits in a value of each type, from one for a bit to eight for a double word or a float. 0
// tells ApplyEdit to leave the entry unpadded.
int typeWidth(int type)
{
    static const int widths[] = {1, 2, 4, 8, 8};
    return (type >= 0 && type < 5) ? widths[type] : 0;
}

// Reads a fixed-width decimal number at a byte offset, so "012" gives 12. A comment that is too
// short, or has another character in the three places, gives no value.
std::optional<int> threeDigits(const QByteArray &comment, int offset)
{
    if (comment.size() < offset + 3)
        return std::nullopt;
    int v = 0;
    for (int i = 0; i < 3; ++i) {
        const char c = comment[offset + i];
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Overwrites bytes in place and does not lengthen rec, which must already reach past the field.
// Shorter text leaves the rest of the field as it was, zeros in a record Generate has just made.
void appendRecordBytes(QByteArray &rec, int offset, const QByteArray &bytes, int maxSize)
{
    const QByteArray cut = bytes.left(maxSize);
    std::copy(cut.begin(), cut.end(), rec.begin() + offset);
}

} // namespace

QString FileName(int mode)
{
    switch (mode) {
    case StringMode: return QStringLiteral("字符串寄存器配置.hex");
    case WaveformMode: return QStringLiteral("波形寄存器配置.hex");
    default: return QStringLiteral("变量寄存器配置.hex");
    }
}

// A waveform row keeps its channel in the name column and its parameter in the page column, so
// those two titles change with the mode.
QStringList ColumnTitles(int mode)
{
    const bool wave = mode == WaveformMode;
    const bool str = mode == StringMode;
    return {wave ? QStringLiteral("通道") : QStringLiteral("控件名称"),
            QStringLiteral("寄存器类型"),
            str ? QStringLiteral("寄存器地址") : QStringLiteral("寄存器地址(对应起始字节地址)"),
            wave ? QStringLiteral("参数类型") : QStringLiteral("所在画面"),
            QStringLiteral("控件类型"),
            str ? QStringLiteral("初始输入") : QStringLiteral("初始输入(0x)"),
            QStringLiteral("说明")};
}

QByteArray VariableTypeText(int type)
{
    return (type >= 0 && type < variableTypes().size()) ? g(variableTypes()[type]) : QByteArray();
}

// The bracket holds the starting byte address. Bit 0x13 gives byte 2, bit 3; word 0x10 gives byte
// 0x20; double words and floats count four bytes each. SortByAddress parses this exact text,
// including "bit" and the second "0x".
QByteArray VariableAddressText(int type, uint32_t a)
{
    if (type == 0)
        return "0x" + hexUpper(a, 4) + "    ( 0x" + hexUpper(a >> 3, 4) + " bit" + QByteArray::number(a & 7) + " )";
    const uint32_t byteAddress = type == 1 ? a : (type == 2 ? 2 * a : 4 * a);
    return "0x" + hexUpper(a, 4) + "    ( 0x" + hexUpper(byteAddress, 4) + " )";
}

// The padding is a minimum, so a byte register whose record holds 0x1FF shows "1ff" and loses
// nothing when it is read back.
QByteArray VariableValueText(int type, uint32_t value)
{
    const QByteArray hex = QByteArray::number(value, 16);
    switch (type) {
    case 0: return hex;
    case 1: return hex.rightJustified(2, '0');
    case 2: return hex.rightJustified(4, '0');
    default: return hex.rightJustified(8, '0');
    }
}

// Reads up to the first character that is not a hex digit; empty text gives 0. A "0x" prefix is
// not skipped: it would stop at the x and give 0, so callers cut it off first.
uint32_t ParseHex(const QByteArray &text)
{
    uint64_t v = 0;
    for (char c : text) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        // The sum is held at 0xFFFFFFFF after each digit, so an overlong number saturates and the
        // 64-bit sum cannot overflow.
        v = std::min<uint64_t>(v * 16 + d, 0xFFFFFFFFull);
    }
    return uint32_t(v);
}

// The comment of a text's register holds the line width, the number of registers and this
// register's zero-based index, at byte offsets of the GBK form. An index not below the total makes
// the comment unusable, so callers may subtract it to find the first row.
std::optional<TextLayout> ParseTextComment(const QByteArray &comment)
{
    const auto w = threeDigits(comment, 2);
    const auto t = threeDigits(comment, 14);
    const auto n = threeDigits(comment, 28);
    if (!w || !t || !n || *t == 0 || *n >= *t)
        return std::nullopt;
    return TextLayout{*w, *t, *n};
}

// The number of registers the QR text spans. Callers take 1 when it cannot be read.
std::optional<int> ParseQrComment(const QByteArray &comment)
{
    return threeDigits(comment, 4);
}

QList<Row> Load(const QByteArray &file, const Settings &s)
{
    QList<Row> rows;
    if (s.mode == WaveformMode) {
        // One switch record plus three per channel: 13 rows are four channels, 25 are eight. Other
        // series list nothing. A block with fewer records gives fewer rows.
        const int wanted = s.series == 0 ? 13 : (s.series == 5 ? 25 : 0);
        const auto first = blocks(file, 50, 1);
        if (first.isEmpty())
            return rows;
        const QList<QByteArray> &recs = first.front().second;
        for (int r = 0; r < std::min<int>(wanted, int(recs.size())); ++r)
            rows.append(waveformRow(recs[r], r));
        return rows;
    }
    const bool str = s.mode == StringMode;
    // Rows keep the order of the file, which Generate needs to form the same blocks again and the
    // text editor needs to find a text's neighbouring registers.
    for (const auto &[page, records] : blocks(file, str ? 400 : 50))
        for (const QByteArray &rec : records)
            rows.append(str ? stringRow(rec, page) : variableRow(rec, page));
    return rows;
}

// A row number out of range returns nothing and leaves error alone; the message is set only for a
// text that cannot be put together.
std::optional<Table::EditStart> Table::BeginEdit(int i, QString *error) const
{
    if (i < 0 || i >= rows.size())
        return std::nullopt;
    const Row &row = rows[i];
    const bool text = row.cells[ColType] == g(QStringLiteral("文本"));
    const bool qr = row.cells[ColType] == g(QStringLiteral("QR二维码"));
    EditStart start;
    QByteArray comment = row.cells[ColComment];
    // Shortens only the copy used for the label. The cell keeps the full comment, which is still
    // needed for the layout.
    if (text || qr)
        comment.chop(std::min<qsizetype>(8, comment.size()));
    start.label = row.cells[ColName] + "    " + comment;
    if (!text) {
        start.value = row.cells[ColValue];
        return start;
    }
    const auto layout = ParseTextComment(row.cells[ColComment]);
    // A text is edited as a whole from whichever of its rows was picked. With index 2 of 4 at row
    // 7, it starts at row 5 and rows 5 to 8 must exist.
    const int first = layout ? i - layout->index : -1;
    if (!layout || first < 0 || first + layout->total > rows.size()) {
        *error = QStringLiteral("该文本的寄存器说明已损坏或其寄存器行已被删除，无法编辑。");
        return std::nullopt;
    }
    for (int k = 0; k < layout->total; ++k)
        start.value += rows[first + k].cells[ColValue];
    return start;
}

// A text is spread over all its registers, a QR text stays in its one row, and any other value is
// copied to every row of the same register. BeginEdit's range checks are repeated here because the
// rows are looked up afresh.
bool Table::ApplyEdit(int i, const QByteArray &entered, QString *error)
{
    if (i < 0 || i >= rows.size())
        return false;
    const QByteArray type = rows[i].cells[ColType];
    const qsizetype L = m_settings.stringRegLength;
    if (type == g(QStringLiteral("文本"))) {
        const auto layout = ParseTextComment(rows[i].cells[ColComment]);
        const int first = layout ? i - layout->index : -1;
        if (!layout || first < 0 || first + layout->total > rows.size()) {
            *error = QStringLiteral("该文本的寄存器说明已损坏或其寄存器行已被删除，无法编辑。");
            return false;
        }
        QByteArray s = entered;
        // The column within the current line. It lives outside the loop because a line may run on
        // from one register into the next, whereas j, the space used, starts again for each
        // register.
        int c = 0;
        for (int k = 0; k < layout->total; ++k) {
            QByteArray part;
            qsizetype j = 0;
            while (!s.isEmpty()) {
                const char b = s[0];
                part.append(b);
                s.remove(0, 1);
                ++c;
                if (b == '\n') {
                    // A line break uses up the rest of its line. With width 10, "ab" and a break
                    // make c = 3: j goes from 2 to 9 here and to 10 below, one full line.
                    j += layout->width - c;
                    c = 0;
                } else if (c == layout->width) {
                    c = 0;
                }
                ++j;
                if (j >= L)
                    break;
            }
            // Breaks count for more than one byte, so a part may be shorter than L. Registers past
            // the end of the entry become empty, and text left after the last register is dropped.
            rows[first + k].cells[ColValue] = part;
        }
        return true;
    }
    if (type == g(QStringLiteral("QR二维码"))) {
        // The entry is cut to the space of all its registers: 3 registers of 64 bytes hold 192.
        const int t = ParseQrComment(rows[i].cells[ColComment]).value_or(1);
        rows[i].cells[ColValue] = entered.left(qsizetype(t) * L);
        return true;
    }
    QByteArray value = entered;
    if (m_settings.mode == VariableMode) {
        const int width = typeWidth(typeIndex(variableTypes(), type));
        // Pads and cuts from the left: for a word, "1F" becomes "001F" and "12345" becomes "2345".
        if (width > 0)
            value = lastChars("00000000" + entered, width);
    } else if (m_settings.mode == StringMode && type == g(QStringLiteral("字符串寄存器"))) {
        value = entered.left(L);
    }
    const QByteArray address = rows[i].cells[ColAddress];
    // Several controls may use one register, each with its own record. They must agree on its
    // initial value, so each row with the same type and address takes the new one.
    for (Row &r : rows)
        if (r.cells[ColType] == type && r.cells[ColAddress] == address)
            r.cells[ColValue] = value;
    rows[i].cells[ColValue] = value;
    return true;
}

void Table::DeleteRows(QList<int> selected, const std::function<bool(const QString &)> &confirm)
{
    // Rows are removed from the bottom up, so the remaining indices still fit: with rows 2 and 5,
    // removing 5 first leaves 2 in place. Without dropping duplicates, a row number given twice
    // would remove the following row too.
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const int i = *it;
        if (i < 0 || i >= rows.size())
            continue;
        const bool onPage = rows[i].cells[ColPage] != g(QStringLiteral("无"));
        const QString question = onPage ? QStringLiteral("该寄存器与控件相关联,删除会造成不可知影响，确定删除？")
                                        : QStringLiteral("确定删除？");
        // Each row is asked about separately; a refusal keeps that row and goes on to the next.
        if (confirm(question))
            rows.removeAt(i);
    }
}

// The new row has no raw bytes, so Generate builds its record entirely from these cells. In string
// mode the value is taken as text; otherwise it is read as hex and formatted again, so an entry
// without a leading hex digit becomes 0.
void Table::AddRow(int registerType, uint32_t address, const QByteArray &value)
{
    Row row;
    row.cells[ColName] = g(QStringLiteral("无"));
    row.cells[ColPage] = g(QStringLiteral("无"));
    row.cells[ColKind] = g(QStringLiteral("无"));
    if (m_settings.mode == StringMode) {
        row.cells[ColType] = g(stringTypes()[0]);
        row.cells[ColAddress] = hexUpper(address, 4);
        row.cells[ColValue] = value;
    } else {
        row.cells[ColType] = VariableTypeText(registerType);
        row.cells[ColAddress] = VariableAddressText(registerType, address);
        row.cells[ColValue] = VariableValueText(registerType, ParseHex(value));
    }
    rows.append(row);
}

// Writes one block per run of rows with the same page, not one per page: pages 3, 3, 5, 3 give
// blocks of two, one and one records. No rows give an empty file without a header.
QByteArray Table::Generate() const
{
    QByteArray file;
    if (rows.isEmpty())
        return file;
    const bool str = m_settings.mode == StringMode;
    const int size = str ? int(m_settings.stringRecordSize) : int(m_settings.varRecordSize);
    // The fields are written at fixed offsets, so the working record has at least the full layout
    // even when the configured size is smaller. It is cut to that size at the end.
    const int minSize = str ? 400 : 50;
    qsizetype headerPos = -1;
    int count = 0;
    int lastPage = -1;
    for (const Row &row : rows) {
        const int page = pageFromText(row.cells[ColPage]);
        if (headerPos < 0 || page != lastPage) {
            headerPos = file.size();
            platform::binio::appendU16(file, uint16_t(page));
            platform::binio::appendU16(file, 0);
            platform::binio::appendU16(file, uint16_t(size));
            count = 0;
            lastPage = page;
        }
        QByteArray rec(std::max(size, minSize), '\0');
        const QList<std::pair<int, QString>> &kinds = str ? stringKinds() : variableKinds();
        const int type = typeIndex(str ? stringTypes() : variableTypes(), row.cells[ColType]);
        if (type < 0 && !row.raw.isEmpty()) {
            // A record the table cannot name goes back as it was loaded.
            rec = row.raw;
        } else {
            // A row without raw bytes whose type has no name is written as type 0.
            rec[0] = char(std::max(type, 0));
            uint32_t address;
            address = addressFromCell(row.cells[ColAddress], str);
            platform::binio::putU32(rec, 1, address);
            const auto kind = kindCode(kinds, row.cells[ColKind]);
            // A kind without a label shows an empty cell; its code then comes from the loaded
            // record, so a variable record of kind 168 keeps it.
            rec[5] = char(kind ? *kind : (row.raw.size() > 5 ? uint8_t(row.raw[5]) : 0));
            const QByteArray comment = row.cells[ColComment];
            if (str) {
                const qsizetype L = m_settings.stringRegLength;
                qsizetype textLength = L;
                // A QR text's registers together: the byte the page save writes, which records a
                // length beyond one byte as 255 instead of wrapping round to a short one.
                if (type == 2)
                    textLength = std::min<qsizetype>(qsizetype(ParseQrComment(comment).value_or(1)) * L, 255);
                // With 64-byte registers, a string or text row records 64, a QR text of three
                // registers 192, and one of five registers 255 instead of 320.
                rec[kStrTextLength] = char(textLength & 0xFF);
                appendRecordBytes(rec, kStrText, row.cells[ColValue], kStrTextSize);
                appendRecordBytes(rec, kStrName, row.cells[ColName], kStrNameShown);
                // The length byte must count the comment after the cut, because commentOf reads
                // back as many bytes as it says.
                const QByteArray c = comment.left(kStrCommentSize);
                rec[kStrCommentLength] = char(c.size());
                appendRecordBytes(rec, kStrComment, c, kStrCommentSize);
            } else {
                platform::binio::putU32(rec, kVarValue, ParseHex(row.cells[ColValue]));
                appendRecordBytes(rec, kVarName, row.cells[ColName], kVarNameSize);
                const QByteArray c = comment.left(kVarCommentSize);
                rec[kVarCommentLength] = char(c.size());
                appendRecordBytes(rec, kVarComment, c, kVarCommentSize);
            }
        }
        // Each record must have exactly the size given in the block header, or readers would find
        // the next record at the wrong place. This also fits raw bytes loaded from a block of
        // another record size.
        rec.resize(size, '\0');
        file.append(rec);
        ++count;
        // The count field, two bytes into the header, is updated after each record, so no separate
        // step is needed when a block ends.
        platform::binio::putU16(file, headerPos + 2, uint16_t(count));
    }
    return file;
}

// Values follow the row order: first the channel switch, then three for each channel. An empty
// cell gives 0.
QList<uint32_t> Table::WaveformValues() const
{
    QList<uint32_t> values;
    for (const Row &row : rows)
        values.append(ParseHex(row.cells[ColValue]));
    return values;
}

// Parses the cells into numbers, sorts on those, then formats cells anew from the numbers. Sorting
// by starting byte puts registers of different types in one order: word 0x10 starts at byte 0x20,
// behind byte register 0x1F.
QList<SortedRow> SortByAddress(const QList<Row> &rows, const Settings &s)
{
    const bool str = s.mode == StringMode;
    QList<SortedRow> out;
    for (const Row &row : rows) {
        SortedRow h;
        h.page = pageFromText(row.cells[ColPage]);
        // -1 for a type the table cannot name: its cells stay empty, as the table shows them.
        h.type = typeIndex(str ? stringTypes() : variableTypes(), row.cells[ColType]);
        h.kind = kindCode(str ? stringKinds() : variableKinds(), row.cells[ColKind]).value_or(0);
        h.name = row.cells[ColName];
        h.comment = row.cells[ColComment];
        const QByteArray &a = row.cells[ColAddress];
        if (str) {
            h.address = h.startByte = addressFromCell(a, true);
            h.text = row.cells[ColValue];
        } else {
            h.address = addressFromCell(a, false);
            // The search starts at 2 to pass the first prefix, so "0x0010    ( 0x0020 )" gives
            // 0x20. Without a bracket, the register's own address is the sort key.
            const qsizetype second = a.indexOf("0x", 2);
            h.startByte = second >= 0 ? ParseHex(a.mid(second + 2, 4)) : h.address;
            const qsizetype bit = a.indexOf("bit");
            if (h.type == 0 && bit >= 0 && bit + 3 < a.size())
                h.bit = a[bit + 3] - '0';
            h.value = ParseHex(row.cells[ColValue]);
        }
        out.append(h);
    }
    // Bits of one byte follow each other by number. The sort is stable, so rows that share a
    // register stay in table order.
    std::stable_sort(out.begin(), out.end(), [](const SortedRow &x, const SortedRow &y) {
        return x.startByte != y.startByte ? x.startByte < y.startByte : x.bit < y.bit;
    });
    for (SortedRow &h : out) {
        h.cells[ColName] = h.name;
        h.cells[ColComment] = h.comment;
        h.cells[ColPage] = pageText(h.page);
        h.cells[ColKind] = kindText(str ? stringKinds() : variableKinds(), h.kind);
        if (str) {
            if (h.type >= 0)
                h.cells[ColType] = g(stringTypes()[h.type]);
            // The sorted list shows a string address with "0x" in front, which the table's own
            // cell does not have.
            h.cells[ColAddress] = "0x" + hexUpper(h.address, 4);
            h.cells[ColValue] = h.text;
        } else if (h.type >= 0) {
            h.cells[ColType] = VariableTypeText(h.type);
            // The bracket repeats the byte and bit the row was sorted by, so the order shown
            // agrees with the addresses shown.
            h.cells[ColAddress] = h.type == 0 ? "0x" + hexUpper(h.address, 4) + "    ( 0x" + hexUpper(h.startByte, 4) +
                                                    " bit" + QByteArray::number(h.bit) + " )"
                                              : "0x" + hexUpper(h.address, 4) + "    ( 0x" + hexUpper(h.startByte, 4) + " )";
            h.cells[ColValue] = VariableValueText(h.type, h.value);
        }
    }
    return out;
}

} // namespace registertable
