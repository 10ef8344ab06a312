// Picture files of formats other than BMP, JPEG and PNG, on the real path: the Compile command over
// a page open in its window, the page's own drawing and the preview's. Qt reads each of them (an
// icon, a GIF, the portable maps, X pixmaps and bitmaps), and some of its readers leave pixels of
// a damaged file as memory held them; under a bitmap's or a PNG's name each is refused as a file
// that is no picture: the compile reports it, and nothing is drawn.

#include "pictureshell_fixture.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

namespace {

using PictureFormatShellTest = PictureShellTest;

// A picture of 24 x 16 in a few colours, as Qt's writer for format writes it.
QByteArray Written(const char *format)
{
    QImage picture(24, 16, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, x < 12 ? qRgb(200, 30, 30) : y < 8 ? qRgb(20, 20, 220) : qRgb(255, 255, 255));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(picture)) << format << ": " << writer.errorString().toStdString();
    return buffer.data();
}

// A GIF of 2 x 2 in two colours (Qt writes none): the header, a table of two colours, one image
// of four pixels coded with two-bit codes, and the trailer.
QByteArray Gif()
{
    return QByteArray::fromHex("474946383961" // GIF89a
                               "02000200800000"
                               "FF0000" // colour 0
                               "0000FF" // colour 1
                               "2C0000000002000200"
                               "02" "03" "0C1005" "00" // codes: clear, 1, 0, 0, then 1 and the end at four bits
                               "3B");
}

// The picture Qt's readers make of bytes, the format chosen by their contents.
QImage QtReads(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.read();
}

} // namespace

TEST_F(PictureFormatShellTest, OtherFormatsThanBmpJpegAndPngAreRefusedAsNoPicture)
{
    CVELMView *view = OpenPage();
    ASSERT_NE(view, nullptr);
    auto record = AddPicture(view, "pic_a.bmp");

    struct Format {
        const char *what;
        QByteArray bytes;
    };
    const Format formats[] = {
        {"an icon", Written("ico")},   {"a GIF", Gif()},
        {"a PPM", Written("ppm")},     {"a PGM", Written("pgm")},
        {"a PBM", Written("pbm")},     {"an XPM", Written("xpm")},
        {"an XBM", Written("xbm")},    {"a cursor", Written("cur")},
    };
    for (const QByteArray name : {QByteArray("pic_a.bmp"), QByteArray("pic_a.png")}) {
        SCOPED_TRACE(name.toStdString());
        record->SetNameSlot(0, name);
        // A file that is no picture: the compile's error lines, and what the page and the
        // preview draw.
        WriteFile(Picture(QString::fromLatin1(name)), "no picture");
        const QStringList refused = Compile().filter(QStringLiteral("error"));
        ASSERT_EQ(refused.size(), 1);
        ASSERT_TRUE(refused[0].contains(QStringLiteral("提取不成功"))) << refused[0].toStdString();
        const QImage notDrawn = EditorDrawing(view, *record, name);
        const QImage notPreviewed = PreviewDrawing(*record, name);

        for (const Format &f : formats) {
            SCOPED_TRACE(f.what);
            // Qt's readers take the file, by its contents.
            ASSERT_FALSE(QtReads(f.bytes).isNull());
            WriteFile(Picture(QString::fromLatin1(name)), f.bytes);
            QFile::remove(ImagePath());
            EXPECT_EQ(Compile().filter(QStringLiteral("error")), refused);
            EXPECT_FALSE(QFileInfo::exists(ImagePath()));
            EXPECT_EQ(EditorDrawing(view, *record, name), notDrawn);
            EXPECT_EQ(PreviewDrawing(*record, name), notPreviewed);
        }

        // A picture of the program's own formats under the same name compiles and draws.
        QImage red(40, 40, QImage::Format_RGB32);
        red.fill(qRgb(255, 0, 0));
        ASSERT_TRUE(red.save(Picture(QString::fromLatin1(name)), name.endsWith("png") ? "PNG" : "BMP"));
        EXPECT_TRUE(CompileSucceeds());
        EXPECT_NE(EditorDrawing(view, *record, name), notDrawn);
    }
}
