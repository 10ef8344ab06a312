/*
 * Turns a page's records into an image, cuts a rectangle out of it and writes the result as a BMP
 * file. RenderPage and ClipPage answer a refused size with a null image, which BmpFileBytes turns
 * into empty bytes and CreateBMPFile into false, so a failure passes down the chain without a file
 * being written. CheckCreateBmp tests the typed rectangle and path beforehand.
 */
#include "editor/bitmapexport.h"

#include "app/drawtypegraph.h"
#include "editor/drawrenderer.h"
#include "platform/binio.h"
#include "platform/bmp.h"
#include "platform/gdi.h"

#include <QPainter>

namespace editor
{

namespace
{

// The sides are tested before the product, which together with the 64-bit type keeps the
// multiplication from overflowing.
bool sizeAllowed(qint64 w, qint64 h)
{
    return w > 0 && h > 0 && w <= kMaxBitmapSide && h <= kMaxBitmapSide && w * h <= kMaxBitmapPixels;
}

} // namespace

QImage RenderPage(const RecordList &graph, uint32_t background, int width, int height)
{
    if (!sizeAllowed(width, height))
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    platform::gdi::Dc dc(&image);
    dc.FillSolidRect(0, 0, width, height, background);
    dc.SetROP2(platform::gdi::R2_COPYPEN);
    // List order is drawing order: later records cover earlier ones.
    for (const auto &g : graph)
        Draw(*g, dc, 0);
    return image;
}

QImage ClipPage(const QImage &page, const QRect &rect)
{
    if (!sizeAllowed(rect.width(), rect.height()))
        return {};
    QImage out(rect.width(), rect.height(), QImage::Format_RGB32);
    if (out.isNull())
        return {};
    // A rectangle may reach beyond the page, and what lies outside stays black. On a page 100
    // wide, a clip from x 80 with width 50 has 20 columns of page and 30 of black.
    out.fill(Qt::black);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(0, 0), page, rect);
    return out;
}

// Rounds up to the next depth in the list, so 15 gives 16; anything above 24 gives 32.
int RoundedBitCount(int planesTimesBits)
{
    if (planesTimesBits <= 1)
        return 1;
    if (planesTimesBits <= 4)
        return 4;
    if (planesTimesBits <= 8)
        return 8;
    if (planesTimesBits <= 16)
        return 16;
    if (planesTimesBits <= 24)
        return 24;
    return 32;
}

std::optional<BitmapInfo> CreateBitmapInfoStruct(const QImage &image, int bitsPerPixel)
{
    if (image.isNull())
        return std::nullopt;
    BitmapInfo info;
    info.width = image.width();
    info.height = image.height();
    info.planes = 1;
    info.bitCount = RoundedBitCount(info.planes * bitsPerPixel);
    // Each row is padded to a multiple of 32 bits. Ten pixels at 24 bits are 240 bits, rounded up
    // to 256, or 32 bytes a row; five rows make 160.
    info.imageSize = uint32_t(((qint64(info.width) * info.bitCount + 31) & ~qint64(31)) / 8 * info.height);
    // The size of the colour table: 256 entries at 8 bits, none from 24 bits up.
    info.coloursUsed = info.bitCount < 24 ? (1u << info.bitCount) : 0;
    return info;
}

QByteArray BmpFileBytes(const QImage &image, int bitsPerPixel)
{
    if (image.isNull())
        return {};
    if (bitsPerPixel != 32)
        return platform::bmp::encode(image, bitsPerPixel);
    // The screen's 32-bit pixels carry 0 in their fourth byte.
    QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    // Conversion from an opaque format fills the fourth byte with 0xFF, so it is cleared here:
    // 0xFF102030 becomes 0x00102030. The work is done on a copy, and the caller's image keeps its
    // pixels.
    for (int y = 0; y < pixels.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(pixels.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            line[x] &= 0x00FFFFFFu;
    }
    return platform::bmp::encode(pixels, 32);
}

// An existing file is not touched until the new bytes are complete, as both early returns come
// before replaceFile.
bool CreateBMPFile(const QString &path, const QImage &image, int bitsPerPixel)
{
    if (path.isEmpty())
        return false;
    const QByteArray bytes = BmpFileBytes(image, bitsPerPixel);
    if (bytes.isEmpty())
        return false;
    return platform::binio::replaceFile(path, bytes);
}

int ExportBitCount(int screenDepth)
{
    return screenDepth <= 24 ? 24 : 32;
}

// Reports the first failure only, in the order X, Y, width, height, path, with the field it
// belongs to. values is written at the very end, so it is unchanged after any failure.
std::optional<props::Failure> CheckCreateBmp(const CreateBmpInput &input, CreateBmpValues *values)
{
    const QString xy = QStringLiteral("请填写0-65535之间的正整数！");
    const QString wh = QStringLiteral("请填写1-65535之间的正整数！");
    struct Check {
        const QString *text;
        int field;
        long long lo;
        const QString *message;
    };
    const Check checks[] = {{&input.x, FieldClipX, 0, &xy},
                            {&input.y, FieldClipY, 0, &xy},
                            {&input.width, FieldClipWidth, 1, &wh},
                            {&input.height, FieldClipHeight, 1, &wh}};
    for (const Check &c : checks) {
        const long long v = props::LeadingNumber(*c.text);
        // X and Y may be 0, but width and height start at 1; 65536 fails for all four.
        if (v < c.lo || v > 65535)
            return props::Failure{*c.message, c.field};
    }
    if (input.path.isEmpty())
        return props::Failure{QStringLiteral("请确定生成的图片路径！"), FieldPath};
    // The exchange stores the numbers in the order of the members: height, width, X, Y.
    props::Exchange ex;
    long long h = 0, w = 0, x = 0, y = 0;
    ex.UInt(FieldClipHeight, input.height, 0, 0xFFFFFFFFLL, &h);
    ex.UInt(FieldClipWidth, input.width, 0, 0xFFFFFFFFLL, &w);
    ex.UInt(FieldClipX, input.x, 0, 0xFFFFFFFFLL, &x);
    ex.UInt(FieldClipY, input.y, 0, 0xFFFFFFFFLL, &y);
    if (ex.failure)
        return ex.failure;
    values->x = unsigned(x);
    values->y = unsigned(y);
    values->width = unsigned(w);
    values->height = unsigned(h);
    values->path = input.path;
    return std::nullopt;
}

// The comparison is case-sensitive, so a.BMP becomes a.BMP.bmp.
QString WithBmpSuffix(const QString &path)
{
    return path.endsWith(QLatin1String(".bmp"), Qt::CaseSensitive) ? path : path + QStringLiteral(".bmp");
}

} // namespace editor
