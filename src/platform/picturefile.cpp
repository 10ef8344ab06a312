#include "platform/picturefile.h"

#include "platform/binio.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <cstring>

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

// A run-length stream (RLE8, or RLE4 with two pixels a byte) from `at`: complete when it writes
// every pixel of the picture in order. Qt's reader leaves the pixels a stream skips (a jump, a
// line or the picture ended early) or never reaches (the file ends) as the memory held. Runs past
// the end of a line are cut at it, as the reader cuts them.
bool runsComplete(const QByteArray &data, qint64 at, qint64 width, qint64 height, bool fourBits)
{
    const auto *p = reinterpret_cast<const uchar *>(data.constData());
    const qint64 end = data.size();
    qint64 x = 0;
    qint64 y = 0;
    auto full = [&] { return y >= height || (y == height - 1 && x >= width); };
    while (y < height && at + 2 <= end) {
        const int count = p[at];
        const int code = p[at + 1];
        at += 2;
        if (count > 0) {
            x = std::min(width, x + count);
            continue;
        }
        switch (code) {
        case 0: // end of line
            if (x < width)
                return false;
            x = 0;
            ++y;
            break;
        case 1: // end of picture
            return full();
        case 2: // jump right and up: the pixels jumped over stay unwritten
            if (at + 2 > end || p[at] != 0 || p[at + 1] != 0)
                return false;
            at += 2;
            break;
        default: { // `code` pixels given one by one, padded to a 16-bit word
            const qint64 bytes = fourBits ? (code + 1) / 2 : code;
            if (at + bytes > end)
                return false;
            at += (bytes + 1) & ~qint64(1);
            x = std::min(width, x + code);
            break;
        }
        }
    }
    return full();
}

} // namespace

bool bitmapComplete(const QByteArray &data)
{
    using binio::i32At;
    using binio::u16At;
    using binio::u32At;
    const auto offBits = u32At(data, 10);
    const auto headerSize = u32At(data, 14);
    if (!data.startsWith("BM") || !offBits || !headerSize)
        return false;
    qint64 width = 0;
    qint64 height = 0;
    std::optional<uint16_t> bits;
    uint32_t compression = 0;
    uint32_t coloursUsed = 0;
    int entrySize = 4;
    if (*headerSize == 12) {
        // The old header: 16-bit sizes, colour table entries of three bytes.
        const auto w = u16At(data, 18);
        const auto h = u16At(data, 20);
        bits = u16At(data, 24);
        if (!w || !h)
            return false;
        width = int16_t(*w);
        height = int16_t(*h);
        entrySize = 3;
    } else if (*headerSize == 40 || *headerSize == 64 || *headerSize == 108 || *headerSize == 124) {
        const auto w = i32At(data, 18);
        const auto h = i32At(data, 22);
        const auto c = u32At(data, 30);
        const auto used = u32At(data, 46);
        bits = u16At(data, 28);
        if (!w || !h || !c || !used)
            return false;
        width = *w;
        height = *h;
        compression = *c;
        coloursUsed = *used;
    } else {
        return false;
    }
    height = height < 0 ? -height : height;
    if (!bits || width <= 0 || height == 0)
        return false;

    // The colour masks follow a 40-byte header; the colour table comes next. The pixels start
    // where the file header says, or right after the table when it says less.
    qint64 tableAt = 14 + qint64(*headerSize);
    if (*headerSize == 40 && compression == 3)
        tableAt += 12;
    qint64 colours = 0;
    if (*bits <= 8)
        colours = coloursUsed ? qint64(coloursUsed) : qint64(1) << *bits;
    const qint64 pixelsAt = std::max<qint64>(*offBits, tableAt + colours * entrySize);
    if (pixelsAt > data.size())
        return false;

    const bool depthTaken = *bits == 1 || *bits == 4 || *bits == 8 || *bits == 16 || *bits == 24 || *bits == 32;
    if (!depthTaken)
        return false;
    if (compression == 0 || (compression == 3 && (*bits == 16 || *bits == 32))) {
        const qint64 stride = (width * *bits + 31) / 32 * 4;
        return height <= (data.size() - pixelsAt) / stride;
    }
    if (compression == 1 && *bits == 8)
        return runsComplete(data, pixelsAt, width, height, false);
    if (compression == 2 && *bits == 4)
        return runsComplete(data, pixelsAt, width, height, true);
    return false;
}

QImage decodePicture(const QByteArray &data, const QString &name, qint64 maxPixels)
{
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    // The contents decide the format as they do when a file is read by its path; the suffix
    // serves formats that carry no signature.
    QByteArray format = QImageReader::imageFormat(&buffer);
    buffer.seek(0);
    if (format.isEmpty())
        format = QFileInfo(name).suffix().toLower().toLatin1();
    if (format == "bmp" && !bitmapComplete(data))
        return {};
    QImageReader reader(&buffer, format);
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

QImage readPicture(const QString &path, qint64 maxPixels)
{
    const auto data = binio::readFile(path);
    if (!data)
        return {};
    return decodePicture(*data, path, maxPixels);
}

namespace {

// A 64-bit hash of a picture file's bytes, taken four lanes of eight bytes at a time and mixed so
// that every input bit reaches every output bit: fast enough to take at each compile, and two
// versions of a picture file share a hash only by a chance of about 2^-64.
quint64 contentHash(const QByteArray &data)
{
    constexpr quint64 P1 = 0x9E3779B185EBCA87ULL;
    constexpr quint64 P2 = 0xC2B2AE3D27D4EB4FULL;
    constexpr quint64 P3 = 0x165667B19E3779F9ULL;
    constexpr quint64 P4 = 0x85EBCA77C2B2AE63ULL;
    constexpr quint64 P5 = 0x27D4EB2F165667C5ULL;
    auto rotl = [](quint64 v, int r) { return (v << r) | (v >> (64 - r)); };
    auto read64 = [](const uchar *p) {
        quint64 v;
        std::memcpy(&v, p, 8);
        return qFromLittleEndian(v);
    };
    auto read32 = [](const uchar *p) {
        quint32 v;
        std::memcpy(&v, p, 4);
        return quint64(qFromLittleEndian(v));
    };
    auto round = [&](quint64 acc, quint64 input) { return rotl(acc + input * P2, 31) * P1; };
    auto merge = [&](quint64 acc, quint64 v) { return (acc ^ round(0, v)) * P1 + P4; };

    const auto *p = reinterpret_cast<const uchar *>(data.constData());
    const quint64 length = quint64(data.size());
    const uchar *const end = p + length;
    quint64 h;
    if (length >= 32) {
        quint64 v1 = P1 + P2, v2 = P2, v3 = 0, v4 = 0 - P1;
        for (; p + 32 <= end; p += 32) {
            v1 = round(v1, read64(p));
            v2 = round(v2, read64(p + 8));
            v3 = round(v3, read64(p + 16));
            v4 = round(v4, read64(p + 24));
        }
        h = rotl(v1, 1) + rotl(v2, 7) + rotl(v3, 12) + rotl(v4, 18);
        h = merge(merge(merge(merge(h, v1), v2), v3), v4);
    } else {
        h = P5;
    }
    h += length;
    for (; p + 8 <= end; p += 8)
        h = rotl(h ^ round(0, read64(p)), 27) * P1 + P4;
    if (p + 4 <= end) {
        h = rotl(h ^ (read32(p) * P1), 23) * P2 + P3;
        p += 4;
    }
    for (; p < end; ++p)
        h = rotl(h ^ (*p * P5), 11) * P1;
    h ^= h >> 33;
    h *= P2;
    h ^= h >> 29;
    h *= P3;
    h ^= h >> 32;
    return h;
}

// What a picture file held when it was read.
struct FileContent {
    qint64 size = -1;
    quint64 hash = 0;
    bool operator==(const FileContent &) const = default;
};

// What the file system says of a file: its size, its modification time and the time its entry
// last changed. No rewrite keeps the last: writing, renaming over and setting the modification
// time back all move it to the present.
struct FileStamp {
    qint64 size = -1;
    QDateTime modified;
    QDateTime changed;
    bool operator==(const FileStamp &) const = default;
};

FileStamp stampOf(const QFileInfo &info)
{
    return {info.size(), info.lastModified(), info.metadataChangeTime()};
}

struct CachedEntry {
    FileContent content;
    QImage image;
    quint64 lastUse = 0;
    // The file's stamp when its bytes were last compared; trusted only when both times lay well
    // before that comparison, since a write in the same tick of the file system's clock keeps
    // them (the stamp is then ignored and the bytes compared again).
    FileStamp stamp;
    bool stampSettled = false;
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
    // The held entry of path when it was decoded from the same content; a stale one is dropped.
    CachedEntry *fresh(const QString &path, const FileContent &content)
    {
        auto it = entries.find(path);
        if (it == entries.end())
            return nullptr;
        if (it->content == content)
            return &*it;
        drop(it);
        return nullptr;
    }
};

CacheState &cacheState()
{
    static CacheState state;
    return state;
}

qint64 settleMs = 2000;

// True when the stamp's times lie at least settleMs before now: a later rewrite cannot keep them.
bool stampSettled(const FileStamp &stamp, const QDateTime &now)
{
    const QDateTime before = now.addMSecs(-settleMs);
    return stamp.modified.isValid() && stamp.changed.isValid() && stamp.modified < before
           && stamp.changed < before;
}

} // namespace

QImage PictureCache::Get(const QString &path, qint64 maxPixels)
{
    CacheState &s = cacheState();
    // The stamp is taken before the bytes are read: a change meanwhile moves the file's stamp
    // past it, and the next draw compares the bytes again.
    const QFileInfo info(path);
    const FileStamp stamp = stampOf(info);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (info.isFile()) {
        // Drawing a page looks its pictures up at every paint: a settled, unchanged stamp spares
        // reading the file again.
        QMutexLocker lock(&s.mutex);
        if (auto it = s.entries.find(path); it != s.entries.end() && it->stampSettled && it->stamp == stamp) {
            it->lastUse = ++s.clock;
            return it->image;
        }
    }
    // Read and hashed without the lock held: a compile's converting threads look up other
    // pictures meanwhile.
    const auto data = info.isFile() ? binio::readFile(path) : std::nullopt;
    if (!data) {
        QMutexLocker lock(&s.mutex);
        s.drop(path);
        return {};
    }
    CachedEntry e;
    e.content = {data->size(), contentHash(*data)};
    e.stamp = stamp;
    e.stampSettled = stampSettled(stamp, now);
    {
        QMutexLocker lock(&s.mutex);
        if (CachedEntry *held = s.fresh(path, e.content)) {
            held->lastUse = ++s.clock;
            held->stamp = e.stamp;
            held->stampSettled = e.stampSettled;
            return held->image;
        }
    }
    e.image = decodePicture(*data, path, maxPixels);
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
    const auto data = QFileInfo(path).isFile() ? binio::readFile(path) : std::nullopt;
    if (!data)
        return {};
    {
        const FileContent content{data->size(), contentHash(*data)};
        QMutexLocker lock(&s.mutex);
        if (CachedEntry *e = s.fresh(path, content); e && !e->image.isNull()) {
            // A held decode was read under the editor's bound; a bound below the picture's own
            // size refuses it as a fresh read would.
            if (maxPixels <= 0 || qint64(e->image.width()) * e->image.height() <= maxPixels)
                return e->image;
        }
    }
    return decodePicture(*data, path, maxPixels);
}

void PictureCache::SetSettleInterval(qint64 ms)
{
    QMutexLocker lock(&cacheState().mutex);
    settleMs = ms;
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
