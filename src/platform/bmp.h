#pragma once
// Uncompressed Windows bitmap files (BI_RGB) at the depths the terminal tools need. Qt's own
// BMP writer drops the alpha byte and picks its depth itself; this module writes exactly the
// header and row layout that the bitmap export and the pointer-frame pictures rely on.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace platform::bmp {

// Encodes image as an uncompressed bitmap of 24 (B, G, R) or 32 (B, G, R, A) bits per
// pixel: 14-byte file header, 40-byte information header, rows bottom-up, each padded to a
// multiple of 4 bytes, resolutions 0, no colour table. Any other depth yields an empty array.
QByteArray encode(const QImage &image, int bitsPerPixel);

// Writes encode(image, bitsPerPixel) to path (whole-file replace); false on any failure.
bool write(const QString &path, const QImage &image, int bitsPerPixel, QString *error = nullptr);

// Largest width or height accepted when reading.
constexpr int kMaxSide = 16384;

// Decodes an uncompressed bitmap (BI_RGB, or BI_BITFIELDS with the standard masks) of 8
// (with colour table), 16 (RGB555), 24 or 32 bits per pixel, rows bottom-up or top-down.
// The result is Format_RGB32; the fourth byte of 32-bit pixels is ignored, as for BI_RGB
// bitmaps. Damaged or unsupported data gives nullopt.
std::optional<QImage> decode(const QByteArray &data);

// Reads and decodes a bitmap file.
std::optional<QImage> read(const QString &path);

} // namespace platform::bmp
