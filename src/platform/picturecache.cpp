#include "platform/picturefile.h"

#include "platform/binio.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QtEndian>

#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace platform {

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

using FileStamp = PictureCache::FileStamp;

struct CachedEntry {
    FileContent content;
    QImage image;
    quint64 lastUse = 0;
    // The file's stamp when its bytes were last compared, and whether a draw may take an equal
    // stamp for the same bytes (see stampTrusted).
    FileStamp stamp;
    bool stampTrusted = false;
};

struct CacheState {
    QMutex mutex;
    QHash<QString, CachedEntry> entries;
    qint64 bytes = 0;
    qint64 maxBytes = 512LL * 1024 * 1024;
    quint64 clock = 0;
    qint64 settleMs = 2000;
    PictureCache::StampReader stampReader;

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

// Whether the file system's times can tell a rewrite that keeps the size and the modification
// time. They can when the entry-change time is kept apart from the modification time (cp -p and
// touch -d set the one and move the other to the present), or when the times are finer than the
// 10 ms steps of exFAT: a time that fine is a clock's reading, not a copy of a coarse one. FAT
// gives one time for both in 2 s steps and exFAT in 10 ms steps, so a rewrite that keeps the
// modification time there keeps the whole stamp.
bool stampTellsRewrites(const FileStamp &stamp)
{
    constexpr qint64 coarseStepNs = 10'000'000;
    return stamp.changedNs != stamp.modifiedNs || stamp.modifiedNs % coarseStepNs != 0;
}

// True when both of the stamp's times lie at least settleMs before now: a write in the same tick
// of the file system's clock keeps them, a later one cannot.
bool stampSettled(const FileStamp &stamp, qint64 nowNs, qint64 settleMs)
{
    const qint64 before = nowNs - settleMs * 1'000'000;
    return stamp.modifiedNs < before && stamp.changedNs < before;
}

} // namespace

QImage PictureCache::Get(const QString &path, qint64 maxPixels)
{
    CacheState &s = cacheState();
    StampReader readStamp;
    qint64 settleMs;
    {
        QMutexLocker lock(&s.mutex);
        readStamp = s.stampReader ? s.stampReader : StampReader(&PictureCache::ReadStamp);
        settleMs = s.settleMs;
    }
    // The stamp is taken before the bytes are read: a change meanwhile moves the file's stamp
    // past it, and the next draw compares the bytes again.
    const std::optional<FileStamp> stamp = readStamp(path);
    const qint64 nowNs = QDateTime::currentMSecsSinceEpoch() * 1'000'000;
    if (stamp) {
        // Drawing a page looks its pictures up at every paint: a trusted, unchanged stamp spares
        // reading the file again.
        QMutexLocker lock(&s.mutex);
        if (auto it = s.entries.find(path); it != s.entries.end() && it->stampTrusted && it->stamp == *stamp) {
            it->lastUse = ++s.clock;
            return it->image;
        }
    }
    // Read and hashed without the lock held: a compile's converting threads look up other
    // pictures meanwhile.
    // A stamp is only had for a file; without one the file system is asked.
    const bool isFile = stamp || QFileInfo(path).isFile();
    const auto data = isFile ? readPictureFile(path) : std::nullopt;
    if (!data) {
        QMutexLocker lock(&s.mutex);
        s.drop(path);
        return {};
    }
    CachedEntry e;
    e.content = {data->size(), contentHash(*data)};
    if (stamp) {
        e.stamp = *stamp;
        e.stampTrusted = stampTellsRewrites(*stamp) && stampSettled(*stamp, nowNs, settleMs);
    }
    {
        QMutexLocker lock(&s.mutex);
        if (CachedEntry *held = s.fresh(path, e.content)) {
            held->lastUse = ++s.clock;
            held->stamp = e.stamp;
            held->stampTrusted = e.stampTrusted;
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
    const auto data = readPictureFile(path);
    if (!data)
        return {};
    return Find(path, *data, maxPixels);
}

QImage PictureCache::Find(const QString &path, const QByteArray &data, qint64 maxPixels)
{
    CacheState &s = cacheState();
    {
        const FileContent content{data.size(), contentHash(data)};
        QMutexLocker lock(&s.mutex);
        if (CachedEntry *e = s.fresh(path, content); e && !e->image.isNull()) {
            // A held decode was read under the editor's bound; a bound below the picture's own
            // size refuses it as a fresh read would.
            if (maxPixels <= 0 || qint64(e->image.width()) * e->image.height() <= maxPixels)
                return e->image;
        }
    }
    return decodePicture(data, path, maxPixels);
}

void PictureCache::SetSettleInterval(qint64 ms)
{
    CacheState &s = cacheState();
    QMutexLocker lock(&s.mutex);
    s.settleMs = ms;
}

std::optional<PictureCache::FileStamp> PictureCache::ReadStamp(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
#ifdef Q_OS_DARWIN
    const timespec &modified = st.st_mtimespec, &changed = st.st_ctimespec;
#else
    const timespec &modified = st.st_mtim, &changed = st.st_ctim;
#endif
    auto ns = [](const timespec &t) { return qint64(t.tv_sec) * 1'000'000'000 + qint64(t.tv_nsec); };
    return FileStamp{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), ns(modified), ns(changed)};
#else
    // No inode to tell one file from another: every draw compares the bytes.
    Q_UNUSED(path);
    return std::nullopt;
#endif
}

void PictureCache::SetStampReader(StampReader reader)
{
    CacheState &s = cacheState();
    QMutexLocker lock(&s.mutex);
    s.stampReader = std::move(reader);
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
