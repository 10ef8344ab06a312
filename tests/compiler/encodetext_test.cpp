/*
 * Checks the encoders for number, text, time, table and box widgets by calling them directly,
 * without a project build. Each test makes a Fixture for a series, page type and touch setting,
 * builds a record and passes it to an encoder with the fixture's context. The encoder returns the
 * command bytes and a keep flag; messages, counters and listing lines gather in the fixture. Most
 * loops therefore make a new Fixture per case, so that nothing carries over, while the listing
 * test shares one on purpose to see the lines pile up in call order.
 */
#include "app/drawtypegraph.h"
#include "compiler/buildlog.h"
#include "compiler/downloadimage.h"
#include "compiler/encoders.h"
#include "compiler/picturetable.h"
#include "compiler/recordlisting.h"
#include "platform/gbk.h"

#include "encodefixture.h"

#include <gtest/gtest.h>

using namespace compiler;

using namespace encodetest;

// Compares complete commands byte for byte. Numbers are little-endian and the third byte is the
// total length less three: the number command has 44 bytes and carries 0x29, which is 41. In the
// number case attribute 6 is -10 and appears as F6FFFFFF, and the name "12n" gives the closing
// 0C00.
TEST(EncodeText, CommandBytesOfEveryKind)
{
    struct Case {
        const char *what;
        int series;
        int pageType;
        CDrawTypeGraph rec;
        // All encoders share this signature, so one loop can drive every kind.
        EncodeResult (*encode)(const CDrawTypeGraph &, EncodeContext &);
        const char *bytes;
    };
    // Some cases work as pairs. The same time record gives 007C on series 0 and 00F8 on series 1,
    // which also adds two background bytes and so raises the length from 0x19 to 0x1B. A 12-byte
    // format gets one FF so that the command keeps the even size of 28 that 13 bytes give. One box
    // kind becomes command AD on page type 2 and AC on page type 1, where attribute 13 takes the
    // place of attribute 12.
    const Case cases[] = {
        {"number", 0, 0,
         record(KIND_NUMBER, {10, 20}, {110, 50},
                {{9, 0x13}, {10, 0x01}, {6, uint32_t(-10)}, {7, 1000}, {11, 0x10010205}, {13, 0x01}, {14, 4},
                 {15, 0x02}, {16, 7}},
                "12n"),
         EncodeNumber,
         "1B1B29A7" "0A00" "1400" "6E00" "3200" "1300" "007C" "0080" "0000" "0080" "0080" "F6FFFFFF" "E8030000"
         "03" "02" "01" "10" "01" "00" "01" "04" "0700" "0C00"},
        {"ASCII text with both action groups", 0, 0,
         record(KIND_ASCII, {0, 0}, {80, 16},
                {{9, 0x20}, {10, 0x05}, {11, 0x08000810}, {12, 0x02}, {13, 0x11}, {16, 3}, {17, 0x05},
                 {18, 0x00AA0030}, {19, 0x00400002}, {20, 0x01}, {21, 0x00BB0031}, {22, 0x00410003}},
                "a1"),
         EncodeAscii,
         "1B1B2DA6" "0000" "0000" "5000" "1000" "2000" "007C" "0080" "0080" "08" "00" "08" "10" "05" "11" "0300" "00"
         "FF" "05" "AA" "3000" "0200" "4000" "01" "BB" "3100" "0300" "4100" "FFFF"},
        {"time, 13-byte format on K7700P at 16 bits", 0, 0,
         record(KIND_TIME, {5, 6}, {100, 30}, {{10, 1}, {11, 0x0800}, {12, 2}}, "Y-M-D H:F:S W"), EncodeTime,
         "1B1B19A9" "0500" "0600" "007C" "00" "08" "01" "592D4D2D4420483A463A532057" "02" "00"},
        {"time on K7700R carries the background", 1, 0,
         record(KIND_TIME, {5, 6}, {100, 30}, {{10, 1}, {11, 0x0800}, {12, 2}}, "Y-M-D H:F:S W"), EncodeTime,
         "1B1B1BA9" "0500" "0600" "00F8" "0000" "00" "08" "01" "592D4D2D4420483A463A532057" "02" "00"},
        {"time, 12-byte format padded", 0, 0,
         record(KIND_TIME, {5, 6}, {100, 30}, {{10, 1}, {11, 0x0800}, {12, 2}}, "Y-M-D H:F:S "), EncodeTime,
         "1B1B19A9" "0500" "0600" "007C" "00" "08" "01" "592D4D2D4420483A463A5320" "FF" "02" "00"},
        {"table without input", 0, 0,
         record(KIND_TABLE, {0, 0}, {100, 50},
                {{9, 0x10}, {10, 0x02}, {11, 0x00020110}, {12, 0x02}, {15, 0x00020001}, {16, 0x05},
                 {17, 0x00030002}, {18, 0x00020001}, {19, 9}},
                "t"),
         EncodeTable,
         "1B1B23AA" "0000" "0000" "6400" "3200" "1000" "0100" "0200" "0000" "007C" "0080" "0080" "02" "03" "01" "02"
         "02" "01" "10" "02" "05" "00" "FFFF"},
        {"dynamic text", 0, 0,
         record(KIND_DYNAMIC_TEXT, {0, 0}, {100, 20},
                {{9, 5}, {10, 0x02}, {11, 0x14020010}, {12, 0x0300}, {14, 4}, {15, 0x02}, {16, 8}}, "7d"),
         EncodeDynamicText,
         "1B1B1DA8" "0000" "0000" "6400" "1400" "0500" "007C" "0080" "0080" "14" "02" "00" "10" "03" "02" "00" "04"
         "FFFF" "0700"},
        {"candidate box on a drawing page", 0, 2,
         record(KIND_PRESHOW_BOX, {0, 0}, {200, 30}, {{10, 1}, {11, 0x08020118}, {12, 0x0405}, {13, 0x02}}),
         EncodePreshowBox, "1B1B15AD" "0000" "0000" "C800" "1E00" "007C" "0000" "02" "01" "08" "18" "05" "04" "FFFF"},
        {"pre-show box on a popup page", 0, 1,
         record(KIND_PRESHOW_BOX, {0, 0}, {200, 30}, {{11, 0x08020118}, {12, 0x0405}, {13, 0x02}}, "9"),
         EncodePreshowBox, "1B1B15AC" "0000" "0000" "C800" "1E00" "007C" "0000" "02" "01" "08" "18" "02" "FF" "0900"},
        {"text edit, semi-transparent, input on", 0, 0,
         record(KIND_TEXT_EDIT, {0, 0}, {200, 100},
                {{10, 0x03}, {11, 0x00020110}, {12, 0x000501}, {13, 0x0A140004}, {14, 0x00070020}, {15, 2}}, "e", {},
                {{7, 0x0000FF}, {3, 0x0000FF}}),
         EncodeTextEdit,
         "1B1B21B3" "0000" "0000" "C800" "6400" "2000" "0700" "007C" "007C" "0080" "0080" "0400" "14" "0A" "02"
         "01" "10" "02" "03" "01" "0500"},
    };
    for (const Case &c : cases) {
        Fixture f(c.series, c.pageType);
        const EncodeResult r = c.encode(c.rec, f.ctx);
        EXPECT_TRUE(r.keep) << c.what;
        // Both sides are turned into hex text so that a mismatch prints readably.
        EXPECT_EQ(r.command.toHex(), hex(c.bytes).toHex()) << c.what;
        EXPECT_TRUE(f.lines.isEmpty()) << c.what << f.lines.join("").toStdString();
    }
}

TEST(EncodeText, TimeFormatIsBoundedSoTheLengthByteHolds)
{
    // Series 1 is used because its time command is the longer one, with the two background bytes.
    Fixture f(1);
    auto r = record(KIND_TIME, {0, 0}, {1, 1}, {}, "");
    // Replaces the empty format with 200 characters, of which the encoder keeps 64.
    r.SetTextSlot(0, QByteArray(200, 'Y'));
    const EncodeResult e = EncodeTime(r, f.ctx);
    // 12 fixed bytes, 3 settings, 64 format bytes, one pad byte, font and 0x00.
    EXPECT_EQ(e.command.size(), 82);
    // The length byte leaves out itself and the two bytes before it: 82 - 3 = 79.
    EXPECT_EQ(uint8_t(e.command[2]), 79);
}

// Input is refused on a popup page with an error and on a project without touch with a warning.
// The popup check comes first and ends the matter, so a widget that breaks both rules reports
// once. Without input neither rule applies.
TEST(EncodeText, InputChecksLeaveTheCommandOutButKeepTheListing)
{
    struct Case {
        const char *what;
        int pageType;
        bool touchOff;
        bool input;
        bool keep;
        const char *line;
    };
    const Case cases[] = {
        {"popup page", 1, false, true, false, "1>error: 画面3 数值 12n 弹出画面不可有录入功能！\r\n"},
        {"touch off", 0, true, true, false, "1>warning: 画面3 数值 12n 无录入功能：工程触摸功能不使能！\r\n"},
        {"popup and touch off: the error alone", 1, true, true, false,
         "1>error: 画面3 数值 12n 弹出画面不可有录入功能！\r\n"},
        {"no input on a popup page", 1, true, false, true, nullptr},
    };
    for (const Case &c : cases) {
        Fixture f(0, c.pageType, c.touchOff);
        // Bit address 0x13 is 19: byte 2, bit 3, so the listing shows 0x0002 with the masks 0xF7
        // and 0x08.
        const auto rec = record(KIND_NUMBER, {0, 0}, {10, 10}, {{9, 0x13}, {13, c.input ? 1u : 0u}, {16, 7}}, "12n");
        const EncodeResult r = EncodeNumber(rec, f.ctx);
        EXPECT_EQ(r.keep, c.keep) << c.what;
        // Bytes 40 and 41 hold attribute 16 when input is on and FFFF when it is off. They are
        // filled in even for a command that will be left out.
        EXPECT_EQ(r.command.mid(40, 2), c.input ? hex("0700") : hex("FFFF")) << c.what;
        // The listing line is the same in all cases, whether or not the command is kept.
        EXPECT_EQ(f.listing.Bytes(),
                  gbk("#define 12n 0x0002 ////数值 位寄存器 bit3  bit3置0:寄存器内数值&0xF7; bit3置1:寄存器内数值|0x08; \r\n"))
            << c.what;
        if (c.line) {
            ASSERT_EQ(f.lines.size(), 1) << c.what;
            EXPECT_EQ(f.lines[0], u(c.line)) << c.what;
        } else {
            EXPECT_TRUE(f.lines.isEmpty()) << c.what;
        }
        // The sum counts errors and warnings together, so a second report of either sort would
        // show.
        EXPECT_EQ(f.log.ErrorCount() + f.log.m_nWarnings, c.line ? 1u : 0u) << c.what;
    }

    // The other kinds name themselves in their lines.
    struct Kind {
        int kind;
        // Index of the attribute whose value 1 turns input on; the text edit uses 12 where the
        // others here use 13.
        int inputAttr;
        EncodeResult (*encode)(const CDrawTypeGraph &, EncodeContext &);
        const char *word;
    };
    const Kind kinds[] = {{KIND_ASCII, 13, EncodeAscii, "ASCII文本"},
                          {KIND_TABLE, 13, EncodeTable, "表格"},
                          {KIND_DYNAMIC_TEXT, 13, EncodeDynamicText, "动态文本"},
                          {KIND_TEXT_EDIT, 12, EncodeTextEdit, "文本编辑"}};
    for (const Kind &k : kinds) {
        // The second fixture uses page type 2 so that the popup rule does not hide the touch
        // warning.
        Fixture popup(0, 1), touch(0, 2, true);
        const auto rec = record(k.kind, {0, 0}, {10, 10}, {{k.inputAttr, 1}}, "x");
        EXPECT_FALSE(k.encode(rec, popup.ctx).keep);
        EXPECT_FALSE(k.encode(rec, touch.ctx).keep);
        // value(0) gives an empty string when no line was written, so a missing message fails the
        // comparison instead of reading past the end.
        EXPECT_EQ(popup.lines.value(0), u("1>error: 画面3 %1 x 弹出画面不可有录入功能！\r\n").arg(u(k.word)));
        EXPECT_EQ(touch.lines.value(0), u("1>warning: 画面3 %1 x 无录入功能：工程触摸功能不使能！\r\n").arg(u(k.word)));
    }
}

// The page rule runs the other way round from input: page type 0 is refused, while 1 and 2 are
// accepted. It also goes before the touch check, so the second case reports only the page error.
TEST(EncodeText, PreshowBoxPageChecks)
{
    struct Case { int pageType; bool touchOff; bool keep; const char *line; };
    const Case cases[] = {
        {0, false, false, "1>error: 画面3 预显框 p 普通画面不能添加！\r\n"},
        {0, true, false, "1>error: 画面3 预显框 p 普通画面不能添加！\r\n"},
        {1, true, false, "1>warning: 画面3 预显框 p 无操作功能：工程触摸功能不使能！\r\n"},
        {1, false, true, nullptr},
        {2, false, true, nullptr},
    };
    for (const Case &c : cases) {
        Fixture f(0, c.pageType, c.touchOff);
        EXPECT_EQ(EncodePreshowBox(record(KIND_PRESHOW_BOX, {0, 0}, {10, 10}, {}, "p"), f.ctx).keep, c.keep);
        // Comparing whole lists also catches an extra message.
        EXPECT_EQ(f.lines, c.line ? QStringList{u(c.line)} : QStringList{});
    }
}

// The listing gives byte addresses, while the record counts in units of the register type. Address
// 0x10 stays 0x10 for bytes, doubles to 0x20 for words and becomes 0x40 for double words; float 5
// becomes 20, or 0x14. Bit addresses are divided by eight: 0x1F is 31, so byte 3, bit 7.
TEST(EncodeText, NumberListingByRegisterType)
{
    struct Case { unsigned type; uint32_t address; const char *line; };
    const Case cases[] = {
        {1, 0x10, "#define n 0x0010 ////数值 字节寄存器 \r\n"},
        {2, 0x10, "#define n 0x0020 ////数值 字寄存器 \r\n"},
        {3, 0x10, "#define n 0x0040 ////数值 双字寄存器 \r\n"},
        {4, 5, "#define n 0x0014 ////数值 32位浮点 \r\n"},
        {0, 0x1F, "#define n 0x0003 ////数值 位寄存器 bit7  bit7置0:寄存器内数值&0x7F; bit7置1:寄存器内数值|0x80; \r\n"},
        {0, 0x08, "#define n 0x0001 ////数值 位寄存器 bit0  bit0置0:寄存器内数值&0xFE; bit0置1:寄存器内数值|0x01; \r\n"},
    };
    for (const Case &c : cases) {
        Fixture f;
        // The register type sits in the bits above the low four of attribute 10.
        EncodeNumber(record(KIND_NUMBER, {0, 0}, {1, 1}, {{9, c.address}, {10, c.type << 4}}, "n"), f.ctx);
        EXPECT_EQ(f.listing.Bytes(), gbk(c.line)) << c.type;
    }
}

// An address out of range is reported as an error, yet the command is still built and kept, unlike
// a refused input. Word 4096 and float 2048 both start at byte 8192, and both are reported.
TEST(EncodeText, RegisterChecksReportButKeepTheCommand)
{
    struct Case {
        const char *what;
        CDrawTypeGraph rec;
        EncodeResult (*encode)(const CDrawTypeGraph &, EncodeContext &);
        QStringList lines;
    };
    // Each message is one string made of this page line and the text naming the widget, so a list
    // entry contains a line break in its middle.
    const QString bad = u("1>error: 画面3 \r\n");
    // In the table case string 400 is reported before row register 0x8000, while column register 1
    // passes. The text edit packs string 0x17F, or 383, in the low half and line register 0x2000
    // in the high half; only the latter is reported, which makes 383 acceptable where the ASCII
    // case shows 384 is not.
    const Case cases[] = {
        {"word number at the end", record(KIND_NUMBER, {0, 0}, {1, 1}, {{9, 4096}, {10, 2 << 4}}, "n"), EncodeNumber,
         {bad + u("数值控件 n变量寄存器地址超出！")}},
        {"float number checked as four bytes", record(KIND_NUMBER, {0, 0}, {1, 1}, {{9, 2048}, {10, 4 << 4}}, "n"),
         EncodeNumber, {bad + u("数值控件 n变量寄存器地址超出！")}},
        {"ASCII string register", record(KIND_ASCII, {0, 0}, {1, 1}, {{9, 384}}, "s"), EncodeAscii,
         {bad + u("ASCII文本控件 s字符串地址超出！")}},
        {"table: string, row and column registers in order",
         record(KIND_TABLE, {0, 0}, {1, 1}, {{9, 400}, {15, 0x00018000}}, "t"), EncodeTable,
         {bad + u("表格控件 t字符串地址超出！"), bad + u("表格控件 t变量寄存器地址超出！")}},
        {"dynamic text", record(KIND_DYNAMIC_TEXT, {0, 0}, {1, 1}, {{9, 1000}}, "d"), EncodeDynamicText,
         {bad + u("动态文本控件 d字符串地址超出！")}},
        {"text edit: string then line register", record(KIND_TEXT_EDIT, {0, 0}, {1, 1}, {{14, 0x2000017F}}, "e"),
         EncodeTextEdit, {bad + u("文本编辑框控件 e变量寄存器地址超出！")}},
    };
    for (const Case &c : cases) {
        Fixture f;
        const EncodeResult r = c.encode(c.rec, f.ctx);
        EXPECT_TRUE(r.keep) << c.what;
        EXPECT_FALSE(r.command.isEmpty()) << c.what;
        EXPECT_EQ(f.lines, c.lines) << c.what;
    }
}

TEST(EncodeText, ListingsOfStringKinds)
{
    // Shared by the six calls below, so the expected text also fixes the order of the lines.
    Fixture f;
    // Attribute 13 is 0x10, which turns on the compare without input. Its page registers are
    // words: 0x40 is listed as 0x0080 and 0x41 as 0x0082.
    EncodeAscii(record(KIND_ASCII, {0, 0}, {80, 16},
                       {{9, 0x20}, {13, 0x10}, {17, 0x05}, {18, 0x00AA0030}, {19, 0x00400002}, {20, 0x05},
                        {21, 0x00BB0031}, {22, 0x00410003}},
                       "a1"),
                f.ctx);
    // Attribute 17 holds 2 rows in its low half and 3 columns in its high half. The cells are
    // numbered row by row from string 0x10, so the last of the six is 0x15.
    EncodeTable(record(KIND_TABLE, {0, 0}, {1, 1}, {{9, 0x10}, {15, 0x00020001}, {17, 0x00030002}}, "t"), f.ctx);
    EncodeDynamicText(record(KIND_DYNAMIC_TEXT, {0, 0}, {1, 1}, {{9, 5}}, "d"), f.ctx);
    EncodeTextEdit(record(KIND_TEXT_EDIT, {0, 0}, {1, 1}, {{14, 0x00070020}}, "e"), f.ctx);
    // The time and the box add no listing lines; the expected text ends with the text edit.
    EncodeTime(record(KIND_TIME, {0, 0}, {1, 1}, {}, "Y"), f.ctx);
    EncodePreshowBox(record(KIND_PRESHOW_BOX, {0, 0}, {1, 1}, {}, "p"), f.ctx);
    EXPECT_EQ(f.listing.Bytes(), gbk("#define a1 0x0020 ////ASCII文本 字符串寄存器 \r\n"
                                     "#define a1_RightB 0x0030 ////密码对比正确写变量 字节寄存器 \r\n"
                                     "#define a1_RightH 0x0080 ////密码对比正确写画面 字寄存器 \r\n"
                                     "#define a1_WrongB 0x0031 ////密码对比错误写变量 字节寄存器 \r\n"
                                     "#define a1_WrongH 0x0082 ////密码对比错误写画面 字寄存器 \r\n"
                                     "#define t_row 0x0001 ////表格 显示起始行数寄存器 字节寄存器\r\n"
                                     "#define t_column 0x0002 ////表格 显示起始列数寄存器 字节寄存器\r\n"
                                     "#define t_0_0 0x0010 ////表格0行0列 字符串寄存器\r\n"
                                     "#define t_0_1 0x0011 ////表格0行1列 字符串寄存器\r\n"
                                     "#define t_0_2 0x0012 ////表格0行2列 字符串寄存器\r\n"
                                     "#define t_1_0 0x0013 ////表格1行0列 字符串寄存器\r\n"
                                     "#define t_1_1 0x0014 ////表格1行1列 字符串寄存器\r\n"
                                     "#define t_1_2 0x0015 ////表格1行2列 字符串寄存器\r\n"
                                     "#define d 0x0005 ////动态文本 字符串寄存器 \r\n"
                                     "#define e_row 0x0007 ////文本编辑 显示起始行数寄存器 字节寄存器\r\n"
                                     "#define e 0x0020 ////文本编辑 起始字符串寄存器\r\n"));

    // Without the compare only the string register is listed.
    Fixture g;
    // Attribute 17 is set as before but attribute 13 is zero, so its settings are ignored.
    EncodeAscii(record(KIND_ASCII, {0, 0}, {1, 1}, {{9, 1}, {17, 0x05}}, "a"), g.ctx);
    EXPECT_EQ(g.listing.Bytes(), gbk("#define a 0x0001 ////ASCII文本 字符串寄存器 \r\n"));
}

TEST(EncodeText, TableListingIsBoundedByTheRowAndColumnLimits)
{
    Fixture f;
    // Both halves ask for 65535, and each is cut to 255.
    EncodeTable(record(KIND_TABLE, {0, 0}, {1, 1}, {{17, 0xFFFFFFFF}}, "t"), f.ctx);
    // The escapes are the GBK bytes of the word that marks each table line. The count is the row
    // and column register lines plus one line per cell: 2 + 65025 = 65027.
    EXPECT_EQ(f.listing.Bytes().count("////\xb1\xed\xb8\xf1"), 2 + 255 * 255);
}
