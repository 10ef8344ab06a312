// A picture on a FAT or exFAT stick, on the real path: the page open in its window draws it, the
// Compile command converts it. Such a file system keeps one time for the modification and the
// entry's change, in coarse steps, so a copy that keeps the time (cp -p, touch -d) leaves the
// file's whole stamp as it was: the page must still draw what the file now holds, and still not
// read every picture at every repaint.

#include "pictureshell_fixture.h"

#include "platform/bmp.h"
#include "platform/picturefile.h"
#include "support/damagedpictures.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>

using namespace platform::cmd;

namespace {

class FatPictureTest : public PictureShellTest {
protected:
    void SetUp() override
    {
        PictureShellTest::SetUp();
        platform::PictureCache::SetStampReader(&FatStamp);
    }
    // The new project's page open, once the program has become the active one: the window
    // system activates it some turns of the event loop after it is shown, and that activation
    // would otherwise land in the middle of a test (in the Compile's turn of the loop) and make the
    // next repaint compare every picture.
    CVELMView *OpenPage()
    {
        CVELMView *view = PictureShellTest::OpenPage();
        QDeadlineTimer deadline(60'000);
        while (qGuiApp->applicationState() != Qt::ApplicationActive && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(qGuiApp->applicationState(), Qt::ApplicationActive);
        return view;
    }
    // The file's stamp as FAT gives it: its size and its modification time in whole two-second
    // steps standing for the entry's change too. FAT keeps no numbers for its files (the system
    // makes them up as it meets them, so after the stick is put back in another file can carry
    // the old one's): the stamp keeps none, and cannot tell one file from another.
    static std::optional<platform::PictureCache::FileStamp> FatStamp(const QString &path)
    {
        auto stamp = platform::PictureCache::ReadStamp(path);
        if (stamp) {
            constexpr qint64 step = 2'000'000'000;
            stamp->modifiedNs -= ((stamp->modifiedNs % step) + step) % step;
            stamp->changedNs = stamp->modifiedNs;
            stamp->device = stamp->inode = 0;
        }
        return stamp;
    }
    // A 32 x 32 bitmap of one colour, 3,126 bytes whatever the colour.
    static QByteArray Bitmap(QRgb colour)
    {
        QImage img(32, 32, QImage::Format_RGB32);
        img.fill(colour);
        return platform::bmp::encode(img, 24);
    }
    // The picture written at path with the time it had on the stick, as cp -p leaves it.
    void CopyOver(const QString &path, QRgb colour) const
    {
        WriteFile(path, Bitmap(colour));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(fatTime, QFileDevice::FileModificationTime));
    }
    const QDateTime fatTime = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() / 2 * 2 - 3600);
    // The page drawn again: the colour at the middle of the 32 x 32 box at (10, 10), and how
    // many picture files the drawing read.
    static std::pair<QRgb, quint64> Repaint(CVELMView *view)
    {
        const quint64 reads = platform::PictureCache::DrawReads();
        view->OnDraw();
        return {view->Canvas().pixel(26, 26), platform::PictureCache::DrawReads() - reads};
    }
    using Drawn = std::pair<QRgb, quint64>;
    static constexpr QRgb kRed = qRgb(255, 0, 0), kBlue = qRgb(0, 0, 255);
    // The page's colour at the middle of the box at (10, 10) as the window shows it: a paint of
    // the page, the one a screenshot asks for.
    static QRgb Shown(CVELMView *view)
    {
        const QImage shown = view->viewport()->grab().toImage();
        return shown.pixel(view->PageOrigin() + QPoint(26, 26));
    }
    // Lets the event loop run until the page's canvas holds the colour at the middle of the box
    // at (10, 10): the paints the window system asks for are the only drawings meanwhile.
    static bool CanvasTurns(CVELMView *view, QRgb colour)
    {
        QDeadlineTimer deadline(10'000);
        while (view->Canvas().pixel(26, 26) != colour && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return view->Canvas().pixel(26, 26) == colour;
    }
    // A click of the left button on the page at a viewport point, as the window system sends it.
    static void Click(CVELMView *view, QPoint at)
    {
        QWidget *vp = view->viewport();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, QPointF(at), vp->mapToGlobal(QPointF(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(vp, &e);
        }
    }
    void TearDown() override
    {
        platform::PictureCache::SetChangeNotices(true);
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
    auto copyOver = [&](QRgb colour) { CopyOver(path, colour); };
    copyOver(qRgb(255, 0, 0));
    const auto stamp = FatStamp(path);
    ASSERT_TRUE(stamp.has_value());
    ASSERT_EQ(stamp->modifiedNs, fatTime.toMSecsSinceEpoch() * 1'000'000);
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

// Ten pictures on the page, drawn once: while nothing changes, repaints (before and after a
// Compile) read no picture file; one picture rewritten under its old stamp is read and drawn anew
// at the next repaint, and only that one.
TEST_F(FatPictureTest, ARepaintWithNothingChangedReadsNoPicture)
{
    CVELMView *view = OpenPage();
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 10; ++i) {
        const QByteArray name = "p" + QByteArray::number(i) + ".bmp";
        CopyOver(Picture(QString::fromLatin1(name)), kRed);
        view->m_arrGraph.append(StaticPicture({10 + 40 * (i % 5), 10 + 40 * (i / 5), 32, 32}, name));
    }
    Frames()[0]->GetDocument()->SetModifiedFlag(true);
    ASSERT_EQ(Repaint(view), Drawn(kRed, 10));
    EXPECT_EQ(Repaint(view), Drawn(kRed, 0));
    EXPECT_EQ(Repaint(view), Drawn(kRed, 0));
    ASSERT_TRUE(CompileSucceeds());
    EXPECT_EQ(Repaint(view), Drawn(kRed, 0));

    const auto stamp = FatStamp(Picture(QStringLiteral("p0.bmp")));
    CopyOver(Picture(QStringLiteral("p0.bmp")), kBlue);
    ASSERT_EQ(FatStamp(Picture(QStringLiteral("p0.bmp"))), stamp);
    EXPECT_EQ(Repaint(view), Drawn(kBlue, 1));
    EXPECT_EQ(Repaint(view), Drawn(kBlue, 0));
}

// Each way a red picture is replaced by a blue one of the same size and FAT stamp, once the page
// has drawn it red and repainted it without a read: the next repaint draws it blue.
TEST_F(FatPictureTest, APictureReplacedIsDrawnAsItIsNowAtTheNextRepaint)
{
    CVELMView *view = OpenPage();
    ASSERT_NE(view, nullptr);
    auto record = StaticPicture({10, 10, 32, 32}, "p.bmp");
    view->m_arrGraph.append(record);
    Frames()[0]->GetDocument()->SetModifiedFlag(true);
    const QString pictures = theApp().PictureDir();
    QTemporaryDir stick;
    ASSERT_TRUE(stick.isValid());
    const QDir at(stick.path());
    auto write = [&](const QString &path, QRgb colour) { CopyOver(path, colour); };
    auto rename = [](const QString &from, const QString &to) {
        ASSERT_EQ(::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0);
    };
    auto link = [](const QString &target, const QString &name) { ASSERT_TRUE(QFile::link(target, name)); };
    const struct {
        const char *what;
        QByteArray name;                   // the picture the record names
        std::function<void()> setUp, swap; // red under the name, then blue
    } cases[] = {
        {"copied over with its time (cp -p)", "cp.bmp", [&] { write(Picture("cp.bmp"), kRed); },
         [&] { write(Picture("cp.bmp"), kBlue); }},
        {"rewritten, then its time set back by name (touch -d)", "touch.bmp", [&] { write(Picture("touch.bmp"), kRed); },
         [&] {
             WriteFile(Picture("touch.bmp"), Bitmap(kBlue));
             const timespec times[2] = {{fatTime.toSecsSinceEpoch(), 0}, {fatTime.toSecsSinceEpoch(), 0}};
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(Picture("touch.bmp")).constData(), times, 0), 0);
         }},
        {"a file moved over it", "mv.bmp",
         [&] {
             write(Picture("mv.bmp"), kRed);
             write(Picture("new.bmp"), kBlue);
         },
         [&] { rename(Picture("new.bmp"), Picture("mv.bmp")); }},
        {"its link pointed at another file", "ln.bmp",
         [&] {
             write(Picture("red.bmp"), kRed);
             write(Picture("blue.bmp"), kBlue);
             link("red.bmp", Picture("ln.bmp"));
         },
         [&] {
             link("blue.bmp", Picture("ln.new"));
             rename(Picture("ln.new"), Picture("ln.bmp"));
         }},
        {"the picture folder swapped for a copy", "p.bmp",
         [&] {
             ASSERT_TRUE(QDir().mkpath(pictures + ".copy"));
             write(Picture("p.bmp"), kRed);
             write(pictures + ".copy/p.bmp", kBlue);
         },
         [&] {
             rename(pictures, pictures + ".old");
             rename(pictures + ".copy", pictures);
         }},
        {"a folder above the file its link leads to swapped for a copy", "far.bmp",
         [&] {
             ASSERT_TRUE(at.mkpath("art/set") && at.mkpath("copy/set"));
             write(at.filePath("art/set/far.bmp"), kRed);
             write(at.filePath("copy/set/far.bmp"), kBlue);
             link(at.filePath("art/set/far.bmp"), Picture("far.bmp"));
         },
         [&] {
             rename(at.filePath("art"), at.filePath("old"));
             rename(at.filePath("copy"), at.filePath("art"));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp();
        record->SetNameSlot(0, c.name);
        ASSERT_EQ(Repaint(view), Drawn(kRed, 1));
        ASSERT_EQ(Repaint(view), Drawn(kRed, 0));
        const auto stamp = FatStamp(Picture(QString::fromLatin1(c.name)));
        c.swap();
        ASSERT_EQ(FatStamp(Picture(QString::fromLatin1(c.name))), stamp);
        EXPECT_EQ(Repaint(view), Drawn(kBlue, 1));
        EXPECT_EQ(Repaint(view), Drawn(kBlue, 0));
    }
}

// Back from another program, which may have changed the stick where no change notice reaches:
// the next repaint compares each picture's bytes once. Losing the activation changes nothing.
TEST_F(FatPictureTest, ActivationMakesTheNextRepaintCompareThePictures)
{
    CVELMView *view = OpenPage();
    ASSERT_NE(view, nullptr);
    CopyOver(Picture("a.bmp"), kRed);
    CopyOver(Picture("b.bmp"), kBlue);
    view->m_arrGraph.append(StaticPicture({10, 10, 32, 32}, "a.bmp"));
    view->m_arrGraph.append(StaticPicture({50, 10, 32, 32}, "b.bmp"));
    Frames()[0]->GetDocument()->SetModifiedFlag(true);
    ASSERT_EQ(Repaint(view), Drawn(kRed, 2));
    ASSERT_EQ(Repaint(view), Drawn(kRed, 0));
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(Repaint(view), Drawn(kRed, 0));
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(Repaint(view), Drawn(kRed, 2));
    EXPECT_EQ(Repaint(view), Drawn(kRed, 0));
}

// The page shows its picture red and is painted; the picture is replaced by a blue one of the
// same size and FAT stamp; then the window system asks for a paint, with no pointer over the
// page: after the activation that has the pictures compared where no change notice reaches (a
// network share), and after a resize, a scroll or the page's tab brought forward again once a
// notice told of the change. That paint shows blue, and paints while nothing changes read nothing.
TEST_F(FatPictureTest, APaintAfterAPictureChangedShowsItAsItIsNow)
{
    CVELMView *view = OpenPage();
    ASSERT_NE(view, nullptr);
    CChildFrame *page = Frames()[0];
    // Smaller than the page, which scrolls.
    frame->resize(360, 300);
    auto record = StaticPicture({10, 10, 32, 32}, "p.bmp");
    view->m_arrGraph.append(record);
    page->GetDocument()->SetModifiedFlag(true);
    QueuePage(1u, QStringLiteral("Other"));
    frame->m_pCommands->Execute(ID_NEW_PAGE);
    ASSERT_EQ(Frames().size(), 2);
    frame->MDIActivate(page);
    QSize size = frame->size();
    const struct {
        const char *what;
        bool notices;
        std::function<void()> before, paint; // around the replacement; then a paint comes
    } cases[] = {
        {"the application activated, no notice reaching", false, [] {},
         [] { emit qGuiApp->applicationStateChanged(Qt::ApplicationActive); }},
        {"the window resized", true, [] {},
         [&] {
             size += QSize(20, 10);
             frame->resize(size);
         }},
        {"the page scrolled", true, [&] { view->horizontalScrollBar()->setValue(0); },
         [&] {
             ASSERT_GE(view->horizontalScrollBar()->maximum(), 8);
             view->horizontalScrollBar()->setValue(8);
         }},
        {"the page's tab brought forward again", true, [&] { frame->MDIActivate(Frames()[1]); },
         [&] { frame->MDIActivate(page); }},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        platform::PictureCache::SetChangeNotices(c.notices);
        const QByteArray name = "p" + QByteArray::number(n++) + ".bmp";
        CopyOver(Picture(QString::fromLatin1(name)), kRed);
        record->SetNameSlot(0, name);
        view->OnDraw();
        c.before();
        // The paints asked for so far are done: the one that follows the replacement is the one
        // its case brings.
        QCoreApplication::processEvents();
        ASSERT_EQ(Shown(view), kRed);
        const auto stamp = FatStamp(Picture(QString::fromLatin1(name)));
        CopyOver(Picture(QString::fromLatin1(name)), kBlue);
        ASSERT_EQ(FatStamp(Picture(QString::fromLatin1(name))), stamp);
        c.paint();
        EXPECT_TRUE(CanvasTurns(view, kBlue));
        EXPECT_EQ(Shown(view), kBlue);
        if (c.notices) {
            const quint64 reads = platform::PictureCache::DrawReads();
            EXPECT_EQ(Shown(view), kBlue);
            view->viewport()->repaint();
            EXPECT_EQ(platform::PictureCache::DrawReads(), reads);
        }
    }
}

// A picture file that cannot be read (a link to a file that reports size 0 and reads on, a file
// larger than a picture file can be) or decoded is read once, however often the page is clicked
// and painted; rewritten, it is read once more. Under a lowered decode limit a picture file holds
// at most 18 MiB.
TEST_F(FatPictureTest, APictureThatFailsIsNotReadAgainAtEachClick)
{
    testsupport::ImageAllocationLimit limit(1);
    CVELMView *view = OpenPage();
    ASSERT_NE(view, nullptr);
    auto large = [](const QString &path, qint64 size) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(f.resize(size));
    };
    const bool pageMap = QFile(QStringLiteral("/proc/self/pagemap")).open(QIODevice::ReadOnly);
    if (pageMap)
        ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/pagemap"), Picture("map.bmp")));
    else
        large(Picture("map.bmp"), qint64(20) << 20); // where the page map cannot be read
    large(Picture("large.bmp"), (qint64(18) << 20) + 1);
    WriteFile(Picture("text.bmp"), "no picture");
    view->m_arrGraph.append(StaticPicture({10, 10, 32, 32}, "map.bmp"));
    view->m_arrGraph.append(StaticPicture({50, 10, 32, 32}, "large.bmp"));
    view->m_arrGraph.append(StaticPicture({90, 10, 32, 32}, "text.bmp"));
    Frames()[0]->GetDocument()->SetModifiedFlag(true);
    auto clicks = [&] {
        const quint64 reads = platform::PictureCache::DrawReads();
        for (int i = 0; i < 4; ++i) {
            Click(view, view->PageOrigin() + QPoint(200 + i, 200));
            view->viewport()->repaint();
        }
        return platform::PictureCache::DrawReads() - reads;
    };
    EXPECT_EQ(clicks(), 3u);
    EXPECT_EQ(clicks(), 0u);
    large(Picture("large.bmp"), qint64(19) << 20);
    WriteFile(Picture("text.bmp"), "still no picture");
    EXPECT_EQ(clicks(), 2u);
    EXPECT_EQ(clicks(), 0u);
}

// Two pictures on the page: a.bmp a link to a file in the project's folder, b.bmp a file in the
// picture folder below it. Drawing b watches the project's folder for being moved; a's watch on
// its entries must stay: a.bmp rewritten with its old FAT stamp is drawn anew.
TEST_F(FatPictureTest, APictureInTheFolderAboveIsStillWatchedOnceOneBelowIsDrawn)
{
    CVELMView *view = OpenPage();
    ASSERT_NE(view, nullptr);
    const QString above = theApp().m_strProjectDir + QStringLiteral("/a.bmp");
    CopyOver(above, kRed);
    ASSERT_TRUE(QFile::link(QStringLiteral("../a.bmp"), Picture("a.bmp")));
    ASSERT_EQ(QFileInfo(Picture("a.bmp")).canonicalFilePath(), QFileInfo(above).canonicalFilePath());
    CopyOver(Picture("b.bmp"), kBlue);
    view->m_arrGraph.append(StaticPicture({10, 10, 32, 32}, "a.bmp"));
    view->m_arrGraph.append(StaticPicture({50, 10, 32, 32}, "b.bmp"));
    Frames()[0]->GetDocument()->SetModifiedFlag(true);
    ASSERT_EQ(Repaint(view), Drawn(kRed, 2));
    ASSERT_EQ(Repaint(view), Drawn(kRed, 0));
    const auto stamp = FatStamp(above);
    CopyOver(above, kBlue);
    ASSERT_EQ(FatStamp(above), stamp);
    EXPECT_EQ(Repaint(view), Drawn(kBlue, 1));
    EXPECT_EQ(Repaint(view), Drawn(kBlue, 0));
}
