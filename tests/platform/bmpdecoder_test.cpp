// The bitmap decoder takes a file only when every pixel of the picture comes from the file, and
// then gives exactly the picture Qt's own bitmap reader gives. Qt's reader is the oracle for
// well-formed files; for damaged ones the proof is a decode with two different fills of the
// picture's memory: a taken picture must come out the same both times.

#ifndef QK_QUICK
#include "editor/bitmapexport.h"
#endif
#include "platform/bmp.h"
#include "platform/bmpdecoder.h"
#include "support/damagedpictures.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

using platform::bitmapSize;
using platform::decodeBitmap;
using testsupport::bitmapFile;
using testsupport::BitmapLayout;
using testsupport::bitmapStride;
using testsupport::pattern;
using testsupport::runLengthStream;
using testsupport::samePicture;

namespace {

QImage qtRead(const QByteArray &file)
{
    return testsupport::qtRead(file, "bmp");
}

// A run-length bitmap (RLE8 at 8 bits, RLE4 at 4) of width x height whose colour table holds
// every index: only the stream decides.
BitmapLayout runLengthLayout(int bits, int width, int height, const QByteArray &stream)
{
    BitmapLayout l;
    l.bits = bits;
    l.width = width;
    l.height = height;
    l.compression = bits == 8 ? 1 : 2;
    l.colours = 1 << bits;
    l.pixels = stream;
    return l;
}

// Decoded with fills of 0x00 and 0xFF: both refused or the same picture (see the support).
testing::AssertionResult sameWhateverTheMemory(const QByteArray &bytes, bool *taken = nullptr)
{
    return testsupport::sameWhateverTheMemory(
        bytes, [](const QByteArray &file, int fill) { return decodeBitmap(file, 0, fill); }, taken);
}

// Every header size, depth, compression and row order a bitmap may have, with a table that holds
// every index the pixels use and bit-field masks of several widths, alpha included.
struct Variant {
    std::string what;
    BitmapLayout layout;
};

std::vector<Variant> variants(int width, int height)
{
    std::vector<Variant> list;
    auto add = [&](std::string what, BitmapLayout l) {
        what += ", header " + std::to_string(l.headerSize) + (l.height < 0 ? ", top-down" : "");
        list.push_back({what, l});
    };
    struct Masks {
        const char *what;
        int bits;
        std::array<uint32_t, 4> masks;
    };
    const Masks fields[] = {
        {"565", 16, {0xF800, 0x07E0, 0x001F, 0}},
        {"1555", 16, {0x7C00, 0x03E0, 0x001F, 0x8000}},
        {"4444", 16, {0x0F00, 0x00F0, 0x000F, 0xF000}},
        {"888", 32, {0xFF0000, 0xFF00, 0xFF, 0}},
        {"8888", 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
        {"BGR swapped", 32, {0xFF, 0xFF00, 0xFF0000, 0}},
        {"10-10-10-2", 32, {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000}},
        {"3-3-2 odd alpha", 32, {0xE0, 0x1C, 0x03, 0x0F00}},
    };
    for (int headerSize : {12, 16, 40, 52, 56, 64, 108, 124}) {
        const bool hasCompression = headerSize >= 40;
        for (int h : {height, -height}) {
            BitmapLayout base;
            base.headerSize = headerSize;
            base.width = width;
            base.height = h;
            base.xPelsPerMeter = hasCompression ? 2835 : 0;
            base.yPelsPerMeter = hasCompression ? 3780 : 0;
            for (int bits : {1, 4, 8, 16, 24, 32}) {
                BitmapLayout l = base;
                l.bits = bits;
                l.colours = bits <= 8 ? 1 << bits : 0;
                l.pixels = pattern(bitmapStride(width, bits) * height);
                add(std::to_string(bits) + " bits", l);
            }
            if (hasCompression) {
                for (bool four : {false, true}) {
                    BitmapLayout l = base;
                    l.bits = four ? 4 : 8;
                    l.compression = four ? 2 : 1;
                    l.colours = four ? 16 : 256;
                    l.pixels = runLengthStream(width, std::abs(h), four, l.colours);
                    add(four ? "RLE4" : "RLE8", l);
                }
                for (const Masks &m : fields) {
                    // The 40- and 64-byte headers carry three masks, the 52-byte one no alpha.
                    if (m.masks[3] && headerSize != 56 && headerSize != 108 && headerSize != 124)
                        continue;
                    BitmapLayout l = base;
                    l.bits = m.bits;
                    l.compression = 3;
                    l.masks = m.masks;
                    l.pixels = pattern(bitmapStride(width, m.bits) * height);
                    add(std::string("bit fields ") + m.what, l);
                }
            }
            if (headerSize >= 56 && headerSize != 64) {
                // An uncompressed 32-bit picture whose header names the top byte as alpha.
                BitmapLayout l = base;
                l.bits = 32;
                l.masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
                l.pixels = pattern(bitmapStride(width, 32) * height);
                add("32 bits with alpha", l);
            }
        }
    }
    return list;
}

bool runLength(const BitmapLayout &l)
{
    return l.compression == 1 || l.compression == 2;
}

// The file Qt's reader reads as the same picture: headers Qt does not read (16, 52 and 56 bytes)
// stand as the 40- or 108-byte header with the same fields, and a colour mask wider than eight
// bits keeps only its top eight (Qt's reader makes a wider colour 0; the decoder keeps its top
// eight bits, which the mask-width table holds against 24-bit twins).
QByteArray qtReadable(BitmapLayout l)
{
    for (uint32_t &mask : l.masks) {
        const int width = mask ? std::bit_width(mask) - std::countr_zero(mask) : 0;
        if (width > 8)
            mask &= 0xFFu << (std::bit_width(mask) - 8);
    }
    if (l.headerSize == 16) {
        l.headerSize = 40;
        l.coloursUsed = 0;
    } else if (l.headerSize == 52) {
        l.headerSize = 40;
    } else if (l.headerSize == 56) {
        l.headerSize = 108;
    }
    return bitmapFile(l);
}

} // namespace

// The run-length stream of a 4 x 4 picture whose first line is an absolute run of six pixels:
// cutting it at the line's end would read its last two bytes (00 01) as the end of the picture
// and leave three lines unwritten. Every absolute run that crosses its line's end is refused, at
// either depth, on the first line or past the last one. An encoded run may go on into the
// padding of its stored line (writers that encode the stored rows whole write such runs), no
// further.
TEST(BmpDecoder, RunsThatCrossTheirLineEndAreRefused)
{
    struct Stream {
        const char *what;
        int bits;
        int width;
        const char *hex;
        bool taken;
    };
    const Stream streams[] = {
        {"absolute run of six in a line of four, three full lines", 8, 4,
         "0006 090909090001 0000 0402 0000 0403 0000 0404 0001", false},
        {"the same without its end of line", 8, 4, "0006 090909090001 0401 0000 0402 0000 0403 0001", false},
        {"absolute run of four, as it should be", 8, 4, "0004 09090909 0000 0402 0000 0403 0000 0404 0001", true},
        {"encoded run of five", 8, 4, "0501 0000 0402 0000 0403 0000 0404 0001", false},
        {"a run after a full line", 8, 4, "0401 0101 0000 0402 0000 0403 0000 0404 0001", false},
        {"an absolute run after a full line", 8, 4, "0401 0003 010203 00 0000 0402 0000 0403 0000 0404 0001", false},
        {"a run past the last line's end", 8, 4, "0401 0000 0402 0000 0403 0000 0404 0101 0001", false},
        {"RLE4 absolute run of six", 4, 4, "0006 123412 00 0000 0402 0000 0403 0000 0404 0001", false},
        {"RLE4 absolute run of four", 4, 4, "0004 1234 0000 0402 0000 0403 0000 0404 0001", true},
        {"RLE4 absolute run of three then two into the padding", 4, 4,
         "0003 1230 0212 0000 0402 0000 0403 0000 0404 0001", true},
        {"RLE4 absolute run of three then six past the padding", 4, 4,
         "0003 1230 0612 0000 0402 0000 0403 0000 0404 0001", false},
        {"RLE4 absolute run of three then one", 4, 4, "0003 1230 0112 0000 0402 0000 0403 0000 0404 0001", true},
        // Five pixels a line: eight at 8 bits and at 4 bits with the padding.
        {"encoded runs to the end of the padding", 8, 5, "0801 0000 0502 0000 0603 0000 0504 0101 0201 0001", true},
        {"encoded run past the padding", 8, 5, "0901 0000 0502 0000 0503 0000 0504 0001", false},
        {"absolute run into the padding", 8, 5, "0006 010203040506 0000 0502 0000 0503 0000 0504 0001", false},
        {"RLE4 encoded run to the end of the padding", 4, 5, "0812 0000 0523 0000 0534 0000 0545 0001", true},
        {"RLE4 encoded run past the padding", 4, 5, "0912 0000 0523 0000 0534 0000 0545 0001", false},
        {"RLE4 absolute run into the padding", 4, 5, "0006 123456 00 0000 0523 0000 0534 0000 0545 0001", false},
    };
    for (const Stream &s : streams) {
        SCOPED_TRACE(s.what);
        const QByteArray file = bitmapFile(runLengthLayout(s.bits, s.width, 4, QByteArray::fromHex(s.hex)));
        for (int fill : {0x00, 0xFF})
            EXPECT_EQ(decodeBitmap(file, 0, fill).isNull(), !s.taken) << fill;
        if (s.taken)
            EXPECT_TRUE(samePicture(decodeBitmap(file), qtRead(file)));
    }
}

// A run-length stream whose last line ends in an absolute run, cut inside that run's pixels. The
// cut file lies in the whole file's memory, so the bytes past the cut can be read without a
// sanitizer noticing: only the check against the end of the data refuses them. Once the run's
// pixels are whole (its padding byte and the end marker may be missing) the picture is taken.
TEST(BmpDecoder, AnAbsoluteRunCutShortInTheLastLineIsRefused)
{
    struct Stream {
        const char *what;
        int bits;
        int width;
        const char *hex;
        int wholeFrom; // the stream's bytes up to the end of the run's pixels
    };
    const Stream streams[] = {
        {"RLE8, a run of four", 8, 4, "0401 0000 0004 0A0B0C0D 0001", 10},
        {"RLE8, a run of three and its padding", 8, 3, "0301 0000 0003 0A0B0C 00 0001", 9},
        {"RLE4, a run of four", 4, 4, "0412 0000 0004 ABCD 0001", 8},
        {"RLE4, a run of five and its padding", 4, 5, "0512 0000 0005 ABCDE0 00 0001", 9},
    };
    for (const Stream &s : streams) {
        SCOPED_TRACE(s.what);
        const BitmapLayout l = runLengthLayout(s.bits, s.width, 2, QByteArray::fromHex(s.hex));
        const QByteArray file = bitmapFile(l);
        const qsizetype start = testsupport::pixelOffset(l);
        ASSERT_TRUE(samePicture(decodeBitmap(file), qtRead(file)));
        for (qsizetype n = start; n <= file.size(); ++n) {
            const QByteArray cut = QByteArray::fromRawData(file.constData(), n);
            EXPECT_EQ(decodeBitmap(cut).isNull(), n < start + s.wholeFrom) << n;
        }
    }
}

// A stream that goes on after its last line: the picture is whole once its last line has ended,
// and the decoder reads nothing after it. Ends of line and jumps of nothing after the last line
// (as writers that end every line, and then some, leave them) would end a line with no pixel
// or move past the picture if they were read.
TEST(BmpDecoder, NothingAfterTheLastLineIsRead)
{
    const QByteArray lines = QByteArray::fromHex("0401 0000 0402 0000");
    BitmapLayout l = runLengthLayout(8, 4, 2, lines + QByteArray::fromHex("0001"));
    const QImage picture = qtRead(bitmapFile(l));
    ASSERT_FALSE(picture.isNull());
    for (const char *after : {"0000", "0000 0001", "0000 0000 0001", "0002 0000 0000", "0002 0100", "0002 0001"}) {
        SCOPED_TRACE(after);
        l.pixels = lines + QByteArray::fromHex(after);
        ASSERT_TRUE(samePicture(decodeBitmap(bitmapFile(l)), picture));
    }
}

// Compression 3 after a 64-byte header: the three masks follow the header and the pixels follow
// the masks, where Qt's reader takes them. A file that ends up to 12 bytes early (its masks
// counted as pixels) would leave its top line unwritten; it is refused at every cut.
TEST(BmpDecoder, BitFieldsAfterA64ByteHeaderPlaceThePixelsAfterTheMasks)
{
    for (int bits : {16, 32}) {
        for (bool noOffset : {false, true}) {
            SCOPED_TRACE(std::to_string(bits) + (noOffset ? " bits, no pixel offset" : " bits"));
            BitmapLayout l;
            l.headerSize = 64;
            l.bits = bits;
            l.compression = 3;
            l.masks = bits == 16 ? std::array<uint32_t, 4>{0xF800, 0x07E0, 0x001F, 0}
                                 : std::array<uint32_t, 4>{0xFF, 0xFF00, 0xFF0000, 0};
            l.pixels = pattern(bitmapStride(9, bits) * 5);
            if (noOffset)
                l.offset = 0;
            const QByteArray file = bitmapFile(l);
            const QImage whole = decodeBitmap(file);
            ASSERT_FALSE(whole.isNull());
            EXPECT_TRUE(samePicture(whole, qtRead(file)));
            for (qsizetype n = 0; n < file.size(); ++n)
                EXPECT_TRUE(decodeBitmap(file.left(n), 0, 0xFF).isNull()) << n;
        }
    }
}

// The two-fill table: every header size x depth x compression x row order, cut at every length
// from the pixel offset to the end, and run-length streams that run past a line's end, jump
// past the picture or end a line early. A taken picture is the same over either memory, and the
// whole well-formed file is taken.
TEST(BmpDecoder, EveryTakenPictureIsTheSameWhateverTheMemoryHeld)
{
    int taken = 0;
    int refused = 0;
    for (const Variant &v : variants(9, 5)) {
        SCOPED_TRACE(v.what);
        const QByteArray file = bitmapFile(v.layout);
        const bool wellFormed = !(runLength(v.layout) && v.layout.height < 0);
        EXPECT_EQ(decodeBitmap(file, 0, 0x5A).isNull(), !wellFormed);
        for (qsizetype n = testsupport::pixelOffset(v.layout); n <= file.size(); ++n) {
            bool took = false;
            ASSERT_TRUE(sameWhateverTheMemory(file.left(n), &took)) << "cut at " << n;
            (took ? taken : refused) += 1;
        }
    }

    // Streams of a 9 x 3 picture.
    const char *damaged[] = {
        "1105 0000 0906 0000 0907 0001",                     // a run past its line's padding
        "000C 010203040506070809 0A0B0C 0000 0906 0000 0907 0001", // an absolute one
        "0905 0000 0002 0500 0906 0000 0907 0001",           // a jump along a line
        "0905 0000 0002 0001 0906 0000 0907 0001",           // a jump up a line
        "0905 0000 0002 FF00 0906 0000 0907 0001",           // a jump past the picture's side
        "0905 0000 0002 00FF 0906 0001",                     // a jump past its top
        "0905 0000 0805 0000 0907 0001",                     // a line ended early
        "0905 0000 0805 0001",                               // the picture ended early
        "0000 0905 0000 0906 0000 0907 0001",                // an empty line
    };
    for (int bits : {8, 4}) {
        for (const char *hex : damaged) {
            SCOPED_TRACE(std::to_string(bits) + " bits: " + hex);
            const BitmapLayout l = runLengthLayout(bits, 9, 3, QByteArray::fromHex(hex));
            const QByteArray file = bitmapFile(l);
            EXPECT_TRUE(decodeBitmap(file).isNull());
            for (qsizetype n = testsupport::pixelOffset(l); n <= file.size(); ++n)
                ASSERT_TRUE(sameWhateverTheMemory(file.left(n))) << "cut at " << n;
        }
    }
    // Both outcomes are exercised: whole files and run-length streams that only lack their end
    // marker are taken, every other cut is refused.
    EXPECT_GT(taken, 0);
    EXPECT_GT(refused, 0);
}

// No well-formed picture is lost: bitmaps from Qt's writer, the program's own writers and the
// generator over every header, depth and compression decode to what Qt's reader gives.
TEST(BmpDecoder, WellFormedPicturesDecodeAsQtReadsThem)
{
    // What, the file, and the file Qt's reader reads as the same picture.
    std::vector<std::tuple<std::string, QByteArray, QByteArray>> corpus;
    auto add = [&](const std::string &what, const QByteArray &file) { corpus.emplace_back(what, file, file); };

    QImage picture(23, 7, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgba(x * 11, y * 37, (x * y * 5) & 0xFF, (x * 29 + y) & 0xFF));
    const QImage::Format formats[] = {QImage::Format_Mono, QImage::Format_Indexed8, QImage::Format_Grayscale8,
                                      QImage::Format_RGB16, QImage::Format_RGB888, QImage::Format_RGB32,
                                      QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied};
    for (QImage::Format f : formats) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "bmp");
        ASSERT_TRUE(writer.write(picture.convertToFormat(f)));
        add("Qt's writer, format " + std::to_string(int(f)), bytes);
    }
    for (int bits : {24, 32}) {
        add("bmp module, " + std::to_string(bits) + " bits", platform::bmp::encode(picture, bits));
#ifndef QK_QUICK
        add("bitmap export, " + std::to_string(bits) + " bits", editor::BmpFileBytes(picture, bits));
#endif
    }
    for (int width : {1, 9, 33}) {
        for (const Variant &v : variants(width, 3)) {
            const int size = v.layout.headerSize;
            if ((runLength(v.layout) && v.layout.height < 0) || size == 16 || size == 52 || size == 56)
                continue; // top-down runs are not a bitmap; headers Qt does not read follow
            corpus.emplace_back(v.what + ", width " + std::to_string(width), bitmapFile(v.layout),
                                qtReadable(v.layout));
        }
    }
    // Two colours at one bit, in either order of brightness (black, white, red, blue, greys
    // one step apart, alike) and more than two.
    for (const char *table : {"00000000FFFFFF00", "FFFFFF0000000000", "FF0000000000FF00", "0000FF00FF000000",
                              "8080800081818100", "1000000011000000", "5634120056341200", "00FF000007FE0100AA000000"}) {
        BitmapLayout mono;
        mono.bits = 1;
        mono.table = QByteArray::fromHex(table);
        mono.colours = int(mono.table.size() / 4);
        mono.pixels = pattern(bitmapStride(mono.width, 1) * 5);
        add(std::string("one bit, table ") + table, bitmapFile(mono));
    }
    // Every 16-bit value under masks of every width from 1 to 11 bits, alpha included: how each
    // field is scaled to eight bits.
    QByteArray everyValue;
    for (int v = 0; v < 65536; ++v)
        everyValue.append(char(v & 0xFF)).append(char(v >> 8));
    const std::array<uint32_t, 4> sixteen[] = {
        {0xF800, 0x07E0, 0x001F, 0}, {0x7C00, 0x03E0, 0x001F, 0x8000}, {0x0F00, 0x00F0, 0x000F, 0xF000},
        {0x0001, 0x0006, 0x0038, 0x03C0}, {0xFFE0, 0x001C, 0x0003, 0}, {0x8001, 0x0F00, 0x00F0, 0x7000}};
    for (const auto &masks : sixteen) {
        BitmapLayout l;
        l.headerSize = 108;
        l.bits = 16;
        l.width = 256;
        l.height = 256;
        l.compression = 3;
        l.masks = masks;
        l.pixels = everyValue;
        corpus.emplace_back("every 16-bit value, red mask " + std::to_string(masks[0]), bitmapFile(l),
                            qtReadable(l));
    }
    // A table shorter than the depth allows, pixels after a gap, and no pixel offset.
    BitmapLayout few;
    few.bits = 4;
    few.width = 4;
    few.height = 2;
    few.colours = 3;
    few.pixels = QByteArray::fromHex("01200000 22100000");
    add("three colours at four bits", bitmapFile(few));
    BitmapLayout gap;
    gap.bits = 8;
    gap.colours = 256;
    gap.pixels = QByteArray(7, '\x55') + pattern(bitmapStride(9, 8) * 5);
    gap.offset = testsupport::pixelOffset(gap) + 7;
    add("pixels after a gap", bitmapFile(gap));
    BitmapLayout noOffset = gap;
    noOffset.pixels = pattern(bitmapStride(9, 8) * 5);
    noOffset.offset = 0;
    add("no pixel offset", bitmapFile(noOffset));

    ASSERT_GT(corpus.size(), 300u);
    for (const auto &[what, file, qtFile] : corpus) {
        SCOPED_TRACE(what);
        const QImage ours = decodeBitmap(file);
        ASSERT_FALSE(ours.isNull());
        EXPECT_EQ(bitmapSize(file), ours.size());
        EXPECT_TRUE(samePicture(ours, qtRead(qtFile)));
    }
    // Headers Qt does not read decode as the same fields under a header it reads.
    int others = 0;
    for (const Variant &v : variants(9, 3)) {
        const int size = v.layout.headerSize;
        if ((size != 16 && size != 52 && size != 56) || (runLength(v.layout) && v.layout.height < 0))
            continue;
        SCOPED_TRACE(v.what);
        ASSERT_TRUE(qtRead(bitmapFile(v.layout)).isNull()); // else it belongs in the corpus above
        const QImage ours = decodeBitmap(bitmapFile(v.layout));
        ASSERT_FALSE(ours.isNull());
        EXPECT_TRUE(samePicture(ours, qtRead(qtReadable(v.layout))));
        ++others;
    }
    EXPECT_GT(others, 20);
}

// Colour masks of every width from 1 to 32 bits, at 16 and 32 bits a pixel, for each colour and
// alpha alone and for red, green and blue together. The fields hold the 8-bit colours of a
// 32-bit twin (masks of eight bits, which Qt's reader reads), put into w bits as writers do:
// shifted up with the low bits clear or set, or scaled by (2^w - 1) / 255 and rounded. A field
// of eight bits or more reads the twin's colour; one of eight bits or fewer reads as Qt's reader
// reads it. A 10-10-10 picture is its 24-bit twin.
TEST(BmpDecoder, ColourMasksOfEveryWidthReadAsTheirTwin)
{
    constexpr int kWidth = 16;
    constexpr int kHeight = 4;
    BitmapLayout twinLayout;
    twinLayout.headerSize = 108;
    twinLayout.bits = 32;
    twinLayout.width = kWidth;
    twinLayout.height = kHeight;
    twinLayout.compression = 3;
    twinLayout.masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    twinLayout.pixels = pattern(kWidth * kHeight * 4); // blue, green, red, alpha
    const QImage twin = qtRead(bitmapFile(twinLayout));
    ASSERT_EQ(twin.format(), QImage::Format_ARGB32);

    // The field of w bits for the 8-bit value c.
    enum class Put { Shifted, ShiftedLowBitsSet, Scaled };
    auto field = [](uint32_t c, int w, Put put) -> uint64_t {
        if (put == Put::Scaled)
            return (uint64_t(c) * ((uint64_t(1) << w) - 1) * 2 + 255) / 510;
        if (w <= 8)
            return c >> (8 - w);
        const uint64_t shifted = uint64_t(c) << (w - 8);
        return put == Put::Shifted ? shifted : shifted | ((uint64_t(1) << (w - 8)) - 1);
    };
    // The pixels of the twin's colours under masks (red, green, blue, alpha), each mask's field
    // holding its channel.
    auto pixelsFor = [&](const std::array<uint32_t, 4> &masks, int bits, Put put) {
        QByteArray pixels;
        for (int i = 0; i < kWidth * kHeight; ++i) {
            const QByteArray bgra = twinLayout.pixels.mid(4 * i, 4);
            const uint32_t channel[4] = {uchar(bgra[2]), uchar(bgra[1]), uchar(bgra[0]), uchar(bgra[3])};
            uint64_t pixel = 0;
            for (int c = 0; c < 4; ++c)
                if (masks[size_t(c)])
                    pixel |= field(channel[c], std::popcount(masks[size_t(c)]), put)
                             << std::countr_zero(masks[size_t(c)]);
            for (int b = 0; b < bits / 8; ++b)
                pixels.append(char(pixel >> (8 * b)));
            if (bits == 16 && (i + 1) % kWidth == 0 && kWidth % 2)
                pixels.append(QByteArray(2, '\0'));
        }
        return pixels;
    };

    int compared = 0;
    for (int bits : {16, 32}) {
        for (int w = 1; w <= bits; ++w) {
            const uint32_t ones = w == 32 ? 0xFFFFFFFFu : (1u << w) - 1;
            struct Masks {
                std::string what;
                std::array<uint32_t, 4> masks;
            };
            std::vector<Masks> sets;
            const char *names[] = {"red", "green", "blue", "alpha"};
            for (int c = 0; c < 4; ++c) {
                std::array<uint32_t, 4> masks{};
                masks[size_t(c)] = ones << ((bits - w) * c / 3); // at the top, the bottom and between
                sets.push_back({names[c], masks});
            }
            if (3 * w <= bits)
                sets.push_back({"red, green and blue", {ones << (2 * w), ones << w, ones, 0}});
            for (const Masks &m : sets) {
                for (Put put : {Put::Shifted, Put::ShiftedLowBitsSet, Put::Scaled}) {
                    SCOPED_TRACE(std::to_string(bits) + " bits, " + m.what + " of " + std::to_string(w)
                                 + " bits, put " + std::to_string(int(put)));
                    BitmapLayout l = twinLayout;
                    l.bits = bits;
                    l.masks = m.masks;
                    l.pixels = pixelsFor(m.masks, bits, put);
                    const QByteArray file = bitmapFile(l);
                    const QImage ours = decodeBitmap(file);
                    ASSERT_FALSE(ours.isNull());
                    if (w <= 8)
                        EXPECT_TRUE(samePicture(ours, qtRead(file)));
                    if (w < 8)
                        continue;
                    for (int y = 0; y < kHeight; ++y)
                        for (int x = 0; x < kWidth; ++x) {
                            const QRgb t = twin.pixel(x, y);
                            const QRgb expected = qRgba(m.masks[0] ? qRed(t) : 0, m.masks[1] ? qGreen(t) : 0,
                                                        m.masks[2] ? qBlue(t) : 0, m.masks[3] ? qAlpha(t) : 0xFF);
                            ASSERT_EQ(ours.pixel(x, y), expected) << x << "," << y;
                        }
                    ++compared;
                }
            }
        }
    }
    // Widths 8 to 16 and 8 to 32 for each channel alone, 8 to 10 for the three together.
    EXPECT_EQ(compared, 3 * (4 * 9 + 4 * 25 + 3));

    // The 10-10-10 picture (its top two bits hold an alpha that a 40-byte header does not name)
    // and its 24-bit twin.
    BitmapLayout deep = twinLayout;
    deep.headerSize = 40;
    deep.masks = {0x3FF00000, 0x000FFC00, 0x000003FF, 0};
    deep.pixels = pixelsFor({0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000}, 32, Put::Scaled);
    BitmapLayout twin24 = twinLayout;
    twin24.headerSize = 40;
    twin24.bits = 24;
    twin24.compression = 0;
    twin24.masks = {};
    twin24.pixels.clear();
    for (int i = 0; i < kWidth * kHeight; ++i)
        twin24.pixels += twinLayout.pixels.mid(4 * i, 3);
    EXPECT_TRUE(samePicture(decodeBitmap(bitmapFile(deep)), qtRead(bitmapFile(twin24))));
}

// Headers that refuse the file before any pixel is read: bitmapSize says so as well.
TEST(BmpDecoder, HeadersThatRefuseTheFile)
{
    struct Refusal {
        const char *what;
        std::function<void(BitmapLayout &)> change;
    };
    const Refusal refusals[] = {
        {"header of 20 bytes", [](BitmapLayout &l) { l.headerSize = 20; }},
        {"header of 41 bytes", [](BitmapLayout &l) { l.headerSize = 41; }},
        {"two planes", [](BitmapLayout &l) { l.planes = 2; }},
        {"no planes", [](BitmapLayout &l) { l.planes = 0; }},
        {"2 bits", [](BitmapLayout &l) { l.bits = 2; }},
        {"0 bits", [](BitmapLayout &l) { l.bits = 0; }},
        {"width 0", [](BitmapLayout &l) { l.width = 0; }},
        {"negative width", [](BitmapLayout &l) { l.width = -9; }},
        {"height 0", [](BitmapLayout &l) { l.height = 0; }},
        {"bit fields at 24 bits", [](BitmapLayout &l) { l.compression = 3; }},
        {"RLE8 at 24 bits", [](BitmapLayout &l) { l.compression = 1; }},
        {"RLE4 at 8 bits", [](BitmapLayout &l) { l.bits = 8; l.colours = 2; l.compression = 2; }},
        {"alpha bit fields", [](BitmapLayout &l) { l.bits = 32; l.compression = 6; }},
        {"compression 4", [](BitmapLayout &l) { l.compression = 4; }},
        {"257 colours", [](BitmapLayout &l) { l.bits = 8; l.colours = 257; }},
        {"RLE8 top-down", [](BitmapLayout &l) { l.bits = 8; l.colours = 2; l.compression = 1; l.height = -5; }},
        {"pixel offset past the end", [](BitmapLayout &l) { l.offset = 100000; }},
        {"colour table past the end", [](BitmapLayout &l) { l.bits = 8; l.colours = 2; l.coloursUsed = 200; }},
        {"a picture of more than 256 MiB",
         [](BitmapLayout &l) {
             l.bits = 8;
             l.colours = 2;
             l.compression = 1;
             l.width = 65536;
             l.height = 4097;
             l.pixels = QByteArray::fromHex("FF01").repeated(65536 / 255 * 4097 + 4097); // could fill it
         }},
        {"the widest rows", [](BitmapLayout &l) { l.bits = 32; l.width = 0x7FFFFFFF; l.height = 0x7FFFFFFF; }},
        {"rows one byte short", [](BitmapLayout &l) { l.pixels = pattern(bitmapStride(9, 24) * 5 - 1); }},
        {"a stream too short to write every pixel", [](BitmapLayout &l) {
             l.bits = 8;
             l.colours = 2;
             l.compression = 1;
             l.width = 256;
             l.height = 8;
             l.pixels = QByteArray::fromHex("FF01").repeated(8) + QByteArray::fromHex("FF"); // 8 x 255 pixels
         }},
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.what);
        BitmapLayout l;
        l.pixels = runLengthStream(9, 5, false, 2) + pattern(bitmapStride(9, 32) * 5);
        r.change(l);
        const QByteArray file = bitmapFile(l);
        EXPECT_EQ(bitmapSize(file), std::nullopt);
        EXPECT_TRUE(decodeBitmap(file).isNull());
    }
    // The same file with none of them is taken.
    BitmapLayout l;
    l.pixels = pattern(bitmapStride(9, 24) * 5);
    EXPECT_EQ(bitmapSize(bitmapFile(l)), QSize(9, 5));
    EXPECT_FALSE(decodeBitmap(bitmapFile(l)).isNull());
    // A stream just long enough to write 255 x 9 pixels, and a picture just within the bound on
    // memory with a stream that could fill it, are sized.
    l.bits = 8;
    l.colours = 2;
    l.compression = 1;
    l.width = 255;
    l.height = 9;
    l.pixels = QByteArray::fromHex("FF01").repeated(9); // 18 bytes
    EXPECT_EQ(bitmapSize(bitmapFile(l)), QSize(255, 9));
    l.width = 65536;
    l.height = 4096;
    l.pixels = QByteArray::fromHex("FF01").repeated(65536 / 255 * 4096 + 4096);
    EXPECT_EQ(bitmapSize(bitmapFile(l)), QSize(65536, 4096));
}

TEST(BmpDecoder, MaxPixelsRefusesBeforeDecoding)
{
    BitmapLayout l;
    l.pixels = pattern(bitmapStride(9, 24) * 5);
    const QByteArray file = bitmapFile(l);
    EXPECT_TRUE(decodeBitmap(file, 44).isNull());
    EXPECT_EQ(decodeBitmap(file, 45).size(), QSize(9, 5));
    EXPECT_EQ(decodeBitmap(file, 0).size(), QSize(9, 5));
}

// Pixels naming a colour the table does not hold are refused, at every indexed depth and in
// run-length streams, while the same pixels within the table are taken.
TEST(BmpDecoder, PixelsOutsideTheColourTableAreRefused)
{
    struct Case {
        const char *what;
        int bits;
        uint32_t compression;
        int colours;
        int width;
        const char *hex;
        bool taken;
    };
    const Case cases[] = {
        {"1 bit, one colour, all 0", 1, 0, 1, 4, "00000000", true},
        {"1 bit, one colour, a 1", 1, 0, 1, 4, "10000000", false},
        {"4 bits, three colours", 4, 0, 3, 4, "01200000", true},
        {"4 bits, three colours, a 3", 4, 0, 3, 4, "01300000", false},
        {"8 bits, three colours", 8, 0, 3, 4, "00010200", true},
        {"8 bits, three colours, a 3", 8, 0, 3, 4, "00010300", false},
        {"RLE8", 8, 1, 3, 2, "0202 0001", true},
        {"RLE8, a 3", 8, 1, 3, 2, "0203 0001", false},
        {"RLE4", 4, 2, 3, 2, "0212 0001", true},
        {"RLE4, a 3", 4, 2, 3, 2, "0223 0001", false},
        {"RLE4 absolute, a 3", 4, 2, 3, 3, "0003 1230 0001", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BitmapLayout l;
        l.bits = c.bits;
        l.width = c.width;
        l.height = 1;
        l.compression = c.compression;
        l.colours = c.colours;
        l.pixels = QByteArray::fromHex(c.hex);
        EXPECT_EQ(decodeBitmap(bitmapFile(l)).isNull(), !c.taken);
    }
}

// Damaged files: every byte of a few small files changed in turn. Nothing crashes or reads
// outside the file (the sanitizers watch), and whatever is taken is the same over either memory.
TEST(BmpDecoder, DamagedFilesNeverReadBeyondTheFile)
{
    std::vector<BitmapLayout> layouts;
    for (const Variant &v : variants(5, 3))
        if ((v.layout.headerSize == 40 && v.layout.height > 0) || v.what.find("alpha") != std::string::npos)
            layouts.push_back(v.layout);
    for (const BitmapLayout &l : layouts) {
        const QByteArray file = bitmapFile(l);
        for (qsizetype at = 0; at < file.size(); ++at)
            for (char value : {'\x00', '\x03', '\xFF'}) {
                QByteArray damaged = file;
                damaged[at] = value;
                ASSERT_TRUE(sameWhateverTheMemory(damaged)) << at << " " << int(value);
            }
    }
}
