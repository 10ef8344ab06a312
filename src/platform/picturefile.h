#pragma once
// Picture files (BMP, JPEG, PNG) as the editor, the compiler and the art font maker read them.
// Qt's readers may hand back an indexed picture whose pixels name colours its colour table does
// not hold: a truncated file leaves rows unwritten. Drawing such a picture reads beyond the
// table, so it counts as a picture that cannot be decoded.

#include <QImage>
#include <QString>

namespace platform {

// True unless the image is indexed and one of its pixels lies outside its colour table.
bool pixelsWithinColourTable(const QImage &image);

// The decoded picture, or a null image when the file cannot be decoded or is damaged as above.
// With maxPixels above 0, a file that claims more pixels than that is not decoded (null image).
QImage readPicture(const QString &path, qint64 maxPixels = 0);

} // namespace platform
