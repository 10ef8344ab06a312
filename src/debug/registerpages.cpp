/*
 * Builds the text rows of the variable and string pages from register records, and builds request
 * bodies from those texts. Everything a request knows about its register is parsed back from the
 * row, so the address at the front and the type text at the end form a format that both directions
 * must keep. A bit is written in two steps: variableRequestBody gives a read, and
 * variableBitWriteBody makes the write from the byte in the reply. Bodies begin at the function
 * code and have neither head nor CRC.
 */
#include "debug/registerpages.h"

#include "app/registerconfig.h"
#include "debug/registercommand.h"
#include "debug/systemregisters.h"
#include "platform/gbk.h"

#include <cstring>

namespace debug {

namespace {

QString pageText(uint16_t page)
{
    // kNoPage is a marker and must be tested before formatting, or it would show up as a page
    // number. Page 7 becomes 画面0007.
    return page == registerconfig::kNoPage ? QStringLiteral("画面无") : QStringLiteral("画面%1").arg(page, 4, 10, QLatin1Char('0'));
}

QString variableKindText(int kind)
{
    switch (kind) {
    case 0: return QStringLiteral("无");
    case 160: return QStringLiteral("位按钮");
    case 161: return QStringLiteral("字按钮");
    case 162: return QStringLiteral("功能按钮");
    case 163: return QStringLiteral("图片切换");
    case 164: return QStringLiteral("指针");
    case 165: return QStringLiteral("进度条");
    case 167: return QStringLiteral("数值");
    case 170: return QStringLiteral("表格");
    default: return QString();
    }
}

QString stringKindText(int kind)
{
    switch (kind) {
    case 0: return QStringLiteral("无");
    case 166: return QStringLiteral("ASCII文本");
    case 168: return QStringLiteral("动态文本");
    case 170: return QStringLiteral("表格");
    case 174: return QStringLiteral("QR二维码");
    case 175: return QStringLiteral("文本编辑");
    default: return QString();
    }
}

QString hex4(uint32_t v)
{
    // Padding to four digits gives parseRowAddress its fixed columns: 0x1F is shown as 0x001F.
    // Only the digits are put in upper case, the x stays small.
    return QStringLiteral("0x") + QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')).toUpper();
}

QString row(const QString &a, const QString &b, const QString &c, const QString &d, const QString &e)
{
    // The arg call with several strings replaces all the markers in one pass, so a "%1" inside a
    // register name stays as it is.
    return QStringLiteral("%1  %2  %3  %4  %5").arg(a, b, c, d, e);
}

QString field(const QByteArray &record, int offset, int size)
{
    // A record that ends before the field gives an empty text; one that ends inside it is read
    // only up to its end.
    if (record.size() < offset)
        return QString();
    return platform::gbk::toUnicode(platform::gbk::readZeroPadded(record.constData() + offset,
                                                                 std::min<int>(size, int(record.size()) - offset)));
}

// The records a block carries. A block of size-0 records carries none, whatever its count
// says: a damaged header must not turn six bytes into thousands of empty rows.
int recordsOf(const registerconfig::Block &block)
{
    return block.size > 0 ? block.count : 0;
}

} // namespace

QString variableRow(uint16_t page, const QByteArray &record)
{
    const auto r = registerconfig::VariableRecord::Parse(record);
    uint32_t address = r.address;
    QString type;
    // Rows show byte addresses, while records count in units of their type. Bit address 0x123
    // becomes byte 0x24, bit 3; word 0x10 becomes 0x20 and double word 0x10 becomes 0x40. The type
    // texts set here are what parseVariableRow recognizes, so change both together.
    switch (r.type) {
    case registerconfig::BitRegister:
        address = r.address >> 3;
        type = QStringLiteral("bit%1").arg(r.address & 7);
        break;
    case registerconfig::ByteRegister:
        type = QStringLiteral("1字节");
        break;
    case registerconfig::WordRegister:
        address = r.address * 2;
        type = QStringLiteral("2字节");
        break;
    case registerconfig::DWordRegister:
        address = r.address * 4;
        type = QStringLiteral("4字节");
        break;
    case registerconfig::FloatRegister:
        address = r.address * 4;
        type = QStringLiteral("浮点");
        break;
    default:
        break;
    }
    return row(hex4(address), field(record, registerconfig::kVarNameOffset, registerconfig::kVarNameSize),
               pageText(page), variableKindText(r.kind), type);
}

QStringList variableRows(const QByteArray &file)
{
    QList<registerconfig::Block> blocks;
    registerconfig::ParseBlocks(file, &blocks);
    QStringList rows;
    for (const auto &block : blocks)
        for (int i = 0; i < recordsOf(block); ++i)
            rows << variableRow(block.page, block.record(i));
    return rows;
}

StringRows stringRows(const QByteArray &file, unsigned stringRegLength)
{
    QList<registerconfig::Block> blocks;
    registerconfig::ParseBlocks(file, &blocks);
    StringRows out;
    for (const auto &block : blocks) {
        for (int i = 0; i < recordsOf(block); ++i) {
            const QByteArray record = block.record(i);
            const auto r = registerconfig::StringRecord::Parse(record);
            QString type;
            if (r.type <= 2)
                type = QStringList{QStringLiteral("字符串"), QStringLiteral("文本"), QStringLiteral("QR")}[r.type];
            out.rows << row(hex4(r.number), field(record, registerconfig::kStringNameOffset, 20),
                            pageText(block.page), stringKindText(r.kind), type);
            // A register length of 0 would divide by zero. With registers of 32 bytes, a text
            // length of 128 gives 4, and a length of 10 gives 0, which is raised to 1. Each record
            // adds one entry to both lists, so they share their indexes.
            const unsigned count = stringRegLength ? r.textLength / stringRegLength : 0;
            out.counts << QString::number(std::max(1u, count));
        }
    }
    return out;
}

uint32_t parseRowAddress(const QString &rowText)
{
    const QByteArray bytes = platform::gbk::fromUnicode(rowText);
    // Takes bytes 2 to 5, skipping the first two unread. "0x0024  ..." gives 0x24, and so does a
    // typed "0x24  ...", since readHex stops at the blank.
    return readHex(QString::fromLatin1(bytes.left(6).mid(2)));
}

VariableRowInfo parseVariableRow(const QString &rowText)
{
    const QByteArray bytes = platform::gbk::fromUnicode(rowText);
    VariableRowInfo info;
    info.address = parseRowAddress(rowText);
    // Five bytes hold each kind of ending in GBK: " bit3" is five characters, and "2字节" is one
    // digit plus two double-byte characters, which puts the width digit first. "浮点" takes only
    // four bytes and is compared separately.
    const QByteArray last5 = bytes.right(5);
    if (last5.startsWith(" bit")) {
        info.bit = true;
        // A row that is nothing but " bit" has no digit to read and counts as bit 0.
        const char c = last5.size() == 5 ? last5[4] : '0';
        info.bitNumber = (c >= '0' && c <= '7') ? c - '0' : 0;
    } else if (bytes.right(4) == platform::gbk::fromUnicode(QStringLiteral("浮点"))) {
        info.isFloat = true;
    } else {
        const char c = last5.isEmpty() ? '0' : last5[0];
        // An ending without a leading digit gives width 0, so a write for such a row carries no
        // value bytes.
        info.width = (c >= '0' && c <= '9') ? c - '0' : 0;
    }
    return info;
}

QByteArray variableRequestBody(int mode, const QString &rowText, const QString &valueText)
{
    const VariableRowInfo info = parseVariableRow(rowText);
    RegisterCommandFrame f;
    // A bit row is read in write mode too, as the whole byte is needed before one of its bits can
    // be changed.
    if (mode == 0 || info.bit) {
        f.add8(FnReadVariable);
        f.add16(info.address);
        f.add8(uint8_t(info.bit ? 1 : info.isFloat ? 4 : info.width));
        // Cuts off the frame start, station and LEN placeholder that the constructor put in front.
        return f.bytes().mid(3);
    }
    f.add8(FnWriteVariable);
    f.add16(info.address);
    if (info.isFloat) {
        const float value = float(readFloat(valueText));
        uint32_t bits = 0;
        // Copies the bit pattern without converting the number: 1.0 is 0x3F800000 and goes out as
        // 00 00 80 3F.
        std::memcpy(&bits, &value, 4);
        f.add32(bits);
    } else {
        const uint32_t value = uint32_t(readDecimal(valueText));
        // Low byte first, and bytes above the width are dropped: 300 in a one-byte row sends 0x2C.
        // The limit of 4 keeps the shift below 32.
        for (int i = 0; i < std::min(info.width, 4); ++i)
            f.add8(uint8_t(value >> (8 * i)));
    }
    return f.bytes().mid(3);
}

QString variableReplyText(const QByteArray &reply, const QString &rowText)
{
    const VariableRowInfo info = parseVariableRow(rowText);
    QByteArray data = replyData(reply);
    if (info.bit)
        return data.isEmpty() ? QString() : QString::number((uint8_t(data[0]) >> info.bitNumber) & 1, 16);
    // The data arrives low byte first and is shown high byte first: 34 12 becomes "12 34 ", with a
    // blank after the last byte too.
    std::reverse(data.begin(), data.end());
    QString text;
    for (char c : data)
        text += QStringLiteral("%1 ").arg(uint8_t(c), 2, 16, QLatin1Char('0'));
    return text;
}

QByteArray variableBitWriteBody(int mode, const QString &rowText, const QString &valueText, const QByteArray &reply)
{
    const VariableRowInfo info = parseVariableRow(rowText);
    const QByteArray data = replyData(reply);
    // Only a bit row in write mode whose read brought data leads to a write. The reply must belong
    // to the read of this same row.
    if (mode != 1 || !info.bit || data.isEmpty())
        return {};
    uint8_t byte = uint8_t(data[0]);
    // Only the lowest bit of the number counts: 3 sets the bit and 2 clears it. The other seven
    // bits keep the values just read, so setting bit 1 in 0x81 writes 0x83.
    if (readDecimal(valueText) & 1)
        byte |= uint8_t(1u << info.bitNumber);
    else
        byte &= uint8_t(~(1u << info.bitNumber));
    RegisterCommandFrame f;
    f.add8(FnWriteVariable);
    f.add16(info.address);
    f.add8(byte);
    return f.bytes().mid(3);
}

QByteArray stringRequestBody(int mode, const QString &rowText, const QString &countText, const QString &text,
                             unsigned stringRegLength, unsigned stringRegCount)
{
    const uint32_t address = parseRowAddress(rowText);
    // A negative count turns into a huge unsigned number and is therefore limited to
    // stringRegCount.
    const uint32_t count = std::min<uint32_t>(uint32_t(readDecimal(countText)), stringRegCount);
    RegisterCommandFrame f;
    if (mode == 0) {
        f.add8(FnReadString);
        f.add16(address);
        f.add16(count);
    } else {
        f.add8(FnWriteString);
        f.add16(address);
        // In a write the count is not sent; it only limits the text. The product is formed in 64
        // bits so it cannot wrap: 3 registers of 100 bytes give 300, limited to 248.
        const uint64_t limit = std::min<uint64_t>(248, uint64_t(count) * stringRegLength);
        f.add(platform::gbk::truncateToBytes(platform::gbk::fromUnicode(text), int(limit)));
    }
    return f.bytes().mid(3);
}

QString stringReplyLine(const QByteArray &reply)
{
    QByteArray data = replyData(reply);
    // Zero bytes are removed wherever they stand, not just at the end, so text after a gap is kept
    // and moves up.
    data.removeIf([](char c) { return c == 0; });
    return platform::gbk::toUnicode(data) + QStringLiteral("\r\n");
}

} // namespace debug
