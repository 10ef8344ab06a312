#pragma once
// JPEG files, decoded with libjpeg: only a file that holds the whole picture is decoded. Where
// the file's data ends early, a scan stops at a marker, a restart marker is out of order or a code
// is not in the tables, libjpeg fills in the blocks it lacks and only warns; such a file is
// refused here. A whole file decodes as Qt's reader decodes it: grey as Format_Grayscale8, colour
// and CMYK as Format_RGB32, with the file's density and colour profile, never turned by EXIF.

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

namespace platform {

// The size of the picture decodeJpeg makes of data, read from its frame header before any pixel
// is decoded; nullopt when the headers alone refuse the file (no frame, a colour layout other
// than grey, colour or CMYK, a picture beyond Qt's image allocation limit).
std::optional<QSize> jpegSize(const QByteArray &data);

// The decoded picture, or a null image when the file is refused or its data ends before the
// picture is complete. maxPixels and fill as for decodeBitmap: a picture of more than maxPixels
// pixels (when above 0) is refused before anything of its size is allocated, and fill (0..255)
// is written over the whole image before it is decoded into.
QImage decodeJpeg(const QByteArray &data, qint64 maxPixels = 0, int fill = -1);

} // namespace platform
