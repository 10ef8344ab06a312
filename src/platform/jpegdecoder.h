#pragma once
// JPEG files: decoded only when the file holds the whole picture.

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

namespace platform {

// The size of the picture decodeJpeg makes of data, read from its frame header before any pixel
// is decoded; nullopt when the headers alone refuse the file.
std::optional<QSize> jpegSize(const QByteArray &data);

// The decoded picture, or a null image when the file is refused or its data ends before the
// picture is complete. maxPixels and fill as for decodeBitmap.
QImage decodeJpeg(const QByteArray &data, qint64 maxPixels = 0, int fill = -1);

} // namespace platform
