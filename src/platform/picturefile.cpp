#include "platform/picturefile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutex>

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

namespace {

struct CachedEntry {
    QDateTime modified;
    qint64 fileSize = -1;
    QImage image;
    quint64 lastUse = 0;
};

struct CacheState {
    QMutex mutex;
    QHash<QString, CachedEntry> entries;
    qint64 bytes = 0;
    qint64 maxBytes = 512LL * 1024 * 1024;
    quint64 clock = 0;

    void drop(QHash<QString, CachedEntry>::iterator it)
    {
        bytes -= it->image.sizeInBytes();
        entries.erase(it);
    }
    void drop(const QString &path)
    {
        if (auto it = entries.find(path); it != entries.end())
            drop(it);
    }
    // Drops the least recently used entries until `incoming` more bytes fit.
    void makeRoom(qint64 incoming)
    {
        while (bytes + incoming > maxBytes && !entries.isEmpty()) {
            auto oldest = entries.begin();
            for (auto it = entries.begin(); it != entries.end(); ++it)
                if (it->lastUse < oldest->lastUse)
                    oldest = it;
            drop(oldest);
        }
    }
};

CacheState &cacheState()
{
    static CacheState state;
    return state;
}

// The held entry of path when its file still has the size and time it was read with.
CachedEntry *freshEntry(CacheState &s, const QString &path, const QFileInfo &info)
{
    auto it = s.entries.find(path);
    if (it == s.entries.end())
        return nullptr;
    if (it->modified == info.lastModified() && it->fileSize == info.size())
        return &*it;
    s.drop(it);
    return nullptr;
}

} // namespace

QImage PictureCache::Get(const QString &path, qint64 maxPixels)
{
    CacheState &s = cacheState();
    const QFileInfo info(path);
    {
        QMutexLocker lock(&s.mutex);
        if (!info.isFile()) {
            s.drop(path);
            return {};
        }
        if (CachedEntry *e = freshEntry(s, path, info)) {
            e->lastUse = ++s.clock;
            return e->image;
        }
    }
    // Decoded without the lock held: a compile's converting threads look up other pictures
    // meanwhile.
    CachedEntry e;
    e.modified = info.lastModified();
    e.fileSize = info.size();
    e.image = readPicture(path, maxPixels);
    const qint64 size = e.image.sizeInBytes();
    QMutexLocker lock(&s.mutex);
    // The least recently drawn pictures make room; one picture larger than the bound is drawn
    // but not kept.
    if (size > s.maxBytes)
        return e.image;
    s.drop(path); // read meanwhile by another thread
    s.makeRoom(size);
    e.lastUse = ++s.clock;
    s.bytes += size;
    s.entries.insert(path, e);
    return e.image;
}

QImage PictureCache::Find(const QString &path, qint64 maxPixels)
{
    CacheState &s = cacheState();
    {
        const QFileInfo info(path);
        QMutexLocker lock(&s.mutex);
        if (info.isFile())
            if (CachedEntry *e = freshEntry(s, path, info); e && !e->image.isNull()) {
                // A held decode was read under the editor's bound; a bound below the picture's
                // own size refuses it as a fresh read would.
                if (maxPixels <= 0 || qint64(e->image.width()) * e->image.height() <= maxPixels)
                    return e->image;
            }
    }
    return readPicture(path, maxPixels);
}

void PictureCache::SetMaxBytes(qint64 bytes)
{
    CacheState &s = cacheState();
    QMutexLocker lock(&s.mutex);
    s.maxBytes = bytes;
    s.makeRoom(0);
}

void PictureCache::Clear()
{
    CacheState &s = cacheState();
    QMutexLocker lock(&s.mutex);
    s.entries.clear();
    s.bytes = 0;
}

} // namespace platform
