#include "support/damagedpictures.h"

namespace testsupport {

QByteArray damagedIndexedBmp(bool truncated)
{
    QByteArray b;
    auto put16 = [&b](int v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto put32 = [&put16](int v) {
        put16(v & 0xFFFF);
        put16((v >> 16) & 0xFFFF);
    };
    b.append("BM");
    put32(14 + 40 + 8 + 64); // file size
    put32(0);
    put32(14 + 40 + 8); // pixel offset
    for (int v : {40, 8, 8})
        put32(v); // header size, width, height
    put16(1);     // planes
    put16(8);     // bits per pixel
    for (int v : {0, 64, 0, 0, 2, 0})
        put32(v); // BI_RGB, image size, resolutions, two colours used, important
    put32(0x00FF0000);
    put32(0x0000FF00);
    if (truncated)
        b.append(QByteArray(75 - b.size(), '\x01'));
    else
        b.append(QByteArray(64, char(200)));
    return b;
}

} // namespace testsupport
