// The JPEG reader: a whole file decodes to what Qt's reader makes of it (format, pixels, density,
// colour profile), and a file whose data ends before its picture is complete is refused at every
// length, where Qt's reader fills the missing blocks with grey. The files are written here, by
// Qt's writer and by libjpeg's compressor for what Qt's writer cannot make (restart markers,
// chosen subsampling, CMYK, arithmetic coding, a short progression, extra segments).

#include "platform/jpegdecoder.h"
#include "platform/picturefile.h"
#include "support/damagedpictures.h"
#include "support/jpegfiles.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QImageWriter>
#include <QLoggingCategory>

#include <cstdio>
#include <random>
#include <vector>

#include <jpeglib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

// The sanitizers' allocation hook, present in the test build (AddressSanitizer).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void *, size_t),
                                                         void (*)(const volatile void *)) __attribute__((weak));

using platform::decodeJpeg;
using testsupport::jpegFile;
using testsupport::jpegSample;
using testsupport::withFillBytes;
using platform::jpegSize;

namespace {

// Qt's reader, as the oracle.
QImage qtRead(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoTransform(false);
    return reader.read();
}

QImage pattern(int w, int h, QImage::Format format = QImage::Format_RGB32)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(jpegSample(x, y, 0, w), jpegSample(x, y, 1, w), jpegSample(x, y, 2, w)));
    return img.convertToFormat(format);
}

struct QtWrite {
    int quality = 75;
    bool optimized = false;
    bool progressive = false;
};

QByteArray qtWrite(const QImage &img, QtWrite how)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(how.quality);
    writer.setOptimizedWrite(how.optimized);
    writer.setProgressiveScanWrite(how.progressive);
    EXPECT_TRUE(writer.write(img)) << writer.errorString().toStdString();
    return buffer.data();
}


struct Case {
    const char *name;
    QByteArray data;
};

std::vector<Case> corpus()
{
    std::vector<Case> cases;
    const QImage square = pattern(40, 40);
    for (int q : {5, 50, 75, 95, 100})
        cases.push_back({"Qt quality", qtWrite(square, {q, false, false})});
    cases.push_back({"Qt optimized", qtWrite(square, {80, true, false})});
    cases.push_back({"Qt progressive", qtWrite(square, {80, false, true})});
    cases.push_back({"Qt optimized progressive", qtWrite(pattern(33, 65), {60, true, true})});
    cases.push_back({"Qt grey", qtWrite(pattern(40, 40, QImage::Format_Grayscale8), {75, false, false})});
    cases.push_back({"Qt grey progressive", qtWrite(pattern(17, 9, QImage::Format_Grayscale8), {75, false, true})});
    for (QSize s : {QSize(1, 1), QSize(17, 9), QSize(9, 31), QSize(64, 48), QSize(101, 3)})
        cases.push_back({"Qt odd size", qtWrite(pattern(s.width(), s.height()), {75, false, false})});
    QImage withProfile = square;
    withProfile.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
    withProfile.setDotsPerMeterX(11811);
    withProfile.setDotsPerMeterY(5905);
    cases.push_back({"Qt profile and density", qtWrite(withProfile, {75, false, false})});

    cases.push_back({"4:4:4", jpegFile({.h = 1, .v = 1})});
    cases.push_back({"4:2:2", jpegFile({.width = 37, .h = 2, .v = 1})});
    cases.push_back({"4:2:0 odd size", jpegFile({.width = 23, .height = 19})});
    cases.push_back({"4:4:0", jpegFile({.h = 1, .v = 2})});
    cases.push_back({"4:1:1", jpegFile({.width = 45, .h = 4, .v = 1})});
    cases.push_back({"restart every 3 blocks", jpegFile({.restartInterval = 3})});
    cases.push_back({"restart every block row, progressive",
                     jpegFile({.progressive = true, .restartRows = 1})});
    cases.push_back({"short progression", jpegFile({.shortProgression = true})});
    cases.push_back({"arithmetic", jpegFile({.arithmetic = true})});
    cases.push_back({"arithmetic progressive restarts",
                     jpegFile({.progressive = true, .arithmetic = true, .restartInterval = 2})});
    cases.push_back({"RGB stored as RGB", jpegFile({.stored = JCS_RGB, .h = 1, .v = 1})});
    cases.push_back({"grey from RGB", jpegFile({.stored = JCS_GRAYSCALE, .h = 1, .v = 1})});
    cases.push_back({"grey, restarts", jpegFile({.inComponents = 1, .in = JCS_GRAYSCALE, .h = 1, .v = 1,
                                                     .restartInterval = 5})});
    cases.push_back({"CMYK (Adobe)", jpegFile({.inComponents = 4, .in = JCS_CMYK, .h = 1, .v = 1})});
    cases.push_back({"YCCK (Adobe)", jpegFile({.inComponents = 4, .in = JCS_CMYK, .stored = JCS_YCCK})});
    cases.push_back({"EXIF turned, comment, dots per inch",
                     jpegFile({.densityUnit = 1, .density = 300, .exif = true, .comment = true})});
    cases.push_back({"dots per centimetre, colour profile",
                     jpegFile({.progressive = true, .densityUnit = 2, .density = 118, .profile = true})});
    return cases;
}

void expectSameAsQt(const QImage &ours, const QImage &qt)
{
    ASSERT_FALSE(qt.isNull());
    ASSERT_FALSE(ours.isNull());
    EXPECT_EQ(ours.format(), qt.format());
    EXPECT_EQ(ours.size(), qt.size());
    EXPECT_TRUE(ours == qt) << "pixels differ";
    EXPECT_EQ(ours.dotsPerMeterX(), qt.dotsPerMeterX());
    EXPECT_EQ(ours.dotsPerMeterY(), qt.dotsPerMeterY());
    EXPECT_EQ(ours.colorSpace(), qt.colorSpace());
}

// Where each segment starts: the offset of the byte after the first marker `marker` (FF xx).
qsizetype afterMarker(const QByteArray &data, uchar marker)
{
    const qsizetype at = data.indexOf(QByteArray("\xFF") + char(marker));
    return at < 0 ? -1 : at + 2;
}

} // namespace

// Every file of the corpus, whole and with bytes after its end marker, decodes to Qt's picture;
// the size known from the headers is the picture's; the fill under the picture never shows.
TEST(JpegDecoder, WholeFilesDecodeAsQtReadsThem)
{
    const auto cases = corpus();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.data.size(), 100);
        ASSERT_TRUE(c.data.endsWith("\xFF\xD9"));
        const QImage qt = qtRead(c.data);
        const QImage ours = decodeJpeg(c.data);
        expectSameAsQt(ours, qt);
        EXPECT_EQ(jpegSize(c.data), std::optional<QSize>(qt.size()));
        EXPECT_TRUE(decodeJpeg(c.data, 0, 0x00) == decodeJpeg(c.data, 0, 0xFF));
        for (const QByteArray &tail : {QByteArray(1, '\0'), QByteArray("\xFF\xD9\x12\x34garbage"),
                                       QByteArray(300, char(0xFF)), c.data.left(200)}) {
            const QByteArray longer = c.data + tail;
            expectSameAsQt(decodeJpeg(longer, 0, 0xAA), qtRead(longer));
        }
        // The picture reader routes the file here whatever its name.
        EXPECT_TRUE(platform::decodePicture(c.data) == ours);
    }
}

// The fault as it was seen: Qt's reader makes a whole picture of a file cut short. Here every
// cut from the first byte to the end of the last scan's data, of a baseline, a progressive, a
// restart-marked and a grey file, is refused with either fill; the whole file is not. A cut that
// takes only (part of) the end marker leaves every block in the file and is decoded as the whole
// file, unless the file is progressive and its scans leave coefficients unsent: its scans could
// as well have ended between two scans of a longer progression.
TEST(JpegDecoder, CutShortIsRefusedAtEveryLength)
{
    const QImage square = pattern(40, 40);
    const struct {
        const char *name;
        QByteArray data;
        bool takenWithoutEnd;
    } files[] = {
        {"baseline", qtWrite(square, {75, false, false}), true},
        {"progressive", qtWrite(square, {75, true, true}), true},
        {"restart markers", jpegFile({.restartInterval = 2}), true},
        {"grey short progression", jpegFile({.inComponents = 1, .in = JCS_GRAYSCALE, .h = 1, .v = 1,
                                                 .shortProgression = true}), false},
    };
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio.jpeg.warning=false"));
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        const QByteArray cut = f.data.left(f.data.size() * 3 / 5);
        EXPECT_FALSE(qtRead(cut).isNull()) << "Qt's reader no longer takes a cut file";
        const QImage whole = decodeJpeg(f.data, 0, 0);
        EXPECT_FALSE(whole.isNull());
        const qsizetype scanHeader = afterMarker(f.data, 0xDA);
        ASSERT_GT(scanHeader, 0);
        const qsizetype scanData = scanHeader + (uchar(f.data[scanHeader]) << 8 | uchar(f.data[scanHeader + 1]));
        ASSERT_TRUE(f.data.endsWith("\xFF\xD9"));
        for (qsizetype n = 0; n < f.data.size(); ++n) {
            const QByteArray part = f.data.left(n);
            const QImage zeros = decodeJpeg(part, 0, 0x00);
            const QImage ones = decodeJpeg(part, 0, 0xFF);
            if (n >= f.data.size() - 2 && f.takenWithoutEnd) {
                ASSERT_TRUE(zeros == whole) << n << " of " << f.data.size();
                ASSERT_TRUE(ones == whole) << n << " of " << f.data.size();
            } else {
                ASSERT_TRUE(zeros.isNull()) << n << " of " << f.data.size();
                ASSERT_TRUE(ones.isNull()) << n << " of " << f.data.size();
            }
            // The headers alone tell the size once the first scan's header is there.
            if (n >= scanData)
                ASSERT_EQ(jpegSize(part), std::optional<QSize>(QSize(40, 40))) << n;
        }
        EXPECT_TRUE(platform::decodePicture(cut).isNull());
    }
    QLoggingCategory::setFilterRules(QString());
}

// The header and data of scan number `index` (counted from 0), and where they start.
std::pair<qsizetype, QByteArray> scanAt(const QByteArray &data, int index)
{
    const auto at = [&](qsizetype i) { return uchar(data[i]); };
    int scan = 0;
    for (qsizetype pos = 2; pos + 4 <= data.size() && at(pos) == 0xFF && at(pos + 1) != 0xD9;) {
        const qsizetype next = pos + 2 + (at(pos + 2) << 8 | at(pos + 3));
        if (at(pos + 1) != 0xDA) {
            pos = next;
            continue;
        }
        qsizetype end = next;
        while (end + 1 < data.size() && !(at(end) == 0xFF && at(end + 1) != 0 && (at(end + 1) & 0xF8) != 0xD0))
            ++end;
        if (scan++ == index)
            return {pos, data.mid(pos, end - pos)};
        pos = end;
    }
    ADD_FAILURE() << "no scan " << index;
    return {-1, {}};
}

// The file without its scan number `index`.
QByteArray withoutScan(const QByteArray &data, int index)
{
    const auto [pos, scan] = scanAt(data, index);
    return pos < 0 ? data : data.left(pos) + data.mid(pos + scan.size());
}

// Damage that is not a cut, judged by whether the decoder reads every pixel from the file. It
// makes pixels up when a restart marker is out of order (it guesses where the data goes on), when
// a scan's data stops at a marker before its blocks are complete, and when a code is not in the
// tables (a zero stands in for it): refused, where Qt's reader makes a picture of each. Bytes the
// decoder skips before a marker, and a refinement scan whose first scan is missing, leave every
// pixel decoded from what the file holds: Qt's picture is kept.
TEST(JpegDecoder, DamageIsJudgedByWhetherPixelsAreMadeUp)
{
    const QByteArray restarts = jpegFile({.restartInterval = 2});
    const qsizetype scanHeader = afterMarker(restarts, 0xDA);
    const qsizetype scanData = scanHeader + (uchar(restarts[scanHeader]) << 8 | uchar(restarts[scanHeader + 1]));
    const qsizetype rst = restarts.indexOf("\xFF\xD0", scanData);
    ASSERT_GT(rst, scanData);

    QByteArray outOfOrder = restarts;
    outOfOrder[rst + 1] = char(0xD3);
    const QByteArray plain = jpegFile({});
    const QByteArray closedEarly = plain.left(plain.size() * 3 / 5) + "\xFF\xD9";
    QByteArray badCode = restarts;
    badCode.replace(scanData, 4, QByteArray("\xFF\x00\xFF\x00", 4)); // sixteen 1 bits: no code
    QByteArray skipped = restarts;
    skipped.insert(skipped.size() - 2, QByteArray("\x12\x34\x56", 3));
    // The simple progression's second scan sends the first bits of the luminance's low
    // coefficients; a later scan refines them.
    const QByteArray noFirstPass = withoutScan(jpegFile({.progressive = true}), 1);
    // A zero byte 28 bytes into the arithmetic-coded data makes the decoder read a DC difference
    // of more magnitude bits than there are: it gives up on the scan and zeros its remaining
    // blocks.
    QByteArray badArithmetic = jpegFile({.arithmetic = true});
    const auto [arithmeticScan, arithmeticData] = scanAt(badArithmetic, 0);
    const qsizetype arithmeticStart = arithmeticScan + 2 + (uchar(arithmeticData[2]) << 8 | uchar(arithmeticData[3]));
    badArithmetic[arithmeticStart + 28] = '\0';

    const struct {
        const char *name;
        QByteArray data;
        bool refused;
    } cases[] = {
        {"restart marker out of order", outOfOrder, true},
        {"scan closed early by an end marker", closedEarly, true},
        {"code not in the table", badCode, true},
        {"arithmetic code out of range", badArithmetic, true},
        {"bytes skipped before the end marker", skipped, false},
        {"refinement without its first scan", noFirstPass, false},
    };
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio.jpeg.warning=false"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage qt = qtRead(c.data);
        ASSERT_EQ(qt.size(), QSize(40, 40));
        if (c.refused)
            EXPECT_TRUE(decodeJpeg(c.data).isNull());
        else
            expectSameAsQt(decodeJpeg(c.data), qt);
    }
    QLoggingCategory::setFilterRules(QString());
}

// Any number of fill bytes (0xFF) may stand before a marker; libjpeg (and Qt's reader) skip them
// without a warning. Files with one and with seven before each restart marker, before the other
// markers (tables, scan headers, the end) and before all of them are decoded as the same files
// without them, and as libjpeg decodes them: among them an 8 x 4000 grey and a 2400 x 1800 colour
// picture with a restart every row of blocks (filled before their restart markers, and before
// all), each of whose scans ends, to a count that stops at the first fill byte, at its first
// restart marker.
TEST(JpegDecoder, FillBytesBeforeMarkersAreSkipped)
{
    const QByteArray restarts = QByteArray("\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD7");
    const QByteArray others = QByteArray("\xC0\xC2\xC4\xCC\xDA\xDB\xDD\xD9");
    const struct {
        const char *name;
        QByteArray data;
        bool large;
    } files[] = {
        {"grey 8 x 4000, a restart every row of blocks",
         jpegFile({.width = 8, .height = 4000, .inComponents = 1, .in = JCS_GRAYSCALE, .h = 1, .v = 1,
                   .restartRows = 1}),
         true},
        {"colour 2400 x 1800, a restart every row of blocks", jpegFile({.width = 2400, .height = 1800, .restartRows = 1}),
         true},
        {"restart every 2 blocks", jpegFile({.restartInterval = 2}), false},
        {"progressive, a restart every row of blocks", jpegFile({.progressive = true, .restartRows = 1}), false},
        {"one scan per component, restart every 3 blocks", jpegFile({.scanPerComponent = true, .restartInterval = 3}),
         false},
        {"grey progression, a restart every block",
         jpegFile({.inComponents = 1, .in = JCS_GRAYSCALE, .h = 1, .v = 1, .progressive = true, .restartInterval = 1}),
         false},
        {"arithmetic, restart every 2 blocks", jpegFile({.arithmetic = true, .restartInterval = 2}), false},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        const QImage whole = decodeJpeg(f.data);
        ASSERT_FALSE(whole.isNull());
        ASSERT_EQ(f.data.count(QByteArray("\xFF\xFF")), 0);
        const int restartCount = int(withFillBytes(f.data, 1, restarts).size() - f.data.size());
        ASSERT_GE(restartCount, f.large ? 100 : 3);
        ASSERT_GE(withFillBytes(f.data, 1, others).size() - f.data.size(), 4);
        for (int count : {1, 7}) {
            for (const QByteArray &markers : {restarts, others, restarts + others}) {
                if (f.large && markers == others)
                    continue;
                SCOPED_TRACE(count * 100 + markers.size());
                const QByteArray filled = withFillBytes(f.data, count, markers);
                const QImage zeros = decodeJpeg(filled, 0, 0x00);
                ASSERT_FALSE(zeros.isNull());
                EXPECT_TRUE(zeros == whole);
                EXPECT_TRUE(decodeJpeg(filled, 0, 0xFF) == whole);
                if (!f.large || markers != restarts)
                    expectSameAsQt(zeros, qtRead(filled));
            }
        }
    }
}

// maxPixels refuses before any pixel is decoded, a frame header that claims a picture beyond
// Qt's allocation limit is refused from its headers, whatever data follows, and a file of more
// scans than any encoder writes (each one a walk over the whole picture) is refused.
TEST(JpegDecoder, SizeAndScanBoundsRefuse)
{
    const QByteArray data = qtWrite(pattern(40, 40), {75, false, false});
    EXPECT_FALSE(decodeJpeg(data, 1600).isNull());
    EXPECT_TRUE(decodeJpeg(data, 1599).isNull());

    for (bool progressive : {false, true}) {
        SCOPED_TRACE(progressive);
        QByteArray huge = progressive ? qtWrite(pattern(40, 40), {75, false, true}) : data;
        const qsizetype sof = huge.indexOf(progressive ? "\xFF\xC2" : "\xFF\xC0");
        ASSERT_GT(sof, 0);
        // Height and width after the length and precision: 60000 x 60000.
        huge[sof + 5] = char(0xEA);
        huge[sof + 6] = char(0x60);
        huge[sof + 7] = char(0xEA);
        huge[sof + 8] = char(0x60);
        EXPECT_EQ(jpegSize(huge), std::nullopt);
        EXPECT_TRUE(decodeJpeg(huge).isNull());
        // Within the limit the claim is believed, and the data then runs out.
        huge[sof + 5] = char(0x0F);
        huge[sof + 7] = char(0x0F);
        EXPECT_EQ(jpegSize(huge), std::optional<QSize>(QSize(0x0F60, 0x0F60)));
        EXPECT_TRUE(decodeJpeg(huge, 0x0F60LL * 0x0F60 - 1).isNull());
        EXPECT_TRUE(decodeJpeg(huge).isNull());
    }

    // Qt's allocation limit counts four bytes a pixel, as Qt's reader counts them for colour and
    // grey alike: under a limit of 1 MiB a picture of 512 x 512 is read and one of 513 x 512 is
    // not, nor a grey one of 1,024 x 1,024 (1 MiB at one byte a pixel).
    const int savedLimit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1);
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio=false"));
    const struct {
        QSize size;
        QImage::Format format;
        bool read;
    } limited[] = {
        {{512, 512}, QImage::Format_RGB32, true},
        {{513, 512}, QImage::Format_RGB32, false},
        {{1024, 256}, QImage::Format_Grayscale8, true},
        {{1024, 1024}, QImage::Format_Grayscale8, false},
    };
    for (const auto &l : limited) {
        SCOPED_TRACE(l.size.width() * 10000 + l.size.height());
        const QImage img = QImage(l.size, QImage::Format_RGB32).convertToFormat(l.format);
        QImage filledImg = img;
        filledImg.fill(Qt::darkCyan);
        const QByteArray file = qtWrite(filledImg, {75, false, false});
        EXPECT_EQ(qtRead(file).isNull(), !l.read);
        EXPECT_EQ(jpegSize(file).has_value(), l.read);
        EXPECT_EQ(decodeJpeg(file).isNull(), !l.read);
    }
    QImageReader::setAllocationLimit(savedLimit);
    QLoggingCategory::setFilterRules(QString());

    // The last scan of the simple progression refines the luminance's coefficients by their
    // lowest bit; repeated, it is read again and again.
    const QByteArray progressive = jpegFile({.progressive = true});
    const auto [last, refine] = scanAt(progressive, 9);
    ASSERT_EQ(progressive.mid(last + refine.size()), QByteArray("\xFF\xD9"));
    const auto repeated = [&](int times) {
        return progressive.left(progressive.size() - 2) + refine.repeated(times) + "\xFF\xD9";
    };
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio.jpeg.warning=false"));
    expectSameAsQt(decodeJpeg(repeated(400)), qtRead(repeated(400)));
    EXPECT_TRUE(decodeJpeg(repeated(600)).isNull());
    QLoggingCategory::setFilterRules(QString());
}

// Bytes changed at random in a few files: the decoder never crashes (the sanitizers watch), and a
// file it accepts is one whose every pixel came from its data: both fills give the same picture,
// and it is Qt's.
TEST(JpegDecoder, DamagedFilesAreReadSafely)
{
    const std::vector<QByteArray> files = {
        qtWrite(pattern(24, 16), {75, false, false}),
        qtWrite(pattern(24, 16), {75, true, true}),
        jpegFile({.width = 24, .height = 16, .restartInterval = 1}),
        jpegFile({.width = 16, .height = 16, .inComponents = 4, .in = JCS_CMYK, .stored = JCS_YCCK,
                      .arithmetic = true}),
    };
    std::mt19937 random(7700);
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio.jpeg.warning=false"));
    int accepted = 0, refused = 0;
    for (const QByteArray &file : files) {
        for (int round = 0; round < 300; ++round) {
            QByteArray damaged = file;
            const int changes = 1 + int(random() % 4);
            for (int i = 0; i < changes; ++i)
                damaged[qsizetype(random() % quint32(damaged.size()))] = char(random() & 0xFF);
            const QImage a = decodeJpeg(damaged, 1 << 20, 0x00);
            const QImage b = decodeJpeg(damaged, 1 << 20, 0xFF);
            ASSERT_EQ(a.isNull(), b.isNull()) << round;
            if (a.isNull()) {
                ++refused;
                continue;
            }
            ++accepted;
            ASSERT_TRUE(a == b) << round;
            const QImage qt = qtRead(damaged);
            ASSERT_TRUE(a == qt) << round;
        }
    }
    QLoggingCategory::setFilterRules(QString());
    EXPECT_GT(accepted, 50);
    EXPECT_GT(refused, 50);
}

// A file lacking only its end marker (cut by two bytes, or by one, which leaves the marker's
// 0xFF) holds every block of its picture: every file of the corpus is decoded as the whole file,
// with either fill. The one exception ends a progression that leaves coefficients unsent: cut
// there, it cannot be told from a longer progression cut between two scans.
TEST(JpegDecoder, AFileLackingOnlyItsEndMarkerIsDecodedWhole)
{
    for (const Case &c : corpus()) {
        SCOPED_TRACE(c.name);
        const bool complete = std::string(c.name) != "short progression";
        const QImage whole = decodeJpeg(c.data);
        ASSERT_FALSE(whole.isNull());
        for (qsizetype cut : {2, 1}) {
            const QByteArray part = c.data.left(c.data.size() - cut);
            const QImage zeros = decodeJpeg(part, 0, 0x00);
            EXPECT_EQ(zeros.isNull(), !complete) << cut;
            if (complete) {
                EXPECT_TRUE(zeros == whole) << cut;
                EXPECT_TRUE(decodeJpeg(part, 0, 0xFF) == whole) << cut;
                expectSameAsQt(platform::decodePicture(part), qtRead(c.data));
            }
        }
    }
}

// A progressive file that ends between two scans, without its end marker, is refused while its
// scans have not sent every coefficient whole, although Qt's reader (and libjpeg alone) make a
// picture of the coefficients it has; after its last scan it is decoded as the whole file. A file
// whose scans complete the progression before more scans follow is decoded from those.
TEST(JpegDecoder, AProgressiveFileEndingBetweenScansIsTakenOnlyWhenComplete)
{
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio.jpeg.warning=false"));
    for (const Case &c : {Case{"simple progression", jpegFile({.progressive = true})},
                          Case{"Qt progressive", qtWrite(pattern(40, 40), {75, false, true})},
                          Case{"arithmetic progression", jpegFile({.progressive = true, .arithmetic = true})},
                          Case{"grey progression", jpegFile({.inComponents = 1, .in = JCS_GRAYSCALE, .h = 1,
                                                                  .v = 1, .progressive = true})}}) {
        SCOPED_TRACE(c.name);
        const QImage whole = decodeJpeg(c.data);
        ASSERT_FALSE(whole.isNull());
        int scans = 0;
        for (qsizetype at = 0; (at = c.data.indexOf("\xFF\xDA", at)) >= 0; at += 2)
            ++scans;
        ASSERT_GE(scans, 6);
        for (int k = 1; k < scans; ++k) {
            SCOPED_TRACE(k);
            const QByteArray part = c.data.left(scanAt(c.data, k).first);
            EXPECT_EQ(qtRead(part).size(), QSize(whole.size()));
            EXPECT_TRUE(decodeJpeg(part, 0, 0x00).isNull());
            EXPECT_TRUE(decodeJpeg(part, 0, 0xFF).isNull());
        }
        const QByteArray lastScanEnds = c.data.left(c.data.size() - 2);
        EXPECT_TRUE(decodeJpeg(lastScanEnds, 0, 0x00) == whole);
        EXPECT_TRUE(decodeJpeg(lastScanEnds, 0, 0xFF) == whole);
    }
    QLoggingCategory::setFilterRules(QString());
}

// A component that no scan sends is made up by libjpeg (and Qt's reader) from zero coefficients.
// Sequential files of one scan per component, and progressive files of one DC scan per
// component, are refused without any one component's scan, or without a progressive component's
// DC scan; without only the AC scan of a component every block still has its DC from the file,
// as in a short progression, and the file is decoded as Qt reads it.
TEST(JpegDecoder, AComponentNoScanSendsIsRefused)
{
    const QByteArray sequential = jpegFile({.scanPerComponent = true});
    const QByteArray progressive = jpegFile({.progressive = true, .scanPerComponent = true});
    const QByteArray cmyk = jpegFile({.inComponents = 4, .in = JCS_CMYK, .h = 1, .v = 1, .scanPerComponent = true});
    ASSERT_EQ(sequential.count("\xFF\xDA"), 3);
    ASSERT_EQ(progressive.count("\xFF\xDA"), 6);
    const struct {
        const char *name;
        QByteArray data;
        bool refused;
    } cases[] = {
        {"sequential, every scan", sequential, false},
        {"sequential without the Y scan", withoutScan(sequential, 0), true},
        {"sequential without the Cb scan", withoutScan(sequential, 1), true},
        {"sequential without the Cr scan", withoutScan(sequential, 2), true},
        {"sequential without the Cr scan or the end marker", withoutScan(sequential, 2).chopped(2), true},
        {"CMYK without the K scan", withoutScan(cmyk, 3), true},
        {"progressive, every scan", progressive, false},
        {"progressive without the Cr DC scan", withoutScan(progressive, 2), true},
        {"progressive without either Cr scan", withoutScan(withoutScan(progressive, 5), 2), true},
        {"progressive without the Cr AC scan", withoutScan(progressive, 5), false},
    };
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio.jpeg.warning=false"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage qt = qtRead(c.data);
        ASSERT_EQ(qt.size(), QSize(40, 40));
        if (c.refused) {
            EXPECT_TRUE(decodeJpeg(c.data, 0, 0x00).isNull());
            EXPECT_TRUE(decodeJpeg(c.data, 0, 0xFF).isNull());
        } else {
            expectSameAsQt(decodeJpeg(c.data, 0, 0x00), qt);
        }
    }
    QLoggingCategory::setFilterRules(QString());
}

// Arithmetic coding reads zeros once a scan's data ends, by the coding's rule, and never says
// that it lacked any. With an end marker put back after a cut inside a scan the file cannot be
// told from a whole one: libjpeg's own compressor writes exactly such a file for the coefficients
// it holds, so it is taken (unless the zeros read after the cut make a code out of range). A file
// cut inside its scan without an end marker is judged as the same cut with one: the same picture,
// with either fill, or refused as that one is.
TEST(JpegDecoder, ArithmeticFilesCutShort)
{
    const QByteArray whole = jpegFile({.width = 64, .height = 48, .arithmetic = true});
    const auto [scanPos, scan] = scanAt(whole, 0);
    const qsizetype dataStart = scanPos + 2 + (uchar(scan[2]) << 8 | uchar(scan[3]));
    const qsizetype dataEnd = whole.size() - 2;
    ASSERT_GT(dataEnd - dataStart, 1000);
    int taken = 0;
    for (qsizetype n = dataStart; n < dataEnd; n += 3) {
        const QImage closed = decodeJpeg(whole.left(n) + "\xFF\xD9", 0, 0x00);
        taken += !closed.isNull();
        ASSERT_TRUE(decodeJpeg(whole.left(n), 0, 0x00) == closed) << n;
        ASSERT_TRUE(decodeJpeg(whole.left(n), 0, 0xFF) == closed) << n;
    }
    EXPECT_GT(taken, (dataEnd - dataStart) / 6);

    // The same coefficients written again by libjpeg's compressor, with arithmetic coding.
    const auto rewritten = [](const QByteArray &data) {
        jpeg_decompress_struct d;
        jpeg_error_mgr derr;
        d.err = jpeg_std_error(&derr);
        derr.output_message = [](j_common_ptr) {};
        jpeg_create_decompress(&d);
        jpeg_mem_src(&d, reinterpret_cast<const unsigned char *>(data.constData()),
                     static_cast<unsigned long>(data.size()));
        jpeg_read_header(&d, TRUE);
        jvirt_barray_ptr *coefficients = jpeg_read_coefficients(&d);
        jpeg_compress_struct c;
        jpeg_error_mgr cerr;
        c.err = jpeg_std_error(&cerr);
        jpeg_create_compress(&c);
        unsigned char *out = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&c, &out, &size);
        jpeg_copy_critical_parameters(&d, &c);
        c.arith_code = TRUE;
        c.density_unit = d.density_unit;
        c.X_density = d.X_density;
        c.Y_density = d.Y_density;
        jpeg_write_coefficients(&c, coefficients);
        jpeg_finish_compress(&c);
        jpeg_destroy_compress(&c);
        jpeg_finish_decompress(&d);
        jpeg_destroy_decompress(&d);
        QByteArray bytes(reinterpret_cast<const char *>(out), qsizetype(size));
        std::free(out);
        return bytes;
    };
    ASSERT_EQ(rewritten(whole), whole);
    int alike = 0;
    for (qsizetype n = dataStart + (dataEnd - dataStart) / 2; n < dataEnd; ++n) {
        const QByteArray closed = whole.left(n) + "\xFF\xD9";
        if (rewritten(closed) != closed)
            continue;
        ++alike;
        const QImage a = decodeJpeg(closed, 0, 0x00);
        ASSERT_FALSE(a.isNull()) << n;
        ASSERT_TRUE(a == decodeJpeg(closed, 0, 0xFF)) << n;
        ASSERT_FALSE(a == decodeJpeg(whole)) << n;
    }
    EXPECT_GT(alike, 100);
}

// The arithmetic encoder leaves out the zero bytes a scan's data would end with, so the data of
// a whole scan may end anywhere in its last rows of blocks, and before them where those rows cost
// next to nothing (a flat band at the bottom). Arithmetic-coded files of every kind (sequential
// and progressive, grey and colour, one scan per component, with and without restart markers,
// of sizes from one block to many rows, with detail everywhere, flat at the bottom or flat
// throughout) lacking only their end marker are decoded as the whole files, with either fill,
// and as libjpeg decodes the whole files.
TEST(JpegDecoder, ArithmeticFilesLackingOnlyTheirEndMarkerAreDecodedWhole)
{
    int files = 0;
    for (const QSize size : {QSize(8, 8), QSize(17, 9), QSize(40, 40), QSize(33, 65), QSize(130, 48)})
        for (const bool grey : {false, true})
            for (const int kind : {0, 1, 2}) // sequential, progressive, one scan per component
                for (const int restart : {0, 3})
                    for (const int flatFrom : {-1, 0, size.height() / 2}) {
                        testsupport::JpegEncode e{.width = size.width(), .height = size.height(), .arithmetic = true};
                        if (grey) {
                            e.inComponents = 1;
                            e.in = JCS_GRAYSCALE;
                            e.h = e.v = 1;
                        }
                        e.progressive = kind == 1;
                        e.scanPerComponent = kind == 2;
                        e.restartInterval = restart;
                        e.flatFrom = flatFrom;
                        const QByteArray file = jpegFile(e);
                        SCOPED_TRACE(QStringLiteral("%1 x %2, %3, kind %4, restart %5, flat from %6")
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(grey ? "grey" : "colour")
                                         .arg(kind)
                                         .arg(restart)
                                         .arg(flatFrom)
                                         .toStdString());
                        ASSERT_TRUE(file.endsWith("\xFF\xD9"));
                        const QImage whole = decodeJpeg(file);
                        ASSERT_FALSE(whole.isNull());
                        EXPECT_TRUE(whole == qtRead(file));
                        EXPECT_TRUE(decodeJpeg(file.chopped(2), 0, 0x00) == whole);
                        EXPECT_TRUE(decodeJpeg(file.chopped(2), 0, 0xFF) == whole);
                        EXPECT_TRUE(decodeJpeg(file.chopped(1), 0, 0x00) == whole);
                        ++files;
                    }
    EXPECT_EQ(files, 180);
}

namespace {

std::atomic<bool> watchingAllocations{false};
std::atomic<size_t> largestAllocation{0};

void noteAllocation(const volatile void *, size_t size)
{
    if (!watchingAllocations.load(std::memory_order_relaxed))
        return;
    size_t seen = largestAllocation.load(std::memory_order_relaxed);
    while (size > seen && !largestAllocation.compare_exchange_weak(seen, size)) {
    }
}

void noteFree(const volatile void *) {}

// The largest block allocated while f runs.
template <typename F>
size_t largestAllocationIn(F f)
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks &&
                                  __sanitizer_install_malloc_and_free_hooks(noteAllocation, noteFree) != 0;
    if (!installed)
        return 0;
    largestAllocation = 0;
    watchingAllocations = true;
    f();
    watchingAllocations = false;
    return largestAllocation;
}

} // namespace

// A file of a few hundred bytes that claims a picture of 257 x 65,281 (67 MB decoded, and as much
// again in coefficients when progressive) cannot hold its blocks: Huffman coding takes at least
// a bit for every block of a DC scan. It is refused before any block of memory of more than
// 1 MiB is taken; the same claim with data for every block is decoded.
TEST(JpegDecoder, AFileTooShortForItsBlocksTakesNoPictureMemory)
{
    if (!__sanitizer_install_malloc_and_free_hooks)
        GTEST_SKIP() << "allocations are watched through the sanitizers";
    const QImage small = pattern(16, 16);
    for (bool progressive : {false, true}) {
        SCOPED_TRACE(progressive);
        QByteArray file = qtWrite(small, {20, false, progressive});
        ASSERT_LT(file.size(), 1200);
        const qsizetype sof = file.indexOf(progressive ? "\xFF\xC2" : "\xFF\xC0");
        ASSERT_GT(sof, 0);
        file[sof + 5] = char(0xFF); // height 65,281
        file[sof + 6] = char(0x01);
        file[sof + 7] = char(0x01); // width 257
        file[sof + 8] = char(0x01);
        ASSERT_EQ(jpegSize(file), std::optional<QSize>(QSize(257, 65281)));
        QImage decoded;
        const size_t largest = largestAllocationIn([&] { decoded = decodeJpeg(file, 0, 0x55); });
        EXPECT_TRUE(decoded.isNull());
        EXPECT_GT(largest, 0u);
        EXPECT_LT(largest, size_t(1) << 20);
    }
    // Just short: a grey file whose one scan holds between a sixteenth and an eighth of a byte
    // for each block it claims is refused before its picture (over 1 MiB) is allocated.
    {
        QByteArray file = qtWrite(pattern(64, 64, QImage::Format_Grayscale8), {90, false, false});
        const qsizetype sof = file.indexOf("\xFF\xC0");
        const qsizetype sos = file.indexOf("\xFF\xDA");
        ASSERT_GT(sof, 0);
        ASSERT_GT(sos, sof);
        ASSERT_EQ(uchar(file[sof + 9]), 1u); // one component
        const qsizetype dataStart = sos + 2 + (uchar(file[sos + 2]) << 8 | uchar(file[sos + 3]));
        ASSERT_TRUE(file.endsWith("\xFF\xD9"));
        const qint64 dataBytes = file.size() - 2 - dataStart;
        constexpr int kWidth = 2048; // 256 blocks a row of blocks
        const qint64 rows = (12 * dataBytes + 255) / 256; // twelve blocks for each byte of data
        ASSERT_LT(rows * 8, 65536);
        const int height = int(rows * 8);
        file[sof + 5] = char(height >> 8);
        file[sof + 6] = char(height & 0xFF);
        file[sof + 7] = char(kWidth >> 8);
        file[sof + 8] = char(kWidth & 0xFF);
        ASSERT_GT(rows * 256, 8 * dataBytes);
        ASSERT_LT(rows * 256, 16 * dataBytes);
        ASSERT_GT(qint64(kWidth) * height, qint64(1) << 20);
        QImage decoded;
        const size_t largest = largestAllocationIn([&] { decoded = decodeJpeg(file, 0, 0x55); });
        EXPECT_TRUE(decoded.isNull());
        EXPECT_LT(largest, size_t(1) << 20);
    }
    // A whole file of that many pixels takes its picture's memory: the watch sees it.
    QImage tallPicture(257, 4000, QImage::Format_RGB32);
    tallPicture.fill(Qt::darkCyan);
    const QByteArray tall = qtWrite(tallPicture, {20, false, false});
    QImage decoded;
    EXPECT_GE(largestAllocationIn([&] { decoded = decodeJpeg(tall, 0, 0x55); }), size_t(257) * 4000 * 4);
    EXPECT_EQ(decoded.size(), QSize(257, 4000));
}

namespace {

struct ChildRun {
    qint64 peakBytes = -1; // the growth of the child's peak resident memory while it ran
    qint64 result = -1;    // what it returned
};

// Runs f in a child process and measures the most memory it held at once: the child's peak
// resident set is reset to its resident set before f runs, and read after. Memory allocated and
// written counts, whatever allocator the build has, with or without the sanitizers.
template <typename F>
ChildRun inChild(F f)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ChildRun run;
        // Memory the parent freed goes back to the system, and every large block the child
        // allocates is mapped afresh: no allocation lands on pages already resident.
        ::malloc_trim(0);
        ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        if (const auto growth = testsupport::peakMemoryGrowth([&] { run.result = f(); }))
            run.peakBytes = *growth;
        [[maybe_unused]] const ssize_t written = ::write(fds[1], &run, sizeof run);
        ::_exit(0);
    }
    ::close(fds[1]);
    ChildRun run;
    if (pid < 0 || ::read(fds[0], &run, sizeof run) != ssize_t(sizeof run))
        run = {};
    ::close(fds[0]);
    if (pid > 0)
        ::waitpid(pid, nullptr, 0);
    return run;
}

constexpr qint64 kMiB = qint64(1) << 20;

// A file whose frame claims 257 x 65,281 pixels around the data of a 16 x 16 picture.
QByteArray claimingTallPicture(bool progressive)
{
    QByteArray file = qtWrite(pattern(16, 16), {20, false, progressive});
    const qsizetype sof = file.indexOf(progressive ? "\xFF\xC2" : "\xFF\xC0");
    file[sof + 5] = char(0xFF); // height 65,281
    file[sof + 6] = char(0x01);
    file[sof + 7] = char(0x01); // width 257
    file[sof + 8] = char(0x01);
    return file;
}

} // namespace

// The same claims as above, watched in any build through the memory a child process holds: a
// file of a few hundred bytes that claims 257 x 65,281 pixels (67 MB decoded, and as much again
// in coefficients when progressive) is refused, baseline or progressive, while the child's memory
// grows by less than 8 MiB. Decoded with a fill, the picture would take its whole size at once. So
// is a grey file whose one scan holds between a sixteenth and an eighth of a byte for each of the
// blocks of the 2048 x 15,000 or so pixels it claims (some 30 MB). The watch sees a whole file's
// picture of 257 x 20,000 (20 MB).
TEST(JpegDecoder, AFileTooShortForItsBlocksIsRefusedBeforeItsPictureTakesMemory)
{
    std::vector<std::pair<const char *, QByteArray>> files;
    for (bool progressive : {false, true}) {
        const QByteArray file = claimingTallPicture(progressive);
        ASSERT_LT(file.size(), 1200);
        ASSERT_EQ(jpegSize(file), std::optional<QSize>(QSize(257, 65281)));
        files.emplace_back(progressive ? "progressive, 257 x 65,281" : "baseline, 257 x 65,281", file);
    }
    {
        QByteArray file = qtWrite(pattern(256, 256, QImage::Format_Grayscale8), {90, false, false});
        const qsizetype sof = file.indexOf("\xFF\xC0");
        const qsizetype sos = file.indexOf("\xFF\xDA");
        ASSERT_GT(sof, 0);
        ASSERT_GT(sos, sof);
        const qsizetype dataStart = sos + 2 + (uchar(file[sos + 2]) << 8 | uchar(file[sos + 3]));
        const qint64 dataBytes = file.size() - 2 - dataStart - file.mid(dataStart).count(QByteArray("\xFF\x00", 2));
        constexpr int kWidth = 2048; // 256 blocks a row of blocks
        const qint64 rows = (12 * dataBytes + 255) / 256; // twelve blocks for each byte of data
        ASSERT_LT(rows * 8, 65536);
        const int height = int(rows * 8);
        file[sof + 5] = char(height >> 8);
        file[sof + 6] = char(height & 0xFF);
        file[sof + 7] = char(kWidth >> 8);
        file[sof + 8] = char(kWidth & 0xFF);
        ASSERT_GT(rows * 256, 8 * dataBytes);
        ASSERT_LT(rows * 256, 16 * dataBytes);
        ASSERT_GT(qint64(kWidth) * height, 24 * kMiB);
        ASSERT_EQ(jpegSize(file), std::optional<QSize>(QSize(kWidth, height)));
        files.emplace_back("grey, just short", file);
    }
    for (const auto &[name, file] : files) {
        SCOPED_TRACE(name);
        const ChildRun run = inChild([&] { return qint64(decodeJpeg(file, 0, 0x55).isNull()); });
        ASSERT_GE(run.peakBytes, 0) << "the child's peak memory cannot be read";
        EXPECT_EQ(run.result, 1);
        EXPECT_LT(run.peakBytes, 8 * kMiB);
    }
    QImage tallPicture(257, 20000, QImage::Format_RGB32);
    tallPicture.fill(Qt::darkCyan);
    const QByteArray tall = qtWrite(tallPicture, {20, false, true});
    const ChildRun run = inChild([&] { return qint64(decodeJpeg(tall, 0, 0x55).height()); });
    EXPECT_EQ(run.result, 20000);
    EXPECT_GE(run.peakBytes, 257 * 20000 * 4);
}

// What the headers say a decode holds besides its picture (jpegExtent's workingBytes) covers what
// libjpeg takes: a file that sends its components one scan each, like a progressive one, makes
// libjpeg keep every coefficient of the picture until its last scan is read. Decoded in a child
// process, a 2048 x 2048 colour file (16 MiB of picture, 24 MiB of coefficients) takes no more
// than its picture and working bytes, an eighth more (the sanitizers' shadow) and 4 MiB; a file of one scan for all its components holds
// no coefficients beyond a row of blocks. For 40 x 40 pixels at 4:2:0 the coefficients are 36
// luminance and 2 x 9 chroma blocks of 128 bytes.
TEST(JpegDecoder, TheWorkingBytesCoverTheCoefficientsLibjpegKeeps)
{
    const struct {
        const char *name;
        testsupport::JpegEncode encode;
        qint64 workingBytes;
    } cases[] = {
        {"one scan", {.width = 40, .height = 40}, 0},
        {"one scan per component", {.width = 40, .height = 40, .scanPerComponent = true}, 54 * 128},
        {"progressive", {.width = 40, .height = 40, .progressive = true}, 54 * 128},
        {"arithmetic, one scan per component", {.width = 40, .height = 40, .scanPerComponent = true, .arithmetic = true},
         54 * 128},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<platform::PictureExtent> extent = platform::pictureDecodeExtent(jpegFile(c.encode));
        ASSERT_TRUE(extent.has_value());
        EXPECT_EQ(extent->size, QSize(40, 40));
        EXPECT_EQ(extent->workingBytes, c.workingBytes);
    }

    for (const bool scanPerComponent : {false, true}) {
        SCOPED_TRACE(scanPerComponent);
        const QByteArray file =
            jpegFile({.width = 2048, .height = 2048, .h = 1, .v = 1, .quality = 50, .scanPerComponent = scanPerComponent});
        const std::optional<platform::PictureExtent> extent = platform::pictureDecodeExtent(file);
        ASSERT_TRUE(extent.has_value());
        const qint64 picture = qint64(extent->size.width()) * extent->size.height() * extent->bytesPerPixel;
        const ChildRun run = inChild([&] { return qint64(decodeJpeg(file).height()); });
        EXPECT_EQ(run.result, 2048);
        ASSERT_GE(run.peakBytes, picture);
        const qint64 held = picture + extent->workingBytes;
        EXPECT_LE(run.peakBytes, held + 4 * kMiB + held / 8)
            << "picture " << picture << ", working " << extent->workingBytes;
        if (scanPerComponent)
            EXPECT_GE(run.peakBytes, picture + 16 * kMiB); // most of the 24 MiB of coefficients
    }
}
