#include "compiler/picture.h"
#include "platform/bmp.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace compiler;

TEST(ConvertPixel, Vectors)
{
    struct Case { const char *what; QRgb pixel; unsigned override_, kind; unsigned m0, m1, m3; };
    const Case cases[] = {
        {"opaque red", qRgba(255, 0, 0, 255), 0, 0, 0x7C00, 0xF800, 0xFF0000},
        {"opaque white", qRgba(255, 255, 255, 255), 0, 0, 0x7FFF, 0xFFFF, 0xFFFFFF},
        {"half alpha white premultiplies to 128", qRgba(255, 255, 255, 128), 0, 0, 0x4210, 0x8410, 0x808080},
        {"fully transparent", qRgba(200, 100, 50, 0), 0, 0, 0x8000, 0x0000, 0x000000},
        {"alpha 39 is see-through", qRgba(0, 0, 0, 39), 0, 0, 0x8000, 0x0000, 0x000000},
        {"alpha 40 is not", qRgba(0, 0, 0, 40), 0, 0, 0x0000, 0x0000, 0x000000},
        {"semi-transparent picture", qRgba(255, 0, 0, 255), 0, 1, 0xFC00, 0xF800, 0xFF0000},
        {"blue rounds up from 0", qRgba(0, 0, 4, 255), 0, 0, 0x0001, 0x0001, 0x000004},
        {"green rounds up in 565", qRgba(0, 2, 0, 255), 0, 0, 0x0000, 0x0020, 0x000200},
        {"double premultiply truncates 147 * 85 to 48", qRgba(85, 0, 0, 147), 0, 0, 0x1800, 0x3000, 0x300000},
        {"pointer frame: black is see-through", qRgba(0, 0, 0, 255), 255, 0, 0x8000, 0x0000, 0x000000},
        {"pointer frame: kind ignored", qRgba(255, 0, 0, 255), 255, 1, 0x7C00, 0xF800, 0xFF0000},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ConvertPixel(PixelArgb1555, c.pixel, c.override_, c.kind), c.m0) << c.what;
        EXPECT_EQ(ConvertPixel(PixelRgb565, c.pixel, c.override_, c.kind), c.m1) << c.what;
        EXPECT_EQ(ConvertPixel(PixelBgr24, c.pixel, c.override_, c.kind), c.m3) << c.what;
    }
}

TEST(PictureLayout, PixelModesPacketsAndUnits)
{
    EXPECT_EQ(PixelModeFor(0, 0), PixelArgb1555);
    EXPECT_EQ(PixelModeFor(0, 2), PixelArgb1555);
    EXPECT_EQ(PixelModeFor(0, 1), PixelRgb565);
    EXPECT_EQ(PixelModeFor(0, 3), PixelRgb565);
    EXPECT_EQ(PixelModeFor(1, 0), PixelBgr24);
    EXPECT_EQ(PixelModeFor(1, 5), PixelBgr24);

    EXPECT_EQ(PictureUnits(PixelArgb1555, 100, 50), 1u);
    EXPECT_EQ(PictureUnits(PixelArgb1555, 256, 256), 1u); // exactly 0x20000 bytes
    EXPECT_EQ(PictureUnits(PixelArgb1555, 256 * 256 + 1, 1), 2u);
    EXPECT_EQ(PictureUnits(PixelBgr24, 0x21000 / 3, 1), 1u);
    EXPECT_EQ(PictureUnits(PixelBgr24, 0x21000 / 3 + 1, 1), 2u);

    struct Case { PixelMode mode; int w, h; qsizetype size; };
    const Case cases[] = {
        {PixelArgb1555, 100, 50, 10240}, // 10000 pixel bytes padded to 5 packets of 2048
        {PixelRgb565, 32, 32, 2048},     // a whole packet gets no padding
        {PixelBgr24, 100, 50, 16896},    // 15000 bytes padded to 8 packets of 2112
        {PixelBgr24, 32, 22, 2112},
    };
    for (const Case &c : cases) {
        QImage img(c.w, c.h, QImage::Format_RGB32);
        img.fill(qRgb(255, 255, 255));
        const QByteArray data = ConvertImage(c.mode, img, 0, 0, false);
        ASSERT_EQ(data.size(), c.size) << c.w << "x" << c.h;
        const qsizetype pixelBytes = qsizetype(c.w) * c.h * BytesPerPixel(c.mode);
        EXPECT_EQ(data.mid(pixelBytes), QByteArray(c.size - pixelBytes, '\0'));
        EXPECT_NE(data[pixelBytes - 1], 0); // the last pixel byte is data, not padding
    }
}

TEST(PictureLayout, PortraitStoresColumnsFromTheRight)
{
    // 3 x 2 picture, pixel (x, y) has blue x and green y; stored at 24 bits.
    QImage img(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            img.setPixel(x, y, qRgb(0x10, y, x));
    const QByteArray landscape = ConvertImage(PixelBgr24, img, 0, 0, false);
    EXPECT_EQ(landscape.left(18).toHex(), QByteArray("000010" "010010" "020010" "000110" "010110" "020110"));
    const QByteArray portrait = ConvertImage(PixelBgr24, img, 0, 0, true);
    // Column 2 top to bottom, then column 1, then column 0.
    EXPECT_EQ(portrait.left(18).toHex(), QByteArray("020010" "020110" "010010" "010110" "000010" "000110"));
    EXPECT_EQ(portrait.size(), 2112);
}

TEST(PictureLayout, WholeImagesMatchThePixelConversion)
{
    // Every alpha with every channel value, the three channels walking at different rates, in
    // every format, both orientations and each transparency rule: the image conversion runs on
    // lookup tables and must give exactly the words of the single-pixel conversion.
    QImage img(256, 256, QImage::Format_ARGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            img.setPixel(x, y, qRgba(x, (x * 7 + y) & 0xFF, (x * 13 + 3 * y) & 0xFF, y));
    struct Rule { unsigned override_, kind; };
    const Rule rules[] = {{0, 0}, {0, 1}, {255, 0}, {255, 1}};
    for (PixelMode mode : {PixelArgb1555, PixelRgb565, PixelBgr24}) {
        const int bpp = BytesPerPixel(mode);
        for (const Rule &r : rules) {
            for (bool portrait : {false, true}) {
                const QByteArray data = ConvertImage(mode, img, r.override_, r.kind, portrait);
                int mismatches = 0;
                for (int y = 0; y < 256 && mismatches < 5; ++y) {
                    for (int x = 0; x < 256 && mismatches < 5; ++x) {
                        const qsizetype at = (portrait ? qsizetype(255 - x) * 256 + y : qsizetype(y) * 256 + x) * bpp;
                        unsigned word = uint8_t(data[at]) | uint8_t(data[at + 1]) << 8;
                        if (bpp == 3)
                            word |= unsigned(uint8_t(data[at + 2])) << 16;
                        const unsigned expected = ConvertPixel(mode, img.pixel(x, y), r.override_, r.kind);
                        if (word != expected) {
                            ++mismatches;
                            ADD_FAILURE() << "mode " << mode << " rule " << r.override_ << "/" << r.kind
                                          << (portrait ? " portrait" : "") << " at " << x << "," << y << ": "
                                          << std::hex << word << " != " << expected;
                        }
                    }
                }
            }
        }
    }
}

class RotatePictureTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }
    // 4 x 4, opaque blue with an opaque red top-left pixel and a transparent bottom-right one.
    QImage marker() const
    {
        QImage img(4, 4, QImage::Format_ARGB32);
        img.fill(qRgba(0, 0, 255, 255));
        img.setPixel(0, 0, qRgba(255, 0, 0, 255));
        img.setPixel(3, 3, qRgba(0, 255, 0, 0));
        return img;
    }
    static unsigned px16(const QByteArray &d, int i)
    {
        return uint8_t(d[2 * i]) | uint8_t(d[2 * i + 1]) << 8;
    }
};

TEST_F(RotatePictureTest, PngKeepsAlphaOtherFilesAreDrawnOverBlack)
{
    ASSERT_TRUE(marker().save(path("m.png")));
    ASSERT_TRUE(marker().save(path("m.PNG"), "PNG"));
    const PreparedPicture png = RotatePicture(PixelArgb1555, path("m.png"), 4, 4, 0);
    ASSERT_TRUE(png.ok());
    ASSERT_EQ(png.data.size(), 2048);
    EXPECT_EQ(px16(png.data, 0), 0x7C00u);
    EXPECT_EQ(px16(png.data, 1), 0x001Fu);
    EXPECT_EQ(px16(png.data, 15), 0x8000u); // transparent: black with the flag

    // Capital extension: the file is drawn over black, opaque everywhere.
    const PreparedPicture caps = RotatePicture(PixelArgb1555, path("m.PNG"), 4, 4, 0);
    ASSERT_TRUE(caps.ok());
    EXPECT_EQ(px16(caps.data, 15), 0x0000u);

    // Semi-transparent kind sets bit 15 everywhere.
    const PreparedPicture semi = RotatePicture(PixelArgb1555, path("m.PNG"), 4, 4, 1u << 8);
    ASSERT_TRUE(semi.ok());
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(px16(semi.data, i) & 0x8000u) << i;

    // Scaled to the registered size, proportions not kept.
    const PreparedPicture scaled = RotatePicture(PixelRgb565, path("m.PNG"), 8, 2, 0);
    ASSERT_TRUE(scaled.ok());
    EXPECT_EQ(scaled.data.size(), 2048);

    EXPECT_EQ(RotatePicture(PixelRgb565, path("none.png"), 4, 4, 0).error, PrepareError::MissingFile);
    QFile junk(path("junk.bmp"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    EXPECT_EQ(RotatePicture(PixelRgb565, path("junk.bmp"), 4, 4, 0).error, PrepareError::UnreadableFile);
    EXPECT_EQ(RotatePicture(PixelRgb565, path("m.png"), 100000, 4, 0).error, PrepareError::BadSize);
}

TEST_F(RotatePictureTest, PointerFrameTurnsClockwiseAboutItsCentre)
{
    ASSERT_TRUE(marker().save(path("needle.png")));
    const unsigned flags = kPictureKindPointerFrame << 8;

    const PointerFrame quarter{90, 2, 2, 0};
    const PreparedPicture turned = RotatePicture(PixelArgb1555, path("needle.png"), 4, 4, flags, &quarter);
    ASSERT_TRUE(turned.ok());
    // The red top-left pixel moves to the top-right corner; the transparent corner drawn over
    // black becomes see-through black at the bottom-left.
    EXPECT_EQ(px16(turned.data, 3), 0x7C00u);
    EXPECT_EQ(px16(turned.data, 12), 0x8000u);
    EXPECT_EQ(px16(turned.data, 5), 0x001Fu);
    EXPECT_TRUE(QFile::exists(path("needle(2).bmp")));
    EXPECT_EQ(PointerFrameSidePath("/a/b/needle.png"), "/a/b/needle(2).bmp");

    // The compiler turns a frame of angle 0 as well (and writes its side file); the replacement
    // variant converts it as an ordinary picture with the pointer's transparency mode.
    QFile::remove(path("needle(2).bmp"));
    const PointerFrame none{0, 0, 0, 1};
    const PreparedPicture straight = RotatePicture(PixelArgb1555, path("needle.png"), 4, 4, flags, &none);
    ASSERT_TRUE(straight.ok());
    EXPECT_TRUE(QFile::exists(path("needle(2).bmp")));
    EXPECT_EQ(px16(straight.data, 0), 0x7C00u);     // pointer rule: only black is see-through
    EXPECT_EQ(px16(straight.data, 15), 0x8000u);

    QFile::remove(path("needle(2).bmp"));
    const PreparedPicture replacement = RotatePicture(PixelArgb1555, path("needle.png"), 4, 4, flags, &none,
                                                      PointerFrameVariant{false, true});
    ASSERT_TRUE(replacement.ok());
    EXPECT_FALSE(QFile::exists(path("needle(2).bmp")));
    EXPECT_EQ(px16(replacement.data, 0), 0xFC00u);  // semi flag 1 on an ordinary picture
}

TEST_F(RotatePictureTest, ASideFileNameHeldByTheUsersOwnFileIsRefused)
{
    ASSERT_TRUE(marker().save(path("needle.png")));
    const unsigned flags = kPictureKindPointerFrame << 8;
    const PointerFrame quarter{90, 2, 2, 0};
    // The user's own pictures of that name: a 24-bit bitmap of the frame's size, a PNG, a 32-bit
    // bitmap of another size. None is touched.
    QImage other(4, 4, QImage::Format_RGB32);
    other.fill(qRgb(9, 9, 9));
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"24-bit bitmap", platform::bmp::encode(other, 24)},
        {"PNG", [&] {
             QByteArray png;
             QBuffer buffer(&png);
             buffer.open(QIODevice::WriteOnly);
             other.save(&buffer, "PNG");
             return png;
         }()},
        {"32-bit bitmap of another size", platform::bmp::encode(other.scaled(5, 4), 32)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        {
            QFile f(path("needle(2).bmp"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        const PreparedPicture r = RotatePicture(PixelArgb1555, path("needle.png"), 4, 4, flags, &quarter);
        EXPECT_EQ(r.error, PrepareError::SideFileTaken);
        QFile f(path("needle(2).bmp"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.bytes);
    }
    // The side file of an earlier run is replaced as before.
    QFile::remove(path("needle(2).bmp"));
    ASSERT_TRUE(RotatePicture(PixelArgb1555, path("needle.png"), 4, 4, flags, &quarter).ok());
    EXPECT_TRUE(IsPointerFrameSideFile(path("needle(2).bmp")));
    EXPECT_TRUE(RotatePicture(PixelArgb1555, path("needle.png"), 4, 4, flags, &quarter).ok());
}

TEST_F(RotatePictureTest, ReplacementLiftsOpaqueBlackBeforeTurning)
{
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(qRgb(0, 0, 0));
    ASSERT_TRUE(img.save(path("black.bmp")));
    const PointerFrame half{180, 2, 2, 0};
    const unsigned flags = kPictureKindPointerFrame << 8;
    const PreparedPicture compiled = RotatePicture(PixelArgb1555, path("black.bmp"), 4, 4, flags, &half);
    const PreparedPicture replaced = RotatePicture(PixelArgb1555, path("black.bmp"), 4, 4, flags, &half,
                                                   PointerFrameVariant{false, true});
    ASSERT_TRUE(compiled.ok());
    ASSERT_TRUE(replaced.ok());
    EXPECT_EQ(px16(compiled.data, 6), 0x8000u); // black frame pixels are see-through
    EXPECT_EQ(px16(replaced.data, 6), 0x0000u); // lifted to (1, 1, 1): opaque, rounds to 0
}
