#pragma once
// Picture files that Qt's readers decode into damaged pictures, and bitmap files built byte by
// byte to cut short.

#include <QByteArray>

#include <cstdint>

namespace testsupport {

// An 8-bit bitmap of 8 x 8 pixels with a colour table of two entries. With `truncated` the file
// stops after 75 bytes (the reader leaves the rows unwritten); otherwise every pixel names
// colour 200, which the table does not hold.
QByteArray damagedIndexedBmp(bool truncated);

// A whole bitmap file: file header, an information header of headerSize bytes (12 is the old
// header with 16-bit sizes and three-byte colour entries; larger ones are zero beyond byte 40),
// the three standard colour masks after a 40-byte header when compression is 3 (bit fields),
// a colour table of `colours` entries (entry i is blue i, green 255 - i, red 7 * i), then data as
// the pixels or the run-length stream. A negative height stores the rows top-down.
QByteArray bitmapFile(int bits, int width, int height, uint32_t compression, const QByteArray &data,
                      int colours = 0, int headerSize = 40);

} // namespace testsupport
