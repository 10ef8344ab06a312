// A picture on a FAT or exFAT stick, on the real path: the page open in its window draws it, the
// Compile command converts it. Such a file system keeps one time for the modification and the
// entry's change, in coarse steps, so a copy that keeps the time (cp -p, touch -d) leaves the
// file's whole stamp as it was: the page must still draw what the file now holds.

#include "pictureshell_fixture.h"

#include "platform/bmp.h"
#include "platform/picturefile.h"

#include <QDateTime>
#include <QFileInfo>

using namespace platform::cmd;

namespace {

class FatPictureTest : public PictureShellTest {
protected:
    void SetUp() override
    {
        PictureShellTest::SetUp();
        platform::PictureCache::SetStampReader(&FatStamp);
    }
    // The file's stamp as FAT gives it: the file's own device, inode and size, and its
    // modification time in whole two-second steps standing for the entry's change too.
    static std::optional<platform::PictureCache::FileStamp> FatStamp(const QString &path)
    {
        auto stamp = platform::PictureCache::ReadStamp(path);
        if (stamp) {
            constexpr qint64 step = 2'000'000'000;
            stamp->modifiedNs -= ((stamp->modifiedNs % step) + step) % step;
            stamp->changedNs = stamp->modifiedNs;
        }
        return stamp;
    }
    void TearDown() override
    {
        platform::PictureCache::SetStampReader({});
        platform::PictureCache::Clear();
        PictureShellTest::TearDown();
    }
};

} // namespace

// Drawn red on the open page an hour after it was written, and compiled; then copied over blue
// with its old time, as cp -p leaves it: the page draws blue from its next drawing on, and the
// Compile writes what a freshly started program writes.
TEST_F(FatPictureTest, APictureCopiedOverWithItsTimeIsDrawnAsItIsNow)
{
    CVELMView *view = OpenPage();
    ASSERT_NE(view, nullptr);
    const QString path = theApp().PictureDir() + QStringLiteral("/p.bmp");
    const QDateTime anHourAgo = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() / 2 * 2 - 3600);
    auto copyOver = [&](QRgb colour) {
        QImage img(32, 32, QImage::Format_RGB32);
        img.fill(colour);
        const QByteArray bytes = platform::bmp::encode(img, 24);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
        ASSERT_TRUE(f.flush()); // no write after the time is set
        ASSERT_TRUE(f.setFileTime(anHourAgo, QFileDevice::FileModificationTime));
    };
    copyOver(qRgb(255, 0, 0));
    const auto stamp = FatStamp(path);
    ASSERT_TRUE(stamp.has_value());
    ASSERT_EQ(stamp->modifiedNs, anHourAgo.toMSecsSinceEpoch() * 1'000'000);
    view->m_arrGraph.append(StaticPicture({10, 10, 32, 32}, "p.bmp"));
    Frames()[0]->GetDocument()->SetModifiedFlag(true);
    view->OnDraw();
    ASSERT_EQ(view->Canvas().pixel(20, 20), qRgb(255, 0, 0));
    ASSERT_TRUE(CompileSucceeds());
    view->OnDraw();
    ASSERT_EQ(view->Canvas().pixel(20, 20), qRgb(255, 0, 0));

    copyOver(qRgb(0, 0, 255));
    // The whole FAT stamp is what it was.
    ASSERT_EQ(FatStamp(path), stamp);
    for (int draw = 0; draw < 2; ++draw) {
        view->OnDraw();
        EXPECT_EQ(view->Canvas().pixel(20, 20), qRgb(0, 0, 255)) << draw;
    }
    ASSERT_TRUE(CompileSucceeds());
    const QByteArray compiled = ReadAll(ImagePath());
    view->OnDraw();
    EXPECT_EQ(view->Canvas().pixel(20, 20), qRgb(0, 0, 255));

    // A freshly started program compiles the same image.
    platform::PictureCache::Clear();
    ASSERT_TRUE(CompileSucceeds());
    EXPECT_EQ(ReadAll(ImagePath()), compiled);
}
