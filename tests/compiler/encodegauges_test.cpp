/*
 * Runs the encoders for picture switches, pointers, progress bars, waveforms and QR codes and
 * compares their commands, messages, listings and registered pictures with expected values.
 * Switches and pointers send a range of picture numbers as first and last, so these tests watch
 * closely how entries are numbered. Other tests vary the series, colour depth and orientation,
 * which change the bytes or forbid the control. As the encoders write into the context, a second
 * Fixture is made wherever earlier pictures or messages would disturb the expected values.
 */
#include "app/drawtypegraph.h"
#include "compiler/buildlog.h"
#include "compiler/downloadimage.h"
#include "compiler/encoders.h"
#include "compiler/picture.h"
#include "compiler/picturetable.h"
#include "compiler/recordlisting.h"
#include "platform/gbk.h"

#include "encodefixture.h"

#include <gtest/gtest.h>

using namespace compiler;

using namespace encodetest;

// The command names only the first and last picture, here 0 and 3 at bytes 18 to 21, so the four
// states must have consecutive entries. Attribute 13 is split up: its low half 5 goes to byte 22
// and its high half 2 closes the command.
TEST(EncodeGauges, PictureSwitchWithNewPicturesTakesConsecutiveNumbers)
{
    Fixture f;
    const auto r = record(KIND_PICTURE_SWITCH, {10, 10}, {60, 40},
                          {{9, 0x21}, {10, 0x50}, {7, 3}, {11, 4}, {13, 0x00020005}, {14, 0x00030001}}, "s",
                          {"p0.bmp", "p1.bmp", "p2.bmp", "p3.bmp"});
    const EncodeResult e = EncodePictureSwitch(r, f.ctx);
    EXPECT_TRUE(e.keep);
    EXPECT_EQ(e.command.toHex(), hex("1B1B1DA3" "0A00" "0A00" "3C00" "2800" "2100" "0000" "0300" "0000" "0300" "05"
                                     "50" "00" "FF" "01000300" "0200")
                                     .toHex());
    // The size comes from the box: 60 - 10 is 50 wide and 40 - 10 is 30 high.
    for (unsigned k = 0; k < 4; ++k) {
        EXPECT_EQ(f.pictures.Name(k), QByteArray("p") + QByteArray::number(k) + ".bmp");
        EXPECT_EQ(f.pictures.Width(k), 50u);
        EXPECT_EQ(f.pictures.Height(k), 30u);
    }
    EXPECT_EQ(f.listing.Bytes(), gbk("#define s 0x0021 ////图片切换 字节寄存器\r\n"));
    EXPECT_TRUE(f.lines.isEmpty());
}

// When reuse breaks the sequence, the switch registers its pictures a second time without sharing,
// since a range of numbers could not describe scattered entries.
TEST(EncodeGauges, PictureSwitchRegistersAgainWhenNumbersDoNotFollow)
{
    Fixture f;
    // Occupies entry 0 with the picture of the second state at the same size. In the first pass p0
    // gets 1, so p1 would need 2, but reuse returns 0 and the pass ends there.
    ASSERT_EQ(f.pictures.FindOrAddPicture("p1.bmp", 50, 30, 0, PictureTable::kReuse), 0u);
    const auto r = record(KIND_PICTURE_SWITCH, {10, 10}, {60, 40}, {{9, 0x21}, {10, 0x41}, {11, 4}}, "s",
                          {"p0.bmp", "p1.bmp", "p2.bmp", "p3.bmp"});
    const EncodeResult e = EncodePictureSwitch(r, f.ctx);
    EXPECT_EQ(e.command.mid(18, 4), hex("02000500"));
    // Pass 1 left p0 in slot 1; pass 2 took slots 2 to 5.
    EXPECT_EQ(f.pictures.Name(1), "p0.bmp");
    EXPECT_EQ(f.pictures.Name(2), "p0.bmp");
    EXPECT_EQ(f.pictures.Name(3), "p1.bmp");
    EXPECT_EQ(f.pictures.Name(5), "p3.bmp");
    EXPECT_FALSE(f.pictures.IsUsed(6));
    // Timed switching without start/stop control lists nothing.
    EXPECT_TRUE(f.listing.Bytes().isEmpty());
}

// Covers numbers that run off the end of the table and a state count that exceeds the names in the
// record.
TEST(EncodeGauges, PictureSwitchChecksItsNumbersAndListsBitRegisters)
{
    // Three states in a table with room for two: the third number is the table's end.
    Fixture f;
    // The states get 0, 1 and 2, where 2 is the table size and therefore no entry. The numbers do
    // follow one another, so there is no second pass, and only the last one is reported.
    f.pictures = PictureTable(2);
    const auto r = record(KIND_PICTURE_SWITCH, {0, 0}, {800, 480}, {{9, 0x13}, {10, 0x00}, {11, 3}}, "s",
                          {"a.bmp", "b.bmp", "c.bmp"});
    const EncodeResult e = EncodePictureSwitch(r, f.ctx);
    EXPECT_TRUE(e.keep);
    EXPECT_EQ(e.command.mid(18, 4), hex("00000200"));
    EXPECT_EQ(f.log.ErrorCount(), 1u);
    EXPECT_TRUE(f.page.fullScreenPicture);
    // Bit address 0x13 is 19: byte 19 / 8 is 2 and bit 19 % 8 is 3, hence the masks 0xF7 and 0x08.
    EXPECT_EQ(f.listing.Bytes(),
              gbk("#define s 0x0002 ////图片切换 位寄存器 bit3  bit3置0:寄存器内数值&0xF7; bit3置1:寄存器内数值|0x08; \r\n"));

    // A full table: pass 2 takes the table's end for every state, and the command carries it.
    Fixture full;
    full.pictures = PictureTable(1);
    ASSERT_EQ(full.pictures.FindOrAddPicture("x.bmp", 1, 1, 0, PictureTable::kReuse), 0u);
    const auto two = record(KIND_PICTURE_SWITCH, {0, 0}, {10, 10}, {{11, 2}}, "s", {"a.bmp", "b.bmp"});
    // The first pass gives 1 to both states, which is not a sequence, and the second pass again
    // finds no room. Two errors follow, one for each state.
    EXPECT_EQ(EncodePictureSwitch(two, full.ctx).command.mid(18, 4), hex("01000100"));
    EXPECT_EQ(full.log.ErrorCount(), 2u);

    // A damaged state count cannot run past the record's name slots.
    Fixture g;
    const auto damaged = record(KIND_PICTURE_SWITCH, {0, 0}, {10, 10}, {{11, 0x7FFFFFFF}}, "s", {"a.bmp", "b.bmp"});
    // The record has two name slots, so the huge count is cut to two states and the last number is
    // 1.
    EXPECT_EQ(EncodePictureSwitch(damaged, g.ctx).command.mid(18, 4), hex("00000100"));
}

// A pointer is stored as one picture entry per angle. The count includes both ends, and an end
// that the step does not hit gets a frame of its own.
TEST(EncodeGauges, PointerFrames)
{
    // The angles are 0, 30, 60 and 90. With an end of 100 the fifth frame stands at 100, only 10
    // degrees after the fourth.
    EXPECT_EQ(PointerFrameCount(0, 90, 30), 4);
    EXPECT_EQ(PointerFrameCount(0, 100, 30), 5);
    EXPECT_EQ(PointerFrameCount(-360, 360, 1), 721);
    // A step of zero or an end before the start gives a single frame, which also keeps the count
    // from dividing by zero or going negative.
    EXPECT_EQ(PointerFrameCount(0, 90, 0), 1);
    EXPECT_EQ(PointerFrameCount(90, 0, 10), 1);

    Fixture f;
    // Attribute 16 packs the turning centre in page coordinates, x in the low half and y in the
    // high half. The table stores it relative to the box: 60 - 10 and 70 - 20 both give 50.
    const auto r = record(KIND_POINTER, {10, 20}, {110, 120},
                          {{9, 0x12}, {10, 0x60}, {12, 0x02}, {13, 100}, {15, 30}, {16, (70u << 16) | 60u},
                           {17, 100}},
                          "ptr", {"needle.png"});
    const EncodeResult e = EncodePointer(r, f.ctx);
    EXPECT_TRUE(e.keep);
    EXPECT_EQ(e.command.toHex(),
              hex("1B1B14A4" "0A00" "1400" "6E00" "7800" "1200" "0000" "6400" "0000" "0400" "60").toHex());
    const int angles[] = {0, 30, 60, 90, 100};
    for (unsigned k = 0; k < 5; ++k) {
        EXPECT_EQ(f.pictures.Name(k), "needle.png");
        EXPECT_EQ(f.pictures.Kind(k), kPictureKindPointerFrame);
        EXPECT_EQ(f.pictures.Width(k), 100u);
        EXPECT_EQ(f.pictures.Angle(k), angles[k]);
        EXPECT_EQ(f.pictures.CentreX(k), 50);
        EXPECT_EQ(f.pictures.CentreY(k), 50);
        EXPECT_EQ(f.pictures.Semi(k), 1u);
    }
    EXPECT_EQ(f.listing.Bytes(), gbk("#define ptr 0x0024 ////指针 字寄存器 \r\n"));

    // A second pointer with the same picture gets frames of its own.
    const EncodeResult again = EncodePointer(r, f.ctx);
    // Pointer frames are not shared even when name, size and angles agree: the first pointer holds
    // 0 to 4, so the second gets 5 to 9.
    EXPECT_EQ(again.command.mid(18, 4), hex("05000900"));
}

TEST(EncodeGauges, PointerFramesKeepNegativeAnglesAndCentreOffsets)
{
    // From -90 to 0 degrees in steps of 45, turning about a centre 5 pixels left of and 3 above
    // the box: the picture record stores the low 16 bits, and they read back as the same numbers.
    Fixture f;
    // Attribute 18 is the start angle and 17 the end angle. The centre is (95, 97) and the box
    // starts at (100, 100), which gives the offsets -5 and -3.
    const auto r = record(KIND_POINTER, {100, 100}, {120, 140},
                          {{10, 0x50}, {15, 45}, {16, (97u << 16) | 95u}, {17, 0}, {18, uint32_t(-90)}}, "p",
                          {"n.png"});
    EncodePointer(r, f.ctx);
    // The record bytes show the 16-bit two's complement form, low byte first: -90 is 0xFFA6, sent
    // as A6FF, and -5 is 0xFFFB.
    EXPECT_EQ(f.pictures.Record(0).mid(29, 8).toHex(), hex("0F" "A6FF" "FBFF" "FDFF" "00").toHex());
    EXPECT_EQ(f.pictures.Record(1).mid(29, 8).toHex(), hex("0F" "D3FF" "FBFF" "FDFF" "00").toHex());
    EXPECT_EQ(f.pictures.Record(2).mid(29, 8).toHex(), hex("0F" "0000" "FBFF" "FDFF" "00").toHex());
    const int angles[] = {-90, -45, 0};
    for (unsigned k = 0; k < 3; ++k) {
        // Reading back has to extend the sign, or -90 would return as 65446.
        EXPECT_EQ(f.pictures.Angle(k), angles[k]) << k;
        EXPECT_EQ(f.pictures.CentreX(k), -5) << k;
        EXPECT_EQ(f.pictures.CentreY(k), -3) << k;
    }
    EXPECT_FALSE(f.pictures.IsUsed(3));
}

// The control is refused on these series, yet its frames and listing line are written as on a
// series that has pointers.
TEST(EncodeGauges, PointerOnSeriesWithoutPointers)
{
    struct Case { int series; const char *line; };
    const Case cases[] = {
        {1, "1>error: 画面3 中不可添加指针控件 p: K7700R系列中无指针控件！\r\n"},
        {3, "1>error: 画面3 中不可添加指针控件 p: K7700V系列中无指针控件！\r\n"},
    };
    for (const Case &c : cases) {
        Fixture f(c.series);
        const auto r = record(KIND_POINTER, {0, 0}, {50, 50}, {{10, 0x50}, {15, 30}, {17, 90}}, "p", {"n.png"});
        EXPECT_FALSE(EncodePointer(r, f.ctx).keep);
        EXPECT_EQ(f.lines, QStringList{u(c.line)});
        // The frames stay registered for the picture section.
        EXPECT_TRUE(f.pictures.IsUsed(3));
        // From 0 to 90 in steps of 30 there are four frames, so entry 3 is the last and stands at
        // 90 degrees.
        EXPECT_EQ(f.pictures.Angle(3), 90);
        EXPECT_EQ(f.listing.Bytes(), gbk("#define p 0x0000 ////指针 字节寄存器 \r\n"));
    }
}

// Attribute 10 carries both style and direction. Bits 1 and 2 tell the styles without a picture,
// and bits 3 and 4 hold the direction, which is turned along with the box in portrait.
TEST(EncodeGauges, ProgressBar)
{
    struct Case {
        const char *what;
        int series;
        int depth;
        bool portrait;
        uint32_t attr10;
        const char *bytes;
    };
    // In the portrait rows on series 0 the box (0, 0)-(100, 20) becomes (0, 380)-(20, 480), and
    // 0x42 becomes 0x52. In the last row 0x5C becomes 0x44, its direction bits going from 0x18 to
    // 0. Colours depend on the series as well: 0x0000FF is sent as 0xFC00 on series 0, five bits
    // per part with bit 15 set, but as 0xF800 on series 3.
    const Case cases[] = {
        {"picture style on K7700P at 16 bits", 0, 0, false, 0x40,
         "1B1B17A5" "0000" "0000" "6400" "1400" "0300" "0000" "FFFF" "FFFF" "0000" "6400" "02" "40"},
        {"picture style at 24 bits", 0, 1, false, 0x40,
         "1B1B17A5" "0000" "0000" "6400" "1400" "0300" "0000" "FFFF" "1F00" "0000" "6400" "02" "40"},
        {"colour style, portrait: left-right becomes bottom-top", 0, 0, true, 0x42,
         "1B1B17A5" "0000" "7C01" "1400" "E001" "0300" "FFFF" "00FC" "1F80" "0000" "6400" "02" "52"},
        {"colour style on portrait K7700V keeps its direction", 3, 0, true, 0x42,
         "1B1B17A5" "0000" "0000" "6400" "1400" "0300" "FFFF" "00F8" "1F00" "0000" "6400" "02" "42"},
        {"invisible style moving down in portrait moves left to right", 0, 0, true, 0x5C,
         "1B1B17A5" "0000" "7C01" "1400" "E001" "0300" "FFFF" "00FC" "1F80" "0000" "6400" "02" "44"},
    };
    for (const Case &c : cases) {
        Fixture f(c.series);
        f.settings.colorDepth = c.depth;
        f.settings.portrait = c.portrait;
        // The turned y is counted from the page width, so portrait needs 480 here for the expected
        // 380 and 480.
        f.settings.width = c.portrait ? 480 : 800;
        const auto r = record(KIND_PROGRESS_BAR, {0, 0}, {100, 20},
                              {{9, 3}, {10, c.attr10}, {7, 100}, {11, 2}, {12, 0x04}, {13, (100u << 16) | 20u}}, "bar",
                              {"bar.png"}, {{3, 0x0000FF}, {2, 0xFF0000}});
        const EncodeResult e = EncodeProgressBar(r, f.ctx);
        EXPECT_TRUE(e.keep) << c.what;
        EXPECT_EQ(e.command.toHex().toStdString(), hex(c.bytes).toHex().toStdString()) << c.what;
        // Only the style with bits 1 and 2 clear registers its picture: 0x40 does, while 0x42 and
        // 0x5C leave entry 0 free.
        EXPECT_EQ(f.pictures.IsUsed(0), (c.attr10 & 6) == 0) << c.what;
        EXPECT_EQ(f.listing.Bytes(), gbk("#define bar 0x0006 ////进度条 字寄存器 \r\n")) << c.what;
    }

    // The picture keeps the size the editor drew it at; no full-screen test.
    Fixture f;
    // Attribute 13 packs the picture size, width 30 in the high half and height 40 in the low
    // half. It is used in place of the 800 by 480 box.
    const auto big = record(KIND_PROGRESS_BAR, {0, 0}, {800, 480}, {{10, 0x20}, {12, 0x02}, {13, (30u << 16) | 40u}},
                            "b", {"bar.png"});
    EncodeProgressBar(big, f.ctx);
    EXPECT_EQ(f.pictures.Width(0), 30u);
    EXPECT_EQ(f.pictures.Height(0), 40u);
    EXPECT_EQ(f.pictures.Kind(0), 1u);
    EXPECT_FALSE(f.page.fullScreenPicture);
    EXPECT_EQ(f.listing.Bytes(), gbk("#define b 0x0000 ////进度条 字节寄存器 \r\n"));

    // Drag input without touch screen.
    Fixture touchOff(0, 0, true);
    // Bit 0 of attribute 10 asks for drag input. Both records use 0x02, a style without a picture,
    // so no missing picture adds a line; only the one with bit 0 set is dropped.
    EXPECT_FALSE(EncodeProgressBar(record(KIND_PROGRESS_BAR, {0, 0}, {10, 10}, {{10, 0x03}}, "bar"), touchOff.ctx).keep);
    EXPECT_EQ(touchOff.lines, QStringList{u("1>warning: 画面3 进度条 bar 无法实现拖动录入功能：工程触摸功能不使能！\r\n")});
    EXPECT_TRUE(EncodeProgressBar(record(KIND_PROGRESS_BAR, {0, 0}, {10, 10}, {{10, 0x02}}, "bar"), touchOff.ctx).keep);
}

// Attribute 12 + n describes channel n and bit 0x80 of its high half opens it, so 0x0087 in
// attribute 14 opens channel 2 and sends the value 7. Channel 0 has values but no open bit.
TEST(EncodeGauges, Waveform)
{
    const auto r = record(KIND_WAVEFORM, {0, 0}, {200, 100},
                          {{10, 0x03}, {11, 0x000A0014}, {12, 0x00020005}, {14, 0x00870009}, {17, 0x00800011},
                           {20, 0x0000FF}, {22, 0x00FF00}},
                          "wave", {}, {{7, 0x0000FF}, {2, 0xFF0000}});
    struct Case { int series; const char *bytes; const char *line; };
    // Series 0 sends four channels, series 5 sends eight and series 4 sends no channel data. The
    // open channels form a bit mask just before the final FF: 0x04 for channel 2 on series 0, and
    // 0x24 for channels 2 and 5 on series 5. Channel colours shrink to one byte, 0x0000FF to E0
    // and 0x00FF00 to 1C.
    const Case cases[] = {
        {0, "1B1B1FAB" "0000" "0000" "C800" "6400" "007C" "0000" "14" "0A" "0502" "0000" "0907" "0000" "E0" "00" "1C"
            "00" "03" "03" "04" "FF", nullptr},
        {4, "1B1B13AB" "0000" "0000" "C800" "6400" "007C" "0000" "14" "0A" "03" "03" "00" "FF", nullptr},
        {5, "1B1B2BAB" "0000" "0000" "C800" "6400" "00F8" "0000" "14" "0A" "0502" "0000" "0907" "0000" "0000" "1100"
            "0000" "0000" "E0" "00" "1C" "00" "00" "00" "00" "00" "03" "03" "24" "FF", nullptr},
        {1, nullptr, "1>error: 画面3 中不可添加波形控件 wave: K7700R系列中无波形显示！\r\n"},
        {2, nullptr, "1>error: 画面3 中不可添加波形控件 wave: K7700T系列中无波形显示！\r\n"},
        {3, nullptr, "1>error: 画面3 中不可添加波形控件 wave: K7700V系列中无波形显示！\r\n"},
    };
    for (const Case &c : cases) {
        Fixture f(c.series);
        // Zeroed properties are laid down before encoding, so a nonzero byte at offset 31 or 34
        // must come from the encoder.
        f.image.WriteProperties(QByteArray(64, '\0'));
        const EncodeResult e = EncodeWaveform(r, f.ctx);
        EXPECT_EQ(e.keep, c.line == nullptr) << c.series;
        if (c.bytes)
            EXPECT_EQ(e.command.toHex(), hex(c.bytes).toHex()) << c.series;
        EXPECT_EQ(f.lines, c.line ? QStringList{u(c.line)} : QStringList{}) << c.series;
        // The open channels 2 and 5 set their sample intervals at image offsets 31 and 34, on
        // every series and also when the command is left out.
        const QByteArray img = f.image.Bytes();
        // The offset is 29 plus the channel number, and the value is the low half of that
        // channel's attribute.
        EXPECT_EQ(uint8_t(img[31]), 0x09) << c.series;
        EXPECT_EQ(uint8_t(img[34]), 0x11) << c.series;
        EXPECT_EQ(uint8_t(img[29]), 0x00) << c.series; // channel 0 is closed

        const QByteArray listing = f.listing.Bytes();
        // One line for the channel switch and three for each of eight channels make 25. The
        // channels are 6 bytes apart, so channel 7 starts at 0x1FCE + 42, which is 0x1FF8.
        EXPECT_EQ(listing.count("\r\n"), 25) << c.series;
        EXPECT_TRUE(listing.startsWith(gbk("#define ChannelSwitch 0x1FCD ////波形通道开关 字节寄存器 \r\n"
                                           "#define Channel0HorizontalDisplacement 0x1FCE ////波形通道0水平位移 字寄存器 \r\n"
                                           "#define Channel0VerticalDisplacement 0x1FD0 ////波形通道0垂直位移 字寄存器 \r\n"
                                           "#define Channel0VerticalScaling 0x1FD2 ////波形通道0垂直缩放 字寄存器 \r\n")));
        EXPECT_TRUE(listing.endsWith(gbk("#define Channel7HorizontalDisplacement 0x1FF8 ////波形通道7水平位移 字寄存器 \r\n"
                                         "#define Channel7VerticalDisplacement 0x1FFA ////波形通道7垂直位移 字寄存器 \r\n"
                                         "#define Channel7VerticalScaling 0x1FFC ////波形通道7垂直缩放 字寄存器 \r\n")));
    }
}

// The code is sent as a start point and one side length, 100 here, in place of two corners. Both
// colours are the same red, so the two colour fields differ only in bit 15.
TEST(EncodeGauges, QrCode)
{
    Fixture f;
    const auto r = record(KIND_QR_CODE, {10, 20}, {110, 120}, {{9, 0x30}, {10, 0x11}, {11, 4}}, "q", {},
                          {{3, 0x0000FF}, {2, 0x0000FF}});
    const EncodeResult e = EncodeQrCode(r, f.ctx);
    EXPECT_TRUE(e.keep);
    // The see-through background has bit 15 set, the foreground not.
    EXPECT_EQ(e.command.toHex(), hex("1B1B0FAF" "0A00" "1400" "6400" "3000" "007C" "00FC" "04" "11").toHex());
    EXPECT_EQ(f.listing.Bytes(), gbk("#define q 0x0030 ////QR二维码 起始字符串寄存器 占4个字符串空间\r\n"));

    Fixture g(0, 1, true);
    // String address 384 is the first one past the 384 string registers. The command is still
    // kept, and neither the popup page nor the disabled touch adds a line.
    EXPECT_TRUE(EncodeQrCode(record(KIND_QR_CODE, {0, 0}, {10, 10}, {{9, 384}}, "q"), g.ctx).keep);
    EXPECT_EQ(g.lines, QStringList{u("1>error: 画面3 \r\nQR二维码控件 q字符串地址超出！")});
}

TEST(EncodeGauges, PicturesWithoutNameAreReportedAndRegisterNothing)
{
    const QString missing = u("1>error: 画面3 图片丢失！\r\n");

    // A picture switch with a nameless state: one line per such state, no picture registered.
    Fixture s;
    // One empty name is enough to hold back the named states too, because a range with a gap could
    // not be sent. Both numbers become FFFF.
    const auto sw = record(KIND_PICTURE_SWITCH, {0, 0}, {10, 10}, {{11, 3}}, "s", {"a.bmp", "", "c.bmp"});
    EXPECT_EQ(EncodePictureSwitch(sw, s.ctx).command.mid(18, 4), hex("FFFFFFFF"));
    EXPECT_EQ(s.lines, QStringList{missing});
    EXPECT_FALSE(s.pictures.IsUsed(0));

    // A pointer without picture: one line, no frames.
    Fixture p;
    // These angles would make 361 frames, but the missing name is reported once and not per frame.
    const auto ptr = record(KIND_POINTER, {0, 0}, {10, 10}, {{10, 0x50}, {15, 1}, {17, 360}}, "p", {""});
    EXPECT_EQ(EncodePointer(ptr, p.ctx).command.mid(18, 4), hex("FFFFFFFF"));
    EXPECT_EQ(p.lines, QStringList{missing});
    EXPECT_FALSE(p.pictures.IsUsed(0));
    // Getting entry 0 proves that the nameless pointer took nothing from the table.
    EXPECT_EQ(p.pictures.FindOrAddPicture("x.bmp", 1, 1, 0, PictureTable::kReuse), 0u);

    // A picture-style progress bar without picture.
    Fixture b;
    const auto bar = record(KIND_PROGRESS_BAR, {0, 0}, {10, 10}, {{13, (10u << 16) | 10u}}, "b", {""});
    EXPECT_EQ(EncodeProgressBar(bar, b.ctx).command.mid(14, 2), hex("FFFF"));
    EXPECT_EQ(b.lines, QStringList{missing});
    EXPECT_EQ(b.pictures.FindOrAddPicture("x.bmp", 1, 1, 0, PictureTable::kReuse), 0u);
}

// Bit 0 of attribute 10 makes the switch timed and bit 1 adds start/stop control. The register is
// listed when it selects the picture or controls the timing, so 0x61 lists nothing.
TEST(EncodeGauges, PictureSwitchListsItsRegisterWhenItSelectsOrStartsTheAnimation)
{
    struct Case { const char *what; uint32_t attr10; const char *listing; };
    // The same address 0x21 is listed in the unit that attribute 10 selects: 0x60 doubles it to
    // 0x42, 0x50 keeps it, and 0x40 takes it as bit 33, which is byte 4, bit 1.
    const Case cases[] = {
        {"read value, word register", 0x60, "#define s 0x0042 ////图片切换 字寄存器\r\n"},
        {"timed with start/stop control, byte register", 0x53, "#define s 0x0021 ////图片切换 字节寄存器\r\n"},
        {"timed with start/stop control, bit register", 0x43,
         "#define s 0x0004 ////图片切换 位寄存器 bit1  bit1置0:寄存器内数值&0xFD; bit1置1:寄存器内数值|0x02; \r\n"},
        {"timed without control", 0x61, ""},
    };
    for (const Case &c : cases) {
        Fixture f;
        const auto r = record(KIND_PICTURE_SWITCH, {0, 0}, {10, 10}, {{9, 0x21}, {10, c.attr10}, {11, 2}}, "s",
                              {"a.bmp", "b.bmp"});
        const EncodeResult e = EncodePictureSwitch(r, f.ctx);
        EXPECT_EQ(uint8_t(e.command.at(23)), c.attr10) << c.what;
        EXPECT_EQ(f.listing.Bytes(), gbk(c.listing)) << c.what;
    }
}
