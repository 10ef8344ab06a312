/*
 * Creates names that are no regular files, finds system files whose size misleads, and observes
 * how a program treats them. The finders compare the reported size with what a bounded plainRead
 * returns, and give an empty string when this system does not fit. OpenWatch turns inotify notices
 * back into the paths it was given, while PipeReleaser works from its own thread, with m_stop
 * guarded by m_mutex. Where the system lacks the needed calls, the code still builds and reports
 * failure or nothing.
 */
#include "support/notafile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#endif
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace testsupport {

const char *notAFileLabel(NotAFile kind)
{
    switch (kind) {
    case NotAFile::PipeWithoutWriter:
        return "a pipe without a writer";
    case NotAFile::LinkToZeroDevice:
        return "a link to /dev/zero";
    case NotAFile::Folder:
        return "a folder";
    }
    return "";
}

bool makeNotAFile(NotAFile kind, const QString &path)
{
    const QFileInfo there(path);
    // isDir() follows links, so without the second test a link to a folder would have the contents
    // of its target deleted; now only the link itself goes.
    if (there.isDir() && !there.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
    switch (kind) {
    case NotAFile::PipeWithoutWriter:
#ifdef Q_OS_UNIX
        // mkfifo fails on a name that exists, as does QFile::link below, hence the removal first.
        return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
#else
        return false;
#endif
    case NotAFile::LinkToZeroDevice:
        return QFileInfo::exists(QStringLiteral("/dev/zero")) && QFile::link(QStringLiteral("/dev/zero"), path);
    case NotAFile::Folder:
        return QDir().mkpath(path);
    }
    return false;
}

namespace {

// The bytes a plain read of path gives, up to limit.
QByteArray plainRead(const QString &path, qint64 limit)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    QByteArray all;
    // The limit is checked before each read, so the result can pass it: with limit 4097 up to 8192
    // bytes come back. An empty piece, at the end or on an error, ends the loop.
    for (QByteArray piece; all.size() < limit && !(piece = f.read(4096)).isEmpty();)
        all += piece;
    return all;
}

} // namespace

QString endlessFileReportingNothing()
{
    const QString path = QStringLiteral("/proc/self/pagemap");
    const QFileInfo info(path);
    // A file that yields 65536 bytes counts as endless; the limit is also what ends the read.
    return info.isFile() && info.size() == 0 && plainRead(path, 1 << 16).size() >= (1 << 16) ? path : QString();
}

QString fileHoldingMoreThanReported()
{
    const QString path = QStringLiteral("/proc/self/status");
    const QFileInfo info(path);
    return info.isFile() && info.size() == 0 && !plainRead(path, 1 << 16).isEmpty() ? path : QString();
}

QString fileHoldingLessThanReported()
{
    for (const char *name : {"/sys/kernel/mm/transparent_hugepage/enabled", "/sys/kernel/profiling",
                             "/sys/devices/system/cpu/online", "/sys/devices/system/cpu/possible",
                             "/sys/power/state"}) {
        const QString path = QString::fromLatin1(name);
        const QFileInfo info(path);
        if (!info.isFile())
            continue;
        // Asking for one byte more than reported keeps a file that holds its full size or more
        // from passing as shorter. A file reporting 4096 bytes and holding 4 qualifies.
        const QByteArray held = plainRead(path, info.size() + 1);
        if (!held.isEmpty() && held.size() < info.size())
            return path;
    }
    return {};
}

std::optional<qint64> bytesReadByProcess()
{
    // Reading this file counts too, so a later call's figure includes the bytes read by earlier
    // calls.
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:")) {
            bool ok = false;
            const qint64 n = line.mid(6).trimmed().toLongLong(&ok);
            if (ok)
                return n;
        }
    }
    return std::nullopt;
}

// All or nothing: if one path cannot be watched, the descriptor is closed and available() turns
// false, so an empty opened() is not mistaken for "never opened".
OpenWatch::OpenWatch(const QStringList &paths)
{
#ifdef Q_OS_LINUX
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    for (const QString &path : paths) {
        // IN_DONT_FOLLOW watches a link itself rather than its target.
        const int wd = m_fd < 0 ? -1 : ::inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN | IN_DONT_FOLLOW);
        if (wd < 0) {
            if (m_fd >= 0)
                ::close(m_fd);
            m_fd = -1;
            return;
        }
        m_watches.insert(wd, path);
    }
#else
    Q_UNUSED(paths);
#endif
}

OpenWatch::~OpenWatch()
{
#ifdef Q_OS_UNIX
    if (m_fd >= 0)
        ::close(m_fd);
#endif
}

QStringList OpenWatch::opened()
{
    QStringList names;
#ifdef Q_OS_LINUX
    // A notice is queued as the file is opened, so it is here once the opening call has returned.
    alignas(inotify_event) char buffer[4096];
    // The descriptor does not block, so read fails once the queue is drained and the loop ends.
    for (ssize_t n; m_fd >= 0 && (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            // A path opened several times is listed once per call. Opening an entry inside a
            // watched folder is reported under the folder's path.
            if ((event->mask & IN_OPEN) && !names.contains(m_watches.value(event->wd)))
                names << m_watches.value(event->wd);
            // Records vary in length: a name of event->len bytes, padding included, may follow the
            // fixed part.
            at += ssize_t(sizeof(inotify_event)) + event->len;
        }
    }
#endif
    return names;
}

// The thread uses the other members at once, so m_thread must remain the last one declared.
PipeReleaser::PipeReleaser(QStringList pipes, std::chrono::milliseconds after)
    : m_pipes(std::move(pipes)), m_thread([this, after] { run(after); })
{
}

PipeReleaser::~PipeReleaser()
{
    {
        // Setting the flag under the mutex keeps the thread from missing the wake-up between its
        // test of m_stop and its wait.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void PipeReleaser::run(std::chrono::milliseconds after)
{
    // The mutex is released only during the waits, so the destructor may have to wait for one pass
    // over the pipes to end.
    std::unique_lock lock(m_mutex);
    if (m_wake.wait_for(lock, after, [this] { return m_stop; }))
        return;
    // Passes repeat about every 50 ms, so a reader that opens a pipe later, or once more, is
    // released as well.
    do {
#ifdef Q_OS_UNIX
        // Without blocking, a writer's open succeeds only while a reader holds the pipe open. A
        // name that is no pipe (now) is left alone.
        for (const QString &pipe : m_pipes) {
            const QByteArray name = QFile::encodeName(pipe);
            struct stat info;
            if (::stat(name.constData(), &info) != 0 || !S_ISFIFO(info.st_mode))
                continue;
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                // Atomic because fired() reads it from another thread without taking the mutex.
                m_fired = true;
                ::close(fd);
            }
        }
#endif
    } while (!m_wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_stop; }));
}

} // namespace testsupport
