// The register-command frame, the online console's frame builder, the reply cutter and the log.
#include "debug/commlog.h"
#include "debug/registercommand.h"

#include "support/simterminal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace debug;
using testsupport::hexBytes;
using testsupport::withCrc;

namespace {

// Builds a frame from text fields, as the console's input boxes would supply them, and expects
// success. The check is non-fatal because ASSERT macros cannot be used in a function that returns
// a value; tests of refused input call buildOnlineFrame() directly.
QByteArray online(int fn, const char *station, const char *address, const char *count, const QString &data = {})
{
    OnlineFields f;
    f.function = fn;
    f.station = QString::fromLatin1(station);
    f.address = QString::fromLatin1(address);
    f.count = QString::fromLatin1(count);
    f.data = data;
    const OnlineResult r = buildOnlineFrame(f);
    EXPECT_EQ(r.status, OnlineResult::Ok);
    return r.frame;
}

// Gives the requested number of two-digit hex bytes, each followed by a space, counting up from 00
// and wrapping after ff.
QString hexText(int bytes)
{
    QString s;
    for (int i = 0; i < bytes; ++i)
        s += QStringLiteral("%1 ").arg(i & 0xFF, 2, 16, QLatin1Char('0'));
    return s;
}

} // namespace

TEST(OnlineFrame, ExamplesByteExact)
{
    // LEN, the third byte, counts from the command byte up to the CRC, so a frame is LEN + 5 bytes
    // long: 04 here makes 9. The address goes out low byte first, 0A 00.
    EXPECT_EQ(online(1, "01", "0000000A", "4"), hexBytes("1B 01 04 1B 0A 00 04 67 35"));
    EXPECT_EQ(online(0, "00", "000000AA", "1", QStringLiteral("AA")), hexBytes("1B 00 04 1A AA 00 AA E6 86"));
    EXPECT_EQ(online(11, "03", "C5", "1", QStringLiteral("01 02")), withCrc(hexBytes("1B 03 03 C5 01 02")));
    // Function 7 sends no address: 00000123 is given but the frame holds only the command and the
    // data byte.
    EXPECT_EQ(online(7, "00", "00000123", "1", QStringLiteral("55")), withCrc(hexBytes("1B 00 02 63 55")));
    // Counts: clamped per function, erase count unclamped, string count two bytes.
    EXPECT_EQ(online(5, "00", "0", "300"), withCrc(hexBytes("1B 00 05 1F 00 00 2C 01")));
    EXPECT_EQ(online(1, "00", "0", "300"), withCrc(hexBytes("1B 00 04 1B 00 00 F8")));
    EXPECT_EQ(online(10, "00", "0", "2000"), withCrc(hexBytes("1B 00 05 66 00 00 D0 07")));
    // A negative count is not an error; it ends up at the upper limit of this function, F6.
    EXPECT_EQ(online(9, "00", "0", "-1"), withCrc(hexBytes("1B 00 06 65 00 00 00 00 F6")));
    // Addresses: clamps and widths; station above 0xFF becomes 0xFF.
    EXPECT_EQ(online(2, "1FF", "FFFF", "1", QString()), withCrc(hexBytes("1B FF 03 1C FF 1F")));
    EXPECT_EQ(online(8, "0x10", "12345678", "1", QString()), withCrc(hexBytes("1B 10 05 64 78 56 34 12")));
}

TEST(OnlineFrame, HexDataAndLengthLimits)
{
    EXPECT_EQ(readHexData(QStringLiteral("12 34,56")), hexBytes("12 34 56"));
    EXPECT_EQ(readHexData(QStringLiteral("123")), hexBytes("12"));
    EXPECT_EQ(readHexData(QStringLiteral("1 2 ab")), hexBytes("ab")); // lone digits are dropped
    EXPECT_EQ(readHexData(QString()), QByteArray());
    // Leading blanks and a 0x prefix are skipped and reading stops at the first character that is
    // not a hex digit, here z. Values too large for the type saturate instead of wrapping, in
    // readDecimal() too.
    EXPECT_EQ(readHex(QStringLiteral("  0x1fz9")), 0x1Fu);
    EXPECT_EQ(readHex(QStringLiteral("zz")), 0u);
    EXPECT_EQ(readHex(QStringLiteral("123456789ABC")), 0xFFFFFFFFu);
    EXPECT_EQ(readDecimal(QStringLiteral(" -12x")), -12);
    EXPECT_EQ(readDecimal(QStringLiteral("99999999999")), 2147483647);

    OnlineFields f;
    f.function = 0;
    // The largest frame that fits: 248 data bytes plus the command and a two-byte address make LEN
    // 251, and with 5 more bytes the total is exactly 256.
    f.data = hexText(248);
    OnlineResult r = buildOnlineFrame(f);
    EXPECT_EQ(r.status, OnlineResult::Ok);
    EXPECT_EQ(r.frame.size(), 256);
    EXPECT_EQ(uint8_t(r.frame[2]), 251);

    // LEN would be 254, which still fits its byte, but the total of 259 is over 256.
    f.data = hexText(251);
    r = buildOnlineFrame(f);
    EXPECT_EQ(r.status, OnlineResult::TooLong);
    EXPECT_EQ(r.message(), QStringLiteral("命令总长度超过256字节！"));
    EXPECT_TRUE(r.frame.isEmpty());

    // LEN would be 256, too large for one byte. The total is over the limit as well, so the LEN
    // check must take precedence to give this status.
    f.data = hexText(253);
    r = buildOnlineFrame(f);
    EXPECT_EQ(r.status, OnlineResult::LenExceeded);
    EXPECT_EQ(r.message(), QStringLiteral("命令长度超出！"));
}

TEST(FrameCutter, CutsByLenAcrossBatches)
{
    FrameCutter cutter(64);
    const QByteArray a = hexBytes("1B 01 04 1B 0A 00 04 67 35");
    const QByteArray b = withCrc(hexBytes("1B 00 03 1C 01 02"));
    // Two frames in one batch, then one over three batches.
    QList<QByteArray> frames = cutter.append(a + b);
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames[0], a);
    EXPECT_EQ(frames[1], b);
    // The first batch ends before LEN has arrived, and the second brings LEN but only 6 of the 9
    // bytes. Neither may yield a frame or lose what is buffered.
    EXPECT_TRUE(cutter.append(a.left(2)).isEmpty());
    EXPECT_TRUE(cutter.append(a.mid(2, 4)).isEmpty());
    frames = cutter.append(a.mid(6));
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0], a);
    EXPECT_EQ(cutter.count(), 0);
    // A stream that would overflow the buffer starts again with the new batch.
    FrameCutter small(16);
    EXPECT_TRUE(small.append(hexBytes("1B 00 FF 00") + a).isEmpty()); // LEN FF: waits for 260 bytes
    // 13 bytes are waiting, and 9 more would exceed the 16-byte buffer. The stale bytes are
    // dropped and the new batch is cut as if it came first.
    frames = small.append(a);
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0], a);
    EXPECT_TRUE(small.append(QByteArray(100, '\x7F')).isEmpty());
    // A single batch larger than the buffer is kept only up to its capacity. LEN 7F asks for 132
    // bytes, so no frame comes out.
    EXPECT_EQ(small.count(), 16);
}

TEST(CommLog, BlocksAndSaving)
{
    const QDateTime when(QDate(2024, 1, 5), QTime(9, 5, 7));
    EXPECT_EQ(CommLog::block(hexBytes("1B 00 04 1A AA 00 AA E6 86"), true, when),
              QStringLiteral("2024-1-5 9:5:7 发送 \r\n1b 00 04 1a aa 00 aa e6 86 \r\n"));
    const QString received = CommLog::block(hexBytes("1B 00 02 1C 00 11 22"), false, when);
    const QStringList lines = received.split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines[0], QStringLiteral("2024-1-5 9:5:7 收到 "));
    // Seven bytes at three characters each, two digits and a space, make 21.
    EXPECT_EQ(lines[1].size(), 21);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("serialNote.txt"));
    CommLog log;
    // A fixed clock gives each saved block the same time stamp, so the file can be compared byte
    // for byte.
    log.setClock([when] { return when; });
    log.appendSent(hexBytes("01"));
    auto result = log.save(path);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.message, QStringLiteral("记录保存完毕，路径为") + path);
    log.save(path); // saving twice appends twice
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is written in GBK, not UTF-8: these four bytes are the word for "sent" from the
    // block header.
    const QByteArray block = QByteArray("2024-1-5 9:5:7 \xb7\xa2\xcb\xcd \r\n01 \r\n");
    EXPECT_EQ(file.readAll(), block + block);
    file.close();
    log.clear();
    // Saving an empty log succeeds and leaves the existing file at its two blocks, so clear()
    // affects only what is in memory.
    result = log.save(path);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(QFileInfo(path).size(), 2 * block.size());
    // A file that cannot be written is reported, not passed off as saved.
    result = log.save(dir.filePath(QStringLiteral("missing/serialNote.txt")));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("无法打开")));
}
