/*
 * Provokes real save failures through the operating system: a file size limit, removed write
 * permission, and read-only or tiny mounts. Each guard changes the system in its constructor,
 * notes in its members what has to be undone, and undoes it in its destructor. The two read-only
 * guards use mounts for root and permission changes for other users.
 */
#include "support/failingdisk.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport
{

namespace
{

// Mounts made by the tests stay inside this process: it gets a mount namespace of its own,
// whose mounts do not propagate back, once.
bool privateMountNamespace()
{
    // The static runs these steps once and keeps the result, so a failure is remembered and not
    // retried.
    static const bool entered = [] {
        if (geteuid() != 0)
            return false;
        if (unshare(CLONE_NEWNS) != 0)
            return false;
        // A new namespace still passes mounts on to the old one where / is a shared mount; making
        // the whole tree private stops that.
        return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }();
    return entered;
}

void setWritable(const QString &dir, bool writable)
{
    // On Unix Qt sets the owner's write bit when either flag is present, so both have to be
    // cleared.
    const QFileDevice::Permissions w = QFileDevice::WriteOwner | QFileDevice::WriteUser;
    const auto apply = [&](const QString &path) {
        QFile f(path);
        f.setPermissions(writable ? f.permissions() | w : f.permissions() & ~w);
    };
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList paths;
    while (it.hasNext())
        paths << it.next();
    paths << dir;
    for (const QString &p : paths)
        apply(p);
}

} // namespace

FullDisk::FullDisk(rlim_t room)
{
    // Ignored before the limit drops, since the signal's default action ends the process instead
    // of letting write() fail.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_old);
    rlimit none = m_old;
    // Lowering the soft limit alone lets the destructor raise it again without privileges.
    none.rlim_cur = room;
    setrlimit(RLIMIT_FSIZE, &none);
}

FullDisk::~FullDisk()
{
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
}

// Mounts path (a folder or a file) read-only over itself in this process's mount namespace.
static bool bindReadOnly(const QString &path)
{
    if (!privateMountNamespace())
        return false;
    const QByteArray p = QFile::encodeName(path);
    if (mount(p.constData(), p.constData(), nullptr, MS_BIND, nullptr) != 0)
        return false;
    // The first bind call ignores a read-only flag, so a second call remounts it; if that fails,
    // the writable bind is taken off again.
    if (mount(nullptr, p.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        umount2(p.constData(), 0);
        return false;
    }
    return true;
}

ReadOnlyFolder::ReadOnlyFolder(const QString &dir) : m_dir(QDir(dir).absolutePath())
{
    if (geteuid() != 0) {
        setWritable(m_dir, false);
        m_chmodded = true;
        return;
    }
    m_mounted = bindReadOnly(m_dir);
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    // MNT_DETACH takes the mount out of the tree even while files under it are still open.
    if (m_mounted)
        umount2(QFile::encodeName(m_dir).constData(), MNT_DETACH);
    if (m_chmodded)
        setWritable(m_dir, true);
}

ReadOnlyFile::ReadOnlyFile(const QString &path) : m_path(QFileInfo(path).absoluteFilePath())
{
    if (geteuid() != 0) {
        QFile f(m_path);
        const QFileDevice::Permissions w = QFileDevice::WriteOwner | QFileDevice::WriteUser;
        m_chmodded = f.setPermissions(f.permissions() & ~w);
        return;
    }
    m_mounted = bindReadOnly(m_path);
}

ReadOnlyFile::~ReadOnlyFile()
{
    if (m_mounted)
        umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    if (m_chmodded) {
        QFile f(m_path);
        f.setPermissions(f.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    }
}

SmallTmpfs::SmallTmpfs(const QString &dir, int kilobytes) : m_dir(QDir(dir).absolutePath())
{
    if (!privateMountNamespace())
        return;
    const QByteArray d = QFile::encodeName(m_dir);
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
    m_mounted = mount("tmpfs", d.constData(), "tmpfs", 0, options.constData()) == 0;
}

SmallTmpfs::~SmallTmpfs()
{
    if (m_mounted)
        umount2(QFile::encodeName(m_dir).constData(), MNT_DETACH);
}

FolderSnapshot SnapshotFolder(const QString &dir, const QString &skip)
{
    FolderSnapshot s;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        // Paths begin with dir as it was passed, so skip must be spelled alike: dir "out" gives
        // "out/a.bmp", which an absolute skip does not match.
        if (p == skip)
            continue;
        QFile f(p);
        s[p] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    return s;
}

} // namespace testsupport
