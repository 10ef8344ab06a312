// A picture's name that is no regular file, on the real path: the Compile command over a page
// open in its window, the page's own drawing and the preview's. A pipe that no one writes to, a
// link to a device that never ends and a folder fail at once, as a missing picture does: the
// compile neither waits for a writer nor reads the device, and nothing is drawn.

#include "pictureshell_fixture.h"

#include "support/damagedpictures.h"
#include "support/notafile.h"

#include <QImage>
#include <QImageReader>

using namespace testsupport;

namespace {

// Far above what a compile of one small page reads, far below the gigabyte a device gave.
constexpr qint64 kCompileReadsAtMost = qint64(64) << 20;

using NotAFileShellTest = PictureShellTest;

} // namespace

TEST_F(NotAFileShellTest, CompilePageAndPreviewTakeNoFileAsAMissingPicture)
{
    CVELMView *view = OpenPage();
    ASSERT_NE(view, nullptr);
    auto record = AddPicture(view, "pic_a.bmp");

    // A picture compiles and draws; a missing one fails and draws nothing.
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    ASSERT_TRUE(red.save(Picture("pic_a.bmp"), "BMP"));
    ASSERT_TRUE(CompileSucceeds());
    const QImage drawn = EditorDrawing(view, *record, "pic_a.bmp");
    const QImage previewed = PreviewDrawing(*record, "pic_a.bmp");
    ASSERT_TRUE(QFile::remove(Picture("pic_a.bmp")));
    const QStringList missing = ErrorLines(Compile());
    ASSERT_FALSE(missing.isEmpty());
    const QImage notDrawn = EditorDrawing(view, *record, "pic_a.bmp");
    const QImage notPreviewed = PreviewDrawing(*record, "pic_a.bmp");
    ASSERT_NE(drawn, notDrawn);
    ASSERT_NE(previewed, notPreviewed);

    for (const NotAFile kind : kNotAFiles) {
        SCOPED_TRACE(notAFileLabel(kind));
        if (!makeNotAFile(kind, Picture("pic_a.bmp"))) {
            ADD_FAILURE() << "cannot make it here";
            continue;
        }
        // Should anything wait on the pipe, a writer comes after 20 s and the test fails.
        PipeReleaser releaser({Picture("pic_a.bmp")});
        const std::optional<qint64> readBefore = bytesReadByProcess();
        EXPECT_EQ(ErrorLines(Compile()), missing);
        EXPECT_FALSE(QFileInfo::exists(ImagePath()));
        EXPECT_EQ(EditorDrawing(view, *record, "pic_a.bmp"), notDrawn);
        EXPECT_EQ(PreviewDrawing(*record, "pic_a.bmp"), notPreviewed);
        if (const std::optional<qint64> readAfter = bytesReadByProcess(); readBefore && readAfter)
            EXPECT_LT(*readAfter - *readBefore, kCompileReadsAtMost);
        EXPECT_FALSE(releaser.fired()) << "a reader waited for a writer to the pipe";
    }

    // The picture back in its place compiles and draws as before.
    QDir(Picture("pic_a.bmp")).removeRecursively();
    ASSERT_TRUE(red.save(Picture("pic_a.bmp"), "BMP"));
    EXPECT_TRUE(CompileSucceeds());
    EXPECT_EQ(EditorDrawing(view, *record, "pic_a.bmp"), drawn);
    EXPECT_EQ(PreviewDrawing(*record, "pic_a.bmp"), previewed);
}

// A file larger than any picture may be is refused by its size, unread, as a file that is no
// picture is refused: the compile, the page and the preview read none of it.
TEST_F(NotAFileShellTest, AFileLargerThanAnyPictureIsRefusedUnread)
{
    // With an allocation limit of 1 MiB no picture file is above 18 MiB.
    const testsupport::ImageAllocationLimit limit(1);
    CVELMView *view = OpenPage();
    ASSERT_NE(view, nullptr);
    auto record = AddPicture(view, "pic_a.bmp");

    WriteFile(Picture("pic_a.bmp"), "no picture");
    const QStringList refused = ErrorLines(Compile());
    ASSERT_FALSE(refused.isEmpty());
    const QImage notDrawn = EditorDrawing(view, *record, "pic_a.bmp");
    const QImage notPreviewed = PreviewDrawing(*record, "pic_a.bmp");

    // A bitmap's header and 24 MiB of nothing, written sparse.
    QFile big(Picture("pic_a.bmp"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(big.write("BM"), 2);
    ASSERT_TRUE(big.resize(qint64(24) << 20));
    big.close();
    const std::optional<qint64> readBefore = bytesReadByProcess();
    EXPECT_EQ(ErrorLines(Compile()), refused);
    EXPECT_EQ(EditorDrawing(view, *record, "pic_a.bmp"), notDrawn);
    EXPECT_EQ(PreviewDrawing(*record, "pic_a.bmp"), notPreviewed);
    if (const std::optional<qint64> readAfter = bytesReadByProcess(); readBefore && readAfter)
        EXPECT_LT(*readAfter - *readBefore, qint64(8) << 20);
}
