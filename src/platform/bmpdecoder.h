#pragma once
// Bitmap files ("BM"): every header size, depth and compression the program takes, decoded so
// that every pixel of the result comes from the file.

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

namespace platform {

// The size of the picture decodeBitmap makes of data, read from its headers before any pixel is
// decoded; nullopt when the headers alone refuse the file.
std::optional<QSize> bitmapSize(const QByteArray &data);

// True when data, a bitmap file, holds all of the picture its headers describe.
bool bitmapComplete(const QByteArray &data);

// The decoded bitmap, or a null image when the file is refused or damaged. With maxPixels above 0
// a picture of more pixels is not decoded. fill 0..255 first sets every byte of the picture's
// memory to that value (a decode whose result depends on it used memory the file did not write);
// -1 leaves the memory as it was allocated.
QImage decodeBitmap(const QByteArray &data, qint64 maxPixels = 0, int fill = -1);

} // namespace platform
