#include "platform/bmpdecoder.h"

#include "platform/binio.h"
#include "platform/picturefile.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace platform {

namespace {

// A run-length stream (RLE8, or RLE4 with two pixels a byte) from `at`: complete when it writes
// every pixel of the picture in order. Qt's reader leaves the pixels a stream skips (a jump, a
// line or the picture ended early) or never reaches (the file ends) as the memory held. Runs past
// the end of a line are cut at it, as the reader cuts them.
bool runsComplete(const QByteArray &data, qint64 at, qint64 width, qint64 height, bool fourBits)
{
    const auto *p = reinterpret_cast<const uchar *>(data.constData());
    const qint64 end = data.size();
    qint64 x = 0;
    qint64 y = 0;
    auto full = [&] { return y >= height || (y == height - 1 && x >= width); };
    while (y < height && at + 2 <= end) {
        const int count = p[at];
        const int code = p[at + 1];
        at += 2;
        if (count > 0) {
            x = std::min(width, x + count);
            continue;
        }
        switch (code) {
        case 0: // end of line
            if (x < width)
                return false;
            x = 0;
            ++y;
            break;
        case 1: // end of picture
            return full();
        case 2: // jump right and up: the pixels jumped over stay unwritten
            if (at + 2 > end || p[at] != 0 || p[at + 1] != 0)
                return false;
            at += 2;
            break;
        default: { // `code` pixels given one by one, padded to a 16-bit word
            const qint64 bytes = fourBits ? (code + 1) / 2 : code;
            if (at + bytes > end)
                return false;
            at += (bytes + 1) & ~qint64(1);
            x = std::min(width, x + code);
            break;
        }
        }
    }
    return full();
}

} // namespace

bool bitmapComplete(const QByteArray &data)
{
    using binio::i32At;
    using binio::u16At;
    using binio::u32At;
    const auto offBits = u32At(data, 10);
    const auto headerSize = u32At(data, 14);
    if (!data.startsWith("BM") || !offBits || !headerSize)
        return false;
    qint64 width = 0;
    qint64 height = 0;
    std::optional<uint16_t> bits;
    uint32_t compression = 0;
    uint32_t coloursUsed = 0;
    int entrySize = 4;
    if (*headerSize == 12) {
        // The old header: 16-bit sizes, colour table entries of three bytes.
        const auto w = u16At(data, 18);
        const auto h = u16At(data, 20);
        bits = u16At(data, 24);
        if (!w || !h)
            return false;
        width = int16_t(*w);
        height = int16_t(*h);
        entrySize = 3;
    } else if (*headerSize == 40 || *headerSize == 64 || *headerSize == 108 || *headerSize == 124) {
        const auto w = i32At(data, 18);
        const auto h = i32At(data, 22);
        const auto c = u32At(data, 30);
        const auto used = u32At(data, 46);
        bits = u16At(data, 28);
        if (!w || !h || !c || !used)
            return false;
        width = *w;
        height = *h;
        compression = *c;
        coloursUsed = *used;
    } else {
        return false;
    }
    height = height < 0 ? -height : height;
    if (!bits || width <= 0 || height == 0)
        return false;

    // The colour masks follow a 40-byte header; the colour table comes next. The pixels start
    // where the file header says, or right after the table when it says less.
    qint64 tableAt = 14 + qint64(*headerSize);
    if (*headerSize == 40 && compression == 3)
        tableAt += 12;
    qint64 colours = 0;
    if (*bits <= 8)
        colours = coloursUsed ? qint64(coloursUsed) : qint64(1) << *bits;
    const qint64 pixelsAt = std::max<qint64>(*offBits, tableAt + colours * entrySize);
    if (pixelsAt > data.size())
        return false;

    const bool depthTaken = *bits == 1 || *bits == 4 || *bits == 8 || *bits == 16 || *bits == 24 || *bits == 32;
    if (!depthTaken)
        return false;
    if (compression == 0 || (compression == 3 && (*bits == 16 || *bits == 32))) {
        const qint64 stride = (width * *bits + 31) / 32 * 4;
        return height <= (data.size() - pixelsAt) / stride;
    }
    if (compression == 1 && *bits == 8)
        return runsComplete(data, pixelsAt, width, height, false);
    if (compression == 2 && *bits == 4)
        return runsComplete(data, pixelsAt, width, height, true);
    return false;
}

std::optional<QSize> bitmapSize(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer, "bmp");
    const QSize size = reader.size();
    if (size.width() <= 0 || size.height() == 0)
        return std::nullopt;
    return QSize(size.width(), std::abs(size.height()));
}

QImage decodeBitmap(const QByteArray &data, qint64 maxPixels, int fill)
{
    (void)fill;
    if (!bitmapComplete(data))
        return {};
    const auto size = bitmapSize(data);
    if (!size || (maxPixels > 0 && qint64(size->width()) * size->height() > maxPixels))
        return {};
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer, "bmp");
    QImage image = reader.read();
    if (!pixelsWithinColourTable(image))
        return {};
    return image;
}

} // namespace platform
