#include "platform/picturefile.h"

#include "platform/binio.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QtEndian>

#include <atomic>
#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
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

// The folders a picture's name depends on, watched through the file system's change notices, so
// that a draw can tell that nothing touched the name since its bytes were last compared without
// reading them again. The notices are read without blocking at each draw, under the cache's lock,
// so they are in step with the draws and need no event loop. A name whose folders cannot be
// watched (no notices on this platform, no descriptor left, the watch limit reached) is never
// intact, and the draw compares its bytes as before.
class NameWatcher {
public:
    NameWatcher() = default;
    NameWatcher(const NameWatcher &) = delete;
    NameWatcher &operator=(const NameWatcher &) = delete;
    ~NameWatcher() { reset(); }

    // Watches what path's name depends on and marks it intact: from here on, a change to any
    // of it marks it again. False (and not intact) when the folders cannot all be watched.
    bool watch(const QString &path);
    // Whether nothing path depends on has changed since it was last watched.
    bool intact(const QString &path) const
    {
        auto it = m_names.find(path);
        return it != m_names.end() && it->intact;
    }
    // Reads the notices that wait and marks every name they concern; how many of them concerned
    // a watched name.
    quint64 drain();
    void markAll()
    {
        for (Name &n : m_names)
            n.intact = false;
    }
    // Stops watching for path.
    void release(const QString &path);
    // Stops watching anything.
    void reset();

private:
    struct Name {
        QList<int> watches;
        bool intact = false;
    };
    // One watched folder: the names looked up in it, with the pictures whose names depend on each
    // entry, and every picture whose name passes through it.
    struct Folder {
        QHash<QString, QSet<QString>> entries;
        QSet<QString> pictures;
    };
    // Marks the pictures; whether any of them is watched.
    bool mark(const QSet<QString> &pictures)
    {
        bool touched = false;
        for (const QString &p : pictures)
            if (auto it = m_names.find(p); it != m_names.end()) {
                it->intact = false;
                touched = true;
            }
        return touched;
    }

    QHash<QString, Name> m_names;
#ifdef Q_OS_LINUX
    int m_fd = -1;
    QHash<int, Folder> m_folders;
#endif
};

#ifdef Q_OS_LINUX

// An entry's name as a watched folder's notices are matched against it: case-folded, since FAT
// and exFAT find a file under any case of its name and a notice gives the case of the call that
// caused it.
QString entryKey(const QByteArray &name)
{
    return QFile::decodeName(name).toCaseFolded();
}

// What the file system does to find a file by its name: each folder passed through (a swap of
// any of them, or of a folder above them, leads the name elsewhere), each folder in which an
// entry decides where the name leads (a link, or the file itself), and what was found at each
// step, so that two walks can be compared.
struct NameWalk {
    QList<QByteArray> passed;
    QList<std::pair<QByteArray, QByteArray>> lookups; // folder, entry name
    QList<QByteArray> found;
    bool operator==(const NameWalk &) const = default;
};

QByteArray parentFolder(const QByteArray &folder)
{
    const qsizetype slash = folder.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : folder.left(slash);
}

// Follows path's name as the file system does, through every link (at most 40, as the file
// system allows); nullopt when it leads to no regular file.
std::optional<NameWalk> walkName(const QByteArray &path)
{
    NameWalk walk;
    QList<QByteArray> pending = path.split('/');
    QByteArray folder = "/"; // path is absolute; folder never holds a link or a dot
    int links = 0;
    while (!pending.isEmpty()) {
        const QByteArray part = pending.takeFirst();
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            // Where ".." leads depends on the entry that led into the folder.
            if (folder != "/") {
                const QByteArray up = parentFolder(folder);
                walk.lookups.append({up, folder.mid(folder.lastIndexOf('/') + 1)});
                folder = up;
            }
            continue;
        }
        const QByteArray next = folder == "/" ? "/" + part : folder + '/' + part;
        struct stat st;
        if (::lstat(next.constData(), &st) != 0)
            return std::nullopt;
        walk.found.append(QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino)));
        const bool last = std::all_of(pending.cbegin(), pending.cend(),
                                      [](const QByteArray &p) { return p.isEmpty() || p == "."; });
        if (S_ISLNK(st.st_mode)) {
            if (++links > 40)
                return std::nullopt;
            QByteArray target(qsizetype(PATH_MAX), '\0');
            const ssize_t n = ::readlink(next.constData(), target.data(), size_t(target.size()));
            if (n <= 0 || n >= target.size())
                return std::nullopt;
            target.truncate(n);
            walk.lookups.append({folder, part});
            walk.found.append(target);
            pending = target.split('/') + pending;
            if (target.startsWith('/'))
                folder = "/";
            continue;
        }
        if (last) {
            if (!S_ISREG(st.st_mode))
                return std::nullopt;
            walk.lookups.append({folder, part});
            return walk;
        }
        if (!S_ISDIR(st.st_mode))
            return std::nullopt;
        folder = next;
        walk.passed.append(folder);
    }
    return std::nullopt;
}

// What changes the entries of the folder a name is looked up in, and what moves or removes a
// folder.
constexpr uint32_t kEntryEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                  IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
constexpr uint32_t kSelfEvents = IN_DELETE_SELF | IN_MOVE_SELF;

bool NameWatcher::watch(const QString &path)
{
    release(path);
    Name &name = m_names[path];
    // The name as the file system follows it: ".." after a link leads out of the link's target.
    const QByteArray absolute =
        QFile::encodeName(QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path);
    // What was watched for a name that cannot be watched whole is let go.
    auto fail = [&] {
        release(path);
        return false;
    };
    const auto walk = walkName(absolute);
    if (!walk)
        return fail();
    if (m_fd < 0)
        m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        return fail();
    auto add = [&](const QByteArray &folder, uint32_t events) -> Folder * {
        // A watch on a folder that is watched already adds to its events and returns its number.
        const int wd = ::inotify_add_watch(m_fd, folder.constData(), events | IN_ONLYDIR | IN_DONT_FOLLOW | IN_MASK_ADD);
        if (wd < 0)
            return nullptr;
        name.watches.append(wd);
        Folder &f = m_folders[wd];
        f.pictures.insert(path);
        return &f;
    };
    for (const QByteArray &folder : walk->passed)
        if (!add(folder, kSelfEvents))
            return fail();
    for (const auto &[folder, entry] : walk->lookups) {
        Folder *f = add(folder, kEntryEvents);
        if (!f)
            return fail();
        f->entries[entryKey(entry)].insert(path);
    }
    // Every folder is watched now: a change after this point is noticed. The walk again shows
    // whether the name still leads where it led before the watches were set.
    if (walkName(absolute) != walk)
        return fail();
    name.intact = true;
    return true;
}

quint64 NameWatcher::drain()
{
    quint64 touched = 0;
    if (m_fd < 0)
        return touched;
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return touched;
        for (const char *p = buffer; p + sizeof(inotify_event) <= buffer + n;) {
            const auto *e = reinterpret_cast<const inotify_event *>(p);
            p += sizeof(inotify_event) + e->len;
            if (e->mask & IN_Q_OVERFLOW) {
                markAll();
                ++touched;
                continue;
            }
            auto folder = m_folders.find(e->wd);
            if (folder == m_folders.end())
                continue;
            const QByteArray entry(e->name, qsizetype(::strnlen(e->name, e->len)));
            if (entry.isEmpty()) {
                // The folder itself was moved, removed, unmounted or changed.
                touched += mark(folder->pictures);
            } else if (auto it = folder->entries.find(entryKey(entry)); it != folder->entries.end()) {
                touched += mark(*it);
            }
            if (e->mask & IN_IGNORED)
                m_folders.erase(folder); // the watch is gone
        }
    }
}

void NameWatcher::release(const QString &path)
{
    auto name = m_names.find(path);
    if (name == m_names.end())
        return;
    for (int wd : std::as_const(name->watches)) {
        auto folder = m_folders.find(wd);
        if (folder == m_folders.end())
            continue;
        folder->pictures.remove(path);
        for (auto it = folder->entries.begin(); it != folder->entries.end();) {
            it->remove(path);
            it = it->isEmpty() ? folder->entries.erase(it) : std::next(it);
        }
        if (folder->pictures.isEmpty()) {
            ::inotify_rm_watch(m_fd, wd);
            m_folders.erase(folder);
        }
    }
    m_names.erase(name);
}

void NameWatcher::reset()
{
    m_names.clear();
    m_folders.clear();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

#else

bool NameWatcher::watch(const QString &path)
{
    Q_UNUSED(path);
    return false;
}
quint64 NameWatcher::drain()
{
    return 0;
}
void NameWatcher::release(const QString &path)
{
    m_names.remove(path);
}
void NameWatcher::reset()
{
    m_names.clear();
}

#endif

struct CacheState {
    QMutex mutex;
    QHash<QString, CachedEntry> entries;
    qint64 bytes = 0;
    qint64 maxBytes = 512LL * 1024 * 1024;
    quint64 clock = 0;
    qint64 settleMs = 2000;
    PictureCache::StampReader stampReader;
    NameWatcher watcher;
    bool notices = true;
    std::atomic<quint64> reads = 0;
    // Moves with each notice that touched a watched name and each request to compare the
    // pictures at the next draw (see PictureCache::Changes).
    quint64 changes = 0;

    void drainNotices() { changes += watcher.drain(); }

    // Lets the entry go; its name stays watched for the decode that replaces it.
    void replace(QHash<QString, CachedEntry>::iterator it)
    {
        bytes -= it->image.sizeInBytes();
        entries.erase(it);
    }
    void drop(QHash<QString, CachedEntry>::iterator it)
    {
        watcher.release(it.key());
        replace(it);
    }
    void drop(const QString &path)
    {
        watcher.release(path);
        if (auto it = entries.find(path); it != entries.end())
            replace(it);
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
    // The held entry of path when it was decoded from the same content; a stale one is let go (a
    // draw's next look-up reads the file and watches its name afresh).
    CachedEntry *fresh(const QString &path, const FileContent &content)
    {
        auto it = entries.find(path);
        if (it == entries.end())
            return nullptr;
        if (it->content == content)
            return &*it;
        replace(it);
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
        QMutexLocker lock(&s.mutex);
        s.drainNotices();
        // Drawing a page looks its pictures up at every paint: an unchanged stamp spares reading
        // the file again when it is trusted, or when nothing the name depends on has changed
        // since the bytes were last compared. A stamp that changed reads the file either way.
        if (auto it = s.entries.find(path);
            it != s.entries.end() && it->stamp == *stamp && (it->stampTrusted || s.watcher.intact(path))) {
            it->lastUse = ++s.clock;
            return it->image;
        }
        // The name is watched before its bytes are read: a change while they are read is noticed
        // at the next draw.
        if (s.notices)
            s.watcher.watch(path);
    }
    ++s.reads;
    // Read and hashed without the lock held: a compile's converting threads look up other
    // pictures meanwhile.
    // A stamp is only had for a file; without one the file system is asked.
    const bool isFile = stamp || QFileInfo(path).isFile();
    const auto data = isFile ? readPictureFile(path) : std::nullopt;
    CachedEntry e;
    if (stamp) {
        e.stamp = *stamp;
        e.stampTrusted = stampTellsRewrites(*stamp) && stampSettled(*stamp, nowNs, settleMs);
    }
    if (!data) {
        QMutexLocker lock(&s.mutex);
        if (!stamp) {
            s.drop(path);
            return {};
        }
        // A file that could not be read (one larger than a picture can be, one whose reads fail,
        // one that reads on past what it reports) is remembered as such with its stamp, its name
        // still watched: it is read again only once its stamp or its name changes, never at each
        // drawing of the page. Its content matches no bytes a read gives.
        if (auto it = s.entries.find(path); it != s.entries.end())
            s.replace(it);
        e.lastUse = ++s.clock;
        s.entries.insert(path, e);
        return {};
    }
    e.content = {data->size(), contentHash(*data)};
    {
        QMutexLocker lock(&s.mutex);
        if (CachedEntry *held = s.fresh(path, e.content)) {
            held->lastUse = ++s.clock;
            held->stamp = e.stamp;
            held->stampTrusted = e.stampTrusted;
            return held->image;
        }
    }
    e.image = decodePicture(*data, maxPixels);
    const qint64 size = e.image.sizeInBytes();
    QMutexLocker lock(&s.mutex);
    // The least recently drawn pictures make room; one picture larger than the bound is drawn
    // but not kept.
    if (size > s.maxBytes) {
        s.drop(path);
        return e.image;
    }
    if (auto it = s.entries.find(path); it != s.entries.end())
        s.replace(it); // read meanwhile by another thread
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
    return decodePicture(data, maxPixels);
}

void PictureCache::CompareAtNextDraw()
{
    CacheState &s = cacheState();
    QMutexLocker lock(&s.mutex);
    s.watcher.markAll();
    ++s.changes;
}

quint64 PictureCache::Changes()
{
    CacheState &s = cacheState();
    QMutexLocker lock(&s.mutex);
    s.drainNotices();
    return s.changes;
}

void PictureCache::SetChangeNotices(bool on)
{
    CacheState &s = cacheState();
    QMutexLocker lock(&s.mutex);
    s.notices = on;
    s.watcher.reset();
}

quint64 PictureCache::DrawReads()
{
    return cacheState().reads;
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
    s.watcher.reset();
}

} // namespace platform
