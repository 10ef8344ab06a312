// A JPEG picture cut short, on the real path: the Compile command over a page open in its window,
// the page's own drawing and the preview's. The whole file compiles and draws; cut to three
// fifths (as an interrupted copy leaves it) it fails the compile and draws as a file that is no
// picture at all, although the JPEG library alone would fill the missing blocks with grey.

#include "pictureshell_fixture.h"
#include "support/jpegfiles.h"

#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QLoggingCategory>

using namespace platform::cmd;

namespace {

// A 40 x 40 picture of colour bands with detail in every block, as a JPEG file.
QByteArray BandsJpeg(bool progressive)
{
    QImage img(40, 40, QImage::Format_RGB32);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            img.setPixel(x, y, qRgb(x * 6, (y * 6 + x * y) & 0xFF, (x ^ y) * 4));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(img));
    return buffer.data();
}

using JpegShellTest = PictureShellTest;

} // namespace

TEST_F(JpegShellTest, JpegsCutShortFailTheCompileAndDrawAsUndecodable)
{
    CVELMView *view = OpenPage();
    ASSERT_NE(view, nullptr);
    const QByteArray baseline = BandsJpeg(false);
    const QByteArray progressive = BandsJpeg(true);
    ASSERT_GT(baseline.size(), 1500);
    ASSERT_GT(progressive.size(), 1500);
    WriteFile(Picture("junk.jpg"), "no picture");

    auto bandsRecord = StaticPicture({0, 0, 40, 40}, "bands.jpg");
    auto stepsRecord = StaticPicture({60, 0, 40, 40}, "steps.jpg");
    view->m_arrGraph.append(bandsRecord);
    view->m_arrGraph.append(stepsRecord);
    Frames()[0]->GetDocument()->SetModifiedFlag(true);

    // Whole, they compile and draw.
    WriteFile(Picture("bands.jpg"), baseline);
    WriteFile(Picture("steps.jpg"), progressive);
    QStringList lines = Compile();
    ASSERT_TRUE(lines.contains(QStringLiteral("1> 生成成功。"))) << lines.join('|').toStdString();
    ASSERT_TRUE(QFileInfo::exists(ImagePath()));
    const QImage wholeDrawing = EditorDrawing(view, *bandsRecord, "bands.jpg");
    const QImage wholePreview = PreviewDrawing(*bandsRecord, "bands.jpg");
    EXPECT_NE(wholeDrawing, EditorDrawing(view, *bandsRecord, "junk.jpg"));
    bandsRecord->SetNameSlot(0, "bands.jpg");

    // Cut to three fifths, each still makes a whole picture in Qt's reader.
    const QByteArray baselineCut = baseline.left(baseline.size() * 3 / 5);
    const QByteArray progressiveCut = progressive.left(progressive.size() * 3 / 5);
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio.jpeg.warning=false"));
    for (const QByteArray &cut : {baselineCut, progressiveCut}) {
        QBuffer buffer;
        buffer.setData(cut);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_EQ(QImageReader(&buffer, "jpeg").read().size(), QSize(40, 40));
    }
    WriteFile(Picture("bands.jpg"), baselineCut);
    WriteFile(Picture("steps.jpg"), progressiveCut);
    lines = Compile();
    EXPECT_TRUE(lines.contains(QStringLiteral("1>error: 图片bands.jpg提取不成功！"))) << lines.join('|').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("1>error: 图片steps.jpg提取不成功！"))) << lines.join('|').toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("1> 生成成功。")));
    EXPECT_FALSE(QFileInfo::exists(ImagePath()));
    EXPECT_EQ(theApp().m_nBuildSucceeded, 0u);

    // The editor and the preview draw them as they draw a file that is no picture at all.
    for (const QByteArray &name : {QByteArray("bands.jpg"), QByteArray("steps.jpg")}) {
        SCOPED_TRACE(name.constData());
        const QImage cut = EditorDrawing(view, *bandsRecord, name);
        EXPECT_EQ(cut, EditorDrawing(view, *bandsRecord, "junk.jpg"));
        EXPECT_NE(cut, wholeDrawing);
        const QImage cutPreview = PreviewDrawing(*bandsRecord, name);
        EXPECT_EQ(cutPreview, PreviewDrawing(*bandsRecord, "junk.jpg"));
        EXPECT_NE(cutPreview, wholePreview);
    }
    QLoggingCategory::setFilterRules(QString());

    // Made whole again, the pictures compile once more.
    bandsRecord->SetNameSlot(0, "bands.jpg");
    WriteFile(Picture("bands.jpg"), baseline);
    WriteFile(Picture("steps.jpg"), progressive);
    lines = Compile();
    EXPECT_TRUE(lines.contains(QStringLiteral("1> 生成成功。"))) << lines.join('|').toStdString();
    EXPECT_EQ(EditorDrawing(view, *bandsRecord, "bands.jpg"), wholeDrawing);
}

// Files that lack only their end marker hold every block: they compile and draw as the whole
// files do. A file whose last scan, the one that sends Cr, is missing, and a progressive file
// that ends between two scans, each still make a whole picture in Qt's reader (with Cr or the
// last refinements made up); they fail the compile and draw as a file that is no picture.
TEST_F(JpegShellTest, JpegsLackingTheirEndMarkerCompileAndThoseLackingScansFail)
{
    CVELMView *view = OpenPage();
    ASSERT_NE(view, nullptr);
    const QByteArray baseline = BandsJpeg(false);
    const QByteArray progressive = BandsJpeg(true);
    // Three scans, one for each of Y, Cb and Cr.
    const QByteArray scanPerComponent = testsupport::jpegFile({.scanPerComponent = true});
    ASSERT_EQ(scanPerComponent.count("\xFF\xDA"), 3);
    WriteFile(Picture("junk.jpg"), "no picture");
    WriteFile(Picture("whole1.jpg"), baseline);
    WriteFile(Picture("whole2.jpg"), progressive);
    WriteFile(Picture("whole3.jpg"), scanPerComponent);

    auto records = {StaticPicture({0, 0, 40, 40}, "a.jpg"), StaticPicture({50, 0, 40, 40}, "b.jpg"),
                    StaticPicture({100, 0, 40, 40}, "c.jpg")};
    for (const auto &r : records)
        view->m_arrGraph.append(r);
    Frames()[0]->GetDocument()->SetModifiedFlag(true);
    CDrawTypeGraph &probe = *view->m_arrGraph.first();

    WriteFile(Picture("a.jpg"), baseline.chopped(2));
    WriteFile(Picture("b.jpg"), progressive.chopped(2));
    WriteFile(Picture("c.jpg"), scanPerComponent.chopped(1));
    QStringList lines = Compile();
    EXPECT_TRUE(lines.contains(QStringLiteral("1> 生成成功。"))) << lines.join('|').toStdString();
    EXPECT_TRUE(QFileInfo::exists(ImagePath()));
    const QImage junk = EditorDrawing(view, probe, "junk.jpg");
    for (const auto &[cut, whole] :
         {std::pair{"a.jpg", "whole1.jpg"}, {"b.jpg", "whole2.jpg"}, {"c.jpg", "whole3.jpg"}}) {
        SCOPED_TRACE(cut);
        const QImage drawing = EditorDrawing(view, probe, cut);
        EXPECT_EQ(drawing, EditorDrawing(view, probe, whole));
        EXPECT_NE(drawing, junk);
    }
    probe.SetNameSlot(0, "a.jpg");

    const QByteArray noCr = scanPerComponent.left(scanPerComponent.lastIndexOf("\xFF\xDA")) + "\xFF\xD9";
    const QByteArray betweenScans = progressive.left(progressive.lastIndexOf("\xFF\xDA"));
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio.jpeg.warning=false"));
    for (const QByteArray &lacking : {noCr, betweenScans}) {
        QBuffer buffer;
        buffer.setData(lacking);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_EQ(QImageReader(&buffer, "jpeg").read().size(), QSize(40, 40));
    }
    WriteFile(Picture("b.jpg"), betweenScans);
    WriteFile(Picture("c.jpg"), noCr);
    lines = Compile();
    EXPECT_FALSE(lines.contains(QStringLiteral("1>error: 图片a.jpg提取不成功！"))) << lines.join('|').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("1>error: 图片b.jpg提取不成功！"))) << lines.join('|').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("1>error: 图片c.jpg提取不成功！"))) << lines.join('|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(ImagePath()));
    const QImage junkNow = EditorDrawing(view, probe, "junk.jpg"); // the other records changed too
    for (const char *name : {"b.jpg", "c.jpg"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(EditorDrawing(view, probe, name), junkNow);
        EXPECT_NE(EditorDrawing(view, probe, name), EditorDrawing(view, probe, "whole1.jpg"));
        EXPECT_EQ(PreviewDrawing(probe, name), PreviewDrawing(probe, "junk.jpg"));
    }
    QLoggingCategory::setFilterRules(QString());
    probe.SetNameSlot(0, "a.jpg");
}

// Files libjpeg reads whole without a warning compile and draw as the files they stand for: an 8 x
// 4000 grey JPEG with a fill byte (0xFF) before each of its restart markers, one every row of
// blocks, as the same file without them; arithmetic-coded JPEGs whose data ends before their last
// rows of blocks (a flat band at the bottom costs next to nothing), without their end marker, as
// the whole files.
TEST_F(JpegShellTest, JpegsWithFillBytesAndArithmeticJpegsLackingTheirEndMarkerCompile)
{
    CVELMView *view = OpenPage();
    ASSERT_NE(view, nullptr);
    const QByteArray grey = testsupport::jpegFile({.width = 8, .height = 4000, .inComponents = 1, .in = JCS_GRAYSCALE,
                                                   .h = 1, .v = 1, .restartRows = 1});
    const QByteArray filled = testsupport::withFillBytes(grey, 1, "\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD7");
    ASSERT_EQ(filled.size(), grey.size() + 499);
    const QByteArray progressive =
        testsupport::jpegFile({.progressive = true, .arithmetic = true, .flatFrom = 20});
    const QByteArray sequential = testsupport::jpegFile({.width = 33, .height = 65, .inComponents = 1,
                                                         .in = JCS_GRAYSCALE, .h = 1, .v = 1, .arithmetic = true,
                                                         .flatFrom = 32});
    WriteFile(Picture("junk.jpg"), "no picture");
    WriteFile(Picture("whole1.jpg"), grey);
    WriteFile(Picture("whole2.jpg"), progressive);
    WriteFile(Picture("whole3.jpg"), sequential);
    WriteFile(Picture("a.jpg"), filled);
    WriteFile(Picture("b.jpg"), progressive.chopped(2));
    WriteFile(Picture("c.jpg"), sequential.chopped(2));

    auto records = {StaticPicture({0, 0, 40, 40}, "a.jpg"), StaticPicture({50, 0, 40, 40}, "b.jpg"),
                    StaticPicture({100, 0, 40, 40}, "c.jpg")};
    for (const auto &r : records)
        view->m_arrGraph.append(r);
    Frames()[0]->GetDocument()->SetModifiedFlag(true);
    CDrawTypeGraph &probe = *view->m_arrGraph.first();

    const QStringList lines = Compile();
    EXPECT_TRUE(lines.contains(QStringLiteral("1> 生成成功。"))) << lines.join('|').toStdString();
    EXPECT_TRUE(QFileInfo::exists(ImagePath()));
    const QImage junk = EditorDrawing(view, probe, "junk.jpg");
    for (const auto &[name, whole] :
         {std::pair{"a.jpg", "whole1.jpg"}, {"b.jpg", "whole2.jpg"}, {"c.jpg", "whole3.jpg"}}) {
        SCOPED_TRACE(name);
        const QImage drawing = EditorDrawing(view, probe, name);
        EXPECT_EQ(drawing, EditorDrawing(view, probe, whole));
        EXPECT_NE(drawing, junk);
        EXPECT_EQ(PreviewDrawing(probe, name), PreviewDrawing(probe, whole));
    }
    probe.SetNameSlot(0, "a.jpg");
}
