#include "platform/bmpdecoder.h"

#include "platform/binio.h"
#include "platform/picturefile.h"

#include <QList>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

constexpr uint32_t kRgb = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitFields = 3;

// One colour of a 16-, 24- or 32-bit pixel: the bits of its mask, moved down to bit 0. A field
// of up to eight bits is multiplied by 256 / (its largest value + 1), keeping the low eight bits,
// as Qt's reader does (a 5-bit field becomes its value times 8); a wider field keeps its top eight
// bits, so that a 10-bit field reads the colour an 8-bit one holds in its top bits (Qt's reader
// makes every such field 0).
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t scale = 256;
    int drop = 0; // the low bits a field wider than eight bits loses

    explicit Channel(uint32_t m = 0) : mask(m), shift(m ? std::countr_zero(m) : 0)
    {
        const uint32_t top = m >> shift;
        if (top > 0xFF) {
            scale = 1;
            drop = std::bit_width(top) - 8;
        } else {
            scale = 256 / (top + 1);
        }
    }
    uint32_t operator()(uint32_t pixel) const { return ((((pixel & mask) >> shift) >> drop) * scale) & 0xFF; }
};

// What the headers say: the picture's size and order, where its colour table and pixels lie,
// how a pixel is read and what image it is decoded into.
struct Layout {
    qint64 width = 0;
    qint64 height = 0;
    bool topDown = false;
    int bits = 0;
    uint32_t compression = kRgb;
    qint64 tableAt = 0;
    int colours = 0;
    int entrySize = 4;
    qint64 pixelsAt = 0;
    std::array<uint32_t, 4> masks{}; // red, green, blue, alpha
    bool alpha = false;
    bool resolution = false;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    QImage::Format format = QImage::Format_Invalid;
    qint64 bytesPerLine = 0; // of the decoded image
};

// The row length of the stored pixels: whole 32-bit words.
qint64 storedStride(qint64 width, int bits)
{
    return (width * bits + 31) / 32 * 4;
}

std::optional<Layout> readLayout(const QByteArray &data)
{
    if (!data.startsWith("BM"))
        return std::nullopt;
    const auto offBits = binio::u32At(data, 10);
    const auto headerSize = binio::u32At(data, 14);
    if (!offBits || !headerSize)
        return std::nullopt;
    const qint64 size = *headerSize;
    switch (size) {
    case 12: case 16: case 40: case 52: case 56: case 64: case 108: case 124:
        break;
    default:
        return std::nullopt;
    }
    if (data.size() < 14 + size)
        return std::nullopt;

    Layout l;
    binio::Reader r(data, 18);
    int planes = 0;
    uint32_t coloursUsed = 0;
    std::array<uint32_t, 4> headerMasks{};
    if (size == 12) {
        // The old header: 16-bit sizes, no compression, a full table of three-byte entries.
        l.width = int16_t(r.u16());
        l.height = int16_t(r.u16());
        planes = r.u16();
        l.bits = r.u16();
        l.entrySize = 3;
    } else {
        l.width = r.i32();
        l.height = r.i32();
        planes = r.u16();
        l.bits = r.u16();
        if (size >= 40) {
            l.compression = r.u32();
            r.skip(4); // the image size, which the data themselves tell
            l.xPelsPerMeter = r.i32();
            l.yPelsPerMeter = r.i32();
            l.resolution = true;
            coloursUsed = r.u32();
            r.skip(4); // important colours
        }
        // The 64-byte header goes on with units and rendering fields; the others with masks.
        if (size != 64 && size >= 52)
            for (int i = 0; i < 3; ++i)
                headerMasks[size_t(i)] = r.u32();
        if (size != 64 && size >= 56)
            headerMasks[3] = r.u32();
    }
    if (!r.ok() || planes != 1 || l.width <= 0 || l.height == 0)
        return std::nullopt;
    l.topDown = l.height < 0;
    l.height = std::abs(l.height);

    switch (l.bits) {
    case 1: case 4: case 8: case 16: case 24: case 32:
        break;
    default:
        return std::nullopt;
    }
    const bool compressionTaken = l.compression == kRgb || (l.compression == kRle8 && l.bits == 8)
                                  || (l.compression == kRle4 && l.bits == 4)
                                  || (l.compression == kBitFields && (l.bits == 16 || l.bits == 32));
    if (!compressionTaken)
        return std::nullopt;
    // A run-length stream runs from the bottom line up.
    if ((l.compression == kRle8 || l.compression == kRle4) && l.topDown)
        return std::nullopt;

    l.tableAt = 14 + size;
    if (l.compression == kBitFields) {
        if (size == 40 || size == 64) {
            // Three masks follow these headers, before the colour table.
            binio::Reader m(data, l.tableAt);
            l.masks = {m.u32(), m.u32(), m.u32(), 0};
            if (!m.ok())
                return std::nullopt;
            l.tableAt += 12;
        } else {
            l.masks = headerMasks;
        }
        l.alpha = l.masks[3] != 0;
    } else if (l.bits == 16) {
        l.masks = {0x7C00, 0x03E0, 0x001F, 0};
    } else if (l.bits > 16) {
        l.masks = {0xFF0000, 0xFF00, 0xFF, 0};
        // An uncompressed 32-bit picture whose header names the top byte as alpha keeps it.
        if (l.bits == 32 && headerMasks[3] == 0xFF000000u) {
            l.masks[3] = 0xFF000000u;
            l.alpha = true;
        }
    }

    if (l.bits <= 8) {
        const qint64 colours = coloursUsed ? qint64(coloursUsed) : qint64(1) << l.bits;
        if (colours > 256)
            return std::nullopt;
        l.colours = int(colours);
    }
    // The pixels start where the file header says, or right after the table when it says less.
    // A start past the end of the file leaves nothing stored and is refused below.
    l.pixelsAt = std::max<qint64>(*offBits, l.tableAt + qint64(l.colours) * l.entrySize);

    switch (l.bits) {
    case 1:
        l.format = QImage::Format_Mono;
        l.bytesPerLine = storedStride(l.width, 1);
        break;
    case 4:
    case 8:
        l.format = QImage::Format_Indexed8;
        l.bytesPerLine = storedStride(l.width, 8);
        break;
    default:
        l.format = l.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
        l.bytesPerLine = l.width * 4;
        break;
    }
    if (l.height > kMaxBitmapBytes / l.bytesPerLine)
        return std::nullopt;
    // Nothing is allocated for a picture the data cannot fill: uncompressed, the file holds every
    // row, the last one's padding included; a run-length stream writes at most 255 pixels with
    // every two bytes.
    const qint64 stored = data.size() - l.pixelsAt;
    if (l.compression == kRle8 || l.compression == kRle4) {
        if (stored / 2 * 255 / l.width < l.height)
            return std::nullopt;
    } else if (stored / storedStride(l.width, l.bits) < l.height) {
        return std::nullopt;
    }
    return l;
}

// Uncompressed rows (bit fields included); the layout made sure the data hold every row.
void decodeRows(const QByteArray &data, const Layout &l, QImage &image)
{
    const auto *file = reinterpret_cast<const uchar *>(data.constData());
    const qint64 stride = storedStride(l.width, l.bits);
    const Channel red(l.masks[0]);
    const Channel green(l.masks[1]);
    const Channel blue(l.masks[2]);
    const Channel alpha(l.masks[3]);
    const int bytesPerPixel = l.bits / 8;
    for (qint64 row = 0; row < l.height; ++row) {
        const uchar *src = file + l.pixelsAt + row * stride;
        uchar *dst = image.scanLine(int(l.topDown ? row : l.height - 1 - row));
        switch (l.bits) {
        case 1:
        case 8:
            // The stored row and the image's line have the same length, padding included.
            std::memcpy(dst, src, size_t(stride));
            break;
        case 4:
            for (qint64 x = 0; x < l.width; ++x)
                dst[x] = (x & 1) ? src[x / 2] & 0x0F : src[x / 2] >> 4;
            std::memset(dst + l.width, 0, size_t(l.bytesPerLine - l.width));
            break;
        default: {
            auto *out = reinterpret_cast<QRgb *>(dst);
            for (qint64 x = 0; x < l.width; ++x, src += bytesPerPixel) {
                uint32_t c = src[0] | uint32_t(src[1]) << 8;
                if (bytesPerPixel > 2)
                    c |= uint32_t(src[2]) << 16;
                if (bytesPerPixel > 3)
                    c |= uint32_t(src[3]) << 24;
                out[x] = qRgba(int(red(c)), int(green(c)), int(blue(c)), l.alpha ? int(alpha(c)) : 0xFF);
            }
            break;
        }
        }
    }
}

// A run-length stream (RLE8, or RLE4 with two pixels a byte), bottom line first. Every pixel is
// written in order, so the stream is complete once the last line is full. Refused: an absolute
// run that crosses its line's end, an encoded run that crosses the end of its line's padding, a
// jump over pixels, a line or the picture ended with pixels left, and data that end before the
// last pixel. Once every pixel is written a missing end marker is taken, but a run past the
// last line's padding is not.
bool decodeRuns(const QByteArray &data, const Layout &l, QImage &image)
{
    const bool fourBits = l.compression == kRle4;
    const auto *p = reinterpret_cast<const uchar *>(data.constData());
    const qint64 end = data.size();
    qint64 at = l.pixelsAt;
    // The pixels of a stored line, up to its padding to a whole 32-bit word.
    const qint64 padded = storedStride(l.width, l.bits) * 8 / l.bits;
    qint64 x = 0;
    qint64 y = 0;
    auto full = [&] { return y == l.height || (y == l.height - 1 && x >= l.width); };
    auto line = [&] { return image.scanLine(int(l.height - 1 - y)) + x; };
    while (y < l.height) {
        if (end - at < 2)
            return full();
        const int count = p[at];
        const int code = p[at + 1];
        at += 2;
        if (count > 0) { // `count` pixels of one value (RLE4: the byte's two values in turn)
            // A run may go on into the line's padding, as writers that encode the stored rows
            // whole do; the padding is no part of the picture and is dropped.
            if (count > padded - x)
                return false;
            const int written = int(std::clamp<qint64>(l.width - x, 0, count));
            uchar *d = line();
            if (fourBits) {
                for (int i = 0; i < written; ++i)
                    d[i] = (i & 1) ? code & 0x0F : code >> 4;
            } else {
                std::memset(d, code, size_t(written));
            }
            x += count;
            continue;
        }
        switch (code) {
        case 0: // end of line
            if (x < l.width)
                return false;
            x = 0;
            ++y;
            break;
        case 1: // end of picture
            return full();
        case 2: // jump right and up: only a jump of nothing leaves no pixel unwritten
            if (end - at < 2)
                return full();
            if (p[at] != 0 || p[at + 1] != 0)
                return false;
            at += 2;
            break;
        default: { // `code` pixels given one by one, padded to a 16-bit word; cutting them at the
                   // line's end would read the rest as commands, so they must fit the line
            if (code > l.width - x)
                return false;
            const qint64 bytes = fourBits ? (code + 1) / 2 : code;
            if (end - at < bytes)
                return false;
            uchar *d = line();
            for (int i = 0; i < code; ++i)
                d[i] = fourBits ? ((i & 1) ? p[at + i / 2] & 0x0F : p[at + i / 2] >> 4) : p[at + i];
            at += bytes + (bytes & 1);
            x += code;
            break;
        }
        }
    }
    return true;
}

} // namespace

std::optional<QSize> bitmapSize(const QByteArray &data)
{
    const auto l = readLayout(data);
    if (!l)
        return std::nullopt;
    return QSize(int(l->width), int(l->height));
}

QImage decodeBitmap(const QByteArray &data, qint64 maxPixels, int fill)
{
    const auto l = readLayout(data);
    if (!l || (maxPixels > 0 && l->width * l->height > maxPixels))
        return {};
    const bool runs = l->compression == kRle8 || l->compression == kRle4;

    QImage image(int(l->width), int(l->height), l->format);
    if (image.isNull() || image.bytesPerLine() != l->bytesPerLine)
        return {};
    if (fill >= 0 && fill <= 255)
        std::memset(image.bits(), fill, size_t(image.sizeInBytes()));
    bool invert = false;
    if (l->colours) {
        const auto *table = reinterpret_cast<const uchar *>(data.constData()) + l->tableAt;
        QList<QRgb> colours(l->colours);
        // A one-bit picture holds two colours; entries past them stay 0, as Qt's reader leaves them.
        const int held = l->bits == 1 ? std::min(l->colours, 2) : l->colours;
        for (int i = 0; i < held; ++i, table += l->entrySize)
            colours[i] = qRgb(table[2], table[1], table[0]);
        // Two colours at one bit: the brighter one comes first, its pixels 0, as in Qt's reader.
        if (l->bits == 1 && l->colours == 2 && qGray(colours[0]) < qGray(colours[1])) {
            std::swap(colours[0], colours[1]);
            invert = true;
        }
        image.setColorTable(colours);
    }
    if (l->resolution) {
        image.setDotsPerMeterX(l->xPelsPerMeter);
        image.setDotsPerMeterY(l->yPelsPerMeter);
    }

    if (runs) {
        if (!decodeRuns(data, *l, image))
            return {};
        // The lines' padding holds no pixel; it is cleared so that no byte of the picture
        // depends on the memory it was given.
        for (int y = 0; y < image.height(); ++y)
            std::memset(image.scanLine(y) + l->width, 0, size_t(l->bytesPerLine - l->width));
    } else {
        decodeRows(data, *l, image);
        if (invert)
            for (int y = 0; y < image.height(); ++y) {
                uchar *line = image.scanLine(y);
                for (qint64 i = 0; i < l->bytesPerLine; ++i)
                    line[i] = uchar(~line[i]);
            }
    }
    if (!pixelsWithinColourTable(image))
        return {};
    return image;
}

} // namespace platform
