/*
 * Checks the bytes, log lines and listing text the compiler produces, by comparing them with
 * literals worked out by hand. Most encoder tests build a drawing record in memory, run it against
 * a fixture's context and compare the returned command as hex. The context shares its settings,
 * page state, log and picture table with the fixture, so a test can change them between calls and
 * see what an encoder left behind. Steps within such a test therefore depend on their order. The
 * listing test needs no fixture, because it passes a fixed time and reads the bytes back directly.
 */
#include "app/drawtypegraph.h"
#include "compiler/buildlog.h"
#include "compiler/downloadimage.h"
#include "compiler/picturetable.h"
#include "compiler/recordlisting.h"
#include "compiler/screencommand.h"
#include "platform/gbk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace compiler;

namespace {

// The attribute pairs are index and value, so a case names just the entries it cares about and the
// rest stay zero. The default colour 0x0000FF is red with red in the low byte, which is why it
// appears as 0x7C00 or 0xF800 in the expected commands.
CDrawTypeGraph record(int kind, QPoint start, QPoint end, std::initializer_list<std::pair<int, int>> attrs = {},
                      uint32_t colour3 = 0x0000FF, const QByteArray &name = {}, const QByteArray &picture = {})
{
    std::array<int32_t, 30> a{};
    a[0] = kind;
    for (auto [i, v] : attrs)
        a[i] = v;
    // Set after the pairs are applied, so a case cannot override entries 28 and 29.
    a[28] = 1;
    a[29] = 1;
    std::array<uint32_t, 10> c{};
    c[3] = colour3;
    CDrawTypeGraph r(start, end, a, c);
    r.SetTextSlot(0, name);
    r.SetNameSlot(0, picture);
    return r;
}

QByteArray hex(const char *h) { return QByteArray::fromHex(h); }

// Member order matters: the context is built from the members above it, and the log callback
// writes to the line list of this very object. Use a fixture where it was constructed, since a
// copy's callback would still point at the original.
struct Fixture {
    CompileSettings settings;
    PageState page;
    QStringList lines;
    BuildLog log{[this](const QString &l) { lines << l; }};
    PictureTable pictures{4};
    RecordListing listing;
    DownloadImageWriter image;
    EncodeContext ctx{settings, page, log, pictures, listing, image, QString()};

    explicit Fixture(int series = 0, bool portrait = false, unsigned w = 800, unsigned h = 480)
    {
        settings.series = series;
        settings.portrait = portrait;
        settings.width = w;
        settings.height = h;
        log.Reset();
    }
};

} // namespace

// Multi-byte values are little-endian, and the third byte counts what follows it: 0x0D is 13, for
// the function byte, a 2-byte colour, four 2-byte values, a style byte and the closing FF.
TEST(ScreenCommand, ShapesInLandscapePortraitAndOnK7700V)
{
    struct Case {
        const char *what;
        int series;
        bool portrait;
        CDrawTypeGraph rec;
        EncodeResult (*encode)(const CDrawTypeGraph &, EncodeContext &);
        const char *bytes;
    };
    // A rectangle is sent as a corner and a size. In portrait, (10, 20)-(110, 70) gets the corner
    // (20, 480 - 110 = 370) and its 100 by 50 becomes 50 by 100. In the float and semi line,
    // attribute 12 adds 0x8000 to the colour and 0x80 to the style byte. The ellipse halves 101
    // and 51 down to 50 and 25, and -5 goes out in two's complement as FBFF.
    const Case cases[] = {
        {"portrait rectangle turns", 0, true, record(KIND_RECTANGLE, {10, 20}, {110, 70}, {{1, 1}}),
         EncodeRectangle, "1B1B0D5A" "007C" "1400" "7201" "3200" "6400" "01" "FF"},
        {"K7700V keeps the points", 3, true, record(KIND_RECTANGLE, {10, 20}, {110, 70}, {{1, 1}}),
         EncodeRectangle, "1B1B0D5A" "00F8" "0A00" "1400" "6400" "3200" "01" "FF"},
        // Portrait lines: each end turns as (x, y) -> (y, 480 - x) and stays start or end, so the
        // terminal shows the line that was drawn, not its mirror image.
        {"portrait line turns each end; float and semi", 0, true,
         record(KIND_LINE, {0, 0}, {100, 50}, {{1, 1}, {12, 3}}), EncodeLine,
         "1B1B0D46" "00FC" "0000" "E001" "3200" "7C01" "81" "FF"},
        {"portrait rising diagonal keeps its direction", 0, true,
         record(KIND_LINE, {10, 100}, {200, 20}), EncodeLine,
         "1B1B0D46" "007C" "6400" "D601" "1400" "1801" "00" "FF"},
        {"K7700V portrait line keeps the points", 3, true, record(KIND_LINE, {10, 100}, {200, 20}), EncodeLine,
         "1B1B0D46" "00F8" "0A00" "6400" "C800" "1400" "00" "FF"},
        {"ellipse centre and half axes", 0, false, record(KIND_ELLIPSE, {0, 0}, {101, 51}), EncodeEllipse,
         "1B1B0D49" "007C" "3200" "1900" "3200" "1900" "00" "FF"},
        {"negative coordinate", 0, false, record(KIND_LINE, {-5, 0}, {10, 10}), EncodeLine,
         "1B1B0D46" "007C" "FBFF" "0000" "0A00" "0A00" "00" "FF"},
    };
    for (const Case &c : cases) {
        // The width of 480 is the one the turned coordinates are subtracted from.
        Fixture f(c.series, c.portrait, 480, 800);
        const EncodeResult r = c.encode(c.rec, f.ctx);
        EXPECT_TRUE(r.keep) << c.what;
        EXPECT_EQ(r.command.toHex(), hex(c.bytes).toHex()) << c.what;
    }
}

// Series 0 keeps mode 1 as it is, while series 1, and series 2 at colour depth 1, turn it into 16.
// One settings object is changed step by step, so the order of the checks matters.
TEST(ScreenCommand, ColourModes)
{
    CompileSettings s;
    s.series = 0;
    EXPECT_EQ(ColorModeFor(s, 0), 0);
    EXPECT_EQ(ColorModeFor(s, 1), 1);
    EXPECT_EQ(BackgroundColorMode(s, 1), 1);
    EXPECT_EQ(BackgroundColorMode(s, 2), 0); // a drawing page is treated as a normal page
    s.series = 1;
    EXPECT_EQ(ColorModeFor(s, 1), 16);
    s.series = 2;
    s.colorDepth = 1;
    EXPECT_EQ(ColorModeFor(s, 1), 16);
    EXPECT_EQ(BackgroundColorMode(s, 1), 16);
}

// At most five leading digits are read, so "123456" gives 12345, and the result is cut to 16 bits,
// so 99999 becomes 34463. No leading digits or a value of zero gives 0xFFFF, and digits after
// other text are ignored.
TEST(ScreenCommand, ControlNumberFromLeadingDigits)
{
    struct Case { const char *name; uint16_t number; };
    const Case cases[] = {
        {"abc", 0xFFFF}, {"0abc", 0xFFFF}, {"00", 0xFFFF}, {"", 0xFFFF},
        {"123按钮56", 123}, {"123456", 12345}, {"7", 7}, {"65535", 65535}, {"99999", 99999 & 0xFFFF},
    };
    for (const Case &c : cases) {
        const auto r = record(KIND_NUMBER, {0, 0}, {1, 1}, {}, 0, platform::gbk::fromUnicode(QString::fromUtf8(c.name)));
        EXPECT_EQ(ControlNumber(r), c.number) << c.name;
    }
}

TEST(ScreenCommand, StaticPictureRegistersChecksAndCoversThePage)
{
    QTemporaryDir dir;
    QFile file(QDir(dir.path()).filePath("bg.bmp"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file stays empty: it only has to exist, as the picture's size comes from the record.
    file.close();

    Fixture f(0, false, 800, 480);
    f.ctx.pictureDir = dir.path();
    f.page.pageNumber = 2;

    const auto full = record(KIND_STATIC_PICTURE, {0, 0}, {800, 480}, {{12, 2}}, 0, {}, "bg.bmp");
    const EncodeResult a = EncodeStaticPicture(full, f.ctx);
    EXPECT_EQ(a.command.toHex(), hex("1B1B0929" "0000" "0000" "0000" "02" "00").toHex());
    EXPECT_TRUE(f.page.fullScreenPicture);
    EXPECT_EQ(f.pictures.Kind(0), 1u); // the semi-transparent flag is the picture's kind

    // The same file with the same size and flag reuses its number.
    f.page.fullScreenPicture = false;
    // Both x values move by one, so the size is still 800 by 480 and the position alone differs
    // from the first record.
    const auto again = record(KIND_STATIC_PICTURE, {1, 0}, {801, 480}, {{12, 2}}, 0, {}, "bg.bmp");
    const EncodeResult b = EncodeStaticPicture(again, f.ctx);
    // The picture number is the two bytes after the 4-byte head.
    EXPECT_EQ(b.command.mid(4, 2), hex("0000"));
    EXPECT_FALSE(f.page.fullScreenPicture); // not at (0, 0)

    // A missing file still gives its command; the error is counted.
    const auto missing = record(KIND_STATIC_PICTURE, {5, 6}, {15, 16}, {}, 0, {}, "none.png");
    const EncodeResult c = EncodeStaticPicture(missing, f.ctx);
    EXPECT_TRUE(c.keep);
    EXPECT_EQ(c.command.toHex(), hex("1B1B0929" "0100" "0500" "0600" "00" "00").toHex());
    // One line in total also shows that the two pictures found earlier logged nothing. It is an
    // assertion because the next check indexes the list.
    ASSERT_EQ(f.lines.size(), 1) << f.lines.join("").toStdString();
    EXPECT_EQ(f.lines[0], QString::fromUtf8("1>error: 画面2 图片none.png丢失！\r\n"));
    EXPECT_EQ(f.log.ErrorCount(), 1u);

    // No name at all: missing too, and no entry is claimed that the next picture would take.
    const auto unnamed = record(KIND_STATIC_PICTURE, {5, 6}, {15, 16}, {}, 0, {}, "");
    const EncodeResult d = EncodeStaticPicture(unnamed, f.ctx);
    EXPECT_EQ(d.command.toHex(), hex("1B1B0929" "FFFF" "0500" "0600" "00" "00").toHex());
    ASSERT_EQ(f.lines.size(), 2);
    EXPECT_EQ(f.lines[1], QString::fromUtf8("1>error: 画面2 图片丢失！\r\n"));
    // Numbers 0 and 1 belong to bg.bmp and the missing none.png, so the next free one is 2.
    EXPECT_EQ(f.pictures.FindOrAddPicture("next.bmp", 1, 1, 0, PictureTable::kReuse), 2u);
}

// Addresses count units of the register's own width. 8192 bytes hold 65536 bits, 4096 words or
// 2048 double words, so the last valid word is 4095. Strings are checked against their own count
// of 384 instead.
TEST(ScreenCommand, RegisterAddressCheck)
{
    Fixture f;
    f.settings.varRegBytes = 8192;
    f.settings.stringRegCount = 384;
    f.page.pageNumber = 4;
    const auto r = record(KIND_NUMBER, {0, 0}, {1, 1}, {}, 0, "n1");
    struct Case { RegisterWidth width; unsigned address; bool bad; };
    const Case cases[] = {
        {RegString, 383, false}, {RegString, 384, true}, {RegBit, 8192 * 8 - 1, false}, {RegBit, 8192 * 8, true},
        {RegByte, 8191, false},  {RegByte, 8192, true},  {RegWord, 4095, false},        {RegWord, 4096, true},
        {RegDword, 2047, false}, {RegDword, 2048, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CheckRegisterAddress(f.ctx, r, c.width, c.address), c.bad) << c.width << " " << c.address;
    // Each rejected address logs one line and accepted ones log none, so the lines follow the
    // order of the bad cases, with the string error first.
    ASSERT_EQ(f.lines.size(), 5);
    EXPECT_EQ(f.lines[0], QString::fromUtf8("1>error: 画面4 \r\n数值控件 n1字符串地址超出！"));
    EXPECT_EQ(f.lines[1], QString::fromUtf8("1>error: 画面4 \r\n数值控件 n1变量寄存器地址超出！"));
}

// Dates and times are written without leading zeros, while the page number is padded to four hex
// digits and the picture number to three decimal ones. The dot in "pic.bmp" becomes an underscore,
// which keeps the defined value a valid identifier.
TEST(Listings, RecordAndPictureRegistryText)
{
    const QDateTime t(QDate(2021, 4, 14), QTime(9, 5, 3));
    RecordListing rec;
    rec.WriteHeader(QString::fromUtf8("工程"), t);
    rec.AppendPage("main", 0);
    // The listings hold GBK bytes, so the UTF-8 literals are converted before comparing.
    const auto gbk = [](const char *s) { return platform::gbk::fromUnicode(QString::fromUtf8(s)); };
    EXPECT_EQ(rec.Bytes(), gbk("////工程项目：工程 \r\n"
                               "////生成时间：2021-4-14 9:5:3 \r\n"
                               "////格式说明：#define 画面名称或控件名称 画面编号或控件寄存器起始字节地址 ////控件类型 寄存器类型 \r\n"
                               "\r\n#define main 0x0000 ////画面 \r\n"));

    PictureListing pic;
    pic.WriteHeader("p", t);
    pic.AppendPicture(3, "pic.bmp", 100, 50);
    EXPECT_EQ(pic.Bytes(), gbk("////工程项目：p \r\n////生成时间：2021-4-14 9:5:3 \r\n"
                               "#define PicNum3 003 \r\n#define PicName3 pic_bmp \r\n"
                               "#define PicW3 100 \r\n#define PicH3 50 \r\n\r\n\r\n"));
}
