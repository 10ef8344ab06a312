// Request bodies and reply displays of the system, variable, string, drawing and waveform
// requests, byte for byte.
#include "debug/drawcommands.h"
#include "debug/registercommand.h"
#include "debug/registerpages.h"
#include "debug/systemregisters.h"
#include "debug/wavedebug.h"

#include "app/registerconfig.h"
#include "support/simterminal.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

using namespace debug;
using testsupport::hexBytes;
using testsupport::withCrc;

namespace {

// The caller writes the head by hand, so its third byte must count the bytes that follow it up to
// the CRC: in "1B 00 04 1D 02 00 40" the 04 covers 1D 02 00 40. The helper appends the CRC and
// corrects nothing else.
QByteArray reply(const char *headAndData) { return withCrc(hexBytes(headAndData)); }

} // namespace

TEST(SystemRegisters, TableAndRows)
{
    // ASSERT rather than EXPECT, because the lines below index the table up to entry 27 and must
    // not run on a shorter one.
    ASSERT_EQ(SystemRegisterTable().size(), 28);
    EXPECT_STREQ(SystemRegisterTable()[14].address, "0x11");
    EXPECT_STREQ(SystemRegisterTable()[14].name, " ");
    EXPECT_STREQ(SystemRegisterTable()[27].address, "0xAB");
    // The argument is the page mode, 0 for reading and 1 for writing. The two modes offer
    // different numbers of rows, so a row index in one list can't be used in the other or in the
    // table.
    EXPECT_EQ(systemRegisterRows(0).size(), 27);
    EXPECT_EQ(systemRegisterRows(1).size(), 12);
    // The address comes back out of the row's own text, so the hex number at the start of a row is
    // data that the requests depend on and not mere decoration.
    EXPECT_EQ(systemRegisterAddress(QStringLiteral("0x1F  系统菜单控制 1字节")), 0x1F);
    EXPECT_EQ(systemRegisterAddress(QStringLiteral("0xAB  数据保存     1字节")), 0xAB);
    // Register 0x28 has its first selector cover two bits, hence the label Bit1Bit0 and no
    // separate selector for bit 1.
    const SystemRegisterForm f = systemRegisterForm(0x28);
    EXPECT_TRUE(f.bit[0] && f.bit[2] && !f.bit[1] && !f.value);
    EXPECT_EQ(f.bitLabel[0], QStringLiteral("Bit1Bit0"));
}

TEST(SystemRegisters, RequestBodies)
{
    // A Sunday is chosen because Qt numbers it 7 while the clock body expects 0 as its last byte.
    // The 0x20 write case below carries this moment in plain binary, not BCD: 2026 gives 1A (26),
    // then 03 01 for the date and 0D 04 05 for 13:04:05.
    const QDateTime sunday(QDate(2026, 3, 1), QTime(13, 4, 5)); // a Sunday
    // A body is a command (1B reads, 1A writes), the address low byte first, then a byte count for
    // a read or the data for a write. The data is made per register: at 0x05 selection 1 and value
    // 3 give 13; at 0x03 the value 300 keeps its low byte, 2C; at 0x28 the two-bit choice 2 plus
    // bit 2 gives 06; at 0x13 the decimal digits before the colon, 0300, become 2C 01; at 0xAB the
    // leading FF is read as hex.
    struct Case {
        int mode, address;
        QString value, byteText;
        int byteSel, bits[4];
        QString bit0Text;
        const char *body;
    } cases[] = {
        {0, 0x13, {}, {}, 0, {}, {}, "1B 13 00 02"},
        {0, 0x17, {}, {}, 0, {}, {}, "1B 17 00 04"},
        {0, 0x20, {}, {}, 0, {}, {}, "1B 20 00 07"},
        {0, 0x0F, {}, {}, 0, {}, {}, "1B 0F 00 01"},
        {1, 0x05, QStringLiteral("3"), {}, 1, {}, {}, "1A 05 00 13"},
        {1, 0x03, QStringLiteral("300"), {}, 0, {}, {}, "1A 03 00 2C"},
        {1, 0x28, {}, {}, 0, {2, 0, 1, 0}, QStringLiteral("10 选择Video2为视频信号"), "1A 28 00 06"},
        {1, 0x1F, {}, {}, 0, {0, 0, 1, 1}, {}, "1A 1F 00 0C"},
        {1, 0x0A, {}, {}, 0, {1, 1, 0, 0}, {}, "1A 0A 00 03"},
        {1, 0x29, {}, {}, 0, {1, 0, 1, 1}, {}, "1A 29 00 0D"},
        {1, 0x13, {}, QStringLiteral("0300:main"), 0, {}, {}, "1A 13 00 2C 01"},
        {1, 0xAB, {}, QStringLiteral("FF 保存所有寄存器数据"), 0, {}, {}, "1A AB 00 FF"},
        {1, 0xAA, {}, {}, 0, {}, {}, "1A AA 00 AA"},
        {1, 0x20, {}, {}, 0, {}, {}, "1A 20 00 1A 03 01 0D 04 05 00"},
    };
    for (const Case &c : cases) {
        SystemPageState s;
        s.mode = c.mode;
        s.address = c.address;
        s.valueText = c.value;
        s.byteText = c.byteText;
        s.byteSelection = c.byteSel;
        for (int i = 0; i < 4; ++i)
            s.bitSelection[i] = c.bits[i];
        s.bit0Text = c.bit0Text;
        // Both sides are compared as spaced hex so that a mismatch prints legibly. The address
        // after it prints in decimal, so a failure at 0x28 is reported as 40.
        EXPECT_EQ(systemRequestBody(s, sunday).toHex(' '), hexBytes(c.body).toHex(' ')) << c.address;
    }
    EXPECT_EQ(systemReplyText(reply("1B 00 05 1B 13 00 05 00"), 0x13), QStringLiteral("00 05 "));
    EXPECT_EQ(systemReplyText(reply("1B 00 0A 1B 20 00 1A 03 01 0D 04 05 00"), 0x20),
              QStringLiteral("1a 03 01 0d 04 05 00 "));
    EXPECT_EQ(systemReplyText(hexBytes("1B 00 FF 1B"), 0x00), QString()); // a short frame shows nothing
}

TEST(VariablePage, RowsRequestsAndBitWrite)
{
    auto record = [](uint8_t type, uint32_t address, uint8_t kind, const char *name) {
        registerconfig::VariableRecord r;
        r.type = type;
        r.address = address;
        r.kind = kind;
        r.name = name;
        return r.Pack();
    };
    // One block for picture 3 with four records of 50 bytes, then a header numbered 0xFFFF that
    // holds no records and must add no row.
    const QByteArray file = registerconfig::BlockHeader(3, 4, 50) + record(0, 0x13, 160, "b1")
                            + record(2, 5, 167, "w") + record(4, 2, 167, "f") + record(1, 7, 0, "x")
                            + registerconfig::BlockHeader(0xFFFF, 0, 50);
    const QStringList rows = variableRows(file);
    ASSERT_EQ(rows.size(), 4);
    // A record's address counts units of its own type, and the row shows a byte address. Bit 0x13
    // is 19, which is byte 2, bit 3; word 5 starts at byte 0x0A; float 2 starts at byte 8.
    EXPECT_EQ(rows[0], QStringLiteral("0x0002  b1  画面0003  位按钮  bit3"));
    EXPECT_EQ(rows[1], QStringLiteral("0x000A  w  画面0003  数值  2字节"));
    EXPECT_EQ(rows[2], QStringLiteral("0x0008  f  画面0003  数值  浮点"));

    // The request is built from the row text alone: its address goes out low byte first, and its
    // type decides the count, 1 byte for a bit, 2 for a word and 4 for a float.
    EXPECT_EQ(variableRequestBody(0, rows[0], {}), hexBytes("1D 02 00 01"));
    EXPECT_EQ(variableRequestBody(0, rows[1], {}), hexBytes("1D 0A 00 02"));
    EXPECT_EQ(variableRequestBody(0, rows[2], {}), hexBytes("1D 08 00 04"));
    // Written values go out low byte first: 1.5 is 3FC00000 as a 32-bit float, so 00 00 C0 3F.
    // Below, -2 becomes the two's complement word FE FF, and 300 in a one-byte row is cut to 2C.
    EXPECT_EQ(variableRequestBody(1, rows[2], QStringLiteral("1.5")), hexBytes("1C 08 00 00 00 C0 3F"));
    EXPECT_EQ(variableRequestBody(1, rows[2], QStringLiteral(" -2.5e0x")), hexBytes("1C 08 00 00 00 20 C0"));
    EXPECT_EQ(variableRequestBody(1, rows[1], QStringLiteral("-2")), hexBytes("1C 0A 00 FE FF"));
    EXPECT_EQ(variableRequestBody(1, rows[3], QStringLiteral("300")), hexBytes("1C 07 00 2C"));
    EXPECT_EQ(variableRequestBody(0, QString(), {}), hexBytes("1D 00 00 00")); // an empty list
    // Write mode on a bit row: the read that starts the bit write, then the write from the reply.
    EXPECT_EQ(variableRequestBody(1, rows[0], QStringLiteral("1")), hexBytes("1D 02 00 01"));
    // A bit can't be written alone, so its byte is read first and sent back with one bit changed.
    // The reply holds 40, where bit 3 is clear; writing 1 gives 40 | 08 = 48. In the second reply
    // bit 3 of 4F is set, and the typed 2 clears it, giving 47.
    const QByteArray r = reply("1B 00 04 1D 02 00 40");
    EXPECT_EQ(variableReplyText(r, rows[0]), QStringLiteral("0"));
    EXPECT_EQ(variableBitWriteBody(1, rows[0], QStringLiteral("1"), r), hexBytes("1C 02 00 48"));
    EXPECT_EQ(variableBitWriteBody(1, rows[0], QStringLiteral("2"), reply("1B 00 04 1D 02 00 4F")),
              hexBytes("1C 02 00 47"));
    // An empty body means there is no second step: in read mode the reply is just shown, and a row
    // that isn't a bit was already written by the first request.
    EXPECT_TRUE(variableBitWriteBody(0, rows[0], QStringLiteral("1"), r).isEmpty());
    EXPECT_TRUE(variableBitWriteBody(1, rows[1], QStringLiteral("1"), r).isEmpty());
    // The display turns the bytes round, high byte first, so a float reads as its usual hex form.
    EXPECT_EQ(variableReplyText(reply("1B 00 07 1D 08 00 00 00 C0 3F"), rows[2]), QStringLiteral("3f c0 00 00 "));
}

TEST(StringPage, RowsCountsRequestsAndReplies)
{
    auto record = [](uint8_t type, uint32_t number, uint8_t kind, uint8_t length) {
        registerconfig::StringRecord r;
        r.type = type;
        r.number = number;
        r.kind = kind;
        r.textLength = length;
        r.name = "t";
        return r.Pack();
    };
    const QByteArray file = registerconfig::BlockHeader(1, 3, 400) + record(0, 0x12, 166, 40)
                            + record(1, 0x13, 175, 64) + record(2, 0x14, 174, 0);
    // The second argument is the size of one string register in bytes. The counts are the text
    // length divided by it, rounded down but at least 1: 40 gives 1, 64 gives 2 and 0 gives 1.
    const StringRows rows = stringRows(file, 32);
    ASSERT_EQ(rows.rows.size(), 3);
    EXPECT_EQ(rows.rows[0], QStringLiteral("0x0012  t  画面0001  ASCII文本  字符串"));
    EXPECT_EQ(rows.counts, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1")}));

    EXPECT_EQ(stringRequestBody(0, rows.rows[1], QStringLiteral("2"), {}, 32, 320), hexBytes("1F 13 00 02 00"));
    // 900 is held to the last argument, 320, which is 40 01 with the low byte first.
    EXPECT_EQ(stringRequestBody(0, rows.rows[1], QStringLiteral("900"), {}, 32, 320), hexBytes("1F 13 00 40 01"));
    const QString text(300, u'a');
    // Ten registers would have room for 320 bytes, but one frame carries at most 248 bytes of text
    // after the command and address. With two registers the room itself, 2 × 32 = 64, is the
    // tighter limit.
    EXPECT_EQ(stringRequestBody(1, rows.rows[1], QStringLiteral("10"), text, 32, 320).size(), 3 + 248);
    EXPECT_EQ(stringRequestBody(1, rows.rows[1], QStringLiteral("2"), text, 32, 320).size(), 3 + 64);
    // A two-byte character is not split at the limit.
    EXPECT_EQ(stringRequestBody(1, rows.rows[1], QStringLiteral("1"), QString(31, u'a') + QStringLiteral("中"), 32, 320),
              hexBytes("1E 13 00") + QByteArray(31, 'a'));
    // Zero bytes are skipped and don't end the text: the A is followed by 00, yet D6 D0, the GBK
    // code of 中, still appears.
    EXPECT_EQ(stringReplyLine(reply("1B 00 08 1F 12 00 41 00 D6 D0 00")), QStringLiteral("A中\r\n"));
}

TEST(DrawCommands, Bodies)
{
    EXPECT_EQ(drawCommandNames().size(), 9);
    EXPECT_EQ(displayLayerNames(1), QStringList{QStringLiteral("0层")});
    EXPECT_EQ(displayLayerNames(5).size(), 2);
    // Colours are held with red in the lowest byte. The first call packs five bits per channel and
    // sets the spare top bit, 8000 + 7C00; the second packs 5-6-5, which has no spare bit, so full
    // red is F800.
    EXPECT_EQ(drawDeviceColor(0x0000FF, 0, 0, true), 0xFC00u);
    EXPECT_EQ(drawDeviceColor(0x0000FF, 1, 0, true), 0xF800u);

    // One request is reused by the steps below, so fields set for an earlier command stay set when
    // a later one is built.
    DrawRequest r;
    r.command = 2;
    EXPECT_EQ(buildFrame(0, drawRequestBody(r).body), withCrc(hexBytes("1B 00 01 34")));

    r.command = 0;
    r.pictureSlots = 1600;
    r.pictureX = QStringLiteral("1");
    r.pictureY = QStringLiteral("2");
    r.pictureNumber = QStringLiteral("1600");
    DrawBody b = drawRequestBody(r);
    // With 1600 slots the highest number is 1599 (3F 06). Typing 1600 or 1599 therefore sends the
    // same body, and the flag is what tells the two apart.
    EXPECT_TRUE(b.pictureClamped);
    EXPECT_EQ(b.body, hexBytes("32 01 00 02 00 3F 06 00"));
    r.pictureNumber = QStringLiteral("1599");
    b = drawRequestBody(r);
    EXPECT_FALSE(b.pictureClamped);
    EXPECT_EQ(b.body, hexBytes("32 01 00 02 00 3F 06 00"));

    r.command = 8;
    r.colour = 0;
    r.layer = 1;
    EXPECT_EQ(drawRequestBody(r).body, hexBytes("3A 00 00 01"));

    r.command = 7;
    r.layer = 0;
    r.series = 1;
    r.colour = 0x0000FF;
    for (int i = 0; i < 7; ++i)
        r.values[i] = QString::number(i + 1);
    r.style = 2;
    // The values don't go out in field order: the seventh, the one labelled 半径, is sent third,
    // between the second and the third value. The colour follows them as 00 F8.
    EXPECT_EQ(drawRequestBody(r).body, hexBytes("39 01 00 02 00 07 00 03 00 04 00 05 00 06 00 00 F8 00 02"));

    r.command = 1;
    r.series = 0;
    r.x = QStringLiteral("70000"); // low 16 bits
    r.width = QStringLiteral("500");
    r.foreground = 0x0000FF;
    r.background = 0;
    r.nonAsciiFontText = QStringLiteral("002 系统24点阵");
    r.asciiFontText = QStringLiteral("000 系统ASCII");
    r.asciiHeightText = QStringLiteral("24");
    r.backgroundMode = 1;
    r.text = QString(300, u'x');
    b = drawRequestBody(r);
    // The text starts after 18 bytes of settings; 78 is its first x. 70000 is 0x11170, sent as 70
    // 11, and red is 7C00 here, without the top bit. The 300 characters are cut to 233, which
    // makes a body of 251 bytes and, with 3 bytes of head and 2 of CRC, a frame of 256.
    EXPECT_EQ(b.body.left(19), hexBytes("33 70 11 00 00 F4 01 00 7C 00 00 00 02 00 18 00 00 01 78"));
    EXPECT_EQ(buildFrame(0, b.body).size(), 256);

    EXPECT_EQ(figureForm(5).styles, (QStringList{QStringLiteral("空心"), QStringLiteral("实心")}));
    EXPECT_TRUE(figureForm(8).labels[0].isEmpty());
    EXPECT_EQ(figureForm(7).labels[6], QStringLiteral("半径"));
}

TEST(WaveDebug, Frames)
{
    uint32_t in = 0;
    // Here a channel spans 0x400 addresses, so channel 2 at 0x10 is 0x0810. Further down a channel
    // spans 0x800: the offset 0x900 is first held to 0x7FF, which is also handed back through the
    // pointer, and channel 1 then gives 0x0FFF.
    EXPECT_EQ(waveDataAddress(0, 2, 0x10, &in), 0x0810u);
    EXPECT_EQ(waveDataFrames(4, 0, 0x0810, hexBytes("01 00 02 00")),
              QList<QByteArray>{withCrc(hexBytes("1B 04 07 62 10 08 01 00 02 00"))});
    EXPECT_EQ(waveDataAddress(5, 1, 0x900, &in), 0x0FFFu);
    EXPECT_EQ(in, 0x7FFu);
    EXPECT_EQ(waveDataAddress(3, 1, 0x900, &in), 0x900u);

    // The first frame (62) spends two bytes on the address and carries 248 data bytes. The next
    // ones (63) have no address and carry up to 250, so 600 splits into 248 + 250 + 102.
    const QList<QByteArray> frames = waveDataFrames(0, 0, 0, QByteArray(600, '\x11'));
    ASSERT_EQ(frames.size(), 3);
    EXPECT_EQ(frames[0].size(), 256);
    EXPECT_EQ(frames[1].size(), 256);
    EXPECT_EQ(frames[2].size(), 4 + 102 + 2);
    EXPECT_EQ(uint8_t(frames[0][3]), 0x62);
    EXPECT_EQ(uint8_t(frames[1][3]), 0x63);
    // With the second argument 1, even the first frame is a 63, without an address.
    for (const QByteArray &f : waveDataFrames(0, 1, 0, QByteArray(300, '\x11')))
        EXPECT_EQ(uint8_t(f[3]), 0x63);

    EXPECT_EQ(clampWaveParam(0, VerticalDisplacement, QStringLiteral("-600")), -511);
    EXPECT_EQ(channelParamFrame(0, 0, VerticalDisplacement, -511), withCrc(hexBytes("1B 00 05 1C D0 1F 01 FE")));
    EXPECT_EQ(channelParamFrame(0, 7, VerticalScaling, 5), withCrc(hexBytes("1B 00 05 1C FC 1F 05 00")));
    // The limits depend on the first argument and the parameter. Here a negative entry ends at the
    // top of the unsigned 16-bit range, not at its bottom.
    EXPECT_EQ(clampWaveParam(5, VerticalScaling, QStringLiteral("-1")), 65535);
    EXPECT_EQ(clampWaveParam(0, HorizontalDisplacement, QStringLiteral("5000")), 1023);
    EXPECT_EQ(readSampleIntervalFrame(0, 7), withCrc(hexBytes("1B 00 04 1B 1E 00 01")));
    EXPECT_EQ(readChannelSwitchFrame(0), withCrc(hexBytes("1B 00 04 1D CD 1F 01")));
    EXPECT_EQ(channelSwitchReply(withCrc(hexBytes("1B 00 04 1D CD 1F 05"))), std::optional<uint8_t>(5));
    // The CRC is good in both refused replies. The first answers for another address, CE 1F, and
    // the second ends before the data byte.
    EXPECT_FALSE(channelSwitchReply(withCrc(hexBytes("1B 00 04 1D CE 1F 05"))));
    EXPECT_FALSE(channelSwitchReply(withCrc(hexBytes("1B 00 03 1D CD 1F"))));
}

TEST(DrawCommands, PictureNumberIsHeldAgainstTheCapacityBeforeItIsCut)
{
    // The 70000 row with capacity 15776 is the one that proves the order: cut first, it would be
    // 4464, pass as a valid slot and go out unclamped. Checked first, it becomes 15775, which is
    // 9F 3D.
    struct Case {
        const char *typed;
        unsigned capacity;
        bool clamped;
        const char *number; // the two bytes sent
    } cases[] = {
        {"1599", 1600, false, "3F 06"},
        {"1600", 1600, true, "3F 06"},
        {"70000", 1600, true, "3F 06"},  // 70000 would be 4464 in 16 bits, still beyond the capacity
        {"70000", 15776, true, "9F 3D"},
        {"-1", 1600, true, "3F 06"},     // a negative number counts as a very large one
        {"abc", 1600, false, "00 00"},
    };
    for (const Case &c : cases) {
        DrawRequest r;
        r.command = 0;
        r.pictureSlots = c.capacity;
        r.pictureNumber = QString::fromLatin1(c.typed);
        const DrawBody b = drawRequestBody(r);
        EXPECT_EQ(b.pictureClamped, c.clamped) << c.typed;
        // The picture number sits at offset 5, after the command byte and two bytes each for x and
        // y.
        EXPECT_EQ(b.body.mid(5, 2), hexBytes(c.number)) << c.typed;
    }
}

TEST(RegisterPages, BlocksOfEmptyRecordsGiveNoRows)
{
    // Ten damaged headers claiming 65535 records of 0 bytes each, then one sound block.
    registerconfig::VariableRecord v;
    v.type = 1;
    v.address = 7;
    v.name = "x";
    const QByteArray variables = registerconfig::BlockHeader(0, 0xFFFF, 0).repeated(10)
                                 + registerconfig::BlockHeader(2, 1, 50) + v.Pack();
    // The reader must neither make rows from the claimed counts nor stop at the damaged headers,
    // or the good block behind them would be lost.
    const QStringList rows = variableRows(variables);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0], QStringLiteral("0x0007  x  画面0002  无  1字节"));

    const StringRows strings = stringRows(registerconfig::BlockHeader(0, 0xFFFF, 0).repeated(10), 32);
    EXPECT_TRUE(strings.rows.isEmpty());
    EXPECT_TRUE(strings.counts.isEmpty());
}

TEST(VariablePage, FloatValuesReadTheSameInEveryLocale)
{
    // Reading stops at the first character that can't continue the number, so "1,5" is 1 and "
    // -2.5e0x" is -2.5; text with no number at its start gives 0. The results are exact in binary,
    // so plain equality is enough.
    struct Case {
        const char *typed;
        double value;
    } cases[] = {
        {"1.5", 1.5}, {" -2.5e0x", -2.5}, {"+3", 3.0}, {".25", 0.25}, {"1e2", 100.0},
        {"1,5", 1.0}, {"--1", 0.0}, {"abc", 0.0}, {"", 0.0},
    };
    auto check = [&cases] {
        for (const Case &c : cases)
            EXPECT_EQ(readFloat(QString::fromLatin1(c.typed)), c.value) << c.typed;
    };
    check();
    // Under a locale whose decimal point is a comma the C library would read "1.5" as 1.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    bool switched = false;
    // Locale names differ between systems, so the first one installed is taken. With none of them,
    // the first check stands alone.
    for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name)) {
            switched = true;
            break;
        }
    if (switched) {
        check();
        EXPECT_EQ(variableRequestBody(1, QStringLiteral("0x0008  f  画面0003  数值  浮点"), QStringLiteral("1.5")),
                  hexBytes("1C 08 00 00 00 C0 3F"));
    }
    // The locale belongs to the whole process and would leak into later tests. The checks above
    // use EXPECT, so a failure doesn't return before this line. The old name was copied into a
    // string because a later setlocale call may overwrite the buffer it came from.
    std::setlocale(LC_NUMERIC, saved.c_str());
}
