#pragma once
// Picture files that Qt's readers decode into damaged pictures, and bitmap and PNG files built
// byte by byte to cut short.

#include <QByteArray>
#include <QImage>
#include <QList>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace testsupport {

// An 8-bit bitmap of 8 x 8 pixels with a colour table of two entries. With `truncated` the file
// stops after 75 bytes (the reader leaves the rows unwritten); otherwise every pixel names
// colour 200, which the table does not hold.
QByteArray damagedIndexedBmp(bool truncated);

// A whole bitmap file: file header, an information header of headerSize bytes (12 is the old
// header with 16-bit sizes and three-byte colour entries; larger ones are zero beyond byte 40),
// the three standard colour masks after a 40-byte header when compression is 3 (bit fields),
// a colour table of `colours` entries (entry i is blue i, green 255 - i, red 7 * i), then data as
// the pixels or the run-length stream. A negative height stores the rows top-down.
QByteArray bitmapFile(int bits, int width, int height, uint32_t compression, const QByteArray &data,
                      int colours = 0, int headerSize = 40);

// A bitmap file laid out field by field, for well-formed and damaged files alike.
struct BitmapLayout {
    int headerSize = 40; // 12 and 16 carry no compression; 52 and up carry the masks
    int bits = 24;
    int width = 9;
    int height = 5; // negative: rows stored top-down
    uint32_t compression = 0;
    int planes = 1;
    int colours = 0;      // colour table entries written (entry i: blue i, green 255 - i, red 7 i)
    QByteArray table;     // the table's bytes instead, when not empty
    int coloursUsed = -1; // the header's count of colours; -1 writes `colours`
    std::array<uint32_t, 4> masks{}; // red, green, blue, alpha
    // Masks written after the header: -1 writes the three colour masks after a 40- or 64-byte
    // header with compression 3 and none otherwise.
    int masksAfterHeader = -1;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    std::optional<uint32_t> offset; // the pixel offset; unset: right after the colour table
    QByteArray pixels;
};
QByteArray bitmapFile(const BitmapLayout &layout);

// Where the pixels of a file laid out by bitmapFile start.
int pixelOffset(const BitmapLayout &layout);

// Bytes 0, 1, 2, ... of a repeating pattern: byte i is (37 i + 11) mod 256.
QByteArray pattern(int size);

// Row bytes of an uncompressed bitmap: width x bits rounded up to whole 32-bit words.
int bitmapStride(int width, int bits);

// A run-length stream (RLE8, or RLE4 with two pixels a byte) that writes every pixel of a
// width x height picture once, bottom line first: encoded runs and absolute runs (padded to a
// word) of several lengths, an end of line after each line but the last and an end of picture.
// Pixel values stay below `colours`.
QByteArray runLengthStream(int width, int height, bool fourBits, int colours);

// The picture Qt's reader for format makes of file (never turned by an orientation it holds).
QImage qtRead(const QByteArray &file, const char *format);

// The same picture: format, size, colour table, resolution and every pixel (its index in an
// indexed picture, its colour otherwise), the same colours once both are made ARGB32, and equal
// as QImage compares them; or both null.
testing::AssertionResult samePicture(const QImage &a, const QImage &b);

// The file decoded twice, once over memory of zeros and once over memory of 0xFF bytes (decode
// is given the file and the fill): both refused or both the same picture, which then also fills
// every byte of the image's lines the same way. The bytes are read from an allocation of exactly
// their size (a QByteArray of its own would end in a zero byte), so a read past the file's end is
// the sanitizer's to report. taken, when given, says whether the picture was taken.
using FillDecoder = std::function<QImage(const QByteArray &file, int fill)>;
testing::AssertionResult sameWhateverTheMemory(const QByteArray &bytes, const FillDecoder &decode,
                                               bool *taken = nullptr);

// The CRC-32 a PNG chunk carries over its type and data.
quint32 crc32(const QByteArray &bytes);

// A PNG chunk: the data's length, the type, the data and their CRC-32.
QByteArray pngChunk(const char *type, const QByteArray &data);

// A PNG file laid out chunk by chunk: the signature, the header, a palette for colour type 3
// (2^depth entries, entry i: red 7 i, green 255 - i, blue 3 i), a transparency chunk when given,
// the chunks `before`, the image data (each line's filter type is its number mod 5, the samples
// are the bytes of `pattern`, Adam7 passes when interlaced) in up to three chunks, the chunks
// `after` and the end chunk.
struct PngLayout {
    int width = 9;
    int height = 5;
    int bitDepth = 8;
    int colourType = 2; // 0 grey, 2 truecolour, 3 palette, 4 grey and alpha, 6 truecolour and alpha
    bool interlaced = false;
    QByteArray transparency; // the tRNS chunk's data; none when empty
    QList<QByteArray> before;
    QList<QByteArray> after;
    bool blank = false;                  // every filter type and sample 0
    int zlibLevel = -1;                  // the compression level of the image data (zlib's default)
    std::optional<QByteArray> imageData; // the zlib stream of the image data instead
    int imageDataChunks = 3;             // the image data chunks the stream is split into
};
QByteArray pngFile(const PngLayout &layout);
// The shortest zlib stream of n zero bytes (n >= 1), at deflate's greatest ratio: one block with
// codes of its own in which a copy of 258 bytes at distance 1 takes two bits (a one-bit length
// code and a one-bit distance code); a literal zero first, then the copies, then literal zeros
// for the rest.
QByteArray tightestZeros(qint64 n);
// The inflated image data of a file laid out by pngFile: each line's filter type and samples.
QByteArray pngImageData(const PngLayout &layout);
// Pictures to size: 24-bit bitmaps the program decodes that a reader of their headers alone sizes
// wrongly or not at all (rows stored top-down, information headers of 16, 52 and 56 bytes), each
// followed by a file the program refuses (width and height 0) though its headers give a size,
// or that is no picture at all.
struct PictureToSize {
    const char *name;
    QByteArray file;
    int width;
    int height;
};
QList<PictureToSize> picturesToSize();

// How far the process's peak resident memory rose, while f ran, above what it held when f
// started, in bytes; nullopt where the system keeps no peak that can be reset (on Linux, through
// /proc/self/clear_refs). Allocations larger than the C library's largest mapping threshold
// (32 MiB) take fresh memory and always count.
std::optional<qint64> peakMemoryGrowth(const std::function<void()> &f);

// Sets Qt's image allocation limit (in MiB) for as long as it lives, and then puts back the one
// that was set.
class ImageAllocationLimit {
public:
    explicit ImageAllocationLimit(int mib);
    ~ImageAllocationLimit();
    ImageAllocationLimit(const ImageAllocationLimit &) = delete;
    ImageAllocationLimit &operator=(const ImageAllocationLimit &) = delete;

private:
    int m_before;
};

} // namespace testsupport
