// The configuration area as the configuration dialogs read, check and write it.
#include "macro/macroconfig.h"
#include "macro/macroprogramfile.h"

#include <gtest/gtest.h>

using namespace macro;

TEST(MacroConfig, DefaultsOfANewFile)
{
    const QByteArray a = DefaultConfigArea();
    const MacroSystemConfig s = MacroSystemConfig::fromArea(a);
    EXPECT_EQ(s.model, 0);
    EXPECT_EQ(s.station, 1u);
    EXPECT_EQ(s.timers, (std::array<int, 3>{1, 1, 1}));
    EXPECT_EQ(s.user, (std::array<unsigned, 4>{18, 52, 86, 120}));
    EXPECT_EQ(MacroSystemConfig::modelText(0), QStringLiteral("程序空间20K，输入接口8个，输出接口11个"));
    const MacroComConfig c1 = MacroComConfig::fromArea(a, 1);
    const MacroComConfig c2 = MacroComConfig::fromArea(a, 2);
    // baud is a position in baudEntries, not a rate; both ports start at entry 6, 115200.
    EXPECT_EQ(baudEntries().value(c1.baud), QStringLiteral("115200"));
    EXPECT_EQ(c1.station, 0u);
    EXPECT_EQ(c1.time, 20u);
    EXPECT_EQ(c2.baud, 6);
    EXPECT_EQ(c2.station, 1u);
    EXPECT_EQ(c2.time, 20u);
}

TEST(MacroConfig, SystemWritesItsBytesOnly)
{
    QByteArray a = DefaultConfigArea();
    a[2] = 99; // another program space in the file
    MacroSystemConfig s = MacroSystemConfig::fromArea(a);
    s.timers[1] = 0;
    s.station = 300;
    s.user[3] = 0x1FF;
    QByteArray after = a;
    s.toArea(after, 20);
    // Byte 2 becomes the 20 passed in, not the 99 from the file. Station 300 = 0x12c is cut to 2c,
    // and the timers 1, 0, 1 become bits 0 and 2, which makes 05.
    EXPECT_EQ(after.left(6).toHex(' '), QByteArray("00 00 14 00 2c 05"));
    EXPECT_EQ(uint8_t(after[255]), 0xFF);
    // The four bytes that had to change are put back, so the full comparison finds a write to any
    // other byte of the area.
    after[2] = a[2];
    after[4] = a[4];
    after[5] = a[5];
    after[255] = a[255];
    EXPECT_EQ(after, a);
}

TEST(MacroConfig, SystemOkChecksInFieldOrder)
{
    struct Case {
        const char *station;
        std::array<const char *, 4> user;
        const char *message; // nullptr: accepted
        // Field 0 is the station and 1 to 4 are the user values. The first bad range is reported,
        // and ranges are looked at before the number format: with abc and 300 the message is for
        // field 1.
        int field;
    } cases[] = {
        {"1", {"18", "52", "86", "120"}, nullptr, 0},
        {"256", {"18", "52", "86", "120"}, "站地址 请填写0-255之间的正整数！", 0},
        {"-1", {"18", "52", "86", "120"}, "站地址 请填写0-255之间的正整数！", 0},
        {"1", {"18", "999", "-5", "120"}, "用户配置 请填写0-255之间的正整数！", 2},
        {"abc", {"18", "52", "86", "120"}, "请输入一个正整数。", 0},
        {"12", {"18", "52", "86", "1x"}, "请输入一个正整数。", 4},
        {"abc", {"300", "52", "86", "120"}, "用户配置 请填写0-255之间的正整数！", 1},
    };
    for (const Case &c : cases) {
        MacroSystemConfig out;
        const auto f = MacroSystemConfig::check(c.station, {c.user[0], c.user[1], c.user[2], c.user[3]}, out);
        if (!c.message) {
            EXPECT_FALSE(f.has_value()) << c.station;
            continue;
        }
        ASSERT_TRUE(f.has_value()) << c.station;
        EXPECT_EQ(f->message, QString::fromUtf8(c.message)) << c.station;
        EXPECT_EQ(f->field, c.field) << c.station;
    }
}

TEST(MacroConfig, ComStoresLowBitsWithoutRangeCheck)
{
    QByteArray a = DefaultConfigArea();
    MacroComConfig c;
    ASSERT_FALSE(MacroComConfig::check("256", "70000", c).has_value());
    c.baud = 2;
    c.toArea(a, 2);
    // Low bytes first: 256 leaves station 00, and 70000 = 0x11170 leaves 0x1170, stored as 70 11.
    // Port 2 starts at byte 18, eight bytes after port 1.
    EXPECT_EQ(a.mid(18, 4).toHex(' '), QByteArray("02 00 70 11"));
    EXPECT_EQ(a.mid(10, 4).toHex(' '), QByteArray("06 00 14 00"));
    // The blank inside 2 0 makes it no number, and field 1 is the time.
    const auto f = MacroComConfig::check("1", "2 0", c);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->field, 1);
    EXPECT_EQ(f->message, QStringLiteral("请输入一个正整数。"));
}

// The first argument sets the direction: 1 turns a list position into the stored code, 0 turns a
// code into a position. The second is the pin. Position 1 of input 0 is code 4, and code 4 leads
// back to 1; a code the pin does not have falls back to 0.
TEST(MacroConfig, PinCodes)
{
    using C = MacroInterfaceConfig;
    EXPECT_EQ(C::ConvertInputCode(1, 0, 1), 4);
    EXPECT_EQ(C::ConvertInputCode(1, 1, 1), 5);
    EXPECT_EQ(C::ConvertInputCode(1, 7, 1), 8);
    EXPECT_EQ(C::ConvertInputCode(1, 3, 0), 1);
    EXPECT_EQ(C::ConvertInputCode(0, 0, 4), 1);
    EXPECT_EQ(C::ConvertInputCode(0, 1, 4), 0); // code 4 is not X1's
    EXPECT_EQ(C::ConvertInputCode(0, 6, 8), 1);
    EXPECT_EQ(C::ConvertInputCode(0, 2, 0), 0);
    EXPECT_EQ(C::ConvertInputCode(2, 0, 1), 0);
    EXPECT_EQ(C::ConvertOutputCode(1, 6, 2), 3);
    EXPECT_EQ(C::ConvertOutputCode(1, 6, 1), 2);
    EXPECT_EQ(C::ConvertOutputCode(1, 5, 0), 1);
    EXPECT_EQ(C::ConvertOutputCode(0, 6, 3), 2);
    EXPECT_EQ(C::ConvertOutputCode(0, 5, 3), 0);
    EXPECT_EQ(C::outputOptionEntries(6, 2).value(2), QStringLiteral("80K"));
}

TEST(MacroConfig, InterfaceRewritesItsRange)
{
    QByteArray a = DefaultConfigArea();
    a[264] = 9; // stray bytes between the fields are cleared
    a[1023] = 9;
    a[1024] = 9; // beyond the range: kept
    MacroInterfaceConfig c = MacroInterfaceConfig::fromArea(a);
    c.inputCodes[1] = 5;
    c.inputValues[1] = 1000;
    c.outputCodes[6] = 3;
    c.outputOptions[6] = 3;
    c.toArea(a);
    EXPECT_EQ(a.mid(256, 9).toHex(' '), QByteArray("01 05 01 01 01 01 01 01 00"));
    EXPECT_EQ(a.mid(320, 12).toHex(' '), QByteArray("01 01 01 01 01 01 03 01 01 01 01 00"));
    // Input values take two bytes each from 384: number 1 lies at 386, and 1000 = 0x03e8 is stored
    // as e8 03.
    EXPECT_EQ(a.mid(384, 4).toHex(' '), QByteArray("00 00 e8 03"));
    // Output options follow the same layout from 512, so number 6 lies at 512 + 12.
    EXPECT_EQ(a.mid(524, 2).toHex(' '), QByteArray("03 00"));
    EXPECT_EQ(uint8_t(a[1023]), 0);
    EXPECT_EQ(uint8_t(a[1024]), 9);
    EXPECT_EQ(a.left(256), DefaultConfigArea().left(256));
}
