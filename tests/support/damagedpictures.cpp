#include "support/damagedpictures.h"

#include <QImageReader>

#include <algorithm>
#include <cstdlib>

namespace testsupport {

namespace {

void put16(QByteArray &b, int v)
{
    b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
}

void put32(QByteArray &b, uint32_t v)
{
    put16(b, int(v & 0xFFFF));
    put16(b, int(v >> 16));
}

} // namespace

QByteArray damagedIndexedBmp(bool truncated)
{
    QByteArray b;
    b.append("BM");
    put32(b, 14 + 40 + 8 + 64); // file size
    put32(b, 0);
    put32(b, 14 + 40 + 8); // pixel offset
    for (int v : {40, 8, 8})
        put32(b, uint32_t(v)); // header size, width, height
    put16(b, 1);               // planes
    put16(b, 8);               // bits per pixel
    for (int v : {0, 64, 0, 0, 2, 0})
        put32(b, uint32_t(v)); // BI_RGB, image size, resolutions, two colours used, important
    put32(b, 0x00FF0000);
    put32(b, 0x0000FF00);
    if (truncated)
        b.append(QByteArray(75 - b.size(), '\x01'));
    else
        b.append(QByteArray(64, char(200)));
    return b;
}

QByteArray bitmapFile(int bits, int width, int height, uint32_t compression, const QByteArray &data, int colours,
                      int headerSize)
{
    const bool old = headerSize == 12;
    const int masks = compression == 3 && headerSize == 40 ? 12 : 0;
    const int table = colours * (old ? 3 : 4);
    const int offset = 14 + headerSize + masks + table;
    QByteArray b;
    b.append("BM");
    put32(b, uint32_t(offset + data.size()));
    put32(b, 0);
    put32(b, uint32_t(offset));
    put32(b, uint32_t(headerSize));
    if (old) {
        put16(b, width);
        put16(b, height);
        put16(b, 1);
        put16(b, bits);
    } else {
        put32(b, uint32_t(width));
        put32(b, uint32_t(height));
        put16(b, 1);
        put16(b, bits);
        for (uint32_t v : {compression, uint32_t(data.size()), 0u, 0u, uint32_t(colours), 0u})
            put32(b, v);
        b.append(QByteArray(headerSize - 40, '\0'));
    }
    if (masks) {
        const bool five = bits == 16;
        for (uint32_t m : {five ? 0x7C00u : 0xFF0000u, five ? 0x03E0u : 0xFF00u, five ? 0x001Fu : 0xFFu})
            put32(b, m);
    }
    for (int i = 0; i < colours; ++i) {
        b.append(char(i)).append(char(255 - i)).append(char(7 * i));
        if (!old)
            b.append('\0');
    }
    b.append(data);
    return b;
}

} // namespace testsupport

namespace testsupport {

namespace {

int masksAfter(const BitmapLayout &l)
{
    if (l.masksAfterHeader >= 0)
        return l.masksAfterHeader;
    return l.compression == 3 && (l.headerSize == 40 || l.headerSize == 64) ? 3 : 0;
}

} // namespace

int pixelOffset(const BitmapLayout &l)
{
    const int table = l.table.isEmpty() ? l.colours * (l.headerSize == 12 ? 3 : 4) : int(l.table.size());
    return 14 + l.headerSize + 4 * masksAfter(l) + table;
}

QByteArray bitmapFile(const BitmapLayout &l)
{
    const int offset = pixelOffset(l);
    QByteArray b;
    b.append("BM");
    put32(b, uint32_t(offset + l.pixels.size()));
    put32(b, 0);
    put32(b, l.offset ? *l.offset : uint32_t(offset));
    QByteArray h;
    put32(h, uint32_t(l.headerSize));
    if (l.headerSize == 12) {
        put16(h, l.width);
        put16(h, l.height);
        put16(h, l.planes);
        put16(h, l.bits);
    } else {
        put32(h, uint32_t(l.width));
        put32(h, uint32_t(l.height));
        put16(h, l.planes);
        put16(h, l.bits);
        for (uint32_t v : {l.compression, uint32_t(l.pixels.size()), uint32_t(l.xPelsPerMeter),
                           uint32_t(l.yPelsPerMeter), uint32_t(l.coloursUsed < 0 ? l.colours : l.coloursUsed), 0u})
            put32(h, v);
        if (l.headerSize != 64) // its fields past 40 bytes are no masks
            for (uint32_t m : l.masks)
                put32(h, m);
    }
    h.resize(l.headerSize, '\0');
    b.append(h);
    for (int i = 0; i < masksAfter(l); ++i)
        put32(b, l.masks[size_t(i)]);
    if (!l.table.isEmpty())
        b.append(l.table);
    for (int i = 0; i < l.colours && l.table.isEmpty(); ++i) {
        b.append(char(i)).append(char(255 - i)).append(char(7 * i));
        if (l.headerSize != 12)
            b.append('\0');
    }
    b.append(l.pixels);
    return b;
}

QByteArray pattern(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 37 + 11) & 0xFF);
    return b;
}

int bitmapStride(int width, int bits)
{
    return (width * bits + 31) / 32 * 4;
}

QByteArray runLengthStream(int width, int height, bool fourBits, int colours)
{
    QByteArray s;
    int value = 1;
    auto next = [&] {
        value = (value * 5 + 3) % colours;
        return value;
    };
    auto pair = [&] {
        const int high = next();
        return char(fourBits ? high << 4 | next() : high);
    };
    for (int y = 0; y < height; ++y) {
        int x = 0;
        for (int step = y; x < width; ++step) {
            const int left = width - x;
            int n = 0;
            if (step % 3 == 1 && left >= 3) {
                n = std::min(left, 3 + y % 4);
                s.append('\0').append(char(n));
                const int bytes = fourBits ? (n + 1) / 2 : n;
                for (int i = 0; i < bytes; ++i)
                    s.append(pair());
                if (bytes % 2)
                    s.append('\0');
            } else {
                n = std::min(left, step % 3 == 0 ? 2 + y % 3 : 5);
                s.append(char(n)).append(pair());
            }
            x += n;
        }
        if (y + 1 < height)
            s.append('\0').append('\0');
    }
    s.append('\0').append('\x01');
    return s;
}

QList<PictureToSize> picturesToSize()
{
    auto bitmap = [](int headerSize, int width, int height) {
        BitmapLayout l;
        l.headerSize = headerSize;
        l.width = width;
        l.height = height;
        l.pixels = pattern(bitmapStride(width, 24) * std::abs(height));
        return bitmapFile(l);
    };
    return {
        {"topdown.bmp", bitmap(40, 9, -5), 9, 5},
        {"colour200.bmp", damagedIndexedBmp(false), 0, 0},
        {"header16.bmp", bitmap(16, 7, 3), 7, 3},
        {"cut.bmp", damagedIndexedBmp(true), 0, 0},
        {"header52.bmp", bitmap(52, 6, 4), 6, 4},
        {"text.bmp", QByteArray("no picture"), 0, 0},
        {"header56.bmp", bitmap(56, 5, 2), 5, 2},
        {"short.bmp", bitmap(40, 9, 5).chopped(1), 0, 0},
    };
}

ImageAllocationLimit::ImageAllocationLimit(int mib) : m_before(QImageReader::allocationLimit())
{
    QImageReader::setAllocationLimit(mib);
}

ImageAllocationLimit::~ImageAllocationLimit()
{
    QImageReader::setAllocationLimit(m_before);
}

} // namespace testsupport
