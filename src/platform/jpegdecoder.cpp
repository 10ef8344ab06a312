#include "platform/jpegdecoder.h"

#include <QBuffer>
#include <QImageReader>

namespace platform {

std::optional<QSize> jpegSize(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer, "jpeg");
    const QSize size = reader.size();
    if (!size.isValid())
        return std::nullopt;
    return size;
}

QImage decodeJpeg(const QByteArray &data, qint64 maxPixels, int fill)
{
    (void)fill;
    const auto size = jpegSize(data);
    if (!size || (maxPixels > 0 && qint64(size->width()) * size->height() > maxPixels))
        return {};
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoTransform(false);
    return reader.read();
}

} // namespace platform
