#pragma once
// Bitmap files ("BM"): every header size, depth and compression the program takes, decoded so
// that every pixel of the result comes from the file. One pass decides and decodes: a file is
// taken only when its data write every pixel of the picture its headers describe, and then it
// gives the picture Qt's own bitmap reader gives (format, colour table, pixels), but for colour
// masks wider than eight bits: Qt's reader makes such a colour 0, here it keeps its top eight
// bits (a 10-10-10 picture reads as its 24-bit twin).
//
// Taken: information headers of 12 bytes (16-bit sizes, colour entries of three bytes), 16 and
// 64 bytes (the later two-dimensional header, colour entries of four bytes), 40, 52 and 56
// (colour masks in the header), 108 and 124 bytes; 1, 4 and 8 bits with a colour table, 16, 24
// and 32 bits; uncompressed rows, run-length streams (RLE8 at 8 bits, RLE4 at 4 bits, rows bottom
// up) and bit fields at 16 and 32 bits (the masks follow a 40- or 64-byte header, and stand in
// the larger ones).
//
// Refused: an uncompressed file shorter than its rows (the last row's padding included), a
// run-length stream with an absolute run that crosses its row's end or an encoded run that
// crosses the end of the row's padding (rows stored whole, padding included, are common; the
// padding's pixels are dropped), a jump over pixels, a line or the picture ended before its
// pixels are written, or data that end first; a pixel naming a colour the table does not hold;
// a picture of more than kMaxBitmapBytes.

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

namespace platform {

// The most memory a decoded bitmap may take (the bound Qt's readers set by default).
constexpr qint64 kMaxBitmapBytes = qint64(256) << 20;

// The size of the picture decodeBitmap makes of data, read from its headers before any pixel is
// decoded; nullopt when the headers refuse the file or the file is too short to hold what they
// describe (uncompressed rows missing, a run-length stream too short to write every pixel).
std::optional<QSize> bitmapSize(const QByteArray &data);

// The decoded bitmap, or a null image when the file is refused or damaged. With maxPixels above 0
// a picture of more pixels is not decoded. fill 0..255 first sets every byte of the picture's
// memory to that value (a decode whose result depends on it used memory the file did not write);
// -1 leaves the memory as it was allocated.
QImage decodeBitmap(const QByteArray &data, qint64 maxPixels = 0, int fill = -1);

} // namespace platform
