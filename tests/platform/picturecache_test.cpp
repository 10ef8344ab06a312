#include "platform/picturefile.h"

#include "platform/bmp.h"
#include "support/damagedpictures.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::PictureCache;

namespace {

class PictureCacheTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    void SetUp() override { PictureCache::Clear(); }
    void TearDown() override
    {
        PictureCache::SetMaxBytes(512LL * 1024 * 1024);
        PictureCache::SetSettleInterval(2000);
        PictureCache::SetStampReader({});
        PictureCache::SetChangeNotices(true);
        PictureCache::Clear();
    }
    // Writes a square 24-bit bitmap of one colour into the same file, in place.
    static void rewriteBmp(const QString &path, int side, QRgb colour)
    {
        QImage img(side, side, QImage::Format_RGB32);
        img.fill(colour);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(platform::bmp::encode(img, 24)), 14 + 40 + side * ((side * 3 + 3) / 4 * 4));
    }
    QString save(const QString &name, QSize size, QRgb colour)
    {
        QImage img(size, QImage::Format_RGB32);
        img.fill(colour);
        const QString path = QDir(dir.path()).filePath(name);
        EXPECT_TRUE(img.save(path));
        return path;
    }
};

} // namespace

TEST_F(PictureCacheTest, KeptWhileTheFileStaysTheSameAndReadAgainWhenItChanges)
{
    const QString path = save("a.png", {4, 3}, qRgb(255, 0, 0));
    const QImage first = PictureCache::Get(path, 0);
    ASSERT_EQ(first.size(), QSize(4, 3));
    EXPECT_EQ(PictureCache::Get(path, 0).cacheKey(), first.cacheKey()); // not decoded again
    // A compile finds the editor's decode instead of decoding again.
    EXPECT_EQ(PictureCache::Find(path).cacheKey(), first.cacheKey());

    save("a.png", {5, 2}, qRgb(0, 0, 255));
    const QImage changed = PictureCache::Get(path, 0);
    EXPECT_EQ(changed.size(), QSize(5, 2));
    EXPECT_EQ(changed.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(PictureCache::Find(path).cacheKey(), changed.cacheKey());

    ASSERT_TRUE(QFile::remove(path));
    EXPECT_TRUE(PictureCache::Get(path, 0).isNull());
    EXPECT_TRUE(PictureCache::Find(path).isNull());
}

TEST_F(PictureCacheTest, FindDoesNotKeepWhatItReadsAndHonoursItsBound)
{
    const QString path = save("b.bmp", {8, 8}, qRgb(0, 255, 0));
    const QImage once = PictureCache::Find(path);
    ASSERT_EQ(once.size(), QSize(8, 8));
    EXPECT_NE(PictureCache::Find(path).cacheKey(), once.cacheKey()); // read afresh each time
    const QImage kept = PictureCache::Get(path, 0);
    EXPECT_EQ(PictureCache::Find(path).cacheKey(), kept.cacheKey());
    // A bound below the picture's size refuses the kept decode as a fresh read would.
    EXPECT_TRUE(PictureCache::Find(path, 63).isNull());
    EXPECT_FALSE(PictureCache::Find(path, 64).isNull());
}

TEST_F(PictureCacheTest, TheLeastRecentlyDrawnPicturesMakeRoom)
{
    // Room for two 16 x 16 pictures of 1 KiB each.
    PictureCache::SetMaxBytes(2048);
    const QString a = save("a.png", {16, 16}, qRgb(1, 0, 0));
    const QString b = save("b.png", {16, 16}, qRgb(2, 0, 0));
    const QString c = save("c.png", {16, 16}, qRgb(3, 0, 0));
    const qint64 keyA = PictureCache::Get(a, 0).cacheKey();
    const qint64 keyB = PictureCache::Get(b, 0).cacheKey();
    EXPECT_EQ(PictureCache::Get(a, 0).cacheKey(), keyA); // a is now the more recent
    PictureCache::Get(c, 0);                              // b makes room
    EXPECT_EQ(PictureCache::Find(a).cacheKey(), keyA);
    EXPECT_NE(PictureCache::Find(b).cacheKey(), keyB);
    // A picture larger than the whole bound is handed out but not kept.
    const QString big = save("big.png", {64, 64}, qRgb(4, 0, 0));
    const QImage large = PictureCache::Get(big, 0);
    ASSERT_EQ(large.size(), QSize(64, 64));
    EXPECT_NE(PictureCache::Find(big).cacheKey(), large.cacheKey());
    EXPECT_EQ(PictureCache::Find(a).cacheKey(), keyA);
}

// A picture edited to the same dimensions keeps its byte count, and copies that keep times, archives
// and coarse file system clocks keep the time: the cache must tell it by what it holds.
TEST_F(PictureCacheTest, APictureRewrittenWithTheSameSizeAndTimeIsReadAgain)
{
    const QString path = QDir(dir.path()).filePath("p.bmp");
    auto write = [&](QRgb colour) { rewriteBmp(path, 32, colour); };
    write(qRgb(255, 0, 0));
    const QDateTime time = QFileInfo(path).lastModified();
    ASSERT_EQ(PictureCache::Get(path, 0).pixel(5, 5), qRgb(255, 0, 0));

    auto rewrite = [&](QRgb colour) {
        write(colour);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
        f.close();
        ASSERT_EQ(QFileInfo(path).lastModified(), time);
        ASSERT_EQ(QFileInfo(path).size(), 14 + 40 + 32 * 96);
    };
    // A compile looks first, then the editor draws.
    rewrite(qRgb(0, 0, 255));
    EXPECT_EQ(PictureCache::Find(path).pixel(5, 5), qRgb(0, 0, 255));
    EXPECT_EQ(PictureCache::Get(path, 0).pixel(5, 5), qRgb(0, 0, 255));
    // The editor draws first, then a compile looks.
    rewrite(qRgb(0, 255, 0));
    EXPECT_EQ(PictureCache::Get(path, 0).pixel(5, 5), qRgb(0, 255, 0));
    EXPECT_EQ(PictureCache::Find(path).pixel(5, 5), qRgb(0, 255, 0));
}

// A draw spares reading a file whose stamp was settled when its bytes were last compared; a rewrite
// that keeps the size and the modification time still moves the entry-change time, and the
// rewritten picture is drawn.
TEST_F(PictureCacheTest, ADrawSeesARewriteThatKeepsSizeAndModificationTime)
{
    PictureCache::SetSettleInterval(0); // every stamp counts as settled at once
    const QString path = QDir(dir.path()).filePath("p.bmp");
    auto write = [&](QRgb colour) { rewriteBmp(path, 16, colour); };
    write(qRgb(255, 0, 0));
    const QFileInfo first(path);
    const QDateTime modified = first.lastModified();
    const QDateTime changed = first.metadataChangeTime();
    // Drawn once the clock has passed the file's times: its stamp is settled from then on.
    while (QDateTime::currentDateTimeUtc() <= std::max(modified, changed))
        QThread::msleep(1);
    const qint64 red = PictureCache::Get(path, 0).cacheKey();
    EXPECT_EQ(PictureCache::Get(path, 0).cacheKey(), red);

    // Rewritten blue with the old modification time, until the file system's clock has moved
    // on from the first write.
    for (int tries = 0; tries < 500; ++tries) {
        write(qRgb(0, 0, 255));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
        f.close();
        if (QFileInfo(path).metadataChangeTime() != changed)
            break;
        QThread::msleep(10);
    }
    const QFileInfo second(path);
    ASSERT_NE(second.metadataChangeTime(), changed);
    ASSERT_EQ(second.lastModified(), modified);
    ASSERT_EQ(second.size(), first.size());
    EXPECT_EQ(PictureCache::Get(path, 0).pixel(3, 3), qRgb(0, 0, 255));
}

// A rewrite within one tick of the file system's clock keeps every time of the file: a stamp taken
// that close to the file's last write is never trusted, and the draw compares the bytes.
TEST_F(PictureCacheTest, ADrawRightAfterAWriteComparesTheBytes)
{
    const QString path = QDir(dir.path()).filePath("p.bmp");
    auto write = [&](QRgb colour) { rewriteBmp(path, 16, colour); };
    for (int tries = 0; tries < 200; ++tries) {
        PictureCache::Clear();
        write(qRgb(255, 0, 0));
        const QFileInfo first(path);
        const QDateTime modified = first.lastModified();
        const QDateTime changed = first.metadataChangeTime();
        ASSERT_EQ(PictureCache::Get(path, 0).pixel(3, 3), qRgb(255, 0, 0));
        write(qRgb(0, 0, 255));
        const QFileInfo second(path);
        if (second.lastModified() != modified || second.metadataChangeTime() != changed)
            continue; // the clock ticked between the writes; try again
        EXPECT_EQ(PictureCache::Get(path, 0).pixel(3, 3), qRgb(0, 0, 255));
        return;
    }
    GTEST_SKIP() << "the file system's clock ticks between any two writes here";
}

TEST_F(PictureCacheTest, TheBoundIsOnBytesNotOnPictures)
{
    // Four pictures of 256 bytes and one of 1 KiB fill a bound of 2 KiB exactly.
    PictureCache::SetMaxBytes(2048);
    QStringList small;
    QList<qint64> keys;
    for (int i = 0; i < 4; ++i) {
        small << save(QStringLiteral("s%1.png").arg(i), {8, 8}, qRgb(i, 0, 0));
        keys << PictureCache::Get(small.last(), 0).cacheKey();
    }
    const QString large = save("large.png", {16, 16}, qRgb(9, 0, 0));
    const qint64 largeKey = PictureCache::Get(large, 0).cacheKey();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(PictureCache::Find(small[i]).cacheKey(), keys[i]) << i;
    EXPECT_EQ(PictureCache::Find(large).cacheKey(), largeKey);

    // 512 more bytes: the two least recently drawn small ones make room, nothing else.
    PictureCache::Get(small[0], 0);
    const QString medium = save("medium.png", {16, 8}, qRgb(10, 0, 0));
    const qint64 mediumKey = PictureCache::Get(medium, 0).cacheKey();
    EXPECT_EQ(PictureCache::Find(small[0]).cacheKey(), keys[0]);
    EXPECT_NE(PictureCache::Find(small[1]).cacheKey(), keys[1]);
    EXPECT_NE(PictureCache::Find(small[2]).cacheKey(), keys[2]);
    EXPECT_EQ(PictureCache::Find(small[3]).cacheKey(), keys[3]);
    EXPECT_EQ(PictureCache::Find(large).cacheKey(), largeKey);
    EXPECT_EQ(PictureCache::Find(medium).cacheKey(), mediumKey);
}

namespace {

// Draws take the file's own device, inode and size from the file system, with the times given
// here: the times a file system keeps while a picture is rewritten under them.
void drawWithTimes(qint64 modifiedNs, qint64 changedNs)
{
    PictureCache::SetStampReader([=](const QString &path) {
        auto stamp = PictureCache::ReadStamp(path);
        if (stamp) {
            stamp->modifiedNs = modifiedNs;
            stamp->changedNs = changedNs;
        }
        return stamp;
    });
}

constexpr qint64 kSecondNs = 1'000'000'000;

// An hour ago, in whole even seconds as FAT keeps its times.
qint64 anHourAgoNs()
{
    const qint64 s = QDateTime::currentSecsSinceEpoch() - 3600;
    return (s - s % 2) * kSecondNs;
}

// The stamp's own trust: no change notices stand in for it.
class PictureStampTest : public PictureCacheTest {
protected:
    void SetUp() override
    {
        PictureCacheTest::SetUp();
        PictureCache::SetChangeNotices(false);
    }
    // Draws p.bmp red under the given times, rewrites it blue in place with its old size, and
    // draws it again: true when the second draw read the file again (blue), false when it took
    // the held decode on the stamp's word (red).
    bool RedrawReadsTheRewrite(const QString &path, qint64 modifiedNs, qint64 changedNs)
    {
        PictureCache::Clear();
        drawWithTimes(modifiedNs, changedNs);
        rewriteBmp(path, 16, qRgb(255, 0, 0));
        EXPECT_EQ(PictureCache::Get(path, 0).pixel(3, 3), qRgb(255, 0, 0));
        rewriteBmp(path, 16, qRgb(0, 0, 255));
        return PictureCache::Get(path, 0).pixel(3, 3) == qRgb(0, 0, 255);
    }
};

} // namespace

// A picture drawn red, then rewritten blue in place with its old size under times that stay as
// they were (cp -p and touch -d keep the modification time): where the file system keeps the
// entry-change time apart, or keeps times finer than exFAT's, an unchanged stamp is trusted and
// spares reading the file; where its one time in coarse steps stands for both, the draw compares
// the bytes and shows blue.
TEST_F(PictureStampTest, AStampIsTrustedOnlyWhereTheFileSystemsTimesTellARewrite)
{
    const qint64 old = anHourAgoNs();
    const struct {
        const char *what;
        qint64 modified, changed;
        bool readAgain;
    } cases[] = {
        {"FAT: one time for both, in 2 s steps", old, old, true},
        {"exFAT: one time for both, in 10 ms steps", old + 130'000'000, old + 130'000'000, true},
        {"one time for both, to the nanosecond as a write leaves it", old + 123'456'789, old + 123'456'789, false},
        {"whole seconds, an entry-change time of its own", old, old + 7 * kSecondNs, false},
    };
    const QString path = QDir(dir.path()).filePath("p.bmp");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RedrawReadsTheRewrite(path, c.modified, c.changed), c.readAgain);
        // A compile compares the bytes whatever the stamp says.
        EXPECT_EQ(PictureCache::Find(path).pixel(3, 3), qRgb(0, 0, 255));
    }
}

// A write within one tick of the file system's clock keeps the time it moved: a stamp is trusted
// only when both its times lay well before the comparison, the entry-change time as much as the
// modification time (touch -d sets the one back and leaves the other at the present).
TEST_F(PictureStampTest, AStampIsSettledOnlyWhenBothItsTimesAre)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1'000'000;
    const qint64 old = anHourAgoNs() + 123'456'789;
    const qint64 recent = now - 100'000'000 + 987'654;
    const struct {
        const char *what;
        qint64 modified, changed;
        bool readAgain;
    } cases[] = {
        {"modification time set back, the entry changed a moment ago", old, recent, true},
        {"modified a moment ago, the entry's change long past", recent, old, true},
        {"both long past", old, old + 5 * kSecondNs, false},
    };
    const QString path = QDir(dir.path()).filePath("p.bmp");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RedrawReadsTheRewrite(path, c.modified, c.changed), c.readAgain);
    }
}

// The file a path names can be another file with the same size and times: one moved over it, a
// link pointed elsewhere, its folder swapped for a copy. The stamp holds the device and inode, so
// the draw shows the other file even where the times stay the same.
TEST_F(PictureStampTest, AFileSwappedForAnotherWithEqualSizeAndTimesIsReadAgain)
{
    const qint64 old = anHourAgoNs() + 123'456'789;
    drawWithTimes(old, old + 3 * kSecondNs);
    const QDir root(dir.path());
    auto bmp = [](const QString &path, QRgb colour) { rewriteBmp(path, 16, colour); };
    auto rename = [](const QString &from, const QString &to) {
        ASSERT_EQ(::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0);
    };
    const struct {
        const char *what;
        QString path;                      // the picture the page names
        std::function<void()> setUp, swap; // red at path, then blue at path
    } cases[] = {
        {"a same-size file moved over it", root.filePath("moved/p.bmp"),
         [&] {
             root.mkpath("moved");
             bmp(root.filePath("moved/p.bmp"), qRgb(255, 0, 0));
         },
         [&] {
             bmp(root.filePath("moved/q.bmp"), qRgb(0, 0, 255));
             rename(root.filePath("moved/q.bmp"), root.filePath("moved/p.bmp"));
         }},
        {"its link pointed at another file", root.filePath("linked/p.bmp"),
         [&] {
             root.mkpath("linked");
             bmp(root.filePath("linked/red.bmp"), qRgb(255, 0, 0));
             bmp(root.filePath("linked/blue.bmp"), qRgb(0, 0, 255));
             ASSERT_TRUE(QFile::link(root.filePath("linked/red.bmp"), root.filePath("linked/p.bmp")));
         },
         [&] {
             ASSERT_TRUE(QFile::link(root.filePath("linked/blue.bmp"), root.filePath("linked/q.bmp")));
             rename(root.filePath("linked/q.bmp"), root.filePath("linked/p.bmp"));
         }},
        {"its folder swapped for a copy", root.filePath("folder/pics/p.bmp"),
         [&] {
             root.mkpath("folder/pics");
             root.mkpath("folder/copy");
             bmp(root.filePath("folder/pics/p.bmp"), qRgb(255, 0, 0));
             bmp(root.filePath("folder/copy/p.bmp"), qRgb(0, 0, 255));
         },
         [&] {
             rename(root.filePath("folder/pics"), root.filePath("folder/old"));
             rename(root.filePath("folder/copy"), root.filePath("folder/pics"));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp();
        ASSERT_EQ(PictureCache::Get(c.path, 0).pixel(3, 3), qRgb(255, 0, 0));
        EXPECT_EQ(PictureCache::Get(c.path, 0).pixel(3, 3), qRgb(255, 0, 0));
        const auto before = PictureCache::ReadStamp(c.path);
        c.swap();
        const auto after = PictureCache::ReadStamp(c.path);
        ASSERT_TRUE(before && after);
        ASSERT_EQ(after->size, before->size);
        EXPECT_EQ(PictureCache::Get(c.path, 0).pixel(3, 3), qRgb(0, 0, 255));
    }
}

// The stamp as the file system gives it: through links to the file, times to the nanosecond that
// agree with Qt's reading of them, nothing for a folder or a missing file.
TEST_F(PictureStampTest, TheStampIsTheFileSystemsOwn)
{
    const QDir root(dir.path());
    const QString path = root.filePath("p.bmp");
    rewriteBmp(path, 16, qRgb(1, 2, 3));
    ASSERT_TRUE(QFile::link(path, root.filePath("link.bmp")));
    const auto stamp = PictureCache::ReadStamp(path);
    ASSERT_TRUE(stamp.has_value());
    const QFileInfo info(path);
    EXPECT_EQ(stamp->size, info.size());
    EXPECT_EQ(stamp->modifiedNs / 1'000'000, info.lastModified().toMSecsSinceEpoch());
    EXPECT_EQ(stamp->changedNs / 1'000'000, info.metadataChangeTime().toMSecsSinceEpoch());
    EXPECT_NE(stamp->inode, 0u);
    EXPECT_EQ(PictureCache::ReadStamp(root.filePath("link.bmp")), stamp);
    rewriteBmp(root.filePath("q.bmp"), 16, qRgb(1, 2, 3));
    const auto other = PictureCache::ReadStamp(root.filePath("q.bmp"));
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->device, stamp->device);
    EXPECT_NE(other->inode, stamp->inode);
    EXPECT_FALSE(PictureCache::ReadStamp(dir.path()).has_value());
    EXPECT_FALSE(PictureCache::ReadStamp(root.filePath("missing.bmp")).has_value());

    // Its modification time set back as touch -d does: the stamp keeps the two times apart, each
    // where the file system has it.
    const qint64 before = QDateTime::currentMSecsSinceEpoch() - 1;
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::fromSecsSinceEpoch(1'500'000'000), QFileDevice::FileModificationTime));
    }
    const auto setBack = PictureCache::ReadStamp(path);
    ASSERT_TRUE(setBack.has_value());
    EXPECT_EQ(setBack->modifiedNs, 1'500'000'000LL * kSecondNs);
    EXPECT_GE(setBack->changedNs / 1'000'000, before);
    EXPECT_EQ(setBack->changedNs / 1'000'000, QFileInfo(path).metadataChangeTime().toMSecsSinceEpoch());
}

// The trust a draw places in a stamp is what its last comparison of the bytes found: trust won once
// the stamp's times have settled spares the reads that follow, and trust lost when the stamp no
// longer tells a rewrite (the file copied to a stick) makes a rewrite under that stamp read.
TEST_F(PictureStampTest, EachComparisonOfTheBytesRenewsTheStampsTrust)
{
    const QString path = QDir(dir.path()).filePath("p.bmp");
    qint64 modified = 0, changed = 0;
    PictureCache::SetStampReader([&](const QString &name) {
        auto stamp = PictureCache::ReadStamp(name);
        if (stamp) {
            stamp->modifiedNs = modified;
            stamp->changedNs = changed;
        }
        return stamp;
    });
    const qint64 settled = anHourAgoNs() + 123'456'789;
    const qint64 fat = anHourAgoNs() - 600 * kSecondNs;
    auto draw = [&](qint64 m, qint64 c) {
        modified = m;
        changed = c;
        const quint64 reads = PictureCache::DrawReads();
        const QRgb colour = PictureCache::Get(path, 0).pixel(3, 3);
        return std::pair(colour, PictureCache::DrawReads() - reads);
    };
    using Drawn = std::pair<QRgb, quint64>;
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);

    // Trust won: first drawn a moment after a write, then once the times have settled.
    rewriteBmp(path, 16, red);
    const qint64 recent = QDateTime::currentMSecsSinceEpoch() * 1'000'000 + 987'654;
    EXPECT_EQ(draw(recent, recent), Drawn(red, 1));
    EXPECT_EQ(draw(recent, recent), Drawn(red, 1));
    EXPECT_EQ(draw(settled, settled + 3 * kSecondNs), Drawn(red, 1));
    EXPECT_EQ(draw(settled, settled + 3 * kSecondNs), Drawn(red, 0));
    EXPECT_EQ(draw(settled, settled + 3 * kSecondNs), Drawn(red, 0));

    // Trust lost: the same bytes under FAT's times, then rewritten blue under them.
    PictureCache::Clear();
    EXPECT_EQ(draw(settled, settled + 3 * kSecondNs), Drawn(red, 1));
    EXPECT_EQ(draw(settled, settled + 3 * kSecondNs), Drawn(red, 0));
    EXPECT_EQ(draw(fat, fat), Drawn(red, 1));
    rewriteBmp(path, 16, blue);
    EXPECT_EQ(draw(fat, fat), Drawn(blue, 1));
}

namespace {

// Draws take a stamp that tells nothing of a swap or a rewrite: the file's size and a FAT time an
// hour ago, and no device or inode (FAT keeps no numbers for its files: the system makes them up as
// it meets them, so after a stick is put back in another file can have the old one's). Only the
// file system's change notices can tell the draw that the file changed.
class PictureNoticeTest : public PictureCacheTest {
protected:
    void SetUp() override
    {
        PictureCacheTest::SetUp();
        const qint64 fat = anHourAgoNs();
        PictureCache::SetStampReader([fat](const QString &path) -> std::optional<PictureCache::FileStamp> {
            const auto stamp = PictureCache::ReadStamp(path);
            if (!stamp)
                return std::nullopt;
            return PictureCache::FileStamp{0, 0, stamp->size, fat, fat};
        });
    }
    // The colour of the picture at path as a draw gives it, and how many files the draw read.
    static std::pair<QRgb, quint64> Draw(const QString &path)
    {
        const quint64 reads = PictureCache::DrawReads();
        const QImage image = PictureCache::Get(path, 0);
        return {image.isNull() ? 0 : image.pixel(3, 3), PictureCache::DrawReads() - reads};
    }
    static void Rename(const QString &from, const QString &to)
    {
        ASSERT_EQ(::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0);
    }
    static void Bmp(const QString &path, QRgb colour) { rewriteBmp(path, 16, colour); }
    static constexpr QRgb kRed = qRgb(255, 0, 0), kBlue = qRgb(0, 0, 255);
    using Drawn = std::pair<QRgb, quint64>;
};

} // namespace

// A picture drawn red is drawn again without a read while nothing its name depends on changes;
// each way of putting a blue file of the same size and stamp under its name is drawn blue at the
// next draw.
TEST_F(PictureNoticeTest, ADrawReadsNothingUntilWhatTheNameLeadsToChanges)
{
    const QDir root(dir.path());
    auto link = [](const QString &target, const QString &name) { ASSERT_TRUE(QFile::link(target, name)); };
    const struct {
        const char *what;
        QString path;                      // the picture the page names
        std::function<void()> setUp, swap; // red at path, then blue at path
    } cases[] = {
        {"copied over in place, its time kept (cp -p)", root.filePath("cp/p.bmp"),
         [&] {
             root.mkpath("cp");
             Bmp(root.filePath("cp/p.bmp"), kRed);
         },
         [&] {
             Bmp(root.filePath("cp/p.bmp"), kBlue);
             QFile f(root.filePath("cp/p.bmp"));
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_TRUE(f.setFileTime(QDateTime::fromSecsSinceEpoch(anHourAgoNs() / kSecondNs),
                                       QFileDevice::FileModificationTime));
         }},
        {"rewritten, then its time set back by name (touch -d)", root.filePath("touch/p.bmp"),
         [&] {
             root.mkpath("touch");
             Bmp(root.filePath("touch/p.bmp"), kRed);
         },
         [&] {
             Bmp(root.filePath("touch/p.bmp"), kBlue);
             const timespec times[2] = {{anHourAgoNs() / kSecondNs, 0}, {anHourAgoNs() / kSecondNs, 0}};
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(root.filePath("touch/p.bmp")).constData(), times, 0), 0);
         }},
        {"a same-size file moved over it", root.filePath("moved/p.bmp"),
         [&] {
             root.mkpath("moved");
             Bmp(root.filePath("moved/p.bmp"), kRed);
             Bmp(root.filePath("moved/q.bmp"), kBlue);
         },
         [&] { Rename(root.filePath("moved/q.bmp"), root.filePath("moved/p.bmp")); }},
        {"its link pointed at another file", root.filePath("linked/p.bmp"),
         [&] {
             root.mkpath("linked");
             Bmp(root.filePath("linked/red.bmp"), kRed);
             Bmp(root.filePath("linked/blue.bmp"), kBlue);
             link("red.bmp", root.filePath("linked/p.bmp"));
         },
         [&] {
             link("blue.bmp", root.filePath("linked/q.bmp"));
             Rename(root.filePath("linked/q.bmp"), root.filePath("linked/p.bmp"));
         }},
        {"a link in another folder, in the middle of its chain, pointed elsewhere", root.filePath("chain/pics/p.bmp"),
         [&] {
             root.mkpath("chain/pics");
             root.mkpath("chain/links");
             root.mkpath("chain/art");
             Bmp(root.filePath("chain/art/red.bmp"), kRed);
             Bmp(root.filePath("chain/art/blue.bmp"), kBlue);
             link("../art/red.bmp", root.filePath("chain/links/mid.bmp"));
             link("../links/mid.bmp", root.filePath("chain/pics/p.bmp"));
         },
         [&] {
             link("../art/blue.bmp", root.filePath("chain/links/q.bmp"));
             Rename(root.filePath("chain/links/q.bmp"), root.filePath("chain/links/mid.bmp"));
         }},
        {"its folder swapped for a copy", root.filePath("folder/pics/p.bmp"),
         [&] {
             root.mkpath("folder/pics");
             root.mkpath("folder/copy");
             Bmp(root.filePath("folder/pics/p.bmp"), kRed);
             Bmp(root.filePath("folder/copy/p.bmp"), kBlue);
         },
         [&] {
             Rename(root.filePath("folder/pics"), root.filePath("folder/old"));
             Rename(root.filePath("folder/copy"), root.filePath("folder/pics"));
         }},
        {"a folder two levels above it swapped for a copy", root.filePath("above/a/b/p.bmp"),
         [&] {
             root.mkpath("above/a/b");
             root.mkpath("above/copy/b");
             Bmp(root.filePath("above/a/b/p.bmp"), kRed);
             Bmp(root.filePath("above/copy/b/p.bmp"), kBlue);
         },
         [&] {
             Rename(root.filePath("above/a"), root.filePath("above/old"));
             Rename(root.filePath("above/copy"), root.filePath("above/a"));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp();
        ASSERT_EQ(Draw(c.path), Drawn(kRed, 1));
        EXPECT_EQ(Draw(c.path), Drawn(kRed, 0));
        EXPECT_EQ(Draw(c.path), Drawn(kRed, 0));
        c.swap();
        EXPECT_EQ(Draw(c.path), Drawn(kBlue, 1));
        EXPECT_EQ(Draw(c.path), Drawn(kBlue, 0));
    }
}

// Files written, made and removed beside a picture, and the picture read by others, concern no
// entry its name depends on: its draws read nothing. A rewrite of it in that stream is drawn.
TEST_F(PictureNoticeTest, ChangesBesideAPictureReadNothing)
{
    const QDir root(dir.path());
    const QString path = root.filePath("p.bmp");
    Bmp(path, kRed);
    ASSERT_EQ(Draw(path), Drawn(kRed, 1));
    Bmp(root.filePath("other.bmp"), kBlue);
    ASSERT_TRUE(root.mkdir("sub"));
    Bmp(root.filePath("sub/p.bmp"), kBlue);
    ASSERT_TRUE(QFile::rename(root.filePath("other.bmp"), root.filePath("p.bmp.bak")));
    ASSERT_TRUE(QFile::remove(root.filePath("p.bmp.bak")));
    EXPECT_EQ(PictureCache::Find(path).pixel(3, 3), kRed);
    EXPECT_EQ(Draw(path), Drawn(kRed, 0));
    Bmp(root.filePath("other.bmp"), kBlue);
    Bmp(path, kBlue);
    EXPECT_EQ(Draw(path), Drawn(kBlue, 1));
}

// Where no change notice can be had, every draw compares the bytes, as the stamp cannot be
// trusted; asked to, the next draw of a watched picture compares its bytes once.
TEST_F(PictureNoticeTest, WithoutANoticeADrawComparesTheBytes)
{
    const QString path = QDir(dir.path()).filePath("p.bmp");
    Bmp(path, kRed);
    PictureCache::SetChangeNotices(false);
    ASSERT_EQ(Draw(path), Drawn(kRed, 1));
    EXPECT_EQ(Draw(path), Drawn(kRed, 1));
    Bmp(path, kBlue);
    EXPECT_EQ(Draw(path), Drawn(kBlue, 1));

    PictureCache::SetChangeNotices(true);
    EXPECT_EQ(Draw(path), Drawn(kBlue, 1));
    EXPECT_EQ(Draw(path), Drawn(kBlue, 0));
    PictureCache::CompareAtNextDraw();
    EXPECT_EQ(Draw(path), Drawn(kBlue, 1));
    EXPECT_EQ(Draw(path), Drawn(kBlue, 0));
}

// A stamp that changes makes the draw compare the bytes though no notice came: the notices only
// ever spare a read the stamp would have asked for.
TEST_F(PictureNoticeTest, AStampThatChangesReadsTheFileWithoutANotice)
{
    const QString path = QDir(dir.path()).filePath("p.bmp");
    Bmp(path, kRed);
    qint64 time = anHourAgoNs();
    PictureCache::SetStampReader([&](const QString &name) {
        auto stamp = PictureCache::ReadStamp(name);
        if (stamp)
            stamp->modifiedNs = stamp->changedNs = time;
        return stamp;
    });
    ASSERT_EQ(Draw(path), Drawn(kRed, 1));
    ASSERT_EQ(Draw(path), Drawn(kRed, 0));
    time += 2 * kSecondNs;
    EXPECT_EQ(Draw(path), Drawn(kRed, 1));
    EXPECT_EQ(Draw(path), Drawn(kRed, 0));
}

// More notices than the file system queues: those of the rewrite are lost, and the overflow
// itself makes every watched picture compare its bytes.
TEST_F(PictureNoticeTest, NoticesLostToAFullQueueMakeEveryDrawCompare)
{
    QFile limit(QStringLiteral("/proc/sys/fs/inotify/max_queued_events"));
    if (!limit.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "the file system's notices are not to be had here";
    const int queued = limit.readAll().trimmed().toInt();
    if (queued <= 0 || queued > 1'000'000)
        GTEST_SKIP() << "notice queue of " << queued;
    const QDir root(dir.path());
    const QString path = root.filePath("p.bmp");
    Bmp(path, kRed);
    ASSERT_EQ(Draw(path), Drawn(kRed, 1));
    ASSERT_EQ(Draw(path), Drawn(kRed, 0));
    // A notice for each change of the attributes of two files beside it, in turn (a notice like
    // the last one queued is merged into it).
    QFile a(root.filePath("a")), b(root.filePath("b"));
    ASSERT_TRUE(a.open(QIODevice::WriteOnly) && b.open(QIODevice::WriteOnly));
    for (int i = 0; i <= queued / 2; ++i) {
        ASSERT_EQ(::fchmod(a.handle(), 0600), 0);
        ASSERT_EQ(::fchmod(b.handle(), 0600), 0);
    }
    Bmp(path, kBlue);
    EXPECT_EQ(Draw(path), Drawn(kBlue, 1));
    EXPECT_EQ(Draw(path), Drawn(kBlue, 0));
}

// Two pictures whose names depend on the same folder in different ways: the file of one lies in
// it, the name of the other only passes through it on the way to its own folder. Drawing the
// second watches that folder for being moved, and must keep the watch for the entries the first
// depends on: a rewrite of the first is still drawn.
TEST_F(PictureNoticeTest, APictureDrawnLaterKeepsTheWatchOfOneDrawnBefore)
{
    const QDir root(dir.path());
    auto link = [](const QString &target, const QString &name) { ASSERT_TRUE(QFile::link(target, name)); };
    const struct {
        const char *what;
        QString first, second;  // the names drawn, in this order
        QString firstFile;      // what the first name leads to
        std::function<void()> setUp;
    } cases[] = {
        {"a link to a file in the folder above, then a picture in the folder", root.filePath("up/pics/a.bmp"),
         root.filePath("up/pics/b.bmp"), root.filePath("up/a.bmp"),
         [&] {
             root.mkpath("up/pics");
             Bmp(root.filePath("up/a.bmp"), kRed);
             Bmp(root.filePath("up/pics/b.bmp"), kBlue);
             link("../a.bmp", root.filePath("up/pics/a.bmp"));
         }},
        {"links to a file in a folder and to one in its subfolder", root.filePath("art/pics/a.bmp"),
         root.filePath("art/pics/b.bmp"), root.filePath("art/set/a.bmp"),
         [&] {
             root.mkpath("art/pics");
             root.mkpath("art/set/sub");
             Bmp(root.filePath("art/set/a.bmp"), kRed);
             Bmp(root.filePath("art/set/sub/b.bmp"), kBlue);
             link(root.filePath("art/set/a.bmp"), root.filePath("art/pics/a.bmp"));
             link(root.filePath("art/set/sub/b.bmp"), root.filePath("art/pics/b.bmp"));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp();
        ASSERT_EQ(Draw(c.first), Drawn(kRed, 1));
        ASSERT_EQ(Draw(c.second), Drawn(kBlue, 1));
        ASSERT_EQ(Draw(c.first), Drawn(kRed, 0));
        Bmp(c.firstFile, kBlue);
        EXPECT_EQ(Draw(c.first), Drawn(kBlue, 1));
        EXPECT_EQ(Draw(c.second), Drawn(kBlue, 0));
    }
}

// FAT and exFAT find a file under any case of its name, and a change notice names the entry in
// the case of the call that made it: a program that rewrites p.bmp as P.BMP there is told of as
// P.BMP. Such a notice must count as one for p.bmp. This file system tells the cases apart, so
// here the file written under the other case stands beside the picture, and the draw that
// follows compares the picture's bytes (a read) where on FAT it finds the rewrite.
TEST_F(PictureNoticeTest, ANoticeUnderAnotherCaseOfTheNameCountsForThePicture)
{
    const QDir root(dir.path());
    const QString path = root.filePath("p.bmp");
    Bmp(path, kRed);
    ASSERT_EQ(Draw(path), Drawn(kRed, 1));
    ASSERT_EQ(Draw(path), Drawn(kRed, 0));
    for (const char *name : {"P.BMP", "p.BMP", "P.bmp"}) {
        SCOPED_TRACE(name);
        Bmp(root.filePath(QString::fromLatin1(name)), kBlue);
        EXPECT_EQ(Draw(path), Drawn(kRed, 1));
        EXPECT_EQ(Draw(path), Drawn(kRed, 0));
    }
}

// A picture that cannot be read or decoded is looked up at every drawing of its page; it is read
// once, and again only after it changed (its stamp, or a notice for its name), never at each
// draw. Under a lowered decode limit a file of more than 18 MiB is larger than a picture file can
// be; a link to the system's page map reports size 0 and reads on past that bound.
TEST_F(PictureCacheTest, APictureThatFailsIsReadAgainOnlyOnceItChanged)
{
    testsupport::ImageAllocationLimit limit(1);
    ASSERT_EQ(platform::pictureFileMaxBytes(), qsizetype(18) << 20);
    const QDir root(dir.path());
    const bool pageMap = QFile(QStringLiteral("/proc/self/pagemap")).open(QIODevice::ReadOnly);
    auto write = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    };
    auto large = [](const QString &path, qint64 size) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(f.resize(size)); // sparse: nothing written
    };
    const struct {
        const char *what;
        QString path;
        std::function<void()> setUp, change; // failing, then changed and failing still
        bool needsPageMap = false;
    } cases[] = {
        {"no picture", root.filePath("text.bmp"), [&] { write(root.filePath("text.bmp"), "no picture"); },
         [&] { write(root.filePath("text.bmp"), "still no picture"); }},
        {"a bitmap cut short", root.filePath("cut.bmp"),
         [&] { write(root.filePath("cut.bmp"), testsupport::bitmapFile(24, 50, 40, 0, QByteArray(6000, '\x40')).left(200)); },
         [&] { write(root.filePath("cut.bmp"), testsupport::bitmapFile(24, 50, 40, 0, QByteArray(6000, '\x40')).left(300)); }},
        {"larger than a picture file can be", root.filePath("large.bmp"),
         [&] { large(root.filePath("large.bmp"), (qint64(18) << 20) + 1); },
         [&] { large(root.filePath("large.bmp"), qint64(19) << 20); }},
        {"a link to a file that reads on past its size", root.filePath("map.bmp"),
         [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/pagemap"), root.filePath("map.bmp"))); },
         [&] {
             large(root.filePath("large.map"), qint64(19) << 20);
             ASSERT_TRUE(QFile::link(root.filePath("large.map"), root.filePath("map.new")));
             ASSERT_EQ(::rename(QFile::encodeName(root.filePath("map.new")).constData(),
                                QFile::encodeName(root.filePath("map.bmp")).constData()), 0);
         },
         true},
    };
    auto draws = [](const QString &path) {
        const quint64 before = PictureCache::DrawReads();
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(PictureCache::Get(path, 0).isNull());
        return PictureCache::DrawReads() - before;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsPageMap && !pageMap) {
            std::fprintf(stderr, "skipped: /proc/self/pagemap cannot be read here\n");
            continue;
        }
        c.setUp();
        EXPECT_EQ(draws(c.path), 1u);
        c.change();
        EXPECT_EQ(draws(c.path), 1u);
        // Made a picture, it is drawn at once.
        ASSERT_TRUE(QFile::remove(c.path));
        rewriteBmp(c.path, 16, qRgb(255, 0, 0));
        EXPECT_EQ(PictureCache::Get(c.path, 0).pixel(3, 3), qRgb(255, 0, 0));
    }
}

// The count a page's paint compares with the one its canvas was drawn at: it stays while draws
// read and take held decodes and while files beside the pictures change, and it moves with a
// notice for a drawn picture's name and with each request to compare at the next draw. Asking
// reads no picture.
TEST_F(PictureNoticeTest, TheCountOfChangesMovesOnlyWhenAPictureMayDrawOtherwise)
{
    const QDir root(dir.path());
    const QString path = root.filePath("p.bmp");
    Bmp(path, kRed);
    const quint64 start = PictureCache::Changes();
    ASSERT_EQ(Draw(path), Drawn(kRed, 1));
    ASSERT_EQ(Draw(path), Drawn(kRed, 0));
    const quint64 reads = PictureCache::DrawReads();
    EXPECT_EQ(PictureCache::Changes(), start);
    Bmp(root.filePath("other.bmp"), kBlue);
    EXPECT_EQ(PictureCache::Changes(), start);
    EXPECT_EQ(PictureCache::DrawReads(), reads);

    Bmp(path, kBlue);
    const quint64 noticed = PictureCache::Changes();
    EXPECT_GT(noticed, start);
    EXPECT_EQ(PictureCache::DrawReads(), reads);
    EXPECT_EQ(Draw(path), Drawn(kBlue, 1));
    EXPECT_EQ(PictureCache::Changes(), noticed);

    PictureCache::CompareAtNextDraw();
    EXPECT_GT(PictureCache::Changes(), noticed);
}
