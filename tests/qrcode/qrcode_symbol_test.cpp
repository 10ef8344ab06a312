// Whole symbols: the version a text lands in, what an independent reader gets back from the
// drawn symbol, the too-large case, and the drawn square.
#include "qrcode/qrcode2.h"
#include "qrcode/qrcodedata.h"
#include "qrcode/qrcodeutil.h"
#include "support/scriptedui.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The values are the two-bit level indicators of the QR standard's format information, so they do
// not rise with the strength of the correction: L, M, Q, H are 1, 0, 3, 2.
constexpr int kM = 0, kL = 1, kH = 2, kQ = 3;
constexpr uint32_t kBlack = 0x00000000, kWhite = 0x00FFFFFF;

// Cycles through the alphabet until length characters are written, so repeated("abcdefgh", 18) is
// two full rounds and "ab". Length 0 gives an empty array; for a greater length the alphabet must
// not be empty, because its size is the divisor.
QByteArray repeated(const char *alphabet, int length)
{
    const QByteArray a(alphabet);
    QByteArray out;
    for (int i = 0; i < length; ++i)
        out.append(a[i % a.size()]);
    return out;
}

// Reads a drawn symbol back with zbarimg (raw bytes, no charset guessing). Empty optional when
// the reader finds nothing.
class Reader
{
public:
    // The path is empty when the program is not installed; the decoding tests check this first and
    // skip.
    static QString program() { return QStandardPaths::findExecutable(QStringLiteral("zbarimg")); }

    std::optional<QByteArray> read(const qrcode2 &symbol)
    {
        const QImage image = symbol.ToImage(4, 16, kBlack, kWhite); // 4 px modules, 4-module quiet zone
        const QString path = m_dir.filePath(QStringLiteral("symbol%1.png").arg(m_count++));
        if (!image.save(path, "PNG"))
            return std::nullopt;
        QProcess zbar;
        // The tests compare the output byte for byte, so the reader must add no symbology prefix
        // and must not convert the bytes to another character set.
        zbar.start(program(), {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), path});
        // Waits up to 20 seconds. A program that cannot be started also makes the wait return
        // false, so it ends in the same empty result as a timeout.
        if (!zbar.waitForFinished(20000) || zbar.exitCode() != 0)
            return std::nullopt;
        return zbar.readAllStandardOutput();
    }

private:
    QTemporaryDir m_dir;
    // Numbers the pictures, so that one Reader can serve many symbols without overwriting a file;
    // the directory goes with the Reader.
    int m_count = 0;
};

// ---- Versions chosen by capacity --------------------------------------------------------------

struct VersionCase
{
    QByteArray text;
    int level;
    int version;
};

TEST(QrcodeCreate, PicksTheSmallestVersionThatHoldsTheText)
{
    // The lengths sit on both sides of a capacity limit. Version 1 at level L holds 19 data bytes,
    // or 152 bits: 17 bytes of text need 4 mode bits, 8 count bits and 136 data bits, 148 in all,
    // while 18 need 156 and move to version 2. Likewise 41 digits take 151 bits and 42 take 154.
    const VersionCase cases[] = {
        {repeated("abcdefgh", 17), kL, 1},
        {repeated("abcdefgh", 18), kL, 2},
        {repeated("0123456789", 41), kL, 1},
        {repeated("0123456789", 42), kL, 2},
        {repeated("AB12 $%*+-./:", 25), kL, 1},
        {repeated("AB12 $%*+-./:", 26), kL, 2},
        {repeated("abcdefgh", 7), kH, 1},
        {repeated("abcdefgh", 14), kH, 2},
        {repeated("abcdefgh", 17), kH, 3},
        {repeated("abcdefgh", 271), kL, 10},
        {QByteArray(), kL, 1},
        {QByteArray(), kH, 1},
    };
    for (const VersionCase &c : cases) {
        SCOPED_TRACE(c.text.size());
        const auto symbol = qrcode2::Create(c.text, c.level);
        EXPECT_EQ(symbol->GetVersion(), c.version);
        // Each version adds four modules a side: 21 for version 1, 57 for version 10.
        EXPECT_EQ(symbol->GetModuleCount(), c.version * 4 + 17);
        EXPECT_TRUE(symbol->GetMessage().isEmpty());
        EXPECT_EQ(symbol->GetEcLevel(), c.level);
        // Empty text also has to give one segment, not none.
        ASSERT_EQ(symbol->GetSegmentCount(), 1);
    }
}

// Numeric and alphanumeric capacities of versions 1 to 10, levels L, M, Q, H.
constexpr int kNumericCapacity[10][4] = {
    {41, 34, 27, 17}, {77, 63, 48, 34}, {127, 101, 77, 58}, {187, 149, 111, 82}, {255, 202, 144, 106},
    {322, 255, 178, 139}, {370, 293, 207, 154}, {461, 365, 259, 202}, {552, 432, 312, 235}, {652, 513, 364, 288},
};
constexpr int kAlphaNumCapacity[10][4] = {
    {25, 20, 16, 10}, {47, 38, 29, 20}, {77, 61, 47, 35}, {114, 90, 67, 50}, {154, 122, 87, 64},
    {195, 154, 108, 84}, {224, 178, 125, 93}, {279, 221, 157, 122}, {335, 262, 189, 143}, {395, 311, 221, 174},
};
// The capacity tables have their columns in order of strength, which is not the order of the level
// values, so a column number has to be translated here before it is passed to Create.
constexpr int kLevelsLMQH[4] = {kL, kM, kQ, kH};

// Fills each version to its last character and then adds one more. At version 1, level L, 41
// digits stay in version 1 and 42 go to version 2; at version 10, 652 digits fit and 653 give the
// message.
TEST(QrcodeCreate, NumericAndAlphanumericBoundariesOfEveryVersion)
{
    for (int v = 1; v <= 10; ++v) {
        for (int l = 0; l < 4; ++l) {
            SCOPED_TRACE(testing::Message() << "version " << v << " level " << kLevelsLMQH[l]);
            const int level = kLevelsLMQH[l];
            const int digits = kNumericCapacity[v - 1][l];
            const int chars = kAlphaNumCapacity[v - 1][l];
            EXPECT_EQ(qrcode2::Create(repeated("9876543210", digits), level)->GetVersion(), v);
            EXPECT_EQ(qrcode2::Create(repeated("HELLO WORLD", chars), level)->GetVersion(), v);
            const auto moreDigits = qrcode2::Create(repeated("9876543210", digits + 1), level);
            const auto moreChars = qrcode2::Create(repeated("HELLO WORLD", chars + 1), level);
            // One character past a limit is enough for the next version, never more, since each
            // table row exceeds the one before. Version 10 has no successor here, so the message
            // is checked instead.
            if (v < 10) {
                EXPECT_EQ(moreDigits->GetVersion(), v + 1);
                EXPECT_EQ(moreChars->GetVersion(), v + 1);
            } else {
                EXPECT_EQ(moreDigits->GetMessage(), QStringLiteral("数据太大了"));
                EXPECT_EQ(moreChars->GetMessage(), QStringLiteral("数据太大了"));
            }
        }
    }
}

// ---- Too large ------------------------------------------------------------------------------

TEST(QrcodeCreate, TextBeyondVersion10GivesTheMessageAndAVersion1SymbolWithoutData)
{
    // 272 bytes are one more than version 10 holds at L, the level with the most room, so the text
    // is too large at each of the four levels.
    for (int level : {kM, kL, kH, kQ}) {
        const auto symbol = qrcode2::Create(repeated("abcdefgh", 272), level);
        EXPECT_EQ(symbol->GetMessage(), QStringLiteral("数据太大了"));
        // These two checks stop the test on failure, because the loops below read modules on the
        // assumption of a 21 by 21 symbol.
        ASSERT_EQ(symbol->GetVersion(), 1);
        ASSERT_EQ(symbol->GetModuleCount(), 21);
        // Every data module carries only the mask pattern.
        const int n = 21, mask = symbol->GetMask();
        ASSERT_GE(mask, 0);
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < n; ++c) {
                // The two finders at the right and bottom take 8 modules with their separators,
                // the top left one 9 with the format information, and row and column 6 hold the
                // timing patterns. Version 1 has no alignment pattern or version information, so
                // the other 208 modules are its 26 codewords.
                const bool function = (r < 9 && c < 9) || (r < 9 && c >= n - 8) || (r >= n - 8 && c < 9) || r == 6 || c == 6;
                // With all codewords zero, the exclusive-or with the mask leaves the mask bit
                // itself.
                if (!function)
                    ASSERT_EQ(symbol->IsDark(r, c), CQrcodeUtil::GetMaskBit(mask, r, c)) << r << "," << c;
            }
        }
    }
}

// The two calls share one ScriptedUi, so its message list must still be empty after the text of
// 271 bytes and hold exactly one entry after the text of 272.
TEST(QrcodeCreate, ReportingVariantShowsThePlainMessageBoxOnlyWhenTooLarge)
{
    testsupport::ScriptedUi ui;
    const auto fits = qrcode2::CreateAndReport(QByteArray(271, 'x'), kL);
    EXPECT_EQ(fits->GetVersion(), 10);
    EXPECT_TRUE(ui.messages.isEmpty());

    const auto tooLarge = qrcode2::CreateAndReport(QByteArray(272, 'x'), kL);
    EXPECT_EQ(tooLarge->GetVersion(), 1);
    // Stops here if no box was recorded, since the next lines index the first entry.
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("数据太大了"));
    EXPECT_EQ(ui.messages[0].icon, platform::ui::Icon::None);
    EXPECT_EQ(ui.messages[0].buttons, platform::ui::Buttons::Ok);
}

// ---- An independent reader gets the exact text back -----------------------------------------

TEST(QrcodeDecode, EveryVersionAndLevelReadsBack)
{
    if (Reader::program().isEmpty())
        GTEST_SKIP() << "zbarimg is not installed";
    Reader reader;
    // The text of each mode fills the version at the level, so each version 1 to 10 is drawn.
    struct Mode
    {
        const char *alphabet;
        // Serves both as the mode whose capacity sets the text length and as the mode the segment
        // is expected to have.
        int capacityMode;
    };
    // Each alphabet has a character early on that rules out the denser modes, a letter for the
    // second and a lower-case letter for the third, so even the shortest text keeps its mode.
    const Mode modes[] = {
        {"31415926535897932384626433832795", QrModeNumber},
        {"THE QUICK BROWN FOX $%*+-./: 0123", QrModeAlphaNum},
        {"the quick brown fox jumps over the lazy dog, 7 times!", QrMode8BitByte},
    };
    for (int v = 1; v <= 10; ++v) {
        for (int level : {kL, kM, kQ, kH}) {
            for (const Mode &m : modes) {
                const QByteArray text = repeated(m.alphabet, CQrcodeUtil::GetCapacity(v, m.capacityMode, level));
                SCOPED_TRACE(testing::Message() << "version " << v << " level " << level << " text " << text.constData());
                const auto symbol = qrcode2::Create(text, level);
                // Checked before decoding, since a symbol of another version would read back just
                // as well and leave this version untested.
                ASSERT_EQ(symbol->GetVersion(), v);
                ASSERT_EQ(symbol->GetSegment(0)->GetMode(), m.capacityMode);
                const std::optional<QByteArray> read = reader.read(*symbol);
                ASSERT_TRUE(read.has_value());
                EXPECT_EQ(*read, text);
            }
        }
    }
}

TEST(QrcodeDecode, ShortTextsOfEachModeReadBack)
{
    if (Reader::program().isEmpty())
        GTEST_SKIP() << "zbarimg is not installed";
    Reader reader;
    const QByteArray texts[] = {
        "0123456789",
        "HELLO WORLD",
        "hello world",
        "7",
        "https://example.com/k7700?id=42",
        QByteArray("\xD6\xD0\xCE\xC4\xB6\xFE\xCE\xAC\xC2\xEB"), // GBK "中文二维码", byte mode
        QByteArray("\x82\x30\x88\xA0", 4), // pairs in the double-byte range, one with a low trail byte
    };
    for (const QByteArray &text : texts) {
        // Some of the texts are not printable, so a failure names them in hexadecimal.
        SCOPED_TRACE(text.toHex().constData());
        for (int level : {kL, kM, kQ, kH}) {
            // The temporary symbol lives until the end of the full expression, so the reference
            // passed to read() stays valid during the call.
            const std::optional<QByteArray> read = reader.read(*qrcode2::Create(text, level));
            ASSERT_TRUE(read.has_value());
            EXPECT_EQ(*read, text);
        }
    }
}

TEST(QrcodeDecode, DoubleByteModeCarriesItsCharacters)
{
    if (Reader::program().isEmpty())
        GTEST_SKIP() << "zbarimg is not installed";
    Reader reader;
    // Pairs of both lead-byte ranges; the reader returns the pairs it decoded.
    const QByteArray text("\x93\xFA\x96\x7B\x88\xA0\xE0\x40\xEA\xA4", 10);
    const auto symbol = qrcode2::Create(text, kM);
    // Without this check the test could pass in byte mode, which would return the same ten bytes.
    ASSERT_EQ(symbol->GetSegment(0)->GetMode(), QrModeHanzi);
    const std::optional<QByteArray> read = reader.read(*symbol);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, text);
}

// ---- Drawing --------------------------------------------------------------------------------

constexpr QRgb kSentinel = 0xFF123456;

// The rectangle of pixels that differ from the sentinel (empty when none).
QRect paintedArea(const QImage &image)
{
    // Grows into the bounding box of the changed pixels. Unpainted holes inside it do not show, so
    // callers also compare single pixels.
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kSentinel)
                area |= QRect(x, y, 1, 1);
    return area;
}

QImage drawnInto(const qrcode2 &symbol, int moduleSize, int margin, int x, int y, uint32_t dark, uint32_t light)
{
    QImage image(120, 120, QImage::Format_RGB32);
    // Format_RGB32 reads back with alpha 0xFF, which is why the sentinel has it too; otherwise no
    // pixel would compare equal to it.
    image.fill(kSentinel);
    QPainter painter(&image);
    symbol.Draw(painter, moduleSize, margin, x, y, dark, light);
    // The painter has to let go of the image before the image is returned.
    painter.end();
    return image;
}

TEST(QrcodeDraw, PaintsExactlyTheSquareOfModulesAndMargin)
{
    const auto symbol = qrcode2::Create("K7700", kL);
    ASSERT_EQ(symbol->GetModuleCount(), 21);
    const uint32_t dark = 0x00332211, light = 0x00CCBBAA; // 0x00BBGGRR
    struct Case
    {
        int moduleSize, margin, x, y, side;
    };
    // The side is 21 modules plus two margins: module size 2 with margin 3 gives 42 + 6 = 48. All
    // four squares lie within the 120 pixel image, so nothing is clipped.
    for (const Case &c : {Case{1, 0, 3, 5, 21}, Case{1, 4, 0, 0, 29}, Case{2, 3, 7, 2, 48}, Case{4, 0, 10, 11, 84}}) {
        SCOPED_TRACE(testing::Message() << "module " << c.moduleSize << " margin " << c.margin);
        const QImage image = drawnInto(*symbol, c.moduleSize, c.margin, c.x, c.y, dark, light);
        EXPECT_EQ(paintedArea(image), QRect(c.x, c.y, c.side, c.side));
        for (int py = 0; py < c.side; ++py) {
            for (int px = 0; px < c.side; ++px) {
                const bool inMargin = px < c.margin || py < c.margin || px >= c.side - c.margin || py >= c.side - c.margin;
                // IsDark takes the row first, hence py before px. The margin test comes first and
                // keeps both indices between 0 and 20.
                const bool isDark = !inMargin && symbol->IsDark((py - c.margin) / c.moduleSize, (px - c.margin) / c.moduleSize);
                ASSERT_EQ(image.pixel(c.x + px, c.y + py), isDark ? qRgb(0x11, 0x22, 0x33) : qRgb(0xAA, 0xBB, 0xCC))
                    << px << "," << py;
            }
        }
    }
}

// The colour of one pixel of the square at (x, y), worked out pixel by pixel as the drawing is
// defined; nothing when the pixel lies outside the square.
std::optional<QRgb> referencePixel(const qrcode2 &symbol, long long moduleSize, long long margin, long long x,
                                   long long y, long long px, long long py)
{
    // Worked out in long long because 21 modules of 200000000 pixels give 4200000000, more than an
    // int holds.
    const long long size = symbol.GetModuleCount() * moduleSize + 2 * margin;
    const long long c = px - x, r = py - y;
    if (c < 0 || r < 0 || c >= size || r >= size)
        return std::nullopt;
    // A negative margin crops instead of framing: with module size 1 and margin -2 the square is
    // 17 pixels wide, the whole of it is inner, and its first pixel shows module 2.
    const bool inner = margin <= c && c < size - margin && margin <= r && r < size - margin;
    const bool isDark = inner && symbol.IsDark(int((r - margin) / moduleSize), int((c - margin) / moduleSize));
    return isDark ? qRgb(0x11, 0x22, 0x33) : qRgb(0xAA, 0xBB, 0xCC);
}

TEST(QrcodeDraw, SquaresLargerThanTheDeviceOrCroppedShowTheModulesUnderEachPixel)
{
    const auto symbol = qrcode2::Create("K7700", kL);
    ASSERT_EQ(symbol->GetModuleCount(), 21);
    struct Case
    {
        int moduleSize, margin, x, y;
    };
    const Case cases[] = {
        {1, -2, 3, 4},                    // the margin crops two pixels of modules on every side
        {5, -7, -3, 10},                  // cropped, and partly off the left edge
        {3, 5, -10, 90},                  // partly off the left and the bottom
        {100000, 0, -800050, -1999970},   // 2.1 million pixels a side: the modules around (8, 20)
        {60000, 3, -59950, -59940},       // the edges between modules 0 and 1 on screen
        {200000000, 0, -200000060, -60},  // the far corner lies beyond the range of int
    };
    // For module size 100000 at y = -1999970, pixel rows 0 to 29 show module row 19 and the rest
    // row 20, while x = -800050 keeps the whole width in column 8.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "module " << c.moduleSize << " margin " << c.margin << " at " << c.x << ","
                                        << c.y);
        const QImage image = drawnInto(*symbol, c.moduleSize, c.margin, c.x, c.y, 0x00332211, 0x00CCBBAA);
        int painted = 0;
        for (int py = 0; py < image.height(); ++py) {
            for (int px = 0; px < image.width(); ++px) {
                const std::optional<QRgb> expected = referencePixel(*symbol, c.moduleSize, c.margin, c.x, c.y, px, py);
                // Pixels outside the square must still hold the sentinel, so painting too much
                // fails as well as painting too little.
                ASSERT_EQ(image.pixel(px, py), expected.value_or(kSentinel)) << px << "," << py;
                painted += expected.has_value();
            }
        }
        // Guards against a case that misses the image altogether, which would pass on sentinel
        // pixels alone.
        EXPECT_GT(painted, 0);
    }
}

TEST(QrcodeDraw, ModuleSizeZeroPaintsNoModules)
{
    const auto symbol = qrcode2::Create("K7700", kL);
    EXPECT_TRUE(paintedArea(drawnInto(*symbol, 0, 0, 5, 5, kBlack, kWhite)).isEmpty());
    // With a margin only the light frame remains: a 2 * margin square.
    const QImage framed = drawnInto(*symbol, 0, 3, 5, 5, kBlack, kWhite);
    EXPECT_EQ(paintedArea(framed), QRect(5, 5, 6, 6));
    EXPECT_EQ(framed.pixel(7, 7), qRgb(255, 255, 255));
    // The side is 0 here, and an image without pixels is a null QImage.
    EXPECT_TRUE(symbol->ToImage(0, 0, kBlack, kWhite).isNull());
}

TEST(QrcodeDraw, SameColourForDarkAndLightIsAPlainSquare)
{
    const auto symbol = qrcode2::Create("plain", kH);
    const QImage image = drawnInto(*symbol, 3, 2, 1, 1, 0x000000FF, 0x000000FF);
    // 21 modules of 3 pixels and two margins of 2 make 67, which fits the image from (1, 1).
    const int side = symbol->GetModuleCount() * 3 + 4;
    EXPECT_EQ(paintedArea(image), QRect(1, 1, side, side));
    for (int y = 1; y <= side; ++y)
        for (int x = 1; x <= side; ++x)
            ASSERT_EQ(image.pixel(x, y), qRgb(255, 0, 0));
}

TEST(QrcodeDraw, ImageConvenienceHasTheSquaresSide)
{
    // 100 bytes at level Q need version 8, so the side is 49 * 5 + 14 = 259 pixels; the margin is
    // given in pixels, not in modules.
    const auto symbol = qrcode2::Create(repeated("abcdefgh", 100), kQ);
    const int n = symbol->GetModuleCount();
    const QImage image = symbol->ToImage(5, 7, kBlack, kWhite);
    EXPECT_EQ(image.size(), QSize(n * 5 + 14, n * 5 + 14));
    // The top-left finder's corner module is dark, the quiet zone light.
    EXPECT_EQ(image.pixel(7, 7), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(6, 6), qRgb(255, 255, 255));
}

} // namespace
