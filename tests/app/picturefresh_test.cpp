// Pictures on the real path: the Compile command over a page open in its window, the page's own
// drawing and the preview's. A bitmap cut short is a picture that cannot be decoded everywhere,
// and a picture rewritten with its old size and time is compiled and drawn as the file now holds
// it.

#include "pictureshell_fixture.h"

#include "platform/bmp.h"
#include "platform/picturefile.h"
#include "support/damagedpictures.h"

#include <QDateTime>
#include <QFileInfo>

using namespace platform::cmd;

// The two pictures as they came from an interrupted copy: 200 of the 6,134 bytes of a 50 x 40
// 24-bit bitmap, and 1,200 of the 2,278 bytes of a 40 x 30 8-bit bitmap of 256 colours.
TEST_F(PictureShellTest, BitmapsCutShortFailTheCompileAndDrawAsUndecodable)
{
    CVELMView *view = OpenPage();
    ASSERT_NE(view, nullptr);
    QByteArray pixels24(152 * 40, '\0');
    for (int i = 0; i < pixels24.size(); ++i)
        pixels24[i] = char(i % 3 == 2 ? 200 : 40);
    const QByteArray wide = testsupport::bitmapFile(24, 50, 40, 0, pixels24);
    const QByteArray grey = testsupport::bitmapFile(8, 40, 30, 0, QByteArray(40 * 30, char(77)), 256);
    ASSERT_EQ(wide.size(), 6134);
    ASSERT_EQ(grey.size(), 2278);
    WriteFile(Picture("junk.bmp"), "no picture");

    auto wideRecord = StaticPicture({0, 0, 50, 40}, "wide.bmp");
    auto greyRecord = StaticPicture({60, 0, 40, 30}, "grey.bmp");
    view->m_arrGraph.append(wideRecord);
    view->m_arrGraph.append(greyRecord);
    Frames()[0]->GetDocument()->SetModifiedFlag(true);

    // Whole, they compile and draw.
    WriteFile(Picture("wide.bmp"), wide);
    WriteFile(Picture("grey.bmp"), grey);
    QStringList lines = Compile();
    ASSERT_TRUE(lines.contains(QStringLiteral("1> 生成成功。"))) << lines.join('|').toStdString();
    ASSERT_TRUE(QFileInfo::exists(ImagePath()));
    const QImage wholeDrawing = EditorDrawing(view, *wideRecord, "wide.bmp");
    const QImage wholePreview = PreviewDrawing(*wideRecord, "wide.bmp");

    WriteFile(Picture("wide.bmp"), wide.left(200));
    WriteFile(Picture("grey.bmp"), grey.left(1200));
    lines = Compile();
    EXPECT_TRUE(lines.contains(QStringLiteral("1>error: 图片wide.bmp提取不成功！"))) << lines.join('|').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("1>error: 图片grey.bmp提取不成功！"))) << lines.join('|').toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("1> 生成成功。")));
    EXPECT_FALSE(QFileInfo::exists(ImagePath()));
    EXPECT_EQ(theApp().m_nBuildSucceeded, 0u);

    // The editor and the preview draw them as they draw a file that is no picture at all.
    for (const QByteArray &name : {QByteArray("wide.bmp"), QByteArray("grey.bmp")}) {
        SCOPED_TRACE(name.constData());
        const QImage cut = EditorDrawing(view, *wideRecord, name);
        EXPECT_EQ(cut, EditorDrawing(view, *wideRecord, "junk.bmp"));
        EXPECT_NE(cut, wholeDrawing);
        const QImage cutPreview = PreviewDrawing(*wideRecord, name);
        EXPECT_EQ(cutPreview, PreviewDrawing(*wideRecord, "junk.bmp"));
        EXPECT_NE(cutPreview, wholePreview);
    }
}

// Bitmaps whose headers and data disagree about where the pixels come from: a 4 x 4 RLE8 picture
// whose bottom line gives six pixels one by one (the last two bytes of which would read as the
// end of the picture), and a 16-bit picture with colour masks after a 64-byte header whose file
// stops 12 bytes before its last row is whole. Neither may compile or draw: their pixels would be
// whatever memory held. Made well-formed, both compile and draw.
TEST_F(PictureShellTest, BitmapsWhosePixelsTheFileDoesNotHoldFailTheCompileAndDrawAsUndecodable)
{
    CVELMView *view = OpenPage();
    ASSERT_NE(view, nullptr);
    const QByteArray fullRows = QByteArray::fromHex("0405 0000 0406 0000 0407 0000");
    const QByteArray runPast = testsupport::bitmapFile(
        8, 4, 4, 1, QByteArray::fromHex("0006 0909 0909 0001") + fullRows + QByteArray::fromHex("0408 0001"), 256);
    const QByteArray runWhole = testsupport::bitmapFile(
        8, 4, 4, 1, QByteArray::fromHex("0004 0909 0909 0000") + fullRows + QByteArray::fromHex("0408 0001"), 256);
    testsupport::BitmapLayout masked;
    masked.headerSize = 64;
    masked.bits = 16;
    masked.width = 9;
    masked.height = 5;
    masked.compression = 3;
    masked.masks = {0xF800, 0x07E0, 0x001F, 0};
    masked.offset = 0;
    masked.pixels = testsupport::pattern(testsupport::bitmapStride(9, 16) * 5);
    const QByteArray maskedWhole = testsupport::bitmapFile(masked);
    const QByteArray maskedShort = maskedWhole.left(maskedWhole.size() - 12);
    WriteFile(Picture("junk.bmp"), "no picture");

    auto runRecord = StaticPicture({0, 0, 4, 4}, "run.bmp");
    auto maskRecord = StaticPicture({10, 0, 9, 5}, "mask.bmp");
    view->m_arrGraph.append(runRecord);
    view->m_arrGraph.append(maskRecord);
    Frames()[0]->GetDocument()->SetModifiedFlag(true);

    WriteFile(Picture("run.bmp"), runWhole);
    WriteFile(Picture("mask.bmp"), maskedWhole);
    QStringList lines = Compile();
    ASSERT_TRUE(lines.contains(QStringLiteral("1> 生成成功。"))) << lines.join('|').toStdString();
    const QImage wholeDrawing = EditorDrawing(view, *runRecord, "run.bmp");

    WriteFile(Picture("run.bmp"), runPast);
    WriteFile(Picture("mask.bmp"), maskedShort);
    lines = Compile();
    EXPECT_TRUE(lines.contains(QStringLiteral("1>error: 图片run.bmp提取不成功！"))) << lines.join('|').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("1>error: 图片mask.bmp提取不成功！"))) << lines.join('|').toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("1> 生成成功。")));
    EXPECT_FALSE(QFileInfo::exists(ImagePath()));

    for (const QByteArray &name : {QByteArray("run.bmp"), QByteArray("mask.bmp")}) {
        SCOPED_TRACE(name.constData());
        const QImage bad = EditorDrawing(view, *runRecord, name);
        EXPECT_EQ(bad, EditorDrawing(view, *runRecord, "junk.bmp"));
        EXPECT_NE(bad, wholeDrawing);
        EXPECT_EQ(PreviewDrawing(*runRecord, name), PreviewDrawing(*runRecord, "junk.bmp"));
    }
}

// A red picture drawn on the open page, rewritten blue with its old time (as cp -p, an unpacked
// archive or a FAT stick's two-second clock leave it): the page shows blue on its next drawing,
// and the Compile writes what a freshly started program writes.
TEST_F(PictureShellTest, APictureRewrittenWithItsOldTimeIsCompiledAndDrawnAsItIsNow)
{
    CVELMView *view = OpenPage();
    ASSERT_NE(view, nullptr);
    const QString path = Picture("p.bmp");
    auto write = [&](QRgb colour) {
        QImage img(32, 32, QImage::Format_RGB32);
        img.fill(colour);
        WriteFile(path, platform::bmp::encode(img, 24));
    };
    write(qRgb(255, 0, 0));
    const QDateTime time = QFileInfo(path).lastModified();
    view->m_arrGraph.append(StaticPicture({10, 10, 32, 32}, "p.bmp"));
    Frames()[0]->GetDocument()->SetModifiedFlag(true);
    view->OnDraw();
    ASSERT_EQ(view->Canvas().pixel(20, 20), qRgb(255, 0, 0));
    ASSERT_TRUE(Compile().contains(QStringLiteral("1> 生成成功。")));
    const QByteArray red = ReadAll(ImagePath());

    write(qRgb(0, 0, 255));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(QFileInfo(path).lastModified(), time);
    ASSERT_TRUE(Compile().contains(QStringLiteral("1> 生成成功。")));
    const QByteArray compiled = ReadAll(ImagePath());
    view->OnDraw();
    EXPECT_EQ(view->Canvas().pixel(20, 20), qRgb(0, 0, 255));

    // A freshly started program: nothing decoded yet.
    platform::PictureCache::Clear();
    ASSERT_TRUE(Compile().contains(QStringLiteral("1> 生成成功。")));
    const QByteArray fresh = ReadAll(ImagePath());
    EXPECT_NE(fresh, red);
    EXPECT_EQ(compiled, fresh);
}
