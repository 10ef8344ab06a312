// The one safe writer and the bounded reader against real file-system failures: a disk that
// fills up, a read-only folder, links that lead elsewhere, and reads that must allocate only
// what a file holds.

#include "platform/binio.h"
#include "support/failingdisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
