/*
 * Runs the bit, word, function and key button encoders on hand-built records and compares what
 * they leave behind with expected values. An encoder returns its command bytes and a keep flag,
 * and writes pictures, listing text, messages and the full-screen flag into the context it is
 * given. The tests therefore look at both sides, since a command can be dropped while its side
 * effects stay. Calls that share a Fixture see the pictures of earlier calls, so the expected
 * picture numbers depend on the order of the calls.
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

// Covers the command layout together with its side effects. A new Fixture per case makes picture
// numbers start at 0 and keeps the listing to that one control.
TEST(EncodeButtons, CommandBytesOfEveryKind)
{
    // The encoders share one signature, so a plain function pointer selects the one under test.
    // The bytes are hex text and the listing is UTF-8 text that is converted to GBK before the
    // comparison.
    struct Case {
        const char *what;
        int pageType;
        CDrawTypeGraph rec;
        EncodeResult (*encode)(const CDrawTypeGraph &, EncodeContext &);
        const char *bytes;
        const char *listing;
    };
    // The hex is split by field, and 16-bit values are sent low byte first, so a width of 100
    // reads 6400. The third byte counts the bytes after it: 0x15 is 21 in a 24-byte command. The
    // first case has bit address 0x1F, which is 31: the command holds word 1 (31 / 16), while the
    // listing names byte 3 (31 / 8), bit 7 (31 % 8). The digits that open a name supply the last
    // field, 12 for "12b" and FFFF for "b". A packed attribute may go out low half first (14 of
    // the word button) or high half first (13 of the function button).
    const Case cases[] = {
        {"visible bit button that sets its bit: two pictures", 0,
         record(KIND_BIT_BUTTON, {0, 0}, {100, 50}, {{8, 0x1F}, {10, 0x41}, {12, 0x02}, {13, 5}}, "12b",
                {"on.bmp", "off.bmp"}),
         EncodeBitButton, "1B1B15A0" "0000" "0000" "6400" "3200" "1F00" "0000" "0100" "41" "02" "0500" "0C00",
         "#define 12b 0x0003 ////位按钮 位寄存器 bit7  bit7置0:寄存器内数值&0x7F; bit7置1:寄存器内数值|0x80; \r\n"},
        {"bit button opening a popup without press effect: one picture", 0,
         record(KIND_BIT_BUTTON, {0, 0}, {100, 50}, {{8, 0x08}, {10, 0x43}, {13, 1}}, "b", {"on.bmp", "off.bmp"}),
         EncodeBitButton, "1B1B15A0" "0000" "0000" "6400" "3200" "0800" "0000" "FFFF" "43" "00" "0100" "FFFF",
         "#define b 0x0001 ////位按钮 位寄存器 bit0  bit0置0:寄存器内数值&0xFE; bit0置1:寄存器内数值|0x01; \r\n"},
        {"invisible bit button", 0,
         record(KIND_BIT_BUTTON, {0, 0}, {100, 50}, {{8, 0x0B}, {10, 0x01}}, "b", {"on.bmp", "off.bmp"}),
         EncodeBitButton, "1B1B15A0" "0000" "0000" "6400" "3200" "0B00" "FFFFFFFF" "01" "00" "0000" "FFFF",
         "#define b 0x0001 ////位按钮 位寄存器 bit3  bit3置0:寄存器内数值&0xF7; bit3置1:寄存器内数值|0x08; \r\n"},
        {"word button, unsigned 16 with press effect", 0,
         record(KIND_WORD_BUTTON, {0, 0}, {100, 50},
                {{8, 0x0100}, {10, 0x68}, {11, 3}, {7, 100}, {12, 0x11}, {13, 2}, {14, 0x00050004}}, "w",
                {"up.bmp", "down.bmp"}),
         EncodeWordButton,
         "1B1B1FA1" "0000" "0000" "6400" "3200" "0001" "0000" "0100" "0300" "0000" "6400" "68" "11" "0200" "04000500"
         "FFFF",
         "#define w 0x0200 ////字按钮 字寄存器 \r\n"},
        {"word button, signed 8 without press effect", 0,
         record(KIND_WORD_BUTTON, {0, 0}, {100, 50}, {{8, 0x0100}, {10, 0x50}, {6, uint32_t(-5)}, {7, 5}}, "w",
                {"up.bmp"}),
         EncodeWordButton,
         "1B1B1FA1" "0000" "0000" "6400" "3200" "0001" "0000" "FFFF" "0000" "FBFF" "0500" "50" "00" "0000" "00000000"
         "FFFF",
         "#define w 0x0100 ////字按钮 字节寄存器 \r\n"},
        {"function button sending registers back", 0,
         record(KIND_FUNCTION_BUTTON, {0, 0}, {100, 50},
                {{8, 0x10}, {10, 0x0128}, {11, 7}, {12, 0x01}, {13, 0x00100020}, {14, 0x05}, {15, 0x00AB0030},
                 {16, 0x00400003}},
                "f"),
         EncodeFunctionButton,
         "1B1B23A2" "0000" "0000" "6400" "3200" "1000" "FFFFFFFF" "0700" "28" "01" "01" "FF" "1000" "2000" "05" "AB"
         "3000" "0300" "4000" "FFFF",
         "#define f_OKB 0x0030 ////功能按钮完成写变量 字节寄存器 \r\n"
         "#define f_OKH 0x0080 ////功能按钮完成写画面 字寄存器 \r\n"},
        {"function button opening a page and writing a word", 0,
         record(KIND_FUNCTION_BUTTON, {0, 0}, {100, 50}, {{8, 0x10}, {10, 0x0020}, {11, 7}, {14, 0x05}}, "f"),
         EncodeFunctionButton,
         "1B1B23A2" "0000" "0000" "6400" "3200" "1000" "FFFFFFFF" "0700" "20" "00" "00" "FF" "0000" "0000" "05" "00"
         "0000" "0000" "0000" "FFFF",
         "#define f 0x0020 ////功能按钮打开画面写入地址 字寄存器 \r\n"},
        {"function button opening the system menu lists nothing", 0,
         record(KIND_FUNCTION_BUTTON, {0, 0}, {100, 50}, {{8, 0x10}, {10, 0x0320}, {14, 0x05}}, "f"),
         EncodeFunctionButton,
         "1B1B23A2" "0000" "0000" "6400" "3200" "1000" "FFFFFFFF" "0000" "20" "00" "03" "FF" "0000" "0000" "05" "00"
         "0000" "0000" "0000" "FFFF",
         ""},
        {"key on a popup page", 1, record(KIND_KEY, {0, 0}, {100, 50}, {{11, 0x0D}, {10, 0x01}, {13, 4}}, "k"),
         EncodeKey, "1B1B15AE" "0000" "0000" "6400" "3200" "0D00" "FFFFFFFF" "0400" "01" "FF" "FFFF", ""},
        {"visible key with press effect on a drawing page", 2,
         record(KIND_KEY, {0, 0}, {100, 50}, {{11, 0x0D}, {10, 0x48}}, "3k", {"k0.bmp", "k1.bmp"}), EncodeKey,
         "1B1B15AE" "0000" "0000" "6400" "3200" "0D00" "0000" "0100" "0000" "48" "FF" "0300", ""},
    };
    // The message after each check names the case, because a failure inside the loop would
    // otherwise not tell which row broke.
    for (const Case &c : cases) {
        Fixture f(0, c.pageType);
        const EncodeResult r = c.encode(c.rec, f.ctx);
        EXPECT_TRUE(r.keep) << c.what;
        EXPECT_EQ(r.command.toHex(), hex(c.bytes).toHex()) << c.what;
        EXPECT_EQ(f.listing.Bytes(), gbk(c.listing)) << c.what;
        // Pictures with their names, the record box and the semi-transparent flag as kind.
        const QByteArray block = r.command.mid(14, 4);
        // The two picture numbers sit at bytes 14 to 17, after 4 bytes of head, 8 of corners and 2
        // of address.
        for (int k = 0; k < 2; ++k) {
            // Char may be signed, so both bytes go through uint8_t first; otherwise a byte of 0xFF
            // would set the high bits of n too. The bytes 01 00 give 1.
            const unsigned n = uint8_t(block[2 * k]) | unsigned(uint8_t(block[2 * k + 1])) << 8;
            if (n == 0xFFFF) {
                // In a fresh table the picture of state k would have taken entry k, so an unused
                // entry shows that a state sent as FFFF registered nothing.
                EXPECT_FALSE(f.pictures.IsUsed(unsigned(k))) << c.what;
                continue;
            }
            EXPECT_EQ(f.pictures.Name(n), c.rec.NameSlot(k)) << c.what;
            EXPECT_EQ(f.pictures.Width(n), 100u) << c.what;
            EXPECT_EQ(f.pictures.Height(n), 50u) << c.what;
            // The kind is bit 1 of attribute 12: 0x02 gives 1, while 0x11 gives 0 because only
            // bits 0 and 4 are set there.
            EXPECT_EQ(f.pictures.Kind(n), unsigned(c.rec.m_pAttr[12] >> 1) & 1u) << c.what;
        }
        EXPECT_TRUE(f.lines.isEmpty()) << c.what << f.lines.join("").toStdString();
    }
}

// Entries are shared across kinds of control. The position of the box does not matter, only its
// size, the picture name and the semi-transparent flag.
TEST(EncodeButtons, PicturesAreSharedByNameSizeAndFlag)
{
    Fixture f;
    // The first two boxes both measure 100 by 50 and so share entry 0. The third differs only in
    // bit 1 of attribute 12 and gets entry 1, and the fourth is 101 wide and gets entry 2. Bit
    // 0x08 of attribute 10 is clear, so the second number is FFFF in these commands.
    const auto a = record(KIND_WORD_BUTTON, {0, 0}, {100, 50}, {{10, 0x40}}, "a", {"x.bmp"});
    const auto same = record(KIND_KEY, {10, 10}, {110, 60}, {{10, 0x40}}, "b", {"x.bmp"});
    const auto semi = record(KIND_KEY, {10, 10}, {110, 60}, {{10, 0x40}, {12, 0x02}}, "c", {"x.bmp"});
    const auto bigger = record(KIND_FUNCTION_BUTTON, {10, 10}, {111, 60}, {{10, 0x40}}, "d", {"x.bmp"});
    EXPECT_EQ(EncodeWordButton(a, f.ctx).command.mid(14, 4), hex("0000FFFF"));
    EXPECT_EQ(EncodeKey(same, f.ctx).command.mid(14, 4), hex("0000FFFF"));
    EXPECT_EQ(EncodeKey(semi, f.ctx).command.mid(14, 4), hex("0100FFFF"));
    EXPECT_EQ(EncodeFunctionButton(bigger, f.ctx).command.mid(14, 4), hex("0200FFFF"));
    EXPECT_FALSE(f.page.fullScreenPicture);
}

// Checks which combinations of page type and touch setting drop a command, and that a drop is
// explained by exactly one line. Bit 0x40 of attribute 10 stays clear in these records, so no
// missing picture adds a line of its own.
TEST(EncodeButtons, ChecksLeaveTheCommandOut)
{
    struct Case {
        const char *what;
        CDrawTypeGraph rec;
        EncodeResult (*encode)(const CDrawTypeGraph &, EncodeContext &);
        int pageType;
        bool touchOff;
        const char *line; // nullptr: kept
    };
    // The low bits of attribute 10 decide whether a button opens a popup: 3 does so for the bit
    // button and 2 for the word button. A bit button with 2 only toggles, which is why it is kept
    // with touch off.
    const auto popupBit = record(KIND_BIT_BUTTON, {0, 0}, {1, 1}, {{10, 3}}, "b");
    const auto popupWord = record(KIND_WORD_BUTTON, {0, 0}, {1, 1}, {{10, 2}}, "w");
    const auto function = record(KIND_FUNCTION_BUTTON, {0, 0}, {1, 1}, {{10, 0x0300}}, "f");
    const auto key = record(KIND_KEY, {0, 0}, {1, 1}, {}, "k");
    // Some rows break two rules at once to fix which one is reported. A bit popup on a popup page
    // with touch off gives the page error and not the touch warning, and a key on a normal page
    // behaves the same way.
    const Case cases[] = {
        {"bit popup on a popup page", popupBit, EncodeBitButton, 1, true,
         "1>error: 画面3 位按钮 b 弹出画面不可再有弹出画面功能！\r\n"},
        {"bit popup, touch off", popupBit, EncodeBitButton, 2, true,
         "1>warning: 画面3 位按钮 b 没有弹出画面功能：工程触摸功能不使能！\r\n"},
        {"bit toggle, touch off", record(KIND_BIT_BUTTON, {0, 0}, {1, 1}, {{10, 2}}, "b"), EncodeBitButton, 1, true,
         nullptr},
        {"word popup on a popup page", popupWord, EncodeWordButton, 1, false,
         "1>error: 画面3 字按钮 w 弹出画面不可再有弹出画面功能！\r\n"},
        {"word popup, touch off", popupWord, EncodeWordButton, 0, true,
         "1>warning: 画面3 字按钮 w 没有弹出画面功能：工程触摸功能不使能！\r\n"},
        {"word popup, touch on", popupWord, EncodeWordButton, 0, false, nullptr},
        {"function, touch off, popup page", function, EncodeFunctionButton, 1, true,
         "1>warning: 画面3 功能按钮 f 无法实现功能：工程触摸功能不使能！\r\n"},
        {"function, touch off, normal page", function, EncodeFunctionButton, 0, true,
         "1>warning: 画面3 功能按钮 f 无法实现功能：工程触摸功能不使能！\r\n"},
        {"key on a normal page", key, EncodeKey, 0, true, "1>error: 画面3 按键 k 普通画面不能添加！\r\n"},
        {"key, touch off", key, EncodeKey, 1, true, "1>warning: 画面3 按键 k 无操作功能：工程触摸功能不使能！\r\n"},
        {"key on a drawing page", key, EncodeKey, 2, false, nullptr},
    };
    for (const Case &c : cases) {
        Fixture f(0, c.pageType, c.touchOff);
        const EncodeResult r = c.encode(c.rec, f.ctx);
        EXPECT_EQ(r.keep, c.line == nullptr) << c.what;
        // Comparing the whole list also catches a surplus message, which a search for the expected
        // line would miss.
        EXPECT_EQ(f.lines, c.line ? QStringList{u(c.line)} : QStringList{}) << c.what;
    }
}

// Leaving a command out undoes none of the encoder's other effects: the entry, the listing line
// and the flag remain although keep is false.
TEST(EncodeButtons, DroppedButtonKeepsItsPicturesListingAndFullScreenFlag)
{
    Fixture f(0, 1);
    // The box equals the 800 by 480 page of the Fixture, which sets the full-screen flag. The 3 in
    // the low bits of 0x43 opens a popup, which page type 1 refuses.
    const auto r = record(KIND_BIT_BUTTON, {0, 0}, {800, 480}, {{8, 0x10}, {10, 0x43}}, "b", {"full.bmp"});
    EXPECT_FALSE(EncodeBitButton(r, f.ctx).keep);
    EXPECT_TRUE(f.page.fullScreenPicture);
    EXPECT_TRUE(f.pictures.IsUsed(0));
    EXPECT_FALSE(f.listing.Bytes().isEmpty());
    EXPECT_EQ(f.log.ErrorCount(), 1u);

    // An invisible one registers nothing, so it cannot cover the page.
    Fixture g;
    EncodeBitButton(record(KIND_BIT_BUTTON, {0, 0}, {800, 480}, {{10, 0x01}}, "b", {"full.bmp"}), g.ctx);
    EXPECT_FALSE(g.page.fullScreenPicture);
    EXPECT_FALSE(g.pictures.IsUsed(0));
}

// An address past the register space is reported but does not drop the command, unlike the page
// and touch checks.
TEST(EncodeButtons, RegisterChecksAndPictureChecksKeepTheCommand)
{
    Fixture f;
    const QString bad = u("1>error: 画面3 \r\n");
    // Each address is the first one past the 8192 register bytes, in the unit of its control: bit
    // 8192 * 8, byte 8192 when attribute 10 has 0x10, and word 4096 when it has 0x20, since 4096 *
    // 2 is 8192.
    EXPECT_TRUE(EncodeBitButton(record(KIND_BIT_BUTTON, {0, 0}, {1, 1}, {{8, 8192 * 8}}, "b"), f.ctx).keep);
    EXPECT_TRUE(EncodeWordButton(record(KIND_WORD_BUTTON, {0, 0}, {1, 1}, {{8, 8192}, {10, 0x10}}, "w"), f.ctx).keep);
    EXPECT_TRUE(EncodeWordButton(record(KIND_WORD_BUTTON, {0, 0}, {1, 1}, {{8, 4096}, {10, 0x20}}, "v"), f.ctx).keep);
    EXPECT_TRUE(EncodeFunctionButton(record(KIND_FUNCTION_BUTTON, {0, 0}, {1, 1}, {{8, 4096}}, "f"), f.ctx).keep);
    EXPECT_EQ(f.lines, (QStringList{bad + u("位按钮 b变量寄存器地址超出！"), bad + u("字按钮 w变量寄存器地址超出！"),
                                    bad + u("字按钮 v变量寄存器地址超出！"), bad + u("功能按钮 f变量寄存器地址超出！")}));

    // A full picture table gives its size as the number, reported by the picture check.
    Fixture full;
    // With room for one picture, "a.bmp" takes entry 0 and "b.bmp" gets 1, the size of the table,
    // which is no valid entry but is still sent.
    full.pictures = PictureTable(1);
    const EncodeResult r =
        EncodeKey(record(KIND_KEY, {0, 0}, {10, 10}, {{10, 0x48}}, "k", {"a.bmp", "b.bmp"}), full.ctx);
    EXPECT_EQ(r.command.mid(14, 4), hex("00000100"));
    EXPECT_EQ(full.log.ErrorCount(), 2u); // the picture number and the normal page
}

// A state without a picture name is a missing picture: reported, and nothing is registered, so
// no entry is handed out that a later picture takes over.
TEST(EncodeButtons, StateWithoutPictureNameIsReportedAndRegistersNothing)
{
    Fixture f(0, 2); // keys belong on popup and drawing pages
    // The first state has a picture and takes entry 0; the empty second name must give FFFF and
    // one message.
    const auto noPressed = record(KIND_KEY, {0, 0}, {100, 50}, {{10, 0x48}}, "k", {"up.bmp", ""});
    EXPECT_EQ(EncodeKey(noPressed, f.ctx).command.mid(14, 4), hex("0000FFFF"));
    EXPECT_EQ(f.lines, QStringList{u("1>error: 画面3 图片丢失！\r\n")});
    // The box covers the whole page, but without a registered picture the full-screen flag has to
    // stay clear.
    const auto noPicture = record(KIND_WORD_BUTTON, {0, 0}, {800, 480}, {{10, 0x40}}, "w", {""});
    EXPECT_EQ(EncodeWordButton(noPicture, f.ctx).command.mid(14, 4), hex("FFFFFFFF"));
    EXPECT_FALSE(f.page.fullScreenPicture);
    EXPECT_EQ(f.log.ErrorCount(), 2u);
    // The next picture takes the next free entry, not one that the nameless states claimed.
    const auto other = record(KIND_KEY, {0, 0}, {10, 10}, {{10, 0x40}}, "o", {"x.bmp"});
    EXPECT_EQ(EncodeKey(other, f.ctx).command.mid(14, 4), hex("0100FFFF"));
    EXPECT_EQ(f.pictures.Name(0), "up.bmp");
    EXPECT_EQ(f.pictures.Name(1), "x.bmp");
    EXPECT_FALSE(f.pictures.IsUsed(2));
}

// The code is the high byte of attribute 10, so 0x0B00 is code 11. Attribute 14 chooses the lines,
// bit 0 for OKB and bit 2 for OKH, but only under codes that write back: code 4 lists nothing even
// with 0x1F.
TEST(EncodeButtons, FunctionButtonListingByCodeAndFlags)
{
    struct Case { const char *what; uint32_t attr10, attr14; const char *listing; };
    const Case cases[] = {
        {"open a page without word write", 0x0000, 0x05, ""},
        {"save all registers, word write only", 0x0800, 0x04, "#define f_OKH 0x0080 ////功能按钮完成写画面 字寄存器 \r\n"},
        {"save string registers, byte write only", 0x0B00, 0x01, "#define f_OKB 0x0030 ////功能按钮完成写变量 字节寄存器 \r\n"},
        {"send strings back, page switch only", 0x0200, 0x02, ""},
        {"open touch calibration with every flag", 0x0400, 0x1F, ""},
        {"code 12 is none of the listed codes", 0x0C00, 0x05, ""},
    };
    for (const Case &c : cases) {
        Fixture f;
        // Attributes 15 and 16 hold usable addresses in all rows, so an empty listing comes from
        // the code and flags alone. OKB is the low half of 15, 0x0030, and OKH is the high half of
        // 16 doubled, 0x0040 to 0x0080.
        EncodeFunctionButton(record(KIND_FUNCTION_BUTTON, {0, 0}, {1, 1},
                                    {{8, 0x10}, {10, c.attr10}, {14, c.attr14}, {15, 0x00AB0030}, {16, 0x00400003}},
                                    "f"),
                             f.ctx);
        EXPECT_EQ(f.listing.Bytes(), gbk(c.listing)) << c.what;
    }
}
