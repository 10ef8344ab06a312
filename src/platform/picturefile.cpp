#include "platform/picturefile.h"

#include "platform/binio.h"
#include "platform/bmpdecoder.h"
#include "platform/jpegdecoder.h"
#include "platform/pngdecoder.h"

#include <QImageReader>

namespace platform {

bool pixelsWithinColourTable(const QImage &image)
{
    if (image.isNull())
        return true;
    const int colours = image.colorCount();
    switch (image.format()) {
    case QImage::Format_Indexed8:
        for (int y = 0; y < image.height(); ++y) {
            const uchar *line = image.constScanLine(y);
            for (int x = 0; x < image.width(); ++x)
                if (line[x] >= colours)
                    return false;
        }
        return true;
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        // Two colours are needed unless every pixel is 0; the table is read for both values.
        if (colours >= 2)
            return true;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelIndex(x, y) >= colours)
                    return false;
        return true;
    default:
        return true;
    }
}

namespace {

bool isBitmap(const QByteArray &data)
{
    return data.startsWith("BM");
}

bool isJpeg(const QByteArray &data)
{
    return data.startsWith("\xFF\xD8\xFF");
}

bool isPng(const QByteArray &data)
{
    return data.startsWith("\x89PNG\r\n\x1A\n");
}

} // namespace

std::optional<PictureExtent> pictureDecodeExtent(const QByteArray &data)
{
    auto extent = [](std::optional<QSize> size) {
        return size ? std::optional<PictureExtent>(PictureExtent{*size}) : std::nullopt;
    };
    if (isBitmap(data))
        return extent(bitmapSize(data));
    if (isJpeg(data))
        return jpegExtent(data);
    if (isPng(data)) {
        // The header chunk's width and height are the decode's; 16-bit samples decode to 64-bit
        // pixels. Besides the picture, a file with text or suggested palettes is copied without
        // them before it is read, and a colour profile is inflated by the PNG library (up to its
        // limit of 8,000,000 bytes for a chunk's data) and copied by Qt's reader. A chunk's type
        // stands in the file as its four letters, so a file in which they do not occur holds no
        // such chunk; where they occur by chance in other data the reckoning only errs high.
        const std::optional<PngHeader> header = pngHeader(data);
        if (!header)
            return std::nullopt;
        constexpr qint64 kLargestProfile = 8'000'000;
        PictureExtent extent{header->size, header->bitDepth == 16 ? 8 : 4};
        if (data.contains("tEXt") || data.contains("zTXt") || data.contains("iTXt") || data.contains("sPLT"))
            extent.workingBytes += data.size();
        if (data.contains("iCCP"))
            extent.workingBytes += 2 * kLargestProfile;
        return extent;
    }
    return std::nullopt;
}

QImage decodePicture(const QByteArray &data, qint64 maxPixels, int fill)
{
    if (isBitmap(data))
        return decodeBitmap(data, maxPixels, fill);
    if (isJpeg(data))
        return decodeJpeg(data, maxPixels, fill);
    if (isPng(data))
        return decodePng(data, maxPixels, fill);
    // Every other format (an icon, a GIF, the portable maps, X pixmaps and bitmaps...) is refused
    // unread: Qt's readers for them decode into pictures of their own allocation, and some leave
    // pixels of a damaged file as the memory held them.
    return {};
}

qsizetype pictureFileMaxBytes()
{
    const qint64 limit = qint64(QImageReader::allocationLimit()) << 20;
    if (limit <= 0)
        return binio::kMaxReadBytes;
    return qsizetype(2 * limit + (qint64(16) << 20));
}

std::optional<QByteArray> readPictureFile(const QString &path)
{
    return binio::readFile(path, pictureFileMaxBytes());
}

QImage readPicture(const QString &path, qint64 maxPixels)
{
    const auto data = readPictureFile(path);
    if (!data)
        return {};
    return decodePicture(*data, maxPixels);
}

} // namespace platform
