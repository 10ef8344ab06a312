/*
 * Turns typed text into numbers and bytes, packs them into register-command frames and cuts a
 * received stream back into frames. buildOnlineFrame reads its fields with readHex, readDecimal
 * and readHexData and adds them to a RegisterCommandFrame in wire order. The length byte stays a
 * placeholder until finish fills it in, so the body must be complete before that call. FrameCutter
 * is the receiving side and keeps an unfinished tail from one batch to the next.
 */
#include "debug/registercommand.h"

#include "compiler/devicecolor.h"

#include <QStringList>

#include <charconv>
#include <limits>
#include <system_error>

namespace debug {

int debugBaudRate(int index)
{
    if (index < 0 || index >= kDebugBauds)
        index = 0;
    return DebugBaudTable[index];
}

QStringList debugBaudNames()
{
    QStringList names;
    for (int baud : DebugBaudTable)
        names << QString::number(baud);
    return names;
}

namespace {

int hexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

int skipBlanks(const QString &text)
{
    int i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\r' || text[i] == u'\n'))
        ++i;
    return i;
}

} // namespace

uint32_t readHex(const QString &text)
{
    int i = skipBlanks(text);
    // The prefix is skipped only if a hex digit follows it. "0x1F" gives 31, while in "0xg" the 0
    // is read as the number and reading stops at the x.
    if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')
        && i + 2 < text.size() && hexValue(text[i + 2]) >= 0)
        i += 2;
    uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const int v = hexValue(text[i]);
        if (v < 0)
            break;
        value = value * 16 + uint64_t(v);
        // Held at 2^32 after each digit: the next step then reaches 2^36 at most, so a long digit
        // string cannot wrap the 64-bit value and come out small.
        if (value > 0xFFFFFFFFu)
            value = uint64_t(1) << 32; // saturated
    }
    return value > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(value);
}

int32_t readDecimal(const QString &text)
{
    int i = skipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const ushort u = text[i].unicode();
        if (u < '0' || u > '9')
            break;
        value = value * 10 + (u - '0');
        // The cap lies beyond both 32-bit bounds, so the sign can be applied afterwards:
        // "-9999999999" becomes -2^32 and then saturates at -2147483648.
        if (value > int64_t(1) << 32)
            value = int64_t(1) << 32;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

double readFloat(const QString &text)
{
    // from_chars ignores the locale but accepts neither leading blanks nor a plus sign, so both
    // are removed here first.
    const QByteArray latin = text.mid(skipBlanks(text)).toLatin1();
    const char *first = latin.constData();
    const char *last = first + latin.size();
    bool negative = false;
    if (first != last && (*first == '-' || *first == '+')) {
        negative = *first == '-';
        ++first;
    }
    // A second sign is no number.
    if (first != last && (*first == '-' || *first == '+'))
        return 0.0;
    double value = 0.0;
    // A number outside the range of double is an error too, so "1e999" gives 0 just like text
    // without a number.
    if (std::from_chars(first, last, value, std::chars_format::general).ec != std::errc())
        return 0.0;
    return negative ? -value : value;
}

QByteArray readHexData(const QString &text, int maxBytes, bool *overflow)
{
    QByteArray bytes;
    if (overflow)
        *overflow = false;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        while (i < n && hexValue(text[i]) < 0)
            ++i;
        // What is left is nothing or one last digit, neither of which makes a byte.
        if (n - i < 2)
            break;
        const int high = hexValue(text[i]);
        const int low = hexValue(text[i + 1]);
        // "1B 5 2F" gives 1B 2F. A "0x" before a byte does no harm: the 0 is dropped as a lone
        // digit and the x is skipped.
        if (low < 0) { // a lone digit: dropped
            i += 1;
            continue;
        }
        // Tested only once another full byte has been found, so blanks or a lone digit after the
        // last allowed byte are no overflow.
        if (maxBytes >= 0 && bytes.size() >= maxBytes) {
            if (overflow)
                *overflow = true;
            break;
        }
        bytes.append(char(high * 16 + low));
        i += 2;
    }
    return bytes;
}

RegisterCommandFrame::RegisterCommandFrame(uint8_t station)
{
    m_bytes.append(char(kFrameStart));
    m_bytes.append(char(station));
    // Placeholder for LEN at index 2, which finish overwrites.
    m_bytes.append('\0');
}

void RegisterCommandFrame::add16(uint32_t value)
{
    add8(uint8_t(value));
    add8(uint8_t(value >> 8));
}

// Low word first, and add16 puts the low byte first: 0x12345678 goes out as 78 56 34 12.
void RegisterCommandFrame::add32(uint32_t value)
{
    add16(value & 0xFFFF);
    add16(value >> 16);
}

QByteArray RegisterCommandFrame::finish()
{
    // Works on a copy, so m_bytes never contains the CRC and a second call gives the same frame.
    // With 7 bytes before the CRC, LEN is 4 and the frame is 9 bytes long.
    QByteArray frame = m_bytes;
    frame[2] = char(uint8_t(frame.size() - 3));
    compiler::AppendCrc(frame);
    return frame;
}

QByteArray buildFrame(uint8_t station, const QByteArray &body)
{
    RegisterCommandFrame frame(station);
    frame.add(body);
    return frame.finish();
}

QList<QByteArray> FrameCutter::append(const QByteArray &batch)
{
    if (m_buffer.size() + batch.size() > m_capacity)
        m_buffer.clear();
    m_buffer.append(batch.left(m_capacity));
    QList<QByteArray> frames;
    while (m_buffer.size() >= 3) {
        // The cast keeps LEN values from 0x80 up from turning negative where char is signed. The
        // total can reach 260, so a cutter with a smaller capacity cannot complete the longest
        // frames.
        const int total = uint8_t(m_buffer[2]) + 5;
        if (m_buffer.size() < total)
            break;
        frames << m_buffer.left(total);
        m_buffer.remove(0, total);
    }
    return frames;
}

// The position in this list is the function index that onlineFunctionForm and buildOnlineFrame
// branch on, so all three must keep the same order.
QStringList onlineFunctionNames()
{
    return {QStringLiteral("写系统寄存器"),   QStringLiteral("读系统寄存器"),
            QStringLiteral("写变量寄存器"),   QStringLiteral("读变量寄存器"),
            QStringLiteral("写字符串寄存器"), QStringLiteral("读字符串寄存器"),
            QStringLiteral("开始写波形通道数据"), QStringLiteral("继续写波形通道数据"),
            QStringLiteral("用户数据存储"),   QStringLiteral("用户数据读取"),
            QStringLiteral("擦除FLASH块"),    QStringLiteral("自定义指令")};
}

OnlineFunctionForm onlineFunctionForm(int index)
{
    const QString bytes248 = QStringLiteral("读字节长度(<=248)");
    switch (index) {
    case 0:
    case 1:
        return {QStringLiteral("起始地址(<=0x000000FF)"), bytes248, 1, 248};
    case 2:
    case 3:
        return {QStringLiteral("起始地址(<=0x00001FFF)"), bytes248, 1, 248};
    case 4:
    case 5:
        return {QStringLiteral("起始地址(<=0x0000017F)"), QStringLiteral("读字符串个数(<=384)"), 1, 384};
    case 6:
        return {QStringLiteral("起始地址(<=0x00000FFF)"), bytes248, 1, 248};
    case 7:
        return {QStringLiteral("起始地址(<=0x00000FFF)"), QStringLiteral("读字节长度(<=250)"), 1, 250};
    case 8:
    case 9:
        return {QStringLiteral("起始地址(<=0x0C7FFFFF)"), QStringLiteral("读字节长度(<=246)"), 1, 246};
    case 10:
        return {QStringLiteral("起始地址(<=0x0000063F)"), QStringLiteral("擦除块数(<=1600)"), 1, 1600};
    default:
        return {QStringLiteral("功能码(<=0x000000FF)"), QString(), 1, 248};
    }
}

QString OnlineResult::message() const
{
    switch (status) {
    case LenExceeded:
        return QStringLiteral("命令长度超出！");
    case TooLong:
        return QStringLiteral("命令总长度超过256字节！");
    default:
        return QString();
    }
}

OnlineResult buildOnlineFrame(const OnlineFields &fields)
{
    OnlineResult result;
    const int fn = fields.function < 0 || fields.function >= kOnlineFunctions ? 0 : fields.function;
    RegisterCommandFrame frame(uint8_t(std::min<uint32_t>(readHex(fields.station), 0xFF)));

    // Functions 0 to 5 map to 0x1A to 0x1F and 6 to 10 to 0x62 to 0x66. Function 11 adds no code
    // here, because its address field is the code.
    if (fn <= 5)
        frame.add8(uint8_t(0x1A + fn));
    else if (fn <= 10)
        frame.add8(uint8_t(0x62 + fn - 6));

    // Indexed by fn, so it needs one entry per function.
    static constexpr uint32_t kAddressClamp[] = {0xFF, 0xFF, 0x1FFF, 0x1FFF, 0x17F, 0x17F, 0xFFF, 0xFFF,
                                                 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF};
    const uint32_t address = std::min(readHex(fields.address), kAddressClamp[fn]);
    // Function 7 sends no address; its data follows the function code directly.
    if (fn <= 6 || fn == 10)
        frame.add16(address);
    else if (fn == 8 || fn == 9)
        frame.add32(address);
    else if (fn == 11)
        frame.add8(uint8_t(address));

    // A negative count becomes a huge unsigned number, which the limits below bring down to their
    // maximum: -1 gives 248 for function 1.
    const uint32_t count = uint32_t(readDecimal(fields.count));
    switch (fn) {
    case 1:
    case 3:
        frame.add8(uint8_t(std::min<uint32_t>(count, 248)));
        break;
    case 5:
        frame.add16(std::min<uint32_t>(count, 384));
        break;
    case 9:
        frame.add8(uint8_t(std::min<uint32_t>(count, 246)));
        break;
    case 10:
        frame.add16(count);
        break;
    default: {
        bool overflow = false;
        // The room left keeps LEN within 255. For function 0 the frame holds 6 bytes at this
        // point, so 252 data bytes fit and a 253rd gives LenExceeded.
        frame.add(readHexData(fields.data, kMaxLen + 3 - frame.size(), &overflow));
        if (overflow) {
            result.status = OnlineResult::LenExceeded;
            return result;
        }
    }
    }
    result.frame = frame.finish();
    // LEN may pass while the whole frame is too long. For function 0, 248 data bytes make exactly
    // 256 bytes; 249 to 252 end here, with the frame emptied so that a failed result carries no
    // bytes.
    if (result.frame.size() > kMaxFrameBytes) {
        result.status = OnlineResult::TooLong;
        result.frame.clear();
    }
    return result;
}

} // namespace debug
