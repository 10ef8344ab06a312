#include "platform/picturefile.h"

#include "platform/bmp.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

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
