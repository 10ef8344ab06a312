// The one picture reader: a bitmap whose file ends before the picture it describes is complete
// is refused at every depth and in every compressed kind the reader takes, as Qt's reader would
// otherwise fill the missing rows with whatever memory held.

#include "platform/picturefile.h"
#include "platform/binio.h"
#include "support/damagedpictures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

using platform::decodePicture;
using testsupport::bitmapFile;

namespace {

QByteArray uncompressed(int bits, int height = 5, int headerSize = 40, uint32_t compression = 0)
{
    const int colours = bits <= 8 ? 1 << bits : 0;
    const QByteArray pixels = testsupport::pattern(testsupport::bitmapStride(9, bits) * std::abs(height));
    return bitmapFile(bits, 9, height, compression, pixels, colours, headerSize);
}

// The file header's pixel offset set to 0: the reader takes the pixels right after the header,
// the masks and the colour table.
QByteArray withoutOffset(QByteArray b)
{
    b.replace(10, 4, QByteArray(4, '\0'));
    return b;
}

// Three lines of nine pixels, bottom line first. RLE8: a run, then three pixels given one by one
// (padded to a word) and a run, then a run and the end of the picture.
const QByteArray kRle8 = QByteArray::fromHex("0905 0000 0003010203000607 0000 0904 0001");
// RLE4: the same with two pixels a byte; five pixels one by one take three bytes and a pad.
const QByteArray kRle4 = QByteArray::fromHex("0912 0000 00053456700004880000 099A 0001");

struct Case {
    std::string what;
    QByteArray file;
    QSize size;
    // The shortest cut that still holds the whole picture (a run-length stream may lose its end
    // marker once every pixel is written).
    qsizetype completeFrom;
};

QList<Case> cases()
{
    QList<Case> list;
    auto add = [&](const std::string &what, const QByteArray &file, QSize size, qsizetype spare = 0) {
        list.append({what, file, size, file.size() - spare});
    };
    for (int bits : {1, 4, 8, 16, 24, 32})
        add(std::to_string(bits) + " bits", uncompressed(bits), {9, 5});
    add("24 bits top-down", uncompressed(24, -5), {9, 5});
    add("24 bits, old header", uncompressed(24, 5, 12), {9, 5});
    add("32 bits, 108-byte header", uncompressed(32, 5, 108), {9, 5});
    add("16 bits, bit fields", uncompressed(16, 5, 40, 3), {9, 5});
    add("32 bits, bit fields", uncompressed(32, 5, 40, 3), {9, 5});
    add("8 bits, no pixel offset", withoutOffset(uncompressed(8)), {9, 5});
    add("16 bits, bit fields, no pixel offset", withoutOffset(uncompressed(16, 5, 40, 3)), {9, 5});
    add("RLE8", bitmapFile(8, 9, 3, 1, kRle8, 256), {9, 3}, 2);
    add("RLE4", bitmapFile(4, 9, 3, 2, kRle4, 16), {9, 3}, 2);
    add("RLE8, no pixel offset", withoutOffset(bitmapFile(8, 9, 3, 1, kRle8, 256)), {9, 3}, 2);
    return list;
}

} // namespace

TEST(PictureFile, BitmapsCutShortAreRefusedAtEveryLength)
{
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.what);
        const QImage whole = decodePicture(c.file);
        ASSERT_EQ(whole.size(), c.size);
        // The contents tell a bitmap, whatever the name says.
        EXPECT_EQ(decodePicture(c.file).size(), c.size);
        for (qsizetype n = 0; n < c.file.size(); ++n) {
            const QByteArray cut = c.file.left(n);
            EXPECT_EQ(decodePicture(cut).isNull(), n < c.completeFrom) << n;
            if (n < c.completeFrom)
                EXPECT_TRUE(decodePicture(cut).isNull()) << n;
        }
    }
}

TEST(PictureFile, WholeBitmapsKeepTheirPixels)
{
    // Bottom-up rows: the top line is the last stored one, bytes 112.. of the pattern.
    EXPECT_EQ(decodePicture(uncompressed(24)).pixel(0, 0), qRgb(133, 96, 59));
    EXPECT_EQ(decodePicture(uncompressed(24, -5)).pixel(0, 0), qRgb(85, 48, 11));
    // Colour entry i is red 7 i, green 255 - i, blue i.
    EXPECT_EQ(decodePicture(bitmapFile(8, 9, 3, 1, kRle8, 256)).pixel(0, 0), qRgb(28, 251, 4));
    const QImage rle4 = decodePicture(bitmapFile(4, 9, 3, 2, kRle4, 16));
    EXPECT_EQ(rle4.pixel(0, 0), qRgb(63, 246, 9));
    EXPECT_EQ(rle4.pixel(1, 0), qRgb(70, 245, 10));
    EXPECT_EQ(rle4.pixel(0, 1), qRgb(21, 252, 3));
}

TEST(PictureFile, RunLengthStreamsThatLeavePixelsUnwrittenAreRefused)
{
    struct Stream {
        const char *what;
        int bits;
        const char *hex;
        bool taken;
    };
    const Stream streams[] = {
        // The runs after a jump fill their lines: only the pixels jumped over are missing.
        {"a jump over pixels", 8, "0905 0000 0002 0100 0905 0000 0905 0001", false},
        {"a jump over a line", 8, "0905 0000 0002 0001 0905 0000 0905 0001", false},
        {"a line ended early", 8, "0905 0000 0805 0000 0905 0001", false},
        {"the picture ended early", 8, "0905 0000 0905 0001", false},
        {"the picture ended early, four bits", 4, "0912 0000 0912 0001", false},
        {"a line ended early, four bits", 4, "0912 0000 0812 0000 0912 0001", false},
        {"every line ended, no end marker", 8, "0905 0000 0906 0000 0907 0000", true},
        {"a run into its line's padding is cut at the line's end", 8, "0C05 0000 0906 0000 0907 0001", true},
        {"a run past its line's padding", 8, "0D05 0000 0906 0000 0907 0001", false},
        {"a jump of nothing", 8, "0905 0000 0002 0000 0906 0000 0907 0001", true},
    };
    for (const Stream &s : streams) {
        SCOPED_TRACE(s.what);
        const QByteArray file = bitmapFile(s.bits, 9, 3, s.bits == 8 ? 1 : 2, QByteArray::fromHex(s.hex), 1 << s.bits);
        EXPECT_EQ(decodePicture(file).isNull(), !s.taken);
    }
}

TEST(PictureFile, ReadPictureRefusesAFileCutShortOnDisk)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("p.bmp");
    const QByteArray whole = uncompressed(24);
    for (const QByteArray &bytes : {whole, whole.left(whole.size() - 1)}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        EXPECT_EQ(platform::readPicture(path).isNull(), bytes.size() < whole.size());
    }
}

// A picture file is read up to twice the largest decode Qt's allocation limit allows, with 16 MiB
// for headers and metadata; a larger file is refused without being read. A limit of 0 (none)
// leaves the bound of any whole-file read.
TEST(PictureFile, PictureFilesAreReadUpToTheirBound)
{
    const testsupport::ImageAllocationLimit limit(1);
    QTemporaryDir dir;
    const QString path = dir.filePath("big.png");
    const qsizetype bound = (2 + 16) << 20;
    EXPECT_EQ(platform::pictureFileMaxBytes(), bound);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(bound));
    f.close();
    EXPECT_EQ(platform::readPictureFile(path).value_or(QByteArray()).size(), bound);
    ASSERT_TRUE(f.resize(bound + 1));
    EXPECT_FALSE(platform::readPictureFile(path).has_value());
    EXPECT_TRUE(platform::readPicture(path).isNull());
    QImageReader::setAllocationLimit(0);
    EXPECT_EQ(platform::pictureFileMaxBytes(), platform::binio::kMaxReadBytes);
}

// What the bound rests on: pictures of noise, which no coding shrinks, at the highest quality
// take no more than twice the bytes of their decode, and run-length bitmaps of one-pixel runs
// two bytes for each byte of it.
TEST(PictureFile, NoiseTakesAtMostTwiceItsDecode)
{
    QImage noise(256, 256, QImage::Format_RGB32);
    quint32 noiseState = 12345;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) {
            noiseState = noiseState * 1103515245u + 12345u;
            noise.setPixel(x, y, noiseState >> 8);
        }
    struct Case {
        const char *what;
        QImage image;
        const char *format;
    } const cases[] = {
        {"colour JPEG", noise, "jpeg"},
        {"grey JPEG", noise.convertToFormat(QImage::Format_Grayscale8), "jpeg"},
        {"colour PNG", noise, "png"},
        {"PNG of 16-bit samples", noise.convertToFormat(QImage::Format_RGBA64), "png"},
        {"grey PNG", noise.convertToFormat(QImage::Format_Grayscale8), "png"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, c.format);
        writer.setQuality(100);
        writer.setCompression(0);
        ASSERT_TRUE(writer.write(c.image));
        const QImage decoded = decodePicture(buffer.data());
        ASSERT_FALSE(decoded.isNull());
        EXPECT_LE(buffer.data().size(), 2 * decoded.sizeInBytes() + (64 << 10));
    }
    // Eight lines of 64 pixels, each pixel its own encoded run, as RLE8.
    QByteArray runs;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 64; ++x)
            runs.append('\x01').append(char((x * 7 + y) & 0xFF));
        runs.append(y == 7 ? QByteArray::fromHex("0001") : QByteArray::fromHex("0000"));
    }
    const QByteArray rle = bitmapFile(8, 64, 8, 1, runs, 256);
    const QImage decoded = decodePicture(rle);
    ASSERT_FALSE(decoded.isNull());
    EXPECT_LE(runs.size(), 2 * decoded.sizeInBytes() + 2 * 8);
}
