#pragma once
// Real file-system failures for save tests: a disk on which no data can be written, a folder
// that cannot be changed, and a small file system that fills up. The writers under test run
// their real code against them; nothing is simulated above the operating system.

#include <QByteArray>
#include <QString>

#include <map>

#include <sys/resource.h>

namespace testsupport
{

// While it lives, every write of file data by this process fails as on a full disk (the file
// size limit is 0, so write() fails with EFBIG; SIGXFSZ is ignored). Files can still be
// created, renamed and removed, as on a full disk. Data that fits an application's buffer is
// only written at its final flush, which is where a careless writer misses the failure.
// With room given, a file may still grow to that many bytes: smaller files are written, larger
// ones fail.
class FullDisk
{
  public:
    explicit FullDisk(rlim_t room = 0);
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

  private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// While it lives, the folder and everything in it cannot be changed: a read-only bind mount
// over it (in a private mount namespace) when the process runs as root, whom permissions do
// not stop; otherwise write permission is taken from the folder and its files. active() is
// false when neither is possible here (the test then says so and skips).
class ReadOnlyFolder
{
  public:
    explicit ReadOnlyFolder(const QString &dir);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;
    bool active() const { return m_mounted || m_chmodded; }

  private:
    QString m_dir;
    bool m_mounted = false;
    bool m_chmodded = false;
};

// While it lives, the one file cannot be replaced, renamed or removed, while the folder around it
// stays writable: a read-only bind mount over the file (root, private mount namespace), or the
// file's write permission taken (others). active() is false when neither is possible here.
class ReadOnlyFile
{
  public:
    explicit ReadOnlyFile(const QString &path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;
    bool active() const { return m_mounted || m_chmodded; }

  private:
    QString m_path;
    bool m_mounted = false;
    bool m_chmodded = false;
};

// A tmpfs of a few kilobytes mounted at dir while it lives (root in a private mount namespace
// only); active() is false where it cannot be mounted.
class SmallTmpfs
{
  public:
    SmallTmpfs(const QString &dir, int kilobytes);
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs &) = delete;
    SmallTmpfs &operator=(const SmallTmpfs &) = delete;
    bool active() const { return m_mounted; }

  private:
    QString m_dir;
    bool m_mounted = false;
};

// Every file below dir (links, hidden and system files included) and its bytes, but for skip;
// a file that cannot be read holds "<unreadable>". Tests compare these before and after a
// failed save.
using FolderSnapshot = std::map<QString, QByteArray>;
FolderSnapshot SnapshotFolder(const QString &dir, const QString &skip = QString());

} // namespace testsupport
