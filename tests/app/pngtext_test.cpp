// PNG pictures that carry compressed text, on the real path: the Compile command over a page open
// in its window, and the page's drawing. Eight text chunks in each of four 64 x 64 pictures would
// inflate to 63 MB of text a picture; the compile and the page take the pictures without
// inflating any of it, and make exactly what the same pictures without text make.

#include "pictureshell_fixture.h"

#include "platform/binio.h"
#include "platform/picturefile.h"
#include "support/damagedpictures.h"

#include <QFileInfo>

using testsupport::pngChunk;
using testsupport::pngFile;
using testsupport::PngLayout;

namespace {

using PngTextShellTest = PictureShellTest;

// A 64 x 64 picture with alpha; with text, four compressed text chunks before its image data and
// four after, each inflating to 7.9 MB, or one plain text chunk of 8 MB.
enum class Text { None, Compressed, Long };
QByteArray Picture64(Text text)
{
    PngLayout l;
    l.width = 64;
    l.height = 64;
    l.colourType = 6;
    const QByteArray inflated(7900000, 'x');
    const QByteArray compressed = qCompress(inflated, 9).mid(4);
    for (int i = 0; i < 4 && text == Text::Compressed; ++i) {
        l.before.append(pngChunk("zTXt", "Comment" + QByteArray::number(i) + QByteArray(2, '\0') + compressed));
        l.after.append(pngChunk("iTXt", "Note" + QByteArray::number(i) + QByteArray(1, '\0') + '\1'
                                            + QByteArray(3, '\0') + compressed));
    }
    if (text == Text::Long)
        l.before.append(pngChunk("tEXt", "Comment" + QByteArray(1, '\0') + QByteArray(8000001, 'z')));
    return pngFile(l);
}

} // namespace

TEST_F(PngTextShellTest, PngTextIsNeitherInflatedByTheCompileNorHeldByThePage)
{
    CVELMView *view = OpenPage();
    ASSERT_NE(view, nullptr);
    QList<std::shared_ptr<CDrawTypeGraph>> records;
    for (int i = 0; i < 4; ++i) {
        records.append(StaticPicture({70 * i, 0, 64, 64}, "p" + QByteArray::number(i) + ".png"));
        view->m_arrGraph.append(records.last());
    }
    Frames()[0]->GetDocument()->SetModifiedFlag(true);
    auto writeAll = [&](const QByteArray &bytes) {
        for (int i = 0; i < 4; ++i)
            WriteFile(Picture(QStringLiteral("p%1.png").arg(i)), bytes);
    };

    writeAll(Picture64(Text::None));
    QStringList lines = Compile();
    ASSERT_TRUE(lines.contains(QStringLiteral("1> 生成成功。"))) << lines.join('|').toStdString();
    const QByteArray image = platform::binio::readFile(ImagePath()).value_or(QByteArray());
    ASSERT_FALSE(image.isEmpty());
    const QImage drawing = EditorDrawing(view, *records[0], "p0.png");

    const QByteArray compressed = Picture64(Text::Compressed);
    ASSERT_LT(compressed.size(), 120000);
    for (const QByteArray &bytes : {compressed, Picture64(Text::Long)}) {
        SCOPED_TRACE(bytes.size());
        QFile::remove(ImagePath());
        writeAll(bytes);
        lines = Compile();
        ASSERT_TRUE(lines.contains(QStringLiteral("1> 生成成功。"))) << lines.join('|').toStdString();
        EXPECT_EQ(platform::binio::readFile(ImagePath()).value_or(QByteArray()), image);
        EXPECT_EQ(EditorDrawing(view, *records[0], "p0.png"), drawing);
        // The picture the page drew and holds carries none of the text.
        const QImage held = platform::PictureCache::Find(Picture("p0.png"));
        ASSERT_FALSE(held.isNull());
        EXPECT_TRUE(held.textKeys().isEmpty());
    }
}
