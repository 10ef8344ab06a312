#pragma once
// Names where a picture file may stand that name no regular file: a pipe no one writes to, a
// link to a device that never ends, a folder. A program that opens such a pipe for reading waits
// in open() until a writer comes; PipeReleaser comes as that writer after a generous time, so a
// test of a program held there ends (and fails) instead of hanging.

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace testsupport {

enum class NotAFile { PipeWithoutWriter, LinkToZeroDevice, Folder };
inline constexpr NotAFile kNotAFiles[] = {NotAFile::PipeWithoutWriter, NotAFile::LinkToZeroDevice, NotAFile::Folder};
const char *notAFileLabel(NotAFile kind);

// Makes path one of them (an existing file of that name is removed first); false when the system
// cannot, as where it has no named pipes or no /dev/zero.
bool makeNotAFile(NotAFile kind, const QString &path);

// Files of the system whose reported size is not what they hold; empty where the system has none.
// One that reports 0 bytes and reads on without end (a /proc file such as pagemap):
QString endlessFileReportingNothing();
// one that reports 0 bytes and holds a few hundred (a /proc text file):
QString fileHoldingMoreThanReported();
// one that reports more bytes than it holds (a sysfs file reports a whole page).
QString fileHoldingLessThanReported();

// The bytes this process has read through read() and its kin so far (rchar of /proc/self/io),
// devices and pipes included; nullopt where the system does not tell.
std::optional<qint64> bytesReadByProcess();

// Tells whether anything opened one of the named files (a pipe, a folder: not what a link names)
// since it was made; where the system gives no such notice, available() is false.
class OpenWatch {
public:
    explicit OpenWatch(const QStringList &paths);
    ~OpenWatch();
    OpenWatch(const OpenWatch &) = delete;
    OpenWatch &operator=(const OpenWatch &) = delete;
    bool available() const { return m_fd >= 0; }
    // The names opened since the last call.
    QStringList opened();

private:
    int m_fd = -1;
    QHash<int, QString> m_watches;
};

// From `after` on, and until it is destroyed, comes as a writer to each of the named pipes that a
// reader holds open, and leaves at once: a reader waiting in open() goes on and reads the end of
// the data. Names that are no pipe are left alone. fired() tells whether any reader had to be
// released so.
class PipeReleaser {
public:
    explicit PipeReleaser(QStringList pipes, std::chrono::milliseconds after = std::chrono::seconds(20));
    ~PipeReleaser();
    PipeReleaser(const PipeReleaser &) = delete;
    PipeReleaser &operator=(const PipeReleaser &) = delete;
    bool fired() const { return m_fired; }

private:
    void run(std::chrono::milliseconds after);
    QStringList m_pipes;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};

} // namespace testsupport
