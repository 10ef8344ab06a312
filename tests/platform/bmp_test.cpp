/*
 * Checks the bitmap encoder and decoder from both sides: exact bytes for what is written,
 * hand-built files and damaged copies for what is read. The small sample picture feeds the byte
 * comparisons and is the intact file that the damage cases start from. A round trip through a
 * temporary directory joins writing and reading, with Qt's own reader as an independent judge of
 * the same files.
 */
#include "platform/bmp.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// 2 x 2: top row red, green; bottom row blue, half-transparent white.
QImage sample()
{
    QImage img(2, 2, QImage::Format_ARGB32);
    img.setPixel(0, 0, qRgba(255, 0, 0, 255));
    img.setPixel(1, 0, qRgba(0, 255, 0, 255));
    img.setPixel(0, 1, qRgba(0, 0, 255, 255));
    img.setPixel(1, 1, qRgba(255, 255, 255, 128));
    return img;
}

} // namespace

TEST(Bmp, Writes24BitBottomUpWithPaddedRows)
{
    // Two pixels take 6 bytes, padded to 8, so two rows give the image size 0x10 and 54 + 16 = 70
    // bytes in all. Alpha is dropped without blending: the half-transparent white is stored as
    // FFFFFF.
    const QByteArray bytes = bmp::encode(sample(), 24);
    const QByteArray expected = QByteArray::fromHex(
        "424D" "46000000" "0000" "0000" "36000000"           // file header: size 70, pixels at 54
        "28000000" "02000000" "02000000" "0100" "1800"       // 40-byte header, 2 x 2, 1 plane, 24 bits
        "00000000" "10000000" "00000000" "00000000" "00000000" "00000000"
        "FF0000" "FFFFFF" "0000"                             // bottom row first: blue, white, pad
        "0000FF" "00FF00" "0000");                           // then the top row: red, green, pad
    EXPECT_EQ(bytes.toHex(), expected.toHex());
}

TEST(Bmp, Writes32BitWithAlphaAndRejectsOtherDepths)
{
    const QByteArray bytes = bmp::encode(sample(), 32);
    ASSERT_EQ(bytes.size(), 54 + 16);
    // Offset 28 holds the bit depth (0x20 = 32) and offset 34 the image size (16). Rows of
    // four-byte pixels need no padding, and alpha comes last in each pixel, hence ffffff80.
    EXPECT_EQ(bytes.mid(28, 2), QByteArray::fromHex("2000"));
    EXPECT_EQ(bytes.mid(34, 4), QByteArray::fromHex("10000000"));
    EXPECT_EQ(bytes.mid(54).toHex(), QByteArray("ff0000ff" "ffffff80" "0000ffff" "00ff00ff"));
    EXPECT_TRUE(bmp::encode(sample(), 16).isEmpty());
    EXPECT_TRUE(bmp::encode(QImage(), 24).isEmpty());
}

TEST(Bmp, RoundTripsThroughFileAndQtReadsIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage img(5, 3, QImage::Format_RGB32); // odd width: rows need padding at 24 bits
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            img.setPixel(x, y, qRgb(x * 50, y * 100, 7));
    for (int depth : {24, 32}) {
        const QString path = dir.filePath(QString("p%1.bmp").arg(depth));
        ASSERT_TRUE(bmp::write(path, img, depth));
        const auto back = bmp::read(path);
        ASSERT_TRUE(back.has_value()) << depth;
        // QImage equality compares the format too, so read must return Format_RGB32 at both
        // depths.
        EXPECT_EQ(*back, img) << depth;
        QImage viaQt(path);
        ASSERT_FALSE(viaQt.isNull());
        EXPECT_EQ(viaQt.convertToFormat(QImage::Format_RGB32), img) << depth;
    }
}

TEST(Bmp, DecodesPaletteRgb555AndTopDown)
{
    // 8-bit, 2 x 1, top-down, two palette entries.
    QByteArray p8 = QByteArray::fromHex("424D00000000000000003E000000" "28000000" "02000000" "FFFFFFFF"
                                        "01000800" "00000000" "00000000" "0000000000000000" "02000000" "00000000"
                                        "0000FF00" "FF000000" "01000000");
    // The height FFFFFFFF is -1, meaning one top-down row. Pixels start at 0x3E = 14 + 40 + 2 * 4,
    // and indices 01 00 pick blue, then red, as palette entries are stored blue first.
    const auto a = bmp::decode(p8);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(a->pixel(1, 0), qRgb(255, 0, 0));

    // 16-bit RGB555, 1 x 1: pure red 0x7C00.
    QByteArray p16 = QByteArray::fromHex("424D000000000000000036000000" "28000000" "01000000" "01000000"
                                         "01001000" "00000000" "00000000" "0000000000000000" "00000000" "00000000"
                                         "007C0000");
    const auto b = bmp::decode(p16);
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->pixel(0, 0), qRgb(255, 0, 0));
}

TEST(Bmp, RefusesDamagedInput)
{
    const QByteArray good = bmp::encode(sample(), 24);
    struct Case { const char *what; QByteArray data; };
    // Overwrites bytes in a copy without changing its length, so a refusal comes from the patched
    // field alone.
    auto patched = [&](int offset, const QByteArray &bytes) {
        QByteArray d = good;
        d.replace(offset, bytes.size(), bytes);
        return d;
    };
    // The last byte of the intact file is row padding, so even a missing pad byte must be refused.
    // Numbers are little-endian: the huge width is 65536, the negative one -2.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"bad magic", patched(0, "XX")},
        {"truncated pixels", good.left(good.size() - 1)},
        {"truncated header", good.left(30)},
        {"huge width", patched(18, QByteArray::fromHex("00000100"))},
        {"zero height", patched(22, QByteArray::fromHex("00000000"))},
        {"negative width", patched(18, QByteArray::fromHex("FEFFFFFF"))},
        {"run-length compressed", patched(30, QByteArray::fromHex("01000000"))},
        {"4 bits", patched(28, QByteArray::fromHex("0400"))},
        {"pixel offset beyond end", patched(10, QByteArray::fromHex("FFFFFF7F"))},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(bmp::decode(c.data).has_value()) << c.what;
    // The unpatched file must still decode, or the refusals above would prove nothing.
    EXPECT_TRUE(bmp::decode(good).has_value());
    EXPECT_FALSE(bmp::read("/nonexistent/x.bmp").has_value());
}
