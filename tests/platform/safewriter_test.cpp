// The one safe writer and the bounded reader against real file-system failures: a disk that
// fills up, a read-only folder, links that lead elsewhere, and reads that must allocate only
// what a file holds.

#include "platform/binio.h"
#include "support/failingdisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <iostream>
#include <optional>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace
{

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// Data small enough for the write buffer reaches the disk only in the final flush; the old file
// must survive when that flush fails, and the failure must be reported.
TEST(SafeWriter, FailedFinalFlushKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("变量寄存器配置.hex"));
    const QByteArray old(56, '\x5A');
    ASSERT_TRUE(binio::replaceFile(path, old));
    QString error;
    {
        testsupport::FullDisk full;
        EXPECT_FALSE(binio::replaceFile(path, QByteArray(100, '\1'), &error));
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(bytesOf(path), old);
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // The streaming form fails the same way at its commit.
    {
        testsupport::FullDisk full;
        binio::FileReplacer out(path);
        ASSERT_TRUE(out.open());
        EXPECT_TRUE(out.write("abc")); // still in the buffer
        EXPECT_FALSE(out.commit());
        EXPECT_FALSE(out.errorString().isEmpty());
    }
    EXPECT_EQ(bytesOf(path), old);
}

// The same on a real file system that runs out of space.
TEST(SafeWriter, FullTmpfsKeepsTheOldFile)
{
    QTemporaryDir dir;
    testsupport::SmallTmpfs fs(dir.path(), 64);
    if (!fs.active())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    const QString path = dir.filePath(QStringLiteral("p.kvgc"));
    const QByteArray old(13318, '\x11');
    ASSERT_TRUE(binio::replaceFile(path, old));
    // Fill what is left.
    {
        QFile filler(dir.filePath(QStringLiteral("filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, '\0');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    EXPECT_FALSE(binio::replaceFile(path, QByteArray(13318, '\x22')));
    EXPECT_EQ(bytesOf(path), old);
    EXPECT_FALSE(binio::replaceFile(dir.filePath(QStringLiteral("new.kvgc")), QByteArray(100, '\x22')));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("new.kvgc"))));
}

TEST(SafeWriter, ReadOnlyFolderKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.kvx"));
    ASSERT_TRUE(binio::replaceFile(path, "old"));
    testsupport::ReadOnlyFolder ro(dir.path());
    if (!ro.active())
        GTEST_SKIP() << "no folder can be made read-only here";
    QString error;
    EXPECT_FALSE(binio::replaceFile(path, "new", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(bytesOf(path), QByteArray("old"));
    EXPECT_FALSE(binio::replaceFile(dir.filePath(QStringLiteral("b.kvx")), "new"));
}

// A link that leads out of its folder is never written through; a link to a file beside it is.
TEST(SafeWriter, LinksLeavingTheFolderAreRefused)
{
    QTemporaryDir outside, project;
    const QString victim = outside.filePath(QStringLiteral("victim.txt"));
    ASSERT_TRUE(binio::replaceFile(victim, "precious"));
    const QString link = project.filePath(QStringLiteral("A.kvx"));
    ASSERT_TRUE(QFile::link(victim, link));
    QString error;
    EXPECT_TRUE(binio::isLinkLeavingFolder(link));
    EXPECT_FALSE(binio::replaceFile(link, "page data", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(bytesOf(victim), QByteArray("precious"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());

    // A relative link climbing out, and one left dangling outside, are refused as well.
    const QString climbing = project.filePath(QStringLiteral("B.kvx"));
    ASSERT_TRUE(QFile::link(QStringLiteral("../") + QFileInfo(outside.path()).fileName() + QStringLiteral("/victim.txt"),
                            climbing));
    EXPECT_FALSE(binio::replaceFile(climbing, "x"));
    const QString dangling = project.filePath(QStringLiteral("C.kvx"));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("gone.txt")), dangling));
    EXPECT_FALSE(binio::replaceFile(dangling, "x"));
    EXPECT_FALSE(QFile::exists(outside.filePath(QStringLiteral("gone.txt"))));
    EXPECT_EQ(bytesOf(victim), QByteArray("precious"));

    // Inside the folder a link is an ordinary alias.
    const QString real = project.filePath(QStringLiteral("real.kvx"));
    ASSERT_TRUE(binio::replaceFile(real, "one"));
    const QString alias = project.filePath(QStringLiteral("alias.kvx"));
    ASSERT_TRUE(QFile::link(real, alias));
    EXPECT_FALSE(binio::isLinkLeavingFolder(alias));
    EXPECT_TRUE(binio::replaceFile(alias, "two"));
    EXPECT_EQ(bytesOf(real), QByteArray("two"));
}

// A read allocates what the file holds: a generous limit costs nothing for a small file, a
// pipe is read up to its limit only, and a file above the limit is refused.
TEST(SafeReader, AllocatesWhatTheFileHolds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("small.bmp"));
    ASSERT_TRUE(binio::replaceFile(path, QByteArray(246, '\x42')));
    // A limit of a terabyte: reserving it would fail outright.
    const auto small = binio::readFile(path, qsizetype(1) << 40);
    ASSERT_TRUE(small.has_value());
    EXPECT_EQ(*small, QByteArray(246, '\x42'));
    EXPECT_FALSE(binio::readFile(path, 245).has_value());
    EXPECT_EQ(*binio::readFile(path, 246), QByteArray(246, '\x42'));
    if (QFile::exists(QStringLiteral("/dev/zero")))
        EXPECT_FALSE(binio::readFile(QStringLiteral("/dev/zero"), qsizetype(1) << 40 >> 20).has_value());
}

namespace
{

// While it lives, this thread's file accesses are checked as an ordinary user's, root's power to
// ignore permissions set aside (the file-system user id is per thread); nothing changes for
// others. active() is false where that cannot be done and permissions would not stop the caller.
class FilesAsOrdinaryUser
{
  public:
    FilesAsOrdinaryUser()
    {
        if (::geteuid() != 0) {
            m_active = true;
            return;
        }
        m_old = ::setfsuid(kNobody);
        m_active = int(::setfsuid(kNobody)) == int(kNobody);
    }
    ~FilesAsOrdinaryUser()
    {
        if (::geteuid() == 0)
            ::setfsuid(m_old);
    }
    FilesAsOrdinaryUser(const FilesAsOrdinaryUser &) = delete;
    FilesAsOrdinaryUser &operator=(const FilesAsOrdinaryUser &) = delete;
    bool active() const { return m_active; }
    static constexpr uid_t kNobody = 65534;

  private:
    uid_t m_old = 0;
    bool m_active = false;
};

struct ReasonCase
{
    const char *label;
    int error;              // the errno the system gives
    const char *reason;     // the reason the user reads
    // Makes the failure happen for real in dir and gives the reason the writer or copy reported;
    // nullopt when it cannot be made here.
    std::function<std::optional<QString>(const QString &dir)> fail;
};

} // namespace

// A write or copy that fails gives the system's reason in Chinese, in the message the user is
// shown: each failure made for real, as far as this machine can make it.
TEST(SafeWriter, TheCommonFailureReasonsAreGivenInChinese)
{
    const QByteArray data(100, 'x');
    const ReasonCase cases[] = {
        {"read-only file system", EROFS, "只读文件系统",
         [&](const QString &dir) -> std::optional<QString> {
             // Only root gets a read-only mount; others get a folder without write permission.
             testsupport::ReadOnlyFolder ro(dir);
             QString error;
             if (::geteuid() != 0 || !ro.active() || binio::replaceFile(dir + "/a.kvx", data, &error))
                 return std::nullopt;
             return error;
         }},
        {"a folder without write permission", EACCES, "没有权限",
         [&](const QString &dir) -> std::optional<QString> {
             if (!QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther))
                 return std::nullopt;
             QString error;
             bool written = true;
             {
                 FilesAsOrdinaryUser user;
                 written = !user.active() || binio::replaceFile(dir + "/a.kvx", data, &error);
             }
             QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
             return written ? std::nullopt : std::optional<QString>(error);
         }},
        {"another user's file in a shared folder", EPERM, "没有权限",
         [&](const QString &dir) -> std::optional<QString> {
             // A folder every user may write, where only a file's owner may replace it (as /tmp).
             const QString target = dir + "/theirs.kvx";
             if (::geteuid() != 0 || !binio::replaceFile(target, "theirs")
                 || ::chmod(QFile::encodeName(dir).constData(), 01777) != 0
                 || ::chmod(QFile::encodeName(target).constData(), 0666) != 0)
                 return std::nullopt;
             QString error;
             bool written = true;
             {
                 FilesAsOrdinaryUser user;
                 written = !user.active() || binio::replaceFile(target, data, &error);
             }
             ::chmod(QFile::encodeName(dir).constData(), 0700);
             return written ? std::nullopt : std::optional<QString>(error);
         }},
        {"a full disk", ENOSPC, "磁盘已满",
         [&](const QString &dir) -> std::optional<QString> {
             testsupport::SmallTmpfs fs(dir, 16);
             QString error;
             if (!fs.active() || binio::replaceFile(dir + "/big.kvx", QByteArray(64 * 1024, 'x'), &error))
                 return std::nullopt;
             return error;
         }},
        {"a file larger than the system allows", EFBIG, "文件过大",
         [&](const QString &dir) -> std::optional<QString> {
             testsupport::FullDisk full;
             QString error;
             if (binio::replaceFile(dir + "/a.kvx", data, &error))
                 return std::nullopt;
             return error;
         }},
        {"a missing folder", ENOENT, "文件或文件夹不存在",
         [&](const QString &dir) -> std::optional<QString> {
             QString error;
             if (binio::replaceFile(dir + "/missing/a.kvx", data, &error))
                 return std::nullopt;
             return error;
         }},
        {"a read the device fails", EIO, "输入/输出错误",
         [&](const QString &dir) -> std::optional<QString> {
             // This process's memory from address 0, which nothing maps: the read fails.
             QString error;
             if (!QFileInfo(QStringLiteral("/proc/self/mem")).isFile()
                 || binio::copyFile(QStringLiteral("/proc/self/mem"), dir + "/copy.bin", &error))
                 return std::nullopt;
             return error;
         }},
    };
    for (const ReasonCase &c : cases) {
        SCOPED_TRACE(c.label);
        const QString english = qt_error_string(c.error);
        const QString chinese = QString::fromUtf8(c.reason);
        EXPECT_EQ(binio::reasonText(c.error), chinese);
        EXPECT_EQ(binio::reasonText(english), chinese);
        QTemporaryDir dir;
        const std::optional<QString> error = c.fail(dir.path());
        if (!error) {
            std::cout << "[ SKIPPED  ] " << c.label << ": cannot be made here\n";
            continue;
        }
        const QString box = binio::writeFailedMessage(dir.filePath("a.kvx"), *error);
        EXPECT_TRUE(box.contains(chinese)) << box.toStdString();
        EXPECT_FALSE(box.contains(english)) << box.toStdString();
    }
    // Reasons met too rarely to make here are given in Chinese as well; any other keeps the
    // system's words.
    EXPECT_EQ(binio::reasonText(EDQUOT), QStringLiteral("磁盘已满（超出配额）"));
    EXPECT_EQ(binio::reasonText(QStringLiteral("Cannot open: ") + qt_error_string(EDQUOT)),
              QStringLiteral("Cannot open: 磁盘已满（超出配额）"));
    EXPECT_EQ(binio::reasonText(EXDEV), qt_error_string(EXDEV));
}
