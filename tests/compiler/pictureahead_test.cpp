// The bytes pictures converted ahead hold, on a project on disk: what a picture holds is reckoned
// from its file, never from what its header claims or from the box it is registered at, so a
// file whose bytes, decode or hidden picture outweigh its box keeps the others waiting.

#include "pictureproject_fixture.h"

#include "app/drawtypegraph.h"
#include "compiler/projectcompiler.h"
#include "platform/binio.h"
#include "support/damagedpictures.h"
#include "support/imagevalidator.h"
#include "support/jpegfiles.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace compiler;
using namespace pictureproject;

namespace {

QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "png"));
    return bytes;
}

QImage filled(int w, int h, QRgb colour)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

// The PNG with a private ancillary chunk of `extra` bytes after its header: readers skip it, and
// the file is that much larger than its pixels.
QByteArray pngWithPrivateChunk(const QImage &image, qsizetype extra, const char *type = "prVt")
{
    QByteArray png = pngOf(image);
    png.insert(8 + 25, testsupport::pngChunk(type, QByteArray(extra, 'q'))); // after the header chunk
    return png;
}

// A CMYK JPEG of side x side in one flat colour, every component at full resolution;
// progressive in libjpeg's usual progression of scans.
QByteArray cmykJpeg(int side, bool progressive)
{
    return testsupport::jpegFile({.width = side, .height = side, .inComponents = 4, .in = JCS_CMYK, .h = 1, .v = 1,
                                  .progressive = progressive, .flat = true});
}

class PictureAheadTest : public PictureProjectTest {
protected:
    // Four pictures of the files given, each shown in a box of 16 x 16 on the one page.
    void writeProject(const QList<QByteArray> &files)
    {
        QList<std::shared_ptr<CDrawTypeGraph>> controls;
        for (int i = 0; i < files.size(); ++i) {
            const QString name = QStringLiteral("p%1.png").arg(i);
            writePicture(name, files[i]);
            controls << staticPicture({20 * i, 0}, 16, name.toLatin1());
        }
        writePage(controls);
    }
    RunResult compile(const PictureAheadLimits &limits)
    {
        ProjectCompiler::SetPictureAheadLimits(limits);
        return PictureProjectTest::compile();
    }
    QByteArray image() const { return platform::binio::readFile(imagePath()).value_or(QByteArray()); }
};

} // namespace

// Four pictures in boxes of 16 x 16 under a bound of 1 MiB with four threads: at their boxes'
// size all four would fit at once. Pictures that hold that little go four at a time; a file of
// 2 MiB, a decode of 4 MB and a decode of 16-bit samples each go alone, and the bytes counted are
// at least those the file and its decode hold. A PNG with text or suggested palettes is copied
// without them before it is read, and one with a colour profile
// has it inflated and copied: those bytes are counted too. A progressive CMYK JPEG holds 8 bytes a pixel of coefficients besides its decode
// until its last scan is read: it goes alone where its baseline twin goes three at a time. The
// image is the one pictures converted one at a time make. A file is read ahead only when its own
// bytes fit beside those in flight: the bytes counted stay within the bound, or within what one
// picture holds alone when that is more.
TEST_F(PictureAheadTest, WhatAPictureHoldsIsReckonedFromItsFile)
{
    constexpr qint64 kBound = qint64(1) << 20;
    const struct {
        const char *what;
        QByteArray file;
        unsigned inFlight; // the most pictures in flight at once
        qint64 holds;      // bytes the picture holds at the least
    } cases[] = {
        {"pictures of their boxes' size", pngOf(filled(16, 16, qRgb(10, 200, 30))), 4, 16 * 16 * 4},
        {"2 MiB of chunks around 16 x 16 pixels", pngWithPrivateChunk(filled(16, 16, qRgb(1, 2, 3)), 2 << 20), 1,
         (2 << 20) + 16 * 16 * 4},
        // Copied without its text before it is read: twice its bytes, where three would fit at
        // once.
        // 600 KB each: one in flight fits, and so would a second file's bytes beside the first
        // picture's were its own size not counted; two would pass the bound.
        {"600 KB of chunks around 16 x 16 pixels", pngWithPrivateChunk(filled(16, 16, qRgb(3, 2, 1)), 600'000), 1,
         600'000 + 16 * 16 * 4},
        {"300 KB of text around 16 x 16 pixels", pngWithPrivateChunk(filled(16, 16, qRgb(4, 5, 6)), 300'000, "tEXt"),
         1, 2 * 300'000},
        {"300 KB of suggested palettes around 16 x 16 pixels",
         pngWithPrivateChunk(filled(16, 16, qRgb(4, 5, 7)), 300'000, "sPLT"), 1, 2 * 300'000},
        // A colour profile (here one the PNG library finds damaged and drops) may inflate to
        // 8,000,000 bytes, which Qt's reader copies.
        {"a colour profile around 16 x 16 pixels", pngWithPrivateChunk(filled(16, 16, qRgb(7, 5, 3)), 40, "iCCP"), 1,
         16'000'000},
        {"a picture of 1,000 x 1,000 in its box", pngOf(filled(1000, 1000, qRgb(90, 0, 90))), 1, 1000 * 1000 * 4},
        // Eight bytes a pixel: two would fit at four.
        {"a PNG of 16-bit samples, 250 x 200",
         pngOf(filled(250, 200, qRgb(7, 8, 9)).convertToFormat(QImage::Format_RGBX64)), 1, 250 * 200 * 8},
        {"a baseline CMYK JPEG, 180 x 180", cmykJpeg(180, false), 3, 180 * 180 * 4},
        // 23 x 23 blocks of 64 two-byte coefficients for each of the four components.
        {"a progressive CMYK JPEG, 180 x 180", cmykJpeg(180, true), 1, 180 * 180 * 4 + 4 * 23 * 23 * 128},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writeProject({c.file, c.file, c.file, c.file});
        const RunResult one = compile({1, 1, qint64(1) << 40});
        ASSERT_EQ(one.out.buildSucceeded, 1u) << one.log();
        const QByteArray alone = image();
        EXPECT_VALID_IMAGE(alone);

        const RunResult run = compile({4, 4, kBound});
        ASSERT_EQ(run.out.buildSucceeded, 1u) << run.log();
        EXPECT_EQ(image(), alone);
        EXPECT_EQ(run.stats.peakPictures, c.inFlight);
        EXPECT_GE(run.stats.peakBytes, c.holds);
        if (c.inFlight > 1)
            EXPECT_LE(run.stats.peakBytes, kBound);
        EXPECT_LE(run.stats.peakBytes, std::max(kBound, one.stats.peakBytes));
    }
}
