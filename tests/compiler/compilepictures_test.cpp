// The picture section of a compile on a project on disk: page files read through the page
// document, pictures and pointer side files in the picture folder. The side file of a turned
// pointer frame is the program's to rewrite at any size, a file of the user's under its name
// never; pictures converted ahead stay within their bounds and leave the image as it was.

#include "pictureproject_fixture.h"

#include "app/drawtypegraph.h"
#include "compiler/picture.h"
#include "compiler/projectcompiler.h"
#include "platform/binio.h"
#include "platform/bmp.h"
#include "support/imagevalidator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace compiler;
using namespace pictureproject;

namespace {

// A pointer of side x side pixels on picture, turning from 0 to 90 degrees in steps of 45 about
// its centre: three frames.
std::shared_ptr<CDrawTypeGraph> pointer(QPoint a, int side, const QByteArray &picture)
{
    std::array<int32_t, 30> attr{};
    attr[0] = KIND_POINTER;
    attr[10] = 0x50; // byte register, visible
    attr[15] = 45;   // angle step
    attr[16] = (a.x() + side / 2) | (a.y() + side / 2) << 16;
    attr[17] = 90; // end angle
    attr[18] = 0;  // start angle
    attr[28] = 1;
    attr[29] = 1;
    auto r = std::make_shared<CDrawTypeGraph>(a, a + QPoint(side, side), attr, std::array<uint32_t, 10>{});
    r->SetNameSlot(0, picture);
    return r;
}

QImage pattern(int w, int h, QRgb a, QRgb b)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, (x / 4 + y / 4) % 2 ? a : b);
    return img;
}

class CompilePicturesTest : public PictureProjectTest {
protected:
    QSize sideFileSize(const QString &name) const
    {
        const auto side = platform::bmp::read(picturePath(name));
        return side ? side->size() : QSize();
    }
};

// The program's side file is rewritten whatever its size: after a resize, and by a second pointer
// on the same picture at another size. An unmarked side file as earlier builds left it, holding
// exactly the frame, is taken for the program's as well.
TEST_F(CompilePicturesTest, SideFilesOfTheProgramAreRewrittenAtAnySize)
{
    const QImage needle = pattern(40, 40, qRgb(200, 30, 30), qRgb(20, 20, 220));
    ASSERT_TRUE(needle.save(picturePath("p4.bmp")));
    writePicture("p4(2).bmp", platform::bmp::encode(needle, 32));

    writePage({pointer({100, 100}, 40, "p4.bmp")});
    RunResult run = compile();
    ASSERT_EQ(run.out.buildSucceeded, 1u) << run.log();
    EXPECT_VALID_IMAGE(platform::binio::readFile(imagePath()).value_or(QByteArray()));
    EXPECT_EQ(sideFileSize("p4(2).bmp"), QSize(40, 40));

    // Resized to 50 x 50 and compiled again.
    writePage({pointer({100, 100}, 50, "p4.bmp")});
    run = compile();
    ASSERT_EQ(run.out.buildSucceeded, 1u) << run.log();
    EXPECT_VALID_IMAGE(platform::binio::readFile(imagePath()).value_or(QByteArray()));
    EXPECT_EQ(sideFileSize("p4(2).bmp"), QSize(50, 50));

    // Two pointers sharing the picture at 30 x 30 and 40 x 40 on one page, compiled twice.
    writePage({pointer({100, 100}, 30, "p4.bmp"), pointer({300, 100}, 40, "p4.bmp")});
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        run = compile();
        ASSERT_EQ(run.out.buildSucceeded, 1u) << run.log();
        EXPECT_VALID_IMAGE(platform::binio::readFile(imagePath()).value_or(QByteArray()));
        EXPECT_EQ(sideFileSize("p4(2).bmp"), QSize(40, 40));
    }
}

// A file of the user's under the side file's name is kept byte for byte, whatever its form: the
// run fails with the line naming it and leaves no image.
TEST_F(CompilePicturesTest, TheUsersOwnFileUnderTheSideFilesNameIsKept)
{
    const QImage needle = pattern(40, 40, qRgb(200, 30, 30), qRgb(20, 20, 220));
    ASSERT_TRUE(needle.save(picturePath("p4.bmp")));
    writePage({pointer({100, 100}, 40, "p4.bmp")});

    // A side file of the program touched up by hand: one pixel changed, the rest as written.
    ASSERT_EQ(compile().out.buildSucceeded, 1u);
    QByteArray retouched = readPicture("p4(2).bmp");
    ASSERT_GT(retouched.size(), 100);
    retouched[100] = char(retouched[100] ^ 0x40);

    const QImage own = pattern(40, 40, qRgb(1, 2, 3), qRgb(250, 250, 250));
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"24-bit picture of the frame's size", platform::bmp::encode(own, 24)},
        {"32-bit picture of the frame's size", platform::bmp::encode(own, 32)},
        {"32-bit picture of another size", platform::bmp::encode(own.scaled(30, 30), 32)},
        {"side file changed by hand", retouched},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writePicture("p4(2).bmp", c.bytes);
        const RunResult run = compile();
        EXPECT_EQ(run.out.buildSucceeded, 0u) << run.log();
        EXPECT_TRUE(run.has(u("1>error: 图片文件夹中已有文件p4(2).bmp，指针图片p4.bmp的旋转图片无法写入，请更改图片名称！\r\n")))
            << run.log();
        EXPECT_FALSE(QFile::exists(imagePath()));
        EXPECT_EQ(readPicture("p4(2).bmp"), c.bytes);
    }
}

// Something under the side file's name that cannot be read as a side file (a folder, a file larger
// than any frame converted) cannot be the program's: it is left as it is, and the run fails with
// the line naming it.
TEST_F(CompilePicturesTest, AnUnreadableThingUnderTheSideFilesNameIsKept)
{
    const QImage needle = pattern(40, 40, qRgb(200, 30, 30), qRgb(20, 20, 220));
    ASSERT_TRUE(needle.save(picturePath("p4.bmp")));
    writePage({pointer({100, 100}, 40, "p4.bmp")});
    const QString side = picturePath("p4(2).bmp");
    // The largest side file: the header and a frame of 4096 x 4096 pixels of four bytes.
    const qint64 largest = 54 + qint64(4096) * 4096 * 4;

    // A folder holding a file of the user's.
    ASSERT_TRUE(QDir().mkdir(side));
    ASSERT_TRUE(platform::binio::replaceFile(QDir(side).filePath("keep.txt"), "mine"));
    RunResult run = compile();
    EXPECT_EQ(run.out.buildSucceeded, 0u) << run.log();
    EXPECT_TRUE(run.has(u("1>error: 图片文件夹中已有文件p4(2).bmp，指针图片p4.bmp的旋转图片无法写入，请更改图片名称！\r\n")))
        << run.log();
    EXPECT_FALSE(ui.messageTexts().contains(u("图形旋转出错!"))); // no attempt to write over it
    EXPECT_FALSE(QFile::exists(imagePath()));
    EXPECT_TRUE(QFileInfo(side).isDir());
    EXPECT_EQ(platform::binio::readFile(QDir(side).filePath("keep.txt")), QByteArray("mine"));
    ASSERT_TRUE(QDir(side).removeRecursively());

    // A file one byte larger than the largest side file, starting as a marked side file does.
    ASSERT_TRUE(compile().out.buildSucceeded == 1u);
    ASSERT_TRUE(QFile::exists(imagePath()));
    const QByteArray head = readPicture("p4(2).bmp").left(54);
    ASSERT_EQ(head.size(), 54);
    {
        QFile big(side);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(big.write(head), 54);
        ASSERT_TRUE(big.resize(largest + 1));
    }
    run = compile();
    EXPECT_EQ(run.out.buildSucceeded, 0u) << run.log();
    EXPECT_TRUE(run.has(u("1>error: 图片文件夹中已有文件p4(2).bmp，指针图片p4.bmp的旋转图片无法写入，请更改图片名称！\r\n")))
        << run.log();
    EXPECT_FALSE(QFile::exists(imagePath()));
    EXPECT_EQ(QFileInfo(side).size(), largest + 1);
    QFile big(side);
    ASSERT_TRUE(big.open(QIODevice::ReadOnly));
    EXPECT_EQ(big.read(54), head);
}

// Pictures converted ahead: within the thread, count and byte bounds, and the image, the lines
// and the outcome exactly those of pictures converted one at a time.
TEST_F(CompilePicturesTest, PicturesConvertedAheadStayWithinTheirBounds)
{
    QList<std::shared_ptr<CDrawTypeGraph>> controls;
    for (int i = 0; i < 12; ++i) {
        const QString name = QStringLiteral("s%1.bmp").arg(i);
        ASSERT_TRUE(pattern(64, 64, qRgb(20 * i, 255 - 20 * i, 7 * i), qRgb(i, 2 * i, 3 * i)).save(picturePath(name)));
        controls << staticPicture({70 * (i % 10), 70 * (i / 10)}, 64, name.toLatin1());
    }
    writePage(controls);
    // The start time is the only line that differs from run to run.
    auto withoutTime = [](QStringList lines) {
        lines.removeIf([](const QString &l) { return l.startsWith(u("1>生成启动时间为")); });
        return lines.join(QString()).toStdString();
    };

    ProjectCompiler::SetPictureAheadLimits({1, 1, qint64(1) << 40});
    const RunResult one = compile();
    ASSERT_EQ(one.out.buildSucceeded, 1u) << one.log();
    const QByteArray image = platform::binio::readFile(imagePath()).value_or(QByteArray());
    EXPECT_VALID_IMAGE(image);
    EXPECT_EQ(one.stats.threads, 1u);
    EXPECT_EQ(one.stats.peakPictures, 1u);
    const qint64 picture = one.stats.peakBytes; // the pictures are alike: each holds as much
    ASSERT_GT(picture, 64 * 64 * 2);

    const struct {
        const char *what;
        PictureAheadLimits limits;
        unsigned pictures; // the most in flight at once
    } cases[] = {
        {"two threads", {2, 12, qint64(1) << 40}, 12},
        {"three pictures", {6, 3, qint64(1) << 40}, 3},
        {"bytes of two and a half pictures", {6, 12, picture * 5 / 2}, 2},
        {"bytes of half a picture: one at a time", {6, 12, picture / 2}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ProjectCompiler::SetPictureAheadLimits(c.limits);
        QFile::remove(imagePath()); // as before the first run: no line about an earlier image
        const RunResult run = compile();
        ASSERT_EQ(run.out.buildSucceeded, 1u) << run.log();
        EXPECT_EQ(withoutTime(run.lines), withoutTime(one.lines));
        EXPECT_EQ(platform::binio::readFile(imagePath()).value_or(QByteArray()), image);
        EXPECT_GE(run.stats.threads, 1u);
        EXPECT_LE(run.stats.threads, c.limits.threads);
        EXPECT_EQ(run.stats.peakPictures, c.pictures);
        EXPECT_LE(run.stats.peakBytes, std::max(c.limits.bytes, picture));
    }
}

} // namespace
