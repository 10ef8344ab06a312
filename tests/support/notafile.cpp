#include "support/notafile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    if (there.isDir() && !there.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
    switch (kind) {
    case NotAFile::PipeWithoutWriter:
#ifdef Q_OS_UNIX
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

std::optional<qint64> bytesReadByProcess()
{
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

PipeReleaser::PipeReleaser(QStringList pipes, std::chrono::milliseconds after)
    : m_pipes(std::move(pipes)), m_thread([this, after] { run(after); })
{
}

PipeReleaser::~PipeReleaser()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void PipeReleaser::run(std::chrono::milliseconds after)
{
    std::unique_lock lock(m_mutex);
    if (m_wake.wait_for(lock, after, [this] { return m_stop; }))
        return;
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
                m_fired = true;
                ::close(fd);
            }
        }
#endif
    } while (!m_wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_stop; }));
}

} // namespace testsupport
