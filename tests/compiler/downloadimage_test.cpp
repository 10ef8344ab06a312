/*
 * Checks the download image byte by byte: the frames alone, then the writer that strings them
 * together, then the picture registry. The writer takes the properties and the screen registry
 * first and pages behind them, each begun, filled with commands and finished. Finishing pads the
 * page with FF to whole blocks of 2048 bytes and returns their number.
 */
#include "compiler/downloadimage.h"

#include <gtest/gtest.h>

using namespace compiler;

namespace {
QByteArray hex(const char *h) { return QByteArray::fromHex(h); }
}

TEST(DownloadFrames, LiteralFrames)
{
    EXPECT_EQ(PropertiesFrame(), hex("7F7F0125E863"));
    EXPECT_EQ(ScreenRegistryFrame(1024), hex("7F7F032101004FC0"));
    // The arguments are start block, block count and page number, stored as 16-bit values with the
    // low byte first.
    EXPECT_EQ(PageFrame(0, 1, 0), hex("7F7F072000000100000007F6"));
    EXPECT_EQ(PageFrame(0, 2, 1), hex("7F7F07200000020001000622"));
    // The count is stored divided by four: 1440 gives 360, or 0x0168.
    EXPECT_EQ(PictureRegistryFrame(1440), hex("7F7F032368010190"));
    EXPECT_EQ(PictureRegistryFrame(1600), hex("7F7F032390014250"));
    EXPECT_EQ(PictureFrame(0, 0, 100, 50), hex("7F7F09220000000064003200F162"));
}

TEST(DownloadFrames, RegistryEntries)
{
    // The first argument lands in bits 14 and up, the second in bit 13, the third in the low bits:
    // 0x4000 + 0x2000 + 5.
    EXPECT_EQ(ScreenRegistryEntry(1, 1, 5), 0x6005);
    EXPECT_EQ(ScreenRegistryEntry(0, 0, 0), 0x0000);
    EXPECT_EQ(ScreenRegistryEntry(2, 0, 12), 0x800C);
}

class ImageWriterTest : public ::testing::Test {
protected:
    DownloadImageWriter w;
    void SetUp() override
    {
        w.WriteProperties(QByteArray(2048, '\x11'));
        w.WriteScreenRegistry(1024);
    }
};

TEST_F(ImageWriterTest, LayoutUpToTheFirstPage)
{
    const QByteArray &img = w.Bytes();
    // 6 + 2048 + 8 + 2048 = 4110.
    ASSERT_EQ(img.size(), 4110); // the first page frame stands at 4110
    EXPECT_EQ(img.left(6), hex("7F7F0125E863"));
    EXPECT_EQ(img.mid(6, 2048), QByteArray(2048, '\x11'));
    EXPECT_EQ(img.mid(2054, 8), hex("7F7F032101004FC0"));
    EXPECT_EQ(img.mid(2062), QByteArray(2048, '\xFF')); // every slot a 0xFFFF placeholder

    // Two bytes a slot: entry 3 is patched in place at 2062 + 6. Properties byte 23 likewise sits
    // at 6 + 23 = 29.
    w.SetScreenRegistryEntry(3, 0x6005);
    EXPECT_EQ(w.Bytes().mid(2062 + 6, 2), hex("0560"));
    w.SetPropertiesByte(23, 0x05);
    EXPECT_EQ(uint8_t(w.Bytes()[29]), 0x05);
}

TEST_F(ImageWriterTest, BackgroundOnlyPageIsOneBlock)
{
    w.BeginPage(0, 0, 0x1234);
    EXPECT_EQ(w.PageByteCount(), 6);
    EXPECT_EQ(w.FinishPage(), 1u);
    const QByteArray page = w.Bytes().mid(4110);
    ASSERT_EQ(page.size(), 12 + 2048);
    EXPECT_EQ(page.left(12), hex("7F7F072000000100000007F6"));
    EXPECT_EQ(page.mid(12, 6), hex("1B1B03423412"));
    EXPECT_EQ(page.mid(18), QByteArray(2042, '\xFF'));
}

TEST_F(ImageWriterTest, BlockCountIsRewrittenAndExactBlocksGetNoPadding)
{
    w.BeginPage(1, 0, 0);
    w.AppendCommand(QByteArray(2048 * 2 - 6, '\x01')); // exactly two blocks with the background
    EXPECT_EQ(w.FinishPage(), 2u);
    const QByteArray page = w.Bytes().mid(4110);
    ASSERT_EQ(page.size(), 12 + 4096);
    EXPECT_EQ(page.left(12), hex("7F7F07200000020001000622"));
    EXPECT_EQ(page.back(), '\x01');

    // A second page starting behind it; one more byte than a block makes two blocks.
    w.BeginPage(2, 2, 0);
    // With the six background bytes this makes 2049, so 2047 bytes of padding follow.
    w.AppendCommand(QByteArray(2043, '\x02'));
    EXPECT_EQ(w.FinishPage(), 2u);
    const QByteArray second = w.Bytes().mid(4110 + 12 + 4096);
    ASSERT_EQ(second.size(), 12 + 4096);
    EXPECT_EQ(second.mid(0, 8), hex("7F7F072002000200"));
    EXPECT_EQ(second.mid(12 + 2049), QByteArray(4096 - 2049, '\xFF'));
}

TEST_F(ImageWriterTest, FullScreenPictureRemovesTheBackground)
{
    w.BeginPage(0, 0, 0xFFFF);
    w.AppendCommand(hex("1B1B0929010000000000000" "0"));
    // Drops the six background bytes, so the picture command moves up to the start of the page
    // data.
    w.RemoveBackground();
    EXPECT_EQ(w.PageByteCount(), 12);
    EXPECT_EQ(w.FinishPage(), 1u);
    EXPECT_EQ(w.Bytes().mid(4122, 12), hex("1B1B0929010000000000000" "0"));
    EXPECT_EQ(w.Bytes().size(), 4122 + 2048);
}

TEST(PictureSection, RegistryHoldsEachPlacedPictureAndFFElsewhere)
{
    // Entries are placed by picture number, eight bytes each, so number 2 leaves slot 1 as FF. The
    // last slot is 1439.
    const QByteArray r = PictureRegistry(1440, {{0, 0, 100, 50}, {2, 1, 800, 480}, {1440, 9, 1, 1}});
    ASSERT_EQ(r.size(), 8 + 1440 * 8);
    EXPECT_EQ(r.left(8), hex("7F7F032368010190"));
    EXPECT_EQ(r.mid(8, 24), hex("0000000064003200" "FFFFFFFFFFFFFFFF" "020001002003E001"));
    EXPECT_EQ(r.mid(32), QByteArray(1437 * 8, '\xFF')); // a number past the slots is left out
    EXPECT_EQ(PictureFrame(0, 0, 100, 50), hex("7F7F09220000000064003200F162"));
}
