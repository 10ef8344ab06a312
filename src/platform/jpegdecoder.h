#pragma once
// JPEG files, decoded with libjpeg: only a file that holds the whole picture is decoded. Where
// a scan's data ends early or stops at a marker, a restart marker is out of order, a code is not
// in the tables or a component is never sent, libjpeg fills in the blocks it lacks and at most
// warns; such a file is refused here. A file that lacks only its end marker is decoded: its
// scans hold every block (for a progressive file, the scans it holds send every coefficient
// whole). Arithmetic coding reads zeros after a scan's data by rule, and its encoder leaves out
// a scan's final zero bytes: data that ends inside such a scan, at a marker or at the end of the
// file, is read as a whole scan. Fill bytes (0xFF) before a marker are skipped, as the format
// allows. A whole file decodes as Qt's reader decodes it: grey as Format_Grayscale8, colour
// and CMYK as Format_RGB32, with the file's density and colour profile, never turned by EXIF.

#include "platform/picturefile.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

namespace platform {

// The size of the picture decodeJpeg makes of data, read from its frame header before any pixel
// is decoded; nullopt when the headers alone refuse the file (no frame, a colour layout other
// than grey, colour or CMYK, a picture beyond Qt's image allocation limit).
std::optional<QSize> jpegSize(const QByteArray &data);

// The same, with the bytes libjpeg holds besides the picture while it decodes (workingBytes): the
// coefficients of every block, when the file's scans send them in steps or one component at a
// time.
std::optional<PictureExtent> jpegExtent(const QByteArray &data);

// The decoded picture, or a null image when the file is refused or its data ends before the
// picture is complete. A scan whose data is too short for its blocks is refused before anything
// the size of the picture is allocated. maxPixels and fill as for decodeBitmap: a picture of more than maxPixels
// pixels (when above 0) is refused before anything of its size is allocated, and fill (0..255)
// is written over the whole image before it is decoded into.
QImage decodeJpeg(const QByteArray &data, qint64 maxPixels = 0, int fill = -1);

} // namespace platform
