#include "support/damagedpictures.h"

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
