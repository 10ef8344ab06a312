// What PNG pictures cost in memory on the real path: the Compile command over a page open in its
// window, the page's own drawing and the preview's. A file of 69 bytes that claims a picture of
// 5600 x 5600 in colour (125 MB decoded) is refused from its size alone, each time it is drawn;
// suggested palettes of 47 MB a picture are never held, and change nothing the pictures make.

#include "pictureshell_fixture.h"

#include "platform/binio.h"
#include "support/damagedpictures.h"

#include <QElapsedTimer>

#include <iostream>

using testsupport::pngChunk;
using testsupport::pngFile;
using testsupport::PngLayout;

namespace
{

using PngMemoryShellTest = PictureShellTest;

// A 64 x 64 picture with alpha; with palettes, six suggested palettes before its image data, each
// of 1,300,000 entries of 8-bit samples (7.8 MB a chunk).
QByteArray Picture64(bool palettes)
{
    PngLayout l;
    l.width = 64;
    l.height = 64;
    l.colourType = 6;
    for (int i = 0; i < 6 && palettes; ++i) {
        QByteArray entries(1300000 * 6, '\0');
        for (qsizetype e = 0; e < entries.size(); e += 6)
            entries[e] = char(e / 6 + i);
        l.before.append(
            pngChunk("sPLT", "palette" + QByteArray::number(i) + QByteArray(1, '\0') + '\x08' + entries));
    }
    return pngFile(l);
}

} // namespace

TEST_F(PngMemoryShellTest, AShortFileClaimingAHugePictureIsRefusedWithoutItsMemory)
{
    CVELMView *view = OpenPage();
    ASSERT_NE(view, nullptr);
    auto record = AddPicture(view, "big.png");

    WriteFile(Picture("big.png"), "no picture");
    const QStringList refused = ErrorLines(Compile());
    ASSERT_EQ(refused.size(), 1);
    const QImage notDrawn = EditorDrawing(view, *record, "big.png");
    const QImage notPreviewed = PreviewDrawing(*record, "big.png");

    PngLayout claim;
    claim.width = 5600;
    claim.height = 5600;
    claim.colourType = 6;
    claim.imageData = qCompress(QByteArray(4, '\0'), 9).mid(4); // 12 bytes
    claim.imageDataChunks = 1;
    const QByteArray tiny = pngFile(claim);
    ASSERT_EQ(tiny.size(), 69);
    // The same picture with image data one byte short of what could hold it: every line but the
    // last few is there.
    claim.imageDataChunks = 3;
    const qint64 inflated = testsupport::pngImageData([&] {
                                PngLayout blank = claim;
                                blank.blank = true;
                                return blank;
                            }())
                                .size();
    claim.imageData = testsupport::tightestZeros(inflated).left((inflated + 1031) / 1032 - 1);
    const QByteArray nearlyEnough = pngFile(claim);
    for (const QByteArray &file : {tiny, nearlyEnough}) {
        SCOPED_TRACE(file.size());
        WriteFile(Picture("big.png"), file);
        QStringList errors;
        QList<QImage> drawings;
        QElapsedTimer timer;
        timer.start();
        const std::optional<qint64> growth = testsupport::peakMemoryGrowth([&] {
            errors = ErrorLines(Compile());
            for (int i = 0; i < 3; ++i)
                drawings << EditorDrawing(view, *record, "big.png");
            drawings << PreviewDrawing(*record, "big.png");
        });
        std::cout << "compile, three drawings and a preview: " << timer.elapsed() << " ms, peak +"
                  << (growth ? *growth >> 20 : -1) << " MiB\n";
        EXPECT_EQ(errors, refused);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(drawings[i], notDrawn);
        EXPECT_EQ(drawings[3], notPreviewed);
        if (growth)
            EXPECT_LT(*growth, qint64(32) << 20); // the picture would take 125 MB
    }
}

TEST_F(PngMemoryShellTest, SuggestedPalettesAreNeitherHeldNorDrawn)
{
    CVELMView *view = OpenPage();
    ASSERT_NE(view, nullptr);
    QList<std::shared_ptr<CDrawTypeGraph>> records;
    for (int i = 0; i < 4; ++i) {
        records.append(StaticPicture({70 * i, 0, 64, 64}, "p" + QByteArray::number(i) + ".png"));
        view->m_arrGraph.append(records.last());
    }
    Frames()[0]->GetDocument()->SetModifiedFlag(true);
    auto compileAndDraw = [&](const QByteArray &bytes, QByteArray &image, QImage &drawing) {
        for (int i = 0; i < 4; ++i)
            WriteFile(Picture(QStringLiteral("p%1.png").arg(i)), bytes);
        QFile::remove(ImagePath());
        QStringList lines;
        const std::optional<qint64> growth = testsupport::peakMemoryGrowth([&] {
            lines = Compile();
            drawing = EditorDrawing(view, *records[0], "p0.png");
        });
        EXPECT_TRUE(lines.contains(QStringLiteral("1> 生成成功。"))) << lines.join('|').toStdString();
        image = platform::binio::readFile(ImagePath()).value_or(QByteArray());
        return growth;
    };
    QByteArray plainImage;
    QImage plainDrawing;
    const std::optional<qint64> plainGrowth = compileAndDraw(Picture64(false), plainImage, plainDrawing);
    ASSERT_FALSE(plainImage.isEmpty());

    const QByteArray palettes = Picture64(true);
    ASSERT_GT(palettes.size(), 46'000'000);
    QByteArray image;
    QImage drawing;
    const std::optional<qint64> growth = compileAndDraw(palettes, image, drawing);
    EXPECT_EQ(image, plainImage);
    EXPECT_EQ(drawing, plainDrawing);
    std::cout << "four pictures with 47 MB of suggested palettes: peak +" << (growth ? *growth >> 20 : -1)
              << " MiB, without them +" << (plainGrowth ? *plainGrowth >> 20 : -1) << " MiB\n";
    // Above what the pictures without palettes take, no more than the bytes of two of the files;
    // the palettes held would take more than all four files.
    if (growth && plainGrowth)
        EXPECT_LT(*growth, *plainGrowth + 2 * palettes.size());
}
