#include "platform/pngdecoder.h"

#include "platform/picturefile.h"

#include <QBuffer>
#include <QImageReader>
#include <QRgba64>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>

namespace platform {

namespace {

constexpr char kSignature[] = "\x89PNG\r\n\x1A\n";
constexpr qint64 kSignatureSize = 8;
// The PNG reader's limits: a chunk's length fits in 31 bits, a side of the picture in a million
// pixels.
constexpr qint64 kLargestChunk = 0x7FFFFFFF;
constexpr quint32 kLargestSide = 1000000;
constexpr int kTrueColour = 2;

quint32 be32(const char *p)
{
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(p));
}

bool isType(const char *type, const char (&name)[5])
{
    return std::memcmp(type, name, 4) == 0;
}

// Chunks the PNG library would keep in memory, unbounded in number, for nothing the program uses:
// text and suggested palettes.
bool isLeftOut(const char *type)
{
    return isType(type, "tEXt") || isType(type, "zTXt") || isType(type, "iTXt") || isType(type, "sPLT");
}

// The file as the reader is given it: without its text and suggested-palette chunks, and for
// 16-bit truecolour without its transparent-colour chunks, whose colour (key) the decode applies
// itself; and the bytes of image data the file holds (those of every image data chunk before the
// end chunk, as far as the file holds them).
struct Chunks {
    QByteArray bytes;
    std::optional<std::array<quint16, 3>> key;
    qint64 imageDataBytes = 0;
};

// One walk over the chunks, each step over one chunk: a length, a type, the data and a checksum.
// Nothing is allocated but the copy of the bytes kept, made only when a chunk is left out. The
// walk stops at the end chunk, at a length the reader refuses, and at a chunk that runs past the
// end of the data: what follows stays as it is, for the reader to take or refuse as it would.
// A chunk left out that runs past the end takes the rest of the file with it, which the reader
// then finds ended, as it would have found the chunk.
Chunks forTheReader(const QByteArray &data, const PngHeader &header)
{
    const char *p = data.constData();
    const qint64 size = data.size();
    const bool deepTrueColour = header.colourType == kTrueColour && header.bitDepth == 16;
    Chunks chunks;
    bool copying = false;
    bool imageData = false;
    bool keySeen = false;
    qint64 keptFrom = 0;
    qint64 at = kSignatureSize;
    while (size - at >= 8) {
        const qint64 length = be32(p + at);
        const char *type = p + at + 4;
        if (length > kLargestChunk)
            break;
        const qint64 end = std::min(size, at + 12 + length);
        const bool transparency = deepTrueColour && isType(type, "tRNS");
        if (isType(type, "IDAT")) {
            imageData = true;
            chunks.imageDataBytes += std::min(length, size - at - 8);
        }
        if (isLeftOut(type) || transparency) {
            // The reader takes the first transparent colour before the image data, when it is
            // one 16-bit sample for each of red, green and blue.
            if (transparency && !imageData && !keySeen) {
                keySeen = true;
                if (length == 6 && end - at == 18)
                    chunks.key = std::array<quint16, 3>{qFromBigEndian<quint16>(p + at + 8),
                                                        qFromBigEndian<quint16>(p + at + 10),
                                                        qFromBigEndian<quint16>(p + at + 12)};
            }
            if (!copying) {
                chunks.bytes.reserve(size);
                copying = true;
            }
            chunks.bytes.append(p + keptFrom, at - keptFrom);
            keptFrom = end;
            at = end;
            continue;
        }
        if (end - at < 12 + length || isType(type, "IEND"))
            break;
        at = end;
    }
    if (copying)
        chunks.bytes.append(p + keptFrom, size - keptFrom);
    else
        chunks.bytes = data;
    return chunks;
}

// The bytes the image data inflate to: for each line of the picture, or of each of the seven
// passes of an interlaced one that holds pixels, a filter byte and the line's samples.
qint64 inflatedImageBytes(const PngHeader &header)
{
    static constexpr int kChannels[] = {1, 0, 3, 1, 2, 0, 4}; // by colour type
    const qint64 pixelBits = qint64(header.bitDepth) * kChannels[header.colourType];
    const qint64 width = header.size.width();
    const qint64 height = header.size.height();
    auto lines = [&](qint64 w, qint64 h) { return w > 0 && h > 0 ? h * (1 + (w * pixelBits + 7) / 8) : 0; };
    if (!header.interlaced)
        return lines(width, height);
    // Adam7: each pass's first column and row, and its steps across and down.
    static constexpr int kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                        {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    qint64 bytes = 0;
    for (const auto &p : kPass)
        bytes += lines((width - p[0] + p[2] - 1) / p[2], (height - p[1] + p[3] - 1) / p[3]);
    return bytes;
}

// The most bytes a deflate stream inflates to for each of its bytes. No code of the stream is
// shorter than a bit, and a copy (a length code and a distance code) gives at most 258 bytes, so
// every two bits give at most 258 bytes: 1032 for each byte, headers and checksum left uncounted.
constexpr qint64 kMostInflatedPerByte = 258 * 8 / 2;

// Whether Qt's readers would refuse to allocate a picture of this size and format: their limit
// counts megabytes, rounded to the nearest.
bool beyondAllocationLimit(QSize size, QImage::Format format)
{
    const qint64 limit = QImageReader::allocationLimit();
    if (limit <= 0)
        return false;
    const qint64 depth = QImage::toPixelFormat(format).bitsPerPixel();
    const qint64 bytes = (qint64(size.width()) * depth + 31) / 32 * 4 * size.height();
    return (bytes + (1 << 19)) >> 20 > limit;
}

// The transparent colour of a 16-bit truecolour file made transparent: the picture, decoded as
// 64-bit pixels with an opaque fourth sample, gets alpha 0 wherever red, green and blue are the
// key's.
QImage withTransparentKey(QImage image, const std::array<quint16, 3> &key)
{
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgba64 *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x].red() == key[0] && line[x].green() == key[1] && line[x].blue() == key[2])
                line[x].setAlpha(0);
    }
    image.reinterpretAsFormat(QImage::Format_RGBA64);
    return image;
}

} // namespace

std::optional<PngHeader> pngHeader(const QByteArray &data)
{
    // The signature, then the header chunk: length 13, type, then width, height, depth, colour
    // type, compression, filter and interlace method.
    if (data.size() < kSignatureSize + 8 + 13 || !data.startsWith(kSignature)
        || be32(data.constData() + 8) != 13 || !isType(data.constData() + 12, "IHDR"))
        return std::nullopt;
    const char *f = data.constData() + 16;
    const quint32 width = be32(f);
    const quint32 height = be32(f + 4);
    const int depth = uchar(f[8]);
    const int colourType = uchar(f[9]);
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide)
        return std::nullopt;
    bool depthTaken = false;
    switch (colourType) {
    case 0: // grey
        depthTaken = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        break;
    case 3: // palette
        depthTaken = depth == 1 || depth == 2 || depth == 4 || depth == 8;
        break;
    case 2: // truecolour
    case 4: // grey and alpha
    case 6: // truecolour and alpha
        depthTaken = depth == 8 || depth == 16;
        break;
    default:
        break;
    }
    if (!depthTaken || f[10] != 0 || f[11] != 0 || uchar(f[12]) > 1)
        return std::nullopt;
    return PngHeader{QSize(int(width), int(height)), depth, colourType, f[12] == 1};
}

QImage decodePng(const QByteArray &data, qint64 maxPixels, int fill)
{
    const std::optional<PngHeader> header = pngHeader(data);
    if (!header || (maxPixels > 0 && qint64(header->size.width()) * header->size.height() > maxPixels))
        return {};
    const Chunks chunks = forTheReader(data, *header);
    // Image data too short to hold the picture even at deflate's greatest ratio cannot be decoded
    // whole: it is refused before anything of the picture's size is allocated.
    if (inflatedImageBytes(*header) > chunks.imageDataBytes * kMostInflatedPerByte)
        return {};
    QBuffer buffer;
    buffer.setData(chunks.bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer, "png");
    reader.setAutoTransform(false);
    // The reader decodes into a picture of the size and format its header tells when it is given
    // one (and allocates its own otherwise), so the picture is allocated, and filled, here.
    const QSize size = reader.size();
    const QImage::Format format = reader.imageFormat();
    if (size != header->size || format == QImage::Format_Invalid || beyondAllocationLimit(size, format))
        return {};
    QImage image(size, format);
    if (image.isNull())
        return {};
    if (fill >= 0 && fill <= 255)
        std::memset(image.bits(), fill, size_t(image.sizeInBytes()));
    const uchar *bits = image.constBits();
    if (!reader.read(&image) || image.constBits() != bits || image.format() != format || image.size() != size)
        return {};
    // The reader writes each line's pixels; the bytes that pad the line to a whole word hold none,
    // and in a picture of one bit a pixel the PNG library keeps the bits of the last byte past
    // the line's end as the memory held them. All of these are cleared.
    const qint64 lineBits = qint64(size.width()) * image.depth();
    const qsizetype used = qsizetype((lineBits + 7) / 8);
    const uchar lastByteMask = uchar(0xFF << ((8 - lineBits % 8) % 8)); // pixels from the top bit
    for (int y = 0; y < image.height(); ++y) {
        uchar *line = image.scanLine(y);
        line[used - 1] &= lastByteMask;
        std::memset(line + used, 0, size_t(image.bytesPerLine() - used));
    }
    if (chunks.key)
        image = withTransparentKey(std::move(image), *chunks.key);
    if (!pixelsWithinColourTable(image))
        return {};
    return image;
}

} // namespace platform
