/*
 * Pins the .yzk art font format byte by byte, together with the maker that writes and reads it.
 * Pictures are drawn into PNGs in a temporary folder and reach an ArtFontMaker slot by slot or by
 * opening an existing font. OnMakeArtFont writes header, name records and pixel blocks, and the
 * tests read them back at fixed offsets: 630 bytes in front, then 20 equal blocks. A successful
 * run leaves the maker's path on the file inside a folder named after the font, so later runs
 * write to that same file. Failed runs must leave the former font as it was.
 */
#include "fonts/artfontmaker.h"
#include "fonts/userhzk.h"
#include "fonts/yzk.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "support/damagedpictures.h"

#include <gtest/gtest.h>

using namespace fonts;

namespace
{

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A w x h PNG whose pixel (x, y) is colour(x, y) (0xAARRGGBB).
QString writePng(const QString &path, int w, int h, const std::function<QRgb(int, int)> &colour)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, colour(x, y));
    EXPECT_TRUE(img.save(path, "PNG"));
    return path;
}

} // namespace

TEST(ArtFontPixels, ConversionVectors)
{
    // In formats 0 and 1 a field keeps the upper bits of its channel and rounds up when the
    // highest dropped bit is set. 0xF4 is 11110 100, so 30 becomes 31; 0xF3 is 11110 011 and stays
    // 30. 0xFC is already at 31 and must not spill into the next field. With alpha 39 each channel
    // becomes 38, which rounds to 5; three fields of 5 make 0x14A5, and the flag 0x8000 makes
    // 0x94A5. Alpha 40 also gives 5, without the flag.
    const struct {
        int format;
        uint32_t argb;
        bool semi;
        uint32_t expected;
    } cases[] = {
        {0, 0x00000000, false, 0x8000}, // fully transparent
        {1, 0x00000000, false, 0x0000},
        {2, 0x00FFFFFF, false, 0x0000}, // transparent white premultiplies to black
        {0, 0xFFFFFFFF, false, 0x7FFF}, // opaque white
        {0, 0xFFFFFFFF, true, 0xFFFF},
        {1, 0xFFFFFFFF, false, 0xFFFF},
        {2, 0xFFFFFFFF, false, 0xFFFF},
        {3, 0xFFFFFFFF, false, 0xFFFFFF},
        {0, 0xFF0000F4, false, 0x001F}, // blue 0xF4 rounds up to the maximum field
        {0, 0xFF0000FC, false, 0x001F},
        {0, 0xFF0000F3, false, 0x001E},
        {0, 0x27FFFFFF, false, 0x94A5}, // alpha 39: flagged; 39/255*255 truncates to 38
        {0, 0x28FFFFFF, false, 0x14A5}, // alpha 40: not flagged
        {1, 0xFF000600, false, 0x0040}, // green 6 in six bits: bit 1 rounds up
        {1, 0xFF000400, false, 0x0020},
        {3, 0x80102030, false, 0x081018}, // premultiplied and truncated
        {3, 0x80030303, false, 0x010101}, // 3 * 128 / 255 = 1.506: truncated, not rounded to 2
    };
    for (const auto &c : cases)
        EXPECT_EQ(ConvertPixel(c.format, c.argb, c.semi), c.expected)
            << "format " << c.format << " argb " << std::hex << c.argb;
}

TEST(ArtFontFile, BlockSizes)
{
    // Blocks are padded to whole pages, 2048 bytes at two bytes a pixel and 2112 at three. 16 * 32
    // * 2 = 1024 takes one page, 32 * 22 * 3 = 2112 fills one exactly, and one more row makes 2208
    // and takes two. A side of 0 gives no block at all.
    EXPECT_EQ(artBlockSize(0, 16, 32), 2048);
    EXPECT_EQ(artBlockSize(3, 32, 22), 2112);
    EXPECT_EQ(artBlockSize(3, 32, 23), 4224);
    EXPECT_EQ(artBlockSize(1, 0, 40), 0);
}

struct MakerFixture : ::testing::Test {
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.path() + u'/' + name; }
};

TEST_F(MakerFixture, SixteenByThirtyTwoFormatZero)
{
    ArtFontMaker maker;
    writePng(path("one.png"), 16, 32, [](int, int) { return 0xFFFFFFFF; });
    maker.SetGlyphPicture(1, path("one.png"), "one.png");
    EXPECT_EQ(maker.m_nWidth, 16);
    EXPECT_EQ(maker.m_nHeight, 32);
    maker.setFilePath(path("digits.yzk"));
    std::vector<int> progress;
    const FontNotices notices = maker.OnMakeArtFont("16", "32", [&](int p) { progress.push_back(p); });
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], plainNotice(u("生成完毕!")));
    EXPECT_EQ(progress.size(), 21u);
    EXPECT_EQ(progress.back(), 100);

    // Written into a folder named after the font, beside a copy of the picture.
    const QString out = path("digits/digits.yzk");
    EXPECT_EQ(maker.m_strFilePath, out);
    EXPECT_TRUE(QFile::exists(path("digits/one.png")));
    const QByteArray file = readAll(out);
    // 10 header bytes, 20 more, 20 names of 30 bytes and 20 blocks of 2048: 630 + 40960 = 41590.
    // Empty slots take a full block too, so a glyph's offset depends on its index alone.
    ASSERT_EQ(file.size(), 41590);
    EXPECT_EQ(file.left(30), QByteArray::fromHex("141E0000100020000000") + QByteArray(20, '\0'));
    // Slot 0 is empty: zero name record and zero block.
    EXPECT_EQ(file.mid(30, 30), QByteArray(30, '\0'));
    EXPECT_EQ(file.mid(630, 2048), QByteArray(2048, '\0'));
    // Slot 1: its name, then 1024 bytes of white pixels and 1024 bytes of padding.
    EXPECT_EQ(file.mid(60, 30), QByteArray("one.png") + QByteArray(23, '\0'));
    // Opaque white is 0x7FFF in format 0, stored low byte first as FF 7F. The 512 pixels fill 1024
    // bytes, so the last one starts at 1022.
    EXPECT_EQ(file.mid(630 + 2048, 4), QByteArray::fromHex("FF7FFF7F"));
    EXPECT_EQ(file.mid(630 + 2048 + 1022, 2), QByteArray::fromHex("FF7F"));
    EXPECT_EQ(file.mid(630 + 2048 + 1024, 1024), QByteArray(1024, '\0'));

    // The registry measures it as pixel data only: 20 pages of 2048 bytes.
    const auto pages = fontPageInfo(out);
    ASSERT_TRUE(pages);
    // (41590 - 630) / 2048 = 20; measuring the whole file would give 21.
    EXPECT_EQ(pages->pageCount, 20);
}

TEST_F(MakerFixture, VerticalOrderStartsTopRightAndReopenRegenerates)
{
    // Distinct opaque colours: red = x, green = y.
    writePng(path("g.png"), 4, 3, [](int x, int y) { return qRgb(0x10 + x, 0x20 + y, 0x30); });
    // The parent folder already bears the font's name, so the maker writes straight into it.
    QDir().mkpath(path("font"));
    ArtFontMaker maker;
    maker.m_nColourFormat = ArtFormatR8G8B8;
    maker.m_bVertical = true;
    maker.m_bCustomSize = true;
    maker.SetGlyphPicture(19, path("g.png"), "g.png");
    maker.setFilePath(path("font/font.yzk"));
    ASSERT_EQ(maker.OnMakeArtFont("4", "3").back().text, u("生成完毕!"));
    EXPECT_EQ(maker.m_strFilePath, path("font/font.yzk")) << "no nested folder";
    const QByteArray first = readAll(path("font/font.yzk"));
    // 4 * 3 pixels of 3 bytes are 36, padded to one page of 2112. The picture is in the last slot,
    // whose block starts at 630 + 19 * 2112 = 40758, so an error in the block size would show
    // there most.
    ASSERT_EQ(first.size(), 630 + 20 * 2112);
    const qsizetype block = 630 + 19 * 2112;
    // Column x = 3 top to bottom, then x = 2; each pixel blue, green, red.
    EXPECT_EQ(first.mid(block, 9), QByteArray::fromHex("302013"
                                                       "302113"
                                                       "302213"));
    // A column is 3 pixels of 3 bytes, so its left neighbour starts 9 bytes on, with red 0x10 + 2
    // = 0x12.
    EXPECT_EQ(first.mid(block + 9, 3), QByteArray::fromHex("302012"));

    // Reopening reads the options and pictures back; regenerating gives the same bytes.
    ArtFontMaker reopened;
    EXPECT_TRUE(reopened.OnOpenArtFont(path("font/font.yzk")).empty());
    EXPECT_EQ(reopened.m_nColourFormat, 3);
    EXPECT_TRUE(reopened.m_bVertical);
    EXPECT_TRUE(reopened.m_bCustomSize);
    EXPECT_EQ(reopened.m_arrGlyphs[19].m_strPath, path("font/g.png"));
    EXPECT_TRUE(reopened.m_arrGlyphs[0].m_strPath.isEmpty());
    // The picture now comes from the font's own folder, which is also where pictures get copied.
    // That must neither fail nor damage the picture, or the bytes compared below would differ.
    ASSERT_EQ(reopened.OnMakeArtFont("4", "3").back().text, u("生成完毕!"));
    EXPECT_EQ(readAll(path("font/font.yzk")), first);
}

TEST_F(MakerFixture, FormatThreeBlockOfThirtyTwoByTwentyThree)
{
    writePng(path("p.png"), 32, 23, [](int, int) { return 0xFFFFFFFF; });
    ArtFontMaker maker;
    maker.m_nColourFormat = ArtFormatR8G8B8;
    maker.SetGlyphPicture(0, path("p.png"), "p.png");
    maker.setFilePath(path("w")); // no extension: the font name is the whole file name
    ASSERT_EQ(maker.OnMakeArtFont("32", "23").back().text, u("生成完毕!"));
    // The extension is added: the path w gives the folder w with w.yzk in it.
    const QByteArray file = readAll(path("w/w.yzk"));
    ASSERT_EQ(file.size(), 630 + 20 * 4224);
    EXPECT_EQ(file.mid(630, 3), QByteArray::fromHex("FFFFFF"));
    // 32 * 23 * 3 = 2208 bytes of pixels spill into a second page and leave 2016 bytes of padding.
    EXPECT_EQ(file.mid(630 + 2208, 4224 - 2208), QByteArray(4224 - 2208, '\0'));
}

TEST_F(MakerFixture, NameLimits)
{
    // Glyph picture names: 25 bytes are taken, 26 refused.
    EXPECT_FALSE(ArtFontMaker::checkGlyphName(QString(21, u'a') + ".png"));
    // checkGlyphName returns a notice only for a refused name. 22 + 4 = 26 bytes is one over the
    // limit, although a name record has room for 30.
    const auto refused = ArtFontMaker::checkGlyphName(QString(22, u'a') + ".png");
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, warningNotice(u("图片名称过长，请更改")));
    // A name that is no file name or that GBK cannot hold gets its own reason.
    EXPECT_EQ(ArtFontMaker::checkGlyphName(u("a..b.png")),
              warningNotice(u("名称“a..b.png”不能用作文件名：名称不得为空，不得含有“..”、“/”、“\\”、“:”或控制字符，请更改")));
    EXPECT_EQ(ArtFontMaker::checkGlyphName(u("Größe.png")),
              warningNotice(u("名称“Größe.png”含有GBK编码无法保存的字符，请更改")));

    // Font names over 20 bytes write nothing.
    ArtFontMaker maker;
    // Ten characters of 2 bytes and one letter make 21 bytes; the extension does not count towards
    // this limit.
    maker.setFilePath(path(u("一二三四五六七八九十a.yzk")));
    const FontNotices notices = maker.OnMakeArtFont("8", "8");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], warningNotice(u("字库名称不得超过20个字节，请更改")));
    // The name has to be checked before the font's folder is made, or an empty folder would be
    // left behind.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

    maker.setFilePath(path(u("一二三四五六七八九十.yzk")));
    EXPECT_EQ(maker.OnMakeArtFont("8", "8").back().text, u("生成完毕!"));
}

TEST_F(MakerFixture, FailuresKeepTheOldFontAndReportNoSuccess)
{
    writePng(path("a.png"), 2, 2, [](int, int) { return 0xFF000000; });
    ArtFontMaker maker;
    maker.SetGlyphPicture(0, path("a.png"), "a.png");
    maker.setFilePath(path("f.yzk"));
    ASSERT_EQ(maker.OnMakeArtFont("2", "2").back().text, u("生成完毕!"));
    const QByteArray good = readAll(path("f/f.yzk"));

    // A glyph picture that has gone: the old font stays and success is not reported.
    writePng(path("b.png"), 2, 2, [](int, int) { return 0xFFFFFFFF; });
    // The picture exists while it is set and goes before the run, so the run itself must notice
    // the loss.
    maker.SetGlyphPicture(5, path("b.png"), "b.png");
    QFile::remove(path("b.png"));
    FontNotices notices = maker.OnMakeArtFont("2", "2");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, u("无法找到") + path("b.png"));
    EXPECT_EQ(readAll(path("f/f.yzk")), good);

    // Glyph pictures that decode into damaged indexed images: refused, never drawn.
    for (const bool truncated : {true, false}) {
        QFile bmp(path("c.bmp"));
        ASSERT_TRUE(bmp.open(QIODevice::WriteOnly));
        bmp.write(testsupport::damagedIndexedBmp(truncated));
        bmp.close();
        // This replaces the missing b.png in slot 5, so the notice can only be about the damaged
        // picture.
        maker.SetGlyphPicture(5, path("c.bmp"), "c.bmp");
        notices = maker.OnMakeArtFont("2", "2");
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].text, u("无法打开") + path("c.bmp")) << truncated;
        EXPECT_EQ(readAll(path("f/f.yzk")), good);
    }

    // A glyph size outside 0..1920 or not a number.
    maker.clearGlyph(5);
    for (const char *bad : {"-1", "1921", "abc"}) {
        notices = maker.OnMakeArtFont(bad, "2");
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].text, u("请填写0-1920之间的整数！"));
    }
    // The target cannot be written (a folder stands in its place).
    QFile::remove(path("f/f.yzk"));
    // A folder of that name makes opening the target for writing fail under any account, even one
    // that ignores file permissions.
    QDir().mkpath(path("f/f.yzk"));
    notices = maker.OnMakeArtFont("2", "2");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, u("无法打开") + path("f/f.yzk"));

    // A size of 0 gives empty blocks.
    QDir(path("f/f.yzk")).removeRecursively();
    EXPECT_EQ(maker.OnMakeArtFont("0", "5").back().text, u("生成完毕!"));
    // With width 0 each block is 0 bytes long, so only the 630 bytes in front remain.
    EXPECT_EQ(readAll(path("f/f.yzk")).size(), 630);
}

TEST_F(MakerFixture, DamagedOrHostileFontFilesAreRefused)
{
    const QByteArray header = QByteArray::fromHex("141E0000100010000000") + QByteArray(20, '\0');
    // Changes one byte of a font with a full name table. Bytes 0, 1 and 2 are slot count, name
    // record size and colour format. Bytes 4 and 5 are the width, low byte first, so 0x13 in byte
    // 5 turns 0x0010 into 0x1310 = 4880.
    auto withByte = [&](int at, char v) {
        QByteArray h = header + QByteArray(600, '\0');
        h[at] = v;
        return h;
    };
    QByteArray hostile = header + QByteArray(600, '\0');
    hostile.replace(30, 12, "../../x.png\0");
    QByteArray absolute = header + QByteArray(600, '\0');
    // Offset 60 is the name of slot 1, so a bad name must be found beyond the first slot as well.
    absolute.replace(60, 10, "/etc/x.png");
    const struct {
        const char *what;
        QByteArray data;
    } cases[] = {
        {"21 glyphs", withByte(0, 21)},
        {"name records of 0 bytes", withByte(1, 0)},
        {"colour format 4", withByte(2, 4)},
        {"width 5000", withByte(5, char(0x13))},
        {"short names", header + QByteArray(100, '\0')},
        {"short header", header.left(12)},
        {"name with ..", hostile},
        {"absolute name", absolute},
    };
    for (const auto &c : cases) {
        QFile f(path("bad.yzk"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.data);
        f.close();
        // Each file gets a new maker, so the empty path and the width 0 below show that a refused
        // file leaves nothing behind in it.
        ArtFontMaker maker;
        const FontNotices notices = maker.OnOpenArtFont(path("bad.yzk"));
        ASSERT_EQ(notices.size(), 1u) << c.what;
        EXPECT_EQ(notices[0].text, u("艺术字文件已损坏：") + path("bad.yzk")) << c.what;
        EXPECT_TRUE(maker.m_strFilePath.isEmpty()) << c.what;
        EXPECT_EQ(maker.m_nWidth, 0) << c.what;
    }

    ArtFontMaker maker;
    const FontNotices missing = maker.OnOpenArtFont(path("none.yzk"));
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].text, u("无法找到") + path("none.yzk"));
}

TEST_F(MakerFixture, MissingPictureStopsLoadingLaterSlots)
{
    QByteArray data =
        QByteArray::fromHex("141E0000100010000001") + QByteArray(20, '\0') + QByteArray(600, '\0');
    // Names for slots 0, 1 and 2, in records of 30 bytes; b.png is never written. The last header
    // byte is 1 and must come back as the semi-transparent flag.
    data.replace(30, 5, "a.png");
    data.replace(60, 5, "b.png");
    data.replace(90, 5, "c.png");
    QFile f(path("s.yzk"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    f.close();
    writePng(path("a.png"), 5, 6, [](int, int) { return 0xFF000000; });
    // Because c.png does exist, an empty slot 2 shows that loading stopped at slot 1, not that
    // this picture was missing too.
    writePng(path("c.png"), 5, 6, [](int, int) { return 0xFF000000; });
    ArtFontMaker maker;
    const FontNotices notices = maker.OnOpenArtFont(path("s.yzk"));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, u("无法找到") + path("b.png"));
    EXPECT_EQ(maker.m_arrGlyphs[0].m_strName, "a.png");
    EXPECT_TRUE(maker.m_arrGlyphs[2].m_strName.isEmpty());
    EXPECT_TRUE(maker.m_bSemiTransparent);
    // The header says 16 by 16, while a.png is 5 by 6.
    EXPECT_EQ(maker.m_nWidth, 5) << "the loaded picture's size wins without custom size";
}

TEST(ArtFontMakerRules, ColourFormatForcesOptions)
{
    // An option that a format does not offer is also switched off: format 2 loses both, formats 1
    // and 3 lose only semi-transparency.
    const struct {
        int format;
        bool verticalEnabled, semiEnabled, vertical, semi;
    } cases[] = {
        {0, true, true, true, true},
        {1, true, false, true, false},
        {2, false, false, false, false},
        {3, true, false, true, false},
    };
    for (const auto &c : cases) {
        ArtFontMaker maker(true);
        // Switched on anew for each case, so a false afterwards comes from the rules.
        maker.m_bSemiTransparent = true;
        maker.m_nColourFormat = c.format;
        const auto rules = maker.ApplyColourFormatRules();
        EXPECT_EQ(rules.verticalEnabled, c.verticalEnabled) << c.format;
        EXPECT_EQ(rules.semiEnabled, c.semiEnabled) << c.format;
        EXPECT_EQ(maker.m_bVertical, c.vertical) << c.format;
        EXPECT_EQ(maker.m_bSemiTransparent, c.semi) << c.format;
    }
}
