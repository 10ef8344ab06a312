// The register section and font registry built from the project's configuration files.
#include "link/downloadsectionfiles.h"

#include "platform/gbk.h"
#include "support/simterminal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace devicelink;
using testsupport::hexBytes;

namespace {

// Low byte first; bits above the sixteenth are dropped.
QByteArray u16(unsigned v) { return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char((v >> 8) & 0xFF)); }
QByteArray u32(unsigned v) { return u16(v & 0xFFFF) + u16(v >> 16); }

// Builds a 50-byte record: type at 0, address at 1 to 4, the fixed 167 at 5, value at 6 to 9,
// zeros after that. The address counts in units of the type, so the same number means a different
// byte offset for a bit, byte, word or double word.
QByteArray variableRecord(int type, unsigned address, unsigned value)
{
    QByteArray r(50, '\0');
    r[0] = char(type);
    r.replace(1, 4, u32(address));
    r[5] = char(167);
    r.replace(6, 4, u32(value));
    return r;
}

// Builds a 400-byte record: type at 0, register index at 1 to 4, a marker that depends on the type
// at 5, text length at 6, text from 7, comment length at 287 and comment from 288. Text may be at
// most 280 bytes before it runs into the comment length, and the single length byte cannot state
// more than 255.
QByteArray stringRecord(int type, unsigned index, const QByteArray &text, int length, const QByteArray &comment = {})
{
    QByteArray r(400, '\0');
    r[0] = char(type);
    r.replace(1, 4, u32(index));
    r[5] = char(type == 2 ? 174 : 175);
    r[6] = char(length);
    r.replace(7, text.size(), text);
    r[287] = char(comment.size());
    r.replace(288, comment.size(), comment);
    return r;
}

// Puts a six-byte header, zero, record count and record size, before the records. They follow
// without separators, so size must equal the length of each record passed in.
QByteArray block(const QList<QByteArray> &records, int size)
{
    QByteArray b = u16(0) + u16(unsigned(records.size())) + u16(unsigned(size));
    for (const QByteArray &r : records)
        b += r;
    return b;
}

class SectionFiles : public ::testing::Test
{
protected:
    // A missing file makes the build fail with its name, while an empty one is accepted. Starting
    // with three empty files lets a test write only the ones it is about.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        write(QStringLiteral("变量寄存器配置.hex"), {});
        write(QStringLiteral("波形寄存器配置.hex"), {});
        write(QStringLiteral("字符串寄存器配置.hex"), {});
    }
    // Truncation makes each call replace the whole file, so a test can write the same name
    // repeatedly. The file is closed, and so flushed, on return, before the section is built from
    // it.
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // An empty string means success. The check is an EXPECT because a fatal assertion cannot be
    // used in a function that returns a value.
    QByteArray section(const DownloadSizes &sizes)
    {
        QByteArray s;
        EXPECT_EQ(DownloadSectionFiles::buildRegisterSection(dir.path(), sizes, s), QString());
        return s;
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(SectionFiles, EmptyConfigurationGivesZeroImagesBehindTheFrames)
{
    const DownloadSizes r = DownloadSizes::forSeries(1, 0);
    const QByteArray s = section(r);
    // The 16 is two frames of 8 bytes, one ahead of each image: variable frame, variable image,
    // string frame, string image.
    ASSERT_EQ(s.size(), 16 + 2048 + 32 * 320);
    EXPECT_EQ(s.left(8), hexBytes("7F 7F 03 29 01 00 CE 02"));
    EXPECT_EQ(s.mid(8 + 2048, 8), hexBytes("7F 7F 03 2A 05 00 3C C2"));
    EXPECT_EQ(s.mid(8, 2048), QByteArray(2048, '\0'));
    EXPECT_EQ(s.mid(16 + 2048), QByteArray(32 * 320, '\0'));

    const QByteArray x = section(DownloadSizes::forSeries(5, 0));
    EXPECT_EQ(x.left(8), hexBytes("7F 7F 03 29 04 00 CD 52"));
    EXPECT_EQ(x.mid(8 + 8192, 8), hexBytes("7F 7F 03 2A 80 00 5E 52"));
    // Series 5: (8192 + 256 × 1024) ÷ 2048 = 132 blocks of register images.
    EXPECT_EQ((x.size() - 16) / 2048, 132);
}

// Every series: the two frames, the image sizes and the whole section's length.
TEST_F(SectionFiles, RegisterSectionFramesAndSizesBySeries)
{
    const struct {
        int series;
        const char *variableFrame;
        int V;
        const char *stringFrame;
        int stringBytes;
    } cases[] = {
        {0, "7F 7F 03 29 04 00 CD 52", 8192, "7F 7F 03 2A 0C 00 3A 92", 64 * 384},
        {1, "7F 7F 03 29 01 00 CE 02", 2048, "7F 7F 03 2A 05 00 3C C2", 32 * 320},
        {2, "7F 7F 03 29 04 00 CD 52", 8192, "7F 7F 03 2A 0C 00 3A 92", 64 * 384},
        {3, "7F 7F 03 29 01 00 CE 02", 2048, "7F 7F 03 2A 05 00 3C C2", 32 * 320},
        {4, "7F 7F 03 29 04 00 CD 52", 8192, "7F 7F 03 2A 0C 00 3A 92", 64 * 384},
        {5, "7F 7F 03 29 04 00 CD 52", 8192, "7F 7F 03 2A 80 00 5E 52", 256 * 1024},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.series);
        // A string record at the last register of the series, filling it whole.
        const DownloadSizes sizes = DownloadSizes::forSeries(c.series, 0);
        // L is the byte length of one string register and N their number: 1024 of 256 bytes for
        // series 5, 320 of 32 for series 1 and 3, 384 of 64 for the rest.
        const int L = c.series == 5 ? 256 : (c.series == 1 || c.series == 3 ? 32 : 64);
        const int N = c.stringBytes / L;
        // The second record has index N, one past the end, and must be dropped without lengthening
        // the section or disturbing register N − 1.
        write(QStringLiteral("字符串寄存器配置.hex"),
              block({stringRecord(0, unsigned(N - 1), QByteArray(255, 'q'), 255), stringRecord(0, unsigned(N), "x", 1)}, 400));
        const QByteArray s = section(sizes);
        ASSERT_EQ(s.size(), 16 + c.V + c.stringBytes);
        EXPECT_EQ(s.left(8), hexBytes(c.variableFrame));
        EXPECT_EQ(s.mid(8 + c.V, 8), hexBytes(c.stringFrame));
        // With registers of 32 or 64 bytes the 255 letters are cut to fill the register. With 256
        // bytes they all fit and one zero remains at the end.
        EXPECT_EQ(s.right(L), QByteArray(std::min(L, 255), 'q') + QByteArray(L - std::min(L, 255), '\0'));
    }
    write(QStringLiteral("字符串寄存器配置.hex"), {});
}

TEST_F(SectionFiles, VariableRecordsArePlacedByTypeWithinTheImage)
{
    const DownloadSizes r = DownloadSizes::forSeries(1, 0); // V = 2048
    // Records are applied in file order, which byte 6 depends on: 0xAB is stored first, then bit 1
    // is cleared because a value of 2 does not count as set, leaving 0xA9. A bit address is split
    // as byte times 8 plus bit, so 40 and 47 set the outer bits of byte 5, giving 0x81.
    write(QStringLiteral("变量寄存器配置.hex"),
          block({variableRecord(0, 8 * 5 + 0, 1), variableRecord(0, 8 * 5 + 7, 1), // bits 0 and 7 of byte 5
                 variableRecord(1, 6, 0xAB), variableRecord(0, 8 * 6 + 1, 2),       // bit 1 of 0xAB cleared
                 variableRecord(2, 1023, 0x1234), variableRecord(2, 1024, 0x5678),   // last word; one past
                 variableRecord(3, 100, 0x11223344), variableRecord(4, 0, 0xFFFFFFFF)},
                50));
    write(QStringLiteral("波形寄存器配置.hex"),
          block({variableRecord(1, 20, 0x77), variableRecord(0, 8 * 21, 1), variableRecord(3, 6, 0xFFFFFFFF)}, 50));
    const QByteArray v = section(r).mid(8, 2048);
    EXPECT_EQ(uint8_t(v[5]), 0x81);
    EXPECT_EQ(uint8_t(v[6]), 0xA9);
    // Word address 1023 lands at byte 2046, the last two bytes; 1024 would start at 2048, outside
    // the image.
    EXPECT_EQ(v.mid(2046, 2), hexBytes("34 12"));
    EXPECT_EQ(v.mid(400, 4), hexBytes("44 33 22 11"));
    EXPECT_EQ(uint8_t(v[0]), 0x00); // a float places nothing
    EXPECT_EQ(uint8_t(v[20]), 0x77); // waveform byte record
    EXPECT_EQ(uint8_t(v[21]), 0x00); // waveform bit record places nothing
    EXPECT_EQ(v.mid(24, 4), QByteArray(4, '\0')); // nor a waveform double word

    // A double word at V / 4 − 1 fills the last four bytes.
    write(QStringLiteral("变量寄存器配置.hex"), block({variableRecord(3, 511, 0xA1B2C3D4)}, 50));
    // Address 511 times 4 is 2044, the highest start at which four bytes still fit in 2048.
    EXPECT_EQ(section(r).mid(8 + 2044, 4), hexBytes("D4 C3 B2 A1"));
}

TEST_F(SectionFiles, StringRecordsAreLimitedToTheirRegisters)
{
    const DownloadSizes r = DownloadSizes::forSeries(1, 0); // L = 32, N = 320
    const QByteArray text40(40, 'S');
    const QByteArray qr96 = QByteArray(32, 'a') + QByteArray(32, 'b') + QByteArray(32, 'c');
    // Type 0 text is cut to its own register, so register 1 must stay zero after 40 letters. Type
    // 2 text runs on across registers: 96 bytes from register 4 fill 4, 5 and 6.
    write(QStringLiteral("字符串寄存器配置.hex"),
          block({stringRecord(0, 0, text40, 40), stringRecord(2, 4, qr96, 96), stringRecord(2, 318, qr96, 96),
                 stringRecord(0, 320, text40, 40)},
                400));
    const QByteArray s = section(r).mid(16 + 2048);
    EXPECT_EQ(s.mid(0, 32), QByteArray(32, 'S'));
    EXPECT_EQ(s.mid(32, 32), QByteArray(32, '\0'));
    EXPECT_EQ(s.mid(4 * 32, 96), qr96);
    EXPECT_EQ(s.mid(318 * 32), qr96.left(64)); // the last two registers, the rest dropped
}

TEST_F(SectionFiles, TextRecordsAreLaidOutInLines)
{
    const DownloadSizes r = DownloadSizes::forSeries(1, 0);
    // The comment's numbers sit at bytes 2-4, 14-16 and 28-30 when the Chinese is GBK.
    QByteArray c0 = platform::gbk::fromUnicode(QStringLiteral("宽%1字节,总长%2个字符串,第%3个").arg(QStringLiteral("010"), QStringLiteral("002"), QStringLiteral("000")));
    QByteArray c1 = platform::gbk::fromUnicode(QStringLiteral("宽%1字节,总长%2个字符串,第%3个").arg(QStringLiteral("010"), QStringLiteral("002"), QStringLiteral("001")));
    // In another encoding the Chinese characters could take a different number of bytes and shift
    // the numbers. The test stops here in that case, as the layout below would mean nothing.
    ASSERT_EQ(c0.mid(2, 3), QByteArray("010"));
    ASSERT_EQ(c0.mid(28, 3), QByteArray("000"));

    // Register 0: a, b, LF, c, d, then 14 letters running on; register 1 continues the line count.
    const QByteArray first = QByteArray("ab\ncd") + QByteArray(27, 'x');
    // The comments give a line width of 10 and two registers, numbered 000 and 001.
    const QByteArray second = QByteArray("yyyyy\nz");
    write(QStringLiteral("字符串寄存器配置.hex"),
          block({stringRecord(1, 0, first, 32, c0), stringRecord(1, 1, second, 32, c1)}, 400));
    const QByteArray s = section(r).mid(16 + 2048);
    // Line 1: "ab\n" + 7 zeros; line 2: "cd" + 8 x; line 3: 10 x; line 4 starts with 2 x.
    EXPECT_EQ(s.mid(0, 32), QByteArray("ab\n") + QByteArray(7, '\0') + QByteArray("cd") + QByteArray(8, 'x')
                                + QByteArray(10, 'x') + QByteArray(2, 'x'));
    // The second register continues at column 2: 5 y, LF (column 8), 2 zeros, then z.
    EXPECT_EQ(s.mid(32, 10), QByteArray("yyyyy\n") + QByteArray(2, '\0') + QByteArray("z") + QByteArray(1, '\0'));
}

TEST_F(SectionFiles, MissingConfigurationFileIsNamedInReadingOrder)
{
    QByteArray s;
    QFile::remove(dir.filePath(QStringLiteral("字符串寄存器配置.hex")));
    QFile::remove(dir.filePath(QStringLiteral("波形寄存器配置.hex")));
    // Two files are missing and only the waveform file is named, so it is read before the string
    // file and the first failure ends the build.
    EXPECT_EQ(DownloadSectionFiles::buildRegisterSection(dir.path(), DownloadSizes{}, s), QStringLiteral("波形寄存器配置.hex"));
    // Damaged files (a block that runs past the end) do not crash and place what is whole.
    write(QStringLiteral("波形寄存器配置.hex"), block({variableRecord(1, 3, 9)}, 50) + u16(0) + u16(60000) + u16(400));
    // Both counts are at their 16-bit maximum. Their product, 4294836225, does not fit a signed
    // 32-bit integer, so the bounds check has to cope with more than a plain overrun.
    write(QStringLiteral("字符串寄存器配置.hex"), u16(0) + u16(65535) + u16(65535) + QByteArray(10, 'q'));
    ASSERT_EQ(DownloadSectionFiles::buildRegisterSection(dir.path(), DownloadSizes{}, s), QString());
    EXPECT_EQ(uint8_t(s[8 + 3]), 9);
}

namespace {
// Field widths add up to the record length given in the library header: 2 + 25 + 2 + 2 + 3 + 26 =
// 60.
QByteArray hzkRecord(unsigned font, const QByteArray &name, unsigned pageSize, unsigned pages, int w, int h, int enc)
{
    QByteArray r = u16(font) + platform::gbk::zeroPadded(name, 25) + u16(pageSize) + u16(pages);
    r.append(char(w)).append(char(h)).append(char(enc));
    r.append(QByteArray(26, '\0'));
    return r;
}
} // namespace

TEST_F(SectionFiles, FontRegistryFromTheUserFontLibrary)
{
    // The 60 and 25 must match the record length and name width that hzkRecord produces.
    const QByteArray header = u16(256) + u16(60) + u16(25) + QByteArray(4, '\0');
    DownloadSectionFiles files;
    QByteArray registry;
    QList<FontDownloadEntry> fonts;

    EXPECT_FALSE(files.BuildFontRegistry(dir.path(), DownloadSizes{}, registry, fonts)); // no UserHZK.hex

    write(QStringLiteral("UserHZK.hex"), header);
    ASSERT_TRUE(files.BuildFontRegistry(dir.path(), DownloadSizes{}, registry, fonts));
    // The registry has 256 slots of 32 bytes, and a slot without a font stays filled with FF.
    EXPECT_EQ(registry, QByteArray(8192, char(0xFF)));
    EXPECT_TRUE(fonts.isEmpty());

    // Start blocks accumulate at 64 pages a block: 100 pages take two blocks, 65 take two, so the
    // fonts start at 0, 2 and 4. Font 300 lies beyond the 256 slots and is left out; if it still
    // claimed a block, the last font would start at 5.
    write(QStringLiteral("UserHZK.hex"), header + hzkRecord(4, "abc.hzk", 2048, 100, 16, 16, 1)
                                             + hzkRecord(5, "big.dzk", 2048, 65, 8, 16, 0)
                                             + hzkRecord(300, "skip.hzk", 2048, 10, 8, 16, 0)
                                             + hzkRecord(9, "art.yzk", 2112, 3, 40, 60, 3));
    ASSERT_TRUE(files.BuildFontRegistry(dir.path(), DownloadSizes{}, registry, fonts));
    ASSERT_EQ(fonts.size(), 3);
    EXPECT_EQ(fonts[0].startBlock, 0);
    EXPECT_EQ(fonts[1].startBlock, 2);
    EXPECT_EQ(fonts[2].startBlock, 4);
    EXPECT_EQ(fonts[2].fileName, QStringLiteral("art.yzk"));
    EXPECT_EQ(fonts[2].pageSize, 2112);
    // The slot is chosen by font number, not by position in the library. It holds the number,
    // start block 0, 100 pages as 64 00, two FF bytes, the name in 20 bytes instead of the
    // library's 25, then width, height, encoding and a final FF.
    EXPECT_EQ(registry.mid(32 * 4, 32), hexBytes("04 00 00 00 64 00 FF FF") + QByteArray("abc") + QByteArray(17, '\0')
                                             + hexBytes("10 10 01 FF"));
    EXPECT_EQ(registry.mid(32 * 9, 8), hexBytes("09 00 04 00 03 00 FF FF"));
    EXPECT_EQ(registry.mid(32 * 6, 32), QByteArray(32, char(0xFF)));

    // A bound font whose page size the terminal does not take would hang the font transfer:
    // the registry is refused.
    for (const unsigned pageSize : {0u, 1u, 2047u, 4096u}) {
        write(QStringLiteral("UserHZK.hex"), header + hzkRecord(4, "abc.hzk", 2048, 100, 16, 16, 1)
                                                 + hzkRecord(5, "bad.hzk", pageSize, 1, 8, 16, 0));
        EXPECT_FALSE(files.BuildFontRegistry(dir.path(), DownloadSizes{}, registry, fonts)) << pageSize;
        // The list still held three fonts from the successful build, and the first record here is
        // valid, yet a refusal must leave nothing behind.
        EXPECT_TRUE(fonts.isEmpty()) << pageSize;
    }
}
