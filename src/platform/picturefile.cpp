#include "platform/picturefile.h"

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

QImage readPicture(const QString &path, qint64 maxPixels)
{
    QImageReader reader(path);
    reader.setAutoTransform(false);
    if (maxPixels > 0) {
        const QSize claimed = reader.size();
        if (claimed.isValid() && qint64(claimed.width()) * claimed.height() > maxPixels)
            return {};
    }
    QImage image = reader.read();
    if (!pixelsWithinColourTable(image))
        return {};
    return image;
}

} // namespace platform
