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

// Pictures decoded once and kept while their files stay the same (same size, same modification
// time): the editor draws from here, and a compile takes what the editor's drawing already decoded
// instead of decoding it again. What is kept is bounded by its bytes; the oldest go first.
class PictureCache {
public:
    // The decoded picture of path, read and kept when it is not held yet; a null image when the
    // file is missing or cannot be decoded (see readPicture).
    static QImage Get(const QString &path, qint64 maxPixels);
    // The held decode when the file is unchanged since it was read; otherwise a fresh read that is
    // not kept, so a compile does not fill the cache with pictures no page shows.
    static QImage Find(const QString &path, qint64 maxPixels = 0);
    static void Clear();
    // The bound on the bytes kept (512 MiB unless set); a lower bound drops the oldest at once.
    static void SetMaxBytes(qint64 bytes);
};

} // namespace platform
