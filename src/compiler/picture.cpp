#include "compiler/picture.h"

#include "compiler/devicecolor.h"
#include "platform/binio.h"
#include "platform/bmp.h"
#include "platform/picturefile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <array>

namespace compiler {

namespace {

// Largest side of a picture that is converted; larger boxes are refused instead of allocating
// canvases of gigabytes.
constexpr uint32_t kMaxPictureSide = 4096;

// Channel premultiplied by alpha exactly as the terminal tools always computed it: (a / 255.0)
// times the channel, in double precision, truncated.
inline unsigned premultiply(unsigned alpha, unsigned channel)
{
    return unsigned((double(alpha) / 255.0) * double(channel));
}


// The picture drawn over black at (0, 0), scaled to width x height: every pixel opaque.
QImage drawnOverBlack(const QImage &picture, int width, int height)
{
    // An opaque picture already at its size covers the canvas exactly as it is.
    if (picture.width() == width && picture.height() == height && !picture.hasAlphaChannel())
        return picture.convertToFormat(QImage::Format_RGB32);
    QImage canvas(width, height, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(0, 0, width, height), picture);
    p.end();
    return canvas;
}

// The picture scaled to width x height with its alpha channel kept.
QImage scaledWithAlpha(const QImage &picture, int width, int height)
{
    const bool direct = picture.format() == QImage::Format_ARGB32 || picture.format() == QImage::Format_RGB32;
    const QImage argb = direct ? picture : picture.convertToFormat(QImage::Format_ARGB32);
    if (argb.width() == width && argb.height() == height)
        return argb;
    return argb.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

} // namespace

PixelMode PixelModeFor(int colorDepth, int series)
{
    if (colorDepth != 0)
        return PixelBgr24;
    return (series == 0 || series == 2) ? PixelArgb1555 : PixelRgb565;
}

int BytesPerPixel(PixelMode mode)
{
    return mode == PixelBgr24 ? 3 : 2;
}

int PicturePacketSize(PixelMode mode)
{
    return mode == PixelBgr24 ? 2112 : 2048;
}

uint32_t PictureUnitSize(PixelMode mode)
{
    return uint32_t(PicturePacketSize(mode)) * 64u;
}

uint64_t PicturePixelBytes(PixelMode mode, uint32_t width, uint32_t height)
{
    return uint64_t(width) * height * uint64_t(BytesPerPixel(mode));
}

uint32_t PictureUnits(PixelMode mode, uint32_t width, uint32_t height)
{
    const uint64_t unit = PictureUnitSize(mode);
    return uint32_t((PicturePixelBytes(mode, width, height) + unit - 1) / unit);
}

unsigned ConvertPixel(PixelMode mode, QRgb pixel, unsigned alphaOverride, unsigned kind)
{
    const unsigned a = unsigned(qAlpha(pixel));
    const unsigned r = premultiply(a, unsigned(qRed(pixel)));
    const unsigned g = premultiply(a, unsigned(qGreen(pixel)));
    const unsigned b = premultiply(a, unsigned(qBlue(pixel)));
    const uint32_t colour = r | g << 8 | b << 16;
    switch (mode) {
    case PixelArgb1555: {
        unsigned flag;
        if (alphaOverride == 255)
            flag = (r == 0 && g == 0 && b == 0) ? 0x8000u : 0u;
        else
            flag = (a < 40 || kind == 1) ? 0x8000u : 0u;
        return flag | ColorToDevice(RGB555, colour);
    }
    case PixelRgb565:
        return ColorToDevice(RGB565, colour);
    case PixelBgr24:
        return r << 16 | g << 8 | b;
    }
    return 0;
}

namespace {

// Channel fields of one device format, already shifted into place, for every 8-bit value.
struct ChannelTables {
    std::array<uint16_t, 256> r{}, g{}, b{};
};

// The per-pixel arithmetic of ConvertPixel as lookups: premultiplying is a table indexed by
// alpha and channel (its row for alpha 255 is the identity), and rounding a channel to its
// device field is a table per channel. Built once from ConvertPixel's own formulas.
struct ConversionTables {
    std::array<std::array<uint8_t, 256>, 256> premultiplied{};
    ChannelTables rgb555, rgb565;
    ConversionTables()
    {
        for (unsigned a = 0; a < 256; ++a)
            for (unsigned c = 0; c < 256; ++c)
                premultiplied[a][c] = uint8_t(premultiply(a, c));
        for (unsigned c = 0; c < 256; ++c) {
            rgb555.r[c] = uint16_t(ColorToDevice(RGB555, c));
            rgb555.g[c] = uint16_t(ColorToDevice(RGB555, c << 8));
            rgb555.b[c] = uint16_t(ColorToDevice(RGB555, c << 16));
            rgb565.r[c] = uint16_t(ColorToDevice(RGB565, c));
            rgb565.g[c] = uint16_t(ColorToDevice(RGB565, c << 8));
            rgb565.b[c] = uint16_t(ColorToDevice(RGB565, c << 16));
        }
    }
};

const ConversionTables &conversionTables()
{
    static const ConversionTables tables;
    return tables;
}

// Converts one scan line into device words `step` bytes apart starting at dst. Mode is a template
// parameter so that each format gets its own tight loop.
template <PixelMode Mode>
void convertLine(const QRgb *line, int width, uint8_t *dst, qsizetype step, unsigned alphaOverride,
                 unsigned kind)
{
    const ConversionTables &t = conversionTables();
    const ChannelTables &ch = Mode == PixelRgb565 ? t.rgb565 : t.rgb555;
    // Flag of the 1555 format when it depends on alpha only.
    const bool flagAlways = kind == 1;
    for (int x = 0; x < width; ++x, dst += step) {
        const QRgb px = line[x];
        const unsigned a = px >> 24;
        const uint8_t *pm = t.premultiplied[a].data();
        const unsigned r = pm[(px >> 16) & 0xFF];
        const unsigned g = pm[(px >> 8) & 0xFF];
        const unsigned b = pm[px & 0xFF];
        if constexpr (Mode == PixelBgr24) {
            dst[0] = uint8_t(b);
            dst[1] = uint8_t(g);
            dst[2] = uint8_t(r);
        } else {
            unsigned v = ch.r[r] | ch.g[g] | ch.b[b];
            if constexpr (Mode == PixelArgb1555) {
                const bool flag = alphaOverride == 255 ? (r | g | b) == 0 : (a < 40 || flagAlways);
                if (flag)
                    v |= 0x8000u;
            }
            dst[0] = uint8_t(v);
            dst[1] = uint8_t(v >> 8);
        }
    }
}

} // namespace

QByteArray ConvertImage(PixelMode mode, const QImage &source, unsigned alphaOverride, unsigned kind,
                        bool portrait, QByteArray storage)
{
    const QImage src = source.format() == QImage::Format_ARGB32 || source.format() == QImage::Format_RGB32
        ? source
        : source.convertToFormat(QImage::Format_ARGB32);
    const int width = src.width();
    const int height = src.height();
    const int bpp = BytesPerPixel(mode);
    const qsizetype pixelBytes = qsizetype(width) * height * bpp;
    const int packet = PicturePacketSize(mode);
    const qsizetype padded = (pixelBytes + packet - 1) / packet * packet;

    // Every pixel byte is written below; only the padding is cleared.
    QByteArray out = std::move(storage);
    out.resize(padded);
    std::fill(out.begin() + pixelBytes, out.end(), '\0');
    auto *base = reinterpret_cast<uint8_t *>(out.data());
    // Landscape: rows one after the other. Portrait: columns from the rightmost to the leftmost,
    // each from top to bottom; every source row is still read through its scan line and its
    // pixels land one stored row (= one picture column) apart.
    const qsizetype columnBytes = qsizetype(height) * bpp;
    const qsizetype step = portrait ? -columnBytes : bpp;
    auto convert = [&](const QRgb *line, int y) {
        uint8_t *dst = portrait ? base + columnBytes * (width - 1) + qsizetype(y) * bpp
                                : base + qsizetype(y) * width * bpp;
        switch (mode) {
        case PixelArgb1555:
            convertLine<PixelArgb1555>(line, width, dst, step, alphaOverride, kind);
            break;
        case PixelRgb565:
            convertLine<PixelRgb565>(line, width, dst, step, alphaOverride, kind);
            break;
        case PixelBgr24:
            convertLine<PixelBgr24>(line, width, dst, step, alphaOverride, kind);
            break;
        }
    };
    for (int y = 0; y < height; ++y)
        convert(reinterpret_cast<const QRgb *>(src.constScanLine(y)), y);
    return out;
}

QString PointerFrameSidePath(const QString &picturePath)
{
    const QFileInfo info(picturePath);
    const QString suffix = info.suffix();
    QString stem = picturePath;
    if (!suffix.isEmpty())
        stem.chop(suffix.size() + 1);
    return stem + QStringLiteral("(2).bmp");
}

namespace {

// A side file carries the program's mark in the two resolution fields of its information header,
// which no reader of the file uses: the horizontal one a fixed tag, the vertical one a digest of
// every other byte of the file. No drawing tool writes that pair, and a side file changed by hand
// no longer matches its digest.
constexpr qsizetype kSideHeader = 54;
constexpr qsizetype kSideTagAt = 38;
constexpr qsizetype kSideDigestAt = 42;
constexpr uint32_t kSideFileTag = 0x46534B51; // "QKSF"

uint32_t sideFileDigest(const QByteArray &bytes)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const QByteArrayView all(bytes);
    hash.addData(all.first(kSideDigestAt));
    hash.addData(all.sliced(kSideDigestAt + 4));
    return platform::binio::u32At(hash.result(), 0).value_or(0);
}

// The bitmap of a side file with the mark in place.
void markSideFile(QByteArray &bytes)
{
    platform::binio::putU32(bytes, kSideTagAt, kSideFileTag);
    platform::binio::putU32(bytes, kSideDigestAt, sideFileDigest(bytes));
}

// The bytes of the file at path, when it is no larger than any side file can be.
std::optional<QByteArray> readSideFile(const QString &path)
{
    // No side file is larger than a frame of the largest side converted.
    return platform::binio::readFile(path, kSideHeader + qsizetype(kMaxPictureSide) * kMaxPictureSide * 4);
}

bool isMarkedSideFile(const QByteArray &bytes)
{
    if (bytes.size() < kSideHeader || !bytes.startsWith("BM"))
        return false;
    auto u32 = [&bytes](int at) { return platform::binio::u32At(bytes, at).value_or(0); };
    auto u16 = [&bytes](int at) { return platform::binio::u16At(bytes, at).value_or(0); };
    const uint32_t width = u32(18), height = u32(22);
    if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide)
        return false;
    return u32(2) == uint32_t(bytes.size()) && u32(10) == kSideHeader && u32(14) == 40
        && uint64_t(bytes.size()) == kSideHeader + uint64_t(width) * height * 4 && u16(28) == 32 && u32(30) == 0
        && u32(kSideTagAt) == kSideFileTag && u32(kSideDigestAt) == sideFileDigest(bytes);
}

} // namespace

bool IsPointerFrameSideFile(const QString &path)
{
    const auto bytes = readSideFile(path);
    return bytes && isMarkedSideFile(*bytes);
}

PreparedPicture RotatePicture(PixelMode mode, const QString &picturePath, uint32_t width, uint32_t height,
                              unsigned flags, const PointerFrame *frame, const PointerFrameVariant &variant,
                              QByteArray storage, std::optional<QByteArray> fileBytes)
{
    PreparedPicture result;
    if (!fileBytes && !QFileInfo(picturePath).isFile()) {
        result.error = PrepareError::MissingFile;
        return result;
    }
    if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
        result.error = PrepareError::BadSize;
        return result;
    }
    const int w = int(width);
    const int h = int(height);
    const unsigned kind = (flags >> 8) & 0xFF;
    const bool portrait = flags & 1u;
    const bool isPng = picturePath.endsWith(QLatin1String("png"), Qt::CaseSensitive);

    // The decode the editor's drawing of the pages already made, when the file is unchanged.
    const QImage picture = fileBytes ? platform::PictureCache::Find(picturePath, *fileBytes)
                                     : platform::PictureCache::Find(picturePath);
    fileBytes.reset();
    if (picture.isNull()) {
        result.error = PrepareError::UnreadableFile;
        return result;
    }

    auto ordinary = [&](unsigned transparency) {
        const QImage source = isPng ? scaledWithAlpha(picture, w, h) : drawnOverBlack(picture, w, h);
        result.data = ConvertImage(mode, source, 0, transparency, portrait, std::move(storage));
    };

    if (kind != kPictureKindPointerFrame) {
        ordinary(kind);
        return result;
    }

    const PointerFrame f = frame ? *frame : PointerFrame{};
    if (f.angle == 0 && !variant.rotateAtZeroAngle) {
        ordinary(f.semi);
        return result;
    }

    // The frame drawn at its registered size, kept beside the picture, then read back and
    // turned about its centre on a black canvas.
    QImage canvas = drawnOverBlack(picture, w, h);
    if (variant.liftOpaqueBlack) {
        const QImage reference = isPng ? scaledWithAlpha(picture, w, h) : canvas;
        for (int y = 0; y < h; ++y) {
            const auto *ref = reinterpret_cast<const QRgb *>(reference.constScanLine(y));
            auto *dst = reinterpret_cast<QRgb *>(canvas.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const QRgb c = ref[x];
                if (qRed(c) == 0 && qGreen(c) == 0 && qBlue(c) == 0 && qAlpha(c) > 40)
                    dst[x] = qRgb(1, 1, 1);
            }
        }
    }
    const QString sidePath = PointerFrameSidePath(picturePath);
    QByteArray sideBytes = platform::bmp::encode(canvas, 32);
    // Only a side file the program wrote, at whatever size, is replaced; a file of the user's is
    // never destroyed. Side files of builds that did not mark them are taken for the program's
    // only when they hold exactly the frame about to be written: nothing is lost by replacing one.
    if (QFileInfo::exists(sidePath)) {
        const auto existing = readSideFile(sidePath);
        if (!existing || (!isMarkedSideFile(*existing) && *existing != sideBytes)) {
            result.error = PrepareError::SideFileTaken;
            return result;
        }
    }
    markSideFile(sideBytes);
    QFile::remove(sidePath);
    if (!platform::binio::replaceFile(sidePath, sideBytes)) {
        result.error = PrepareError::SideFileFailed;
        return result;
    }
    // Turned from the bitmap just written, as a reading of the side file would give it.
    const auto side = platform::bmp::decode(sideBytes);
    if (!side) {
        result.error = PrepareError::SideFileFailed;
        return result;
    }
    canvas.fill(Qt::black);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.translate(f.centreX, f.centreY);
        p.rotate(f.angle);
        p.drawImage(QRect(-f.centreX, -f.centreY, w, h), *side);
        p.resetTransform();
    }
    result.data = ConvertImage(mode, canvas, 255, f.semi, portrait, std::move(storage));
    return result;
}

} // namespace compiler
