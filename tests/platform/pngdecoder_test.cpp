// The PNG decoder hands Qt's PNG reader the file without its text chunks: a file without text
// decodes exactly as Qt's reader decodes it, text is never inflated, and a taken picture is the
// same whatever its memory held before (the two-fill check), whole or cut at any length.

#include "platform/picturefile.h"
#include "platform/pngdecoder.h"
#include "support/damagedpictures.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::decodePng;
using platform::pngHeader;
using testsupport::pngChunk;
using testsupport::pngFile;
using testsupport::PngLayout;
using testsupport::samePicture;
using testsupport::tightestZeros;

namespace {

QImage qtRead(const QByteArray &file)
{
    return testsupport::qtRead(file, "png");
}

testing::AssertionResult sameWhateverTheMemory(const QByteArray &bytes, bool *taken = nullptr)
{
    return testsupport::sameWhateverTheMemory(
        bytes, [](const QByteArray &file, int fill) { return decodePng(file, 0, fill); }, taken);
}

// A zTXt chunk whose text inflates to `inflated` bytes.
QByteArray compressedText(const QByteArray &keyword, qsizetype inflated)
{
    return pngChunk("zTXt", keyword + QByteArray(2, '\0') + qCompress(QByteArray(inflated, 'x'), 9).mid(4));
}

// An iTXt chunk, its text compressed or not.
QByteArray internationalText(const QByteArray &keyword, bool compressed, qsizetype inflated)
{
    const QByteArray text(inflated, 'y');
    return pngChunk("iTXt", keyword + QByteArray(1, '\0') + char(compressed ? 1 : 0) + QByteArray(1, '\0') + "en"
                                + QByteArray(1, '\0') + QByteArray(1, '\0')
                                + (compressed ? qCompress(text, 9).mid(4) : text));
}

QByteArray plainText(const QByteArray &keyword, const QByteArray &text)
{
    return pngChunk("tEXt", keyword + QByteArray(1, '\0') + text);
}

struct Variant {
    std::string what;
    PngLayout layout;
};

// Every colour type at every depth it allows, with and without a transparency chunk where the
// type may carry one, interlaced or not.
std::vector<Variant> variants(int width, int height)
{
    struct Type {
        int colourType;
        std::vector<int> depths;
    };
    const Type types[] = {{0, {1, 2, 4, 8, 16}}, {2, {8, 16}}, {3, {1, 2, 4, 8}}, {4, {8, 16}}, {6, {8, 16}}};
    std::vector<Variant> list;
    for (const Type &t : types)
        for (int depth : t.depths)
            for (bool transparent : {false, true})
                for (bool interlaced : {false, true}) {
                    if (transparent && (t.colourType == 4 || t.colourType == 6))
                        continue; // they carry alpha of their own
                    PngLayout l;
                    l.width = width;
                    l.height = height;
                    l.bitDepth = depth;
                    l.colourType = t.colourType;
                    l.interlaced = interlaced;
                    if (transparent)
                        l.transparency = t.colourType == 3   ? QByteArray::fromHex("00FF80")
                                         : t.colourType == 0 ? QByteArray::fromHex("0001")
                                                             : QByteArray::fromHex("000100020003");
                    list.push_back({"colour type " + std::to_string(t.colourType) + ", depth " + std::to_string(depth)
                                        + (transparent ? ", transparent colour" : "")
                                        + (interlaced ? ", interlaced" : ""),
                                    l});
                }
    return list;
}

// The bytes of image data in a PNG file: the data of its image data chunks.
qint64 imageDataBytes(const QByteArray &file)
{
    qint64 bytes = 0;
    for (qsizetype at = 8; at + 12 <= file.size();) {
        const qsizetype length = qFromBigEndian<quint32>(file.constData() + at);
        if (file.mid(at + 4, 4) == "IDAT")
            bytes += length;
        at += 12 + length;
    }
    return bytes;
}

// The picture decoded over memory the fill has written, or null; and how far the peak resident
// memory rose while it was decoded.
struct Measured {
    QImage image;
    qint64 peakGrowth = 0;
};
std::optional<Measured> measuredDecode(const QByteArray &file, int fill = -1)
{
    Measured m;
    const std::optional<qint64> growth = testsupport::peakMemoryGrowth([&] { m.image = decodePng(file, 0, fill); });
    if (!growth)
        return std::nullopt;
    m.peakGrowth = *growth;
    return m;
}

bool deepTrueColourWithKey(const PngLayout &l)
{
    return l.colourType == 2 && l.bitDepth == 16 && !l.transparency.isEmpty();
}

} // namespace

// Every colour type and depth, whole: the picture Qt's reader gives (format, colour table,
// pixels), and the same picture once text chunks stand before and after the image data, though
// none of their text is in it. Cut at every length and with every byte of the image data
// changed (its checksum made right again), a taken picture is the same whatever the memory held.
TEST(PngDecoder, EveryTakenPictureIsQtsAndTheSameWhateverTheMemoryHeld)
{
    int taken = 0;
    int refused = 0;
    for (const Variant &v : variants(9, 5)) {
        SCOPED_TRACE(v.what);
        const QByteArray file = pngFile(v.layout);
        const QImage ours = decodePng(file);
        ASSERT_FALSE(ours.isNull());
        EXPECT_EQ(pngHeader(file)->size, QSize(9, 5));
        if (!deepTrueColourWithKey(v.layout)) // Qt's reader leaves part of that one unwritten
            EXPECT_TRUE(samePicture(ours, qtRead(file)));

        PngLayout texts = v.layout;
        texts.before = {plainText("Title", "picture"), compressedText("Comment", 100000)};
        texts.after = {internationalText("Author", true, 50000), internationalText("Source", false, 10)};
        const QImage withText = decodePng(pngFile(texts));
        EXPECT_TRUE(samePicture(withText, ours));
        EXPECT_TRUE(withText.textKeys().isEmpty());

        for (qsizetype n = 0; n <= file.size(); ++n) {
            bool took = false;
            ASSERT_TRUE(sameWhateverTheMemory(file.left(n), &took)) << "cut at " << n;
            (took ? taken : refused) += 1;
        }
        // The image data chunks: each byte of their data changed, their checksum made right.
        for (qsizetype at = 8; at + 12 <= file.size();) {
            const qsizetype length = qFromBigEndian<quint32>(file.constData() + at);
            if (file.mid(at + 4, 4) == "IDAT")
                for (qsizetype i = 0; i < length; ++i)
                    for (char value : {'\x00', '\x5A', '\xFF'}) {
                        QByteArray data = file.mid(at + 8, length);
                        data[i] = value;
                        QByteArray damaged = file;
                        damaged.replace(at, 12 + length, pngChunk("IDAT", data));
                        ASSERT_TRUE(sameWhateverTheMemory(damaged)) << "IDAT byte " << i << " at " << at;
                    }
            at += 12 + length;
        }
    }
    EXPECT_GT(taken, 0);
    EXPECT_GT(refused, 0);
}

// Qt's reader decodes 16-bit truecolour with a transparent colour into 64-bit pixels of which it
// writes only 48 bits; decoded here, it is the picture of its twin with an alpha sample: alpha 0
// where the colour is the transparent one, full elsewhere.
TEST(PngDecoder, SixteenBitTrueColourWithATransparentColourIsItsTwinWithAlpha)
{
    // Two lines of five pixels, each a 16-bit sample of red, green and blue; pixel 1 of each line
    // is the key's colour, and three pixels differ from it in one sample only: red, green or blue.
    const QByteArray key = QByteArray::fromHex("123456789ABC");
    const QByteArray pixels[] = {QByteArray::fromHex("000000000000") + key + QByteArray::fromHex("FFFF00010002")
                                     + QByteArray::fromHex("133456789ABC") + QByteArray::fromHex("123457789ABC"),
                                 QByteArray::fromHex("123456789ABD") + key + QByteArray::fromHex("FFFFFFFFFFFF")
                                     + QByteArray::fromHex("023456789ABC") + QByteArray::fromHex("12345678DABC")};
    QByteArray opaque;
    QByteArray alpha;
    for (const QByteArray &line : pixels) {
        opaque.append('\0').append(line);
        alpha.append('\0');
        for (int x = 0; x < 5; ++x)
            alpha.append(line.mid(6 * x, 6)).append(line.mid(6 * x, 6) == key ? QByteArray(2, '\0')
                                                                             : QByteArray(2, '\xFF'));
    }
    auto file = [](int colourType, const QByteArray &raw, const QByteArray &transparency) {
        QByteArray header(13, '\0');
        qToBigEndian(quint32(5), header.data());
        qToBigEndian(quint32(2), header.data() + 4);
        header[8] = 16;
        header[9] = char(colourType);
        QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + pngChunk("IHDR", header);
        if (!transparency.isEmpty())
            png += pngChunk("tRNS", transparency);
        return png + pngChunk("IDAT", qCompress(raw).mid(4)) + pngChunk("IEND", {});
    };
    const QByteArray keyed = file(2, opaque, key);
    const QImage twin = qtRead(file(6, alpha, {}));
    ASSERT_EQ(twin.format(), QImage::Format_RGBA64);
    const QImage ours = decodePng(keyed);
    EXPECT_TRUE(samePicture(ours, twin));
    EXPECT_EQ(ours.pixelColor(1, 0).alpha(), 0);
    EXPECT_EQ(ours.pixelColor(1, 1).alpha(), 0);
    for (int y = 0; y < 2; ++y)
        for (int x : {0, 2, 3, 4})
            EXPECT_EQ(ours.pixelColor(x, y).alpha(), 255) << x << ", " << y;
    EXPECT_TRUE(sameWhateverTheMemory(keyed));
    // Without the transparency chunk it is Qt's picture, opaque.
    EXPECT_TRUE(samePicture(decodePng(file(2, opaque, {})), qtRead(file(2, opaque, {}))));
}

// Text is never inflated or kept: eight compressed text chunks that would inflate to 7.9 MB each,
// and a plain text chunk of 8 MB, leave no text in the picture, which is the picture without them.
TEST(PngDecoder, TextChunksNeverReachTheReader)
{
    PngLayout l;
    l.width = 64;
    l.height = 64;
    l.colourType = 6;
    const QImage plain = decodePng(pngFile(l));
    ASSERT_FALSE(plain.isNull());
    for (int i = 0; i < 4; ++i) {
        l.before.append(compressedText("Comment" + QByteArray::number(i), 7900000));
        l.after.append(internationalText("Note" + QByteArray::number(i), true, 7900000));
    }
    const QImage texts = decodePng(pngFile(l));
    EXPECT_TRUE(samePicture(texts, plain));
    EXPECT_TRUE(texts.textKeys().isEmpty());
    EXPECT_TRUE(platform::decodePicture(pngFile(l)).textKeys().isEmpty());

    l.before = {plainText("Comment", QByteArray(8000001, 'z'))};
    l.after.clear();
    const QImage longText = decodePng(pngFile(l));
    EXPECT_TRUE(samePicture(longText, plain));
    EXPECT_TRUE(longText.textKeys().isEmpty());
}

// Damaged chunk structure: lengths past the end or beyond what a chunk may hold, and a huge
// count of chunks. Nothing crashes or reads outside the file, and the outcome is the reader's
// on the same file without its text: the whole picture or nothing.
TEST(PngDecoder, DamagedChunksAreTakenOrRefusedAsTheReaderDoes)
{
    PngLayout l;
    const QByteArray whole = pngFile(l);
    const QImage picture = decodePng(whole);
    ASSERT_FALSE(picture.isNull());
    const qsizetype afterHeader = 8 + 25;
    const qsizetype endChunk = whole.size() - 12;
    auto at = [](QByteArray file, qsizetype where, const QByteArray &bytes) { return file.insert(where, bytes); };
    QByteArray past = plainText("Comment", "text");
    qToBigEndian(quint32(100000), past.data());
    QByteArray huge = plainText("Comment", "text");
    qToBigEndian(quint32(0xFFFFFFF0u), huge.data());
    QByteArray privatePast = pngChunk("prVt", "data");
    qToBigEndian(quint32(100000), privatePast.data());
    QByteArray manyTexts;
    QByteArray manyPrivate;
    for (int i = 0; i < 200000; ++i) {
        manyTexts += pngChunk(i % 2 ? "tEXt" : "zTXt", {});
        manyPrivate += pngChunk("prVt", {});
    }
    struct Case {
        const char *what;
        QByteArray file;
        bool taken;
    };
    const Case cases[] = {
        {"a text chunk running past the end, before the image data", at(whole, afterHeader, past), false},
        {"a text chunk running past the end, after the image data", at(whole, endChunk, past), false},
        {"a text chunk of a length beyond any chunk's", at(whole, afterHeader, huge), false},
        {"a private chunk running past the end", at(whole, afterHeader, privatePast), false},
        {"a text chunk cut short at the file's end", whole.left(endChunk) + plainText("Comment", "text").left(10),
         false},
        {"200,000 empty text chunks", at(whole, afterHeader, manyTexts), true},
        {"200,000 empty private chunks", at(whole, afterHeader, manyPrivate), true},
        {"text after the end chunk", whole + plainText("Comment", "text") + past, true},
        {"the end chunk without its checksum", whole.left(whole.size() - 4), true},
        {"no end chunk", whole.left(endChunk), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        bool taken = false;
        ASSERT_TRUE(sameWhateverTheMemory(c.file, &taken));
        EXPECT_EQ(taken, c.taken);
        if (taken)
            EXPECT_TRUE(samePicture(decodePng(c.file), picture));
    }
}

// The header decides the size before any pixel is decoded, with the reader's own limits:
// pngHeader and the picture's extent are known exactly when the reader takes the header, and a
// picture beyond maxPixels or the allocation limit is refused.
TEST(PngDecoder, TheHeaderTellsTheSizeTheReaderTakes)
{
    struct Header {
        const char *what;
        quint32 width;
        quint32 height;
        int depth;
        int colourType;
        int compression;
        int filter;
        int interlace;
    };
    const Header headers[] = {
        {"grey 1", 9, 5, 1, 0, 0, 0, 0},
        {"grey 16", 9, 5, 16, 0, 0, 0, 1},
        {"grey 3", 9, 5, 3, 0, 0, 0, 0},
        {"grey 32", 9, 5, 32, 0, 0, 0, 0},
        {"truecolour 8", 9, 5, 8, 2, 0, 0, 0},
        {"truecolour 4", 9, 5, 4, 2, 0, 0, 0},
        {"palette 8", 9, 5, 8, 3, 0, 0, 0},
        {"palette 16", 9, 5, 16, 3, 0, 0, 0},
        {"grey alpha 4", 9, 5, 4, 4, 0, 0, 0},
        {"colour type 1", 9, 5, 8, 1, 0, 0, 0},
        {"colour type 7", 9, 5, 8, 7, 0, 0, 0},
        {"compression 1", 9, 5, 8, 2, 1, 0, 0},
        {"filter 1", 9, 5, 8, 2, 0, 1, 0},
        {"interlace 2", 9, 5, 8, 2, 0, 0, 2},
        {"width 0", 0, 5, 8, 2, 0, 0, 0},
        {"height 0", 9, 0, 8, 2, 0, 0, 0},
        {"a million wide", 1000000, 1, 1, 0, 0, 0, 0},
        {"one more", 1000001, 1, 1, 0, 0, 0, 0},
        {"a million high", 1, 1000000, 1, 0, 0, 0, 0},
        {"one more high", 1, 1000001, 1, 0, 0, 0, 0},
        {"the widest", 0x7FFFFFFF, 1, 1, 0, 0, 0, 0},
        {"beyond 31 bits", 0x80000000u, 1, 1, 0, 0, 0, 0},
    };
    for (const Header &h : headers) {
        SCOPED_TRACE(h.what);
        QByteArray fields(13, '\0');
        qToBigEndian(h.width, fields.data());
        qToBigEndian(h.height, fields.data() + 4);
        fields[8] = char(h.depth);
        fields[9] = char(h.colourType);
        fields[10] = char(h.compression);
        fields[11] = char(h.filter);
        fields[12] = char(h.interlace);
        // A palette file needs its palette before the image data.
        const QByteArray palette = h.colourType == 3 ? pngChunk("PLTE", QByteArray(6, '\x40')) : QByteArray();
        const QByteArray file = QByteArray("\x89PNG\r\n\x1A\n", 8) + pngChunk("IHDR", fields) + palette
                                + pngChunk("IDAT", qCompress(QByteArray()).mid(4)) + pngChunk("IEND", {});
        QBuffer buffer;
        buffer.setData(file);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        const QSize qtSize = reader.size();
        const auto ours = pngHeader(file);
        EXPECT_EQ(ours.has_value(), qtSize.isValid());
        if (ours) {
            EXPECT_EQ(ours->size, qtSize);
            EXPECT_EQ(platform::pictureDecodeExtent(file)->size, qtSize);
        } else {
            EXPECT_EQ(platform::pictureDecodeExtent(file), std::nullopt);
        }
    }
    // A header chunk that is not first, or not 13 bytes long.
    const QByteArray whole = pngFile({});
    EXPECT_TRUE(pngHeader(whole));
    EXPECT_FALSE(pngHeader(whole.left(8) + pngChunk("prVt", {}) + whole.mid(8)));
    QByteArray longer = whole;
    longer[11] = 14;
    EXPECT_FALSE(pngHeader(longer));
    for (qsizetype n = 0; n < 8 + 8 + 13; ++n)
        EXPECT_FALSE(pngHeader(whole.left(n))) << n;

    // maxPixels, and Qt's allocation limit (set to 1 MB here): a picture of 800 x 800 at four
    // bytes a pixel is refused, as Qt's reader refuses it; at one bit a pixel it is taken.
    EXPECT_TRUE(decodePng(whole, 44).isNull());
    EXPECT_EQ(decodePng(whole, 45).size(), QSize(9, 5));
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1);
    PngLayout big;
    big.width = 800;
    big.height = 800;
    big.colourType = 6;
    const QByteArray bigFile = pngFile(big);
    EXPECT_TRUE(qtRead(bigFile).isNull());
    EXPECT_TRUE(decodePng(bigFile).isNull());
    big.bitDepth = 1;
    big.colourType = 0;
    EXPECT_EQ(decodePng(pngFile(big)).size(), QSize(800, 800));
    QImageReader::setAllocationLimit(limit);
}

// The most compressible image data there is, whole: blank pictures (every sample 0) of every
// colour type, at several depths and sizes, plain and interlaced, compressed by zlib at its
// highest level, by deflate's greatest ratio (two bits for every 258 bytes) and written by Qt's
// PNG writer at its highest compression. Each is taken, and is Qt's picture of it.
TEST(PngDecoder, TheMostCompressibleImageDataIsTaken)
{
    struct Shape {
        int colourType;
        int depth;
        int width;
        int height;
    };
    const Shape shapes[] = {{0, 1, 1, 1},      {0, 1, 4000, 2000}, {0, 8, 1, 300},   {0, 16, 1000, 1000},
                            {2, 8, 1000, 1000}, {2, 16, 800, 600},  {3, 1, 3000, 2000}, {3, 8, 1, 1},
                            {4, 8, 1000, 900},  {6, 8, 1000, 1000}, {6, 16, 700, 600},  {6, 16, 7, 5}};
    double highestRatio = 0;
    for (const Shape &shape : shapes)
        for (bool interlaced : {false, true})
            for (bool tightest : {false, true}) {
                SCOPED_TRACE(testing::Message() << "colour type " << shape.colourType << ", depth " << shape.depth
                                                << ", " << shape.width << " x " << shape.height
                                                << (interlaced ? ", interlaced" : "")
                                                << (tightest ? ", greatest ratio" : ", zlib level 9"));
                PngLayout l;
                l.width = shape.width;
                l.height = shape.height;
                l.bitDepth = shape.depth;
                l.colourType = shape.colourType;
                l.interlaced = interlaced;
                l.blank = true;
                l.zlibLevel = 9;
                const qint64 inflated = testsupport::pngImageData(l).size();
                if (tightest)
                    l.imageData = tightestZeros(inflated);
                const QByteArray file = pngFile(l);
                highestRatio = std::max(highestRatio, double(inflated) / double(imageDataBytes(file)));
                const QImage ours = decodePng(file);
                ASSERT_FALSE(ours.isNull());
                EXPECT_TRUE(samePicture(ours, qtRead(file)));
            }
    // Qt's writer, at its highest compression, of blank pictures in each format it writes
    // differently.
    const QImage::Format formats[] = {QImage::Format_Mono,  QImage::Format_Indexed8, QImage::Format_Grayscale8,
                                      QImage::Format_Grayscale16, QImage::Format_RGB32, QImage::Format_ARGB32,
                                      QImage::Format_RGBA64};
    for (const QImage::Format format : formats)
        for (const QSize size : {QSize(1, 1), QSize(1500, 1000)}) {
            SCOPED_TRACE(testing::Message() << "Qt's writer, format " << format << ", " << size.width());
            QImage blank(size, format);
            if (format == QImage::Format_Indexed8 || format == QImage::Format_Mono)
                blank.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
            blank.fill(0);
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "png");
            writer.setCompression(9);
            ASSERT_TRUE(writer.write(blank));
            const QImage ours = decodePng(buffer.data());
            ASSERT_FALSE(ours.isNull());
            EXPECT_TRUE(samePicture(ours, qtRead(buffer.data())));
        }
    // Deflate's greatest ratio was reached within a few per cent.
    EXPECT_GT(highestRatio, 1000);
}

// Image data that cannot hold the picture even at deflate's greatest ratio: the picture is
// refused before anything of its size is allocated. 69 bytes claiming 5600 x 5600 in colour
// (125 MB decoded) take no memory; pictures whose image data is one byte short of the ratio
// take none, and one byte more lets the reader have them (it allocates the picture, decodes
// what the data holds, and refuses it, as the data was cut short).
TEST(PngDecoder, ImageDataTooShortForThePictureIsRefusedBeforeItIsAllocated)
{
    constexpr qint64 kNothingOfItsSize = qint64(8) << 20;
    PngLayout claim;
    claim.width = 5600;
    claim.height = 5600;
    claim.colourType = 6;
    claim.imageData = qCompress(QByteArray(4, '\0'), 9).mid(4); // 12 bytes
    claim.imageDataChunks = 1;
    const QByteArray tiny = pngFile(claim);
    ASSERT_EQ(tiny.size(), 69);
    const std::optional<Measured> refused = measuredDecode(tiny, 0x5A);
    if (!refused)
        GTEST_SKIP() << "no resettable peak memory here";
    EXPECT_TRUE(refused->image.isNull());
    EXPECT_LT(refused->peakGrowth, kNothingOfItsSize);

    struct Case {
        const char *what;
        PngLayout layout;
        qint64 decoded; // bytes of the picture decoded
    };
    auto layout = [](int width, int height, int depth, int colourType, bool interlaced) {
        PngLayout l;
        l.width = width;
        l.height = height;
        l.bitDepth = depth;
        l.colourType = colourType;
        l.interlaced = interlaced;
        l.blank = true;
        return l;
    };
    const Case cases[] = {
        {"grey, 8 bits", layout(8255, 5000, 8, 0, false), qint64(8256) * 5000},
        {"colour and alpha, 16 bits, interlaced", layout(2001, 2999, 16, 6, true), qint64(2001) * 8 * 2999},
        {"palette, 4 bits, interlaced", layout(7003, 6001, 4, 3, true), qint64(7004) * 6001},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 inflated = testsupport::pngImageData(c.layout).size();
        const qint64 leastData = (inflated + 1031) / 1032; // the least data that could hold it
        const QByteArray stream = tightestZeros(inflated);
        ASSERT_GT(stream.size(), leastData);
        for (const qint64 data : {leastData - 1, leastData}) {
            SCOPED_TRACE(data);
            PngLayout l = c.layout;
            l.imageData = stream.left(data);
            const QByteArray file = pngFile(l);
            ASSERT_EQ(imageDataBytes(file), data);
            const std::optional<Measured> m = measuredDecode(file);
            ASSERT_TRUE(m);
            EXPECT_TRUE(m->image.isNull());
            if (data < leastData)
                EXPECT_LT(m->peakGrowth, kNothingOfItsSize);
            else
                EXPECT_GT(m->peakGrowth, c.decoded * 3 / 4);
        }
    }
}

// Suggested-palette chunks never reach the reader, which would keep every one: a picture with
// 47 MB of them decodes as its twin without them, and the decode's peak memory stays far below
// their size.
TEST(PngDecoder, SuggestedPalettesNeverReachTheReader)
{
    PngLayout l;
    l.width = 64;
    l.height = 64;
    l.colourType = 6;
    const QImage plain = decodePng(pngFile(l));
    ASSERT_FALSE(plain.isNull());
    // Six palettes of 8-bit samples, each of 1,300,000 entries (red, green, blue, alpha and a
    // 16-bit frequency: 7.8 MB a chunk, within what the PNG library takes of one).
    for (int i = 0; i < 6; ++i) {
        QByteArray entries(1300000 * 6, '\0');
        for (qsizetype e = 0; e < entries.size(); e += 6)
            entries[e] = char(e / 6);
        l.before.append(pngChunk("sPLT", "palette" + QByteArray::number(i) + QByteArray(1, '\0') + '\x08' + entries));
    }
    const QByteArray file = pngFile(l);
    ASSERT_GT(file.size(), 46'000'000);
    const std::optional<Measured> m = measuredDecode(file);
    ASSERT_TRUE(m.has_value() || !testsupport::peakMemoryGrowth([] {}));
    const QImage palettes = m ? m->image : decodePng(file);
    EXPECT_TRUE(samePicture(palettes, plain));
    if (m)
        EXPECT_LT(m->peakGrowth, qint64(8) << 20);
    EXPECT_TRUE(samePicture(platform::decodePicture(file), plain));
}
