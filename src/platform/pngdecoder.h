#pragma once
// PNG files, decoded by Qt's PNG reader from the file's chunks without its text and suggested
// palettes: the text chunks (tEXt, zTXt, iTXt) and suggested-palette chunks (sPLT) are left out
// before the reader sees the file, so no text is ever inflated (Qt's reader would inflate every
// compressed one into the picture's text, megabytes from a few bytes) and no palette is kept (the
// PNG library would hold every one, as many as the file has), and the program uses none of them.
// Every other chunk reaches the reader byte for byte, so a file without them decodes exactly as
// Qt's reader decodes it, into a picture of the format
// its header tells, which the caller allocates (and may fill first, as for bitmaps and JPEGs).
// The one exception: Qt's reader decodes 16-bit truecolour with a transparent colour as 48-bit
// pixels into a 64-bit picture, leaving a quarter of its memory unwritten; such a file is decoded
// without its transparent colour and the colour is then made transparent here.

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

namespace platform {

// What the header chunk says: the picture's size, its sample depth and colour type, and whether
// its lines are interlaced (Adam7).
struct PngHeader {
    QSize size;
    int bitDepth = 8;
    int colourType = 0;
    bool interlaced = false;
};

// The header of a PNG file, nullopt unless the file starts with the signature and a header chunk
// whose fields the PNG reader takes (a size of 1 to 1,000,000 pixels a side, a depth its colour
// type allows, the one compression and filter method, no or Adam7 interlacing).
std::optional<PngHeader> pngHeader(const QByteArray &data);

// The decoded picture, or a null image when the reader refuses the file (its chunks damaged or
// cut short, its image data ending before the last pixel) or a pixel names a colour its palette
// does not hold. A file whose image data chunks hold too few bytes to inflate to every line of
// the picture, even at deflate's greatest ratio (1032 to 1), is refused before the reader sees it. maxPixels and fill as for decodeBitmap: a picture of more than maxPixels pixels
// (when above 0) is refused before anything of its size is allocated, and fill (0..255) is written
// over the whole picture before it is decoded into. The bytes of each line past its last pixel
// are cleared.
QImage decodePng(const QByteArray &data, qint64 maxPixels = 0, int fill = -1);

} // namespace platform
