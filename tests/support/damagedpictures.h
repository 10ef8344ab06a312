#pragma once
// Picture files that Qt's readers decode into damaged pictures, and bitmap files built byte by
// byte to cut short.

#include <QByteArray>
#include <QList>

#include <array>
#include <cstdint>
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
