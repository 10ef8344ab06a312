/*
 * Encodes art font glyphs as device pixels and reads and writes the header in front of them. A
 * picture is first scaled by artGlyphImage, then appendArtGlyphBlock passes its pixels through
 * ConvertPixel and pads the result to whole units. When reading, parseArtFontNames depends on
 * ArtFontHeader::parse for the record size and count. The functions share no state; the colour
 * format ties them together, fixing pixel width, unit size and conversion.
 */
#include "fonts/yzk.h"

#include "app/velm.h"
#include "compiler/devicecolor.h"
#include "platform/binio.h"
#include "platform/filename.h"
#include "platform/gbk.h"

#include <QPainter>

#include <cmath>

namespace fonts
{

int artBytesPerPixel(int format)
{
    return format == ArtFormatR8G8B8 ? 3 : 2;
}

// 2112 is a multiple of 3 (704 pixels), so a 24-bit pixel never straddles two units; 2048 holds
// 1024 pixels of 2 bytes.
int artBlockUnit(int format)
{
    return format == ArtFormatR8G8B8 ? 2112 : 2048;
}

// Rounds up to whole units: 24 by 24 at 2 bytes is 1152 and takes 2048, while 40 by 40 at 3 bytes
// is 4800 and takes 6336. The product is formed in 64 bits so large sides do not overflow int.
qint64 artBlockSize(int format, int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    const qint64 bytes = qint64(width) * height * artBytesPerPixel(format);
    const qint64 unit = artBlockUnit(format);
    return (bytes + unit - 1) / unit * unit;
}

QStringList artColourFormatTexts()
{
    return {QStringLiteral("R5G5B5，适用P、T系列16位色"), QStringLiteral("R5G6B5，适用R系列"),
            QStringLiteral("R5G6B5，适用V系列"), QStringLiteral("R8G8B8，适用24位色真彩")};
}

// Slot 12 gives 'A' + 2, so "C "; slots outside 0..19 give an empty label.
QString artGlyphLabel(int slot)
{
    if (slot >= 0 && slot <= 9)
        return QString(QChar(u'0' + slot)) + u' ';
    if (slot >= 10 && slot <= 15)
        return QString(QChar(u'A' + slot - 10)) + u' ';
    switch (slot) {
    case 16:
        return QStringLiteral(". ");
    case 17:
        return QStringLiteral("+ ");
    case 18:
        return QStringLiteral("- ");
    case 19:
        return QStringLiteral("空格 ");
    default:
        return {};
    }
}

// Writes 30 bytes: ten of fields, then twenty zeros. The order and widths must match parse, and
// the casts cut off larger values without an error.
QByteArray ArtFontHeader::toBytes() const
{
    QByteArray out;
    platform::binio::appendU8(out, uint8_t(glyphCount));
    platform::binio::appendU8(out, uint8_t(nameRecordSize));
    platform::binio::appendU8(out, uint8_t(colourFormat));
    platform::binio::appendU8(out, customSize ? 1 : 0);
    platform::binio::appendU16(out, uint16_t(width));
    platform::binio::appendU16(out, uint16_t(height));
    platform::binio::appendU8(out, vertical ? 1 : 0);
    platform::binio::appendU8(out, semiTransparent ? 1 : 0);
    out.append(20, '\0');
    return out;
}

std::optional<ArtFontHeader> ArtFontHeader::parse(const QByteArray &data)
{
    platform::binio::Reader r(data);
    ArtFontHeader h;
    h.glyphCount = r.u8();
    h.nameRecordSize = r.u8();
    h.colourFormat = r.u8();
    h.customSize = r.u8() != 0;
    h.width = r.u16();
    h.height = r.u16();
    h.vertical = r.u8() != 0;
    h.semiTransparent = r.u8() != 0;
    r.skip(20);
    // Checked once after all reads, so nothing from truncated data gets out. A width or height of
    // 0 passes here; artBlockSize answers it with 0.
    if (!r.ok() || h.glyphCount > kArtGlyphCount || h.nameRecordSize == 0 ||
        h.colourFormat > ArtFormatR8G8B8 || h.width > kArtMaxGlyphSide || h.height > kArtMaxGlyphSide)
        return std::nullopt;
    return h;
}

std::optional<ArtFontNames> parseArtFontNames(const QByteArray &data)
{
    const auto header = ArtFontHeader::parse(data);
    // This has to precede the loop, which walks raw pointers through the name records without
    // checking bounds itself.
    if (!header || data.size() < header->dataOffset())
        return std::nullopt;
    ArtFontNames out;
    out.header = *header;
    for (int i = 0; i < header->glyphCount; ++i) {
        const char *record = data.constData() + kArtHeaderSize + qsizetype(i) * header->nameRecordSize;
        const QString name =
            platform::gbk::toUnicode(platform::gbk::readZeroPadded(record, header->nameRecordSize));
        // An empty name is kept so that positions in names still match glyph slots, whereas one
        // name that is not a bare file name rejects the whole list.
        if (!name.isEmpty() && !platform::isBareFileName(name))
            return std::nullopt;
        out.names.push_back(name);
    }
    return out;
}

// Alpha is applied by darkening towards black: at alpha 128 a channel of 200 becomes 100, the
// fraction being cut.
uint32_t ConvertPixel(int format, uint32_t argb, bool semiTransparent)
{
    const unsigned a = (argb >> 24) & 0xFF;
    const double scale = a / 255.0;
    const auto premultiply = [scale](unsigned c) { return unsigned(std::trunc(scale * c)); };
    const unsigned r = premultiply((argb >> 16) & 0xFF);
    const unsigned g = premultiply((argb >> 8) & 0xFF);
    const unsigned b = premultiply(argb & 0xFF);
    const uint32_t colour = r | (g << 8) | (b << 16); // 0x00BBGGRR
    switch (format) {
    case ArtFormatR5G5B5: {
        // A 555 colour needs 15 bits, leaving the top one as a flag. Alpha 39 sets it and 40 does
        // not, unless semiTransparent sets it for every pixel.
        const uint32_t t = (a < 40 || semiTransparent) ? 0x8000u : 0u;
        return t | CVELMApp::ColorToDevice(compiler::RGB555, colour);
    }
    case ArtFormatR5G6B5R:
    case ArtFormatR5G6B5V:
        return CVELMApp::ColorToDevice(compiler::RGB565, colour);
    default:
        return (r << 16) | (g << 8) | b;
    }
}

// Stretches to the exact size, ignoring the aspect ratio. Without keepAlpha the picture is painted
// over black and comes out fully opaque, so ConvertPixel neither darkens it nor sets the flag for
// low alpha.
QImage artGlyphImage(const QImage &picture, bool keepAlpha, int width, int height)
{
    if (picture.isNull() || width <= 0 || height <= 0)
        return {};
    if (keepAlpha)
        return picture.convertToFormat(QImage::Format_ARGB32)
            .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_ARGB32);
    QImage canvas(width, height, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    {
        // The painter must end before the canvas is converted, hence the inner scope.
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(0, 0, width, height), picture);
    }
    return canvas.convertToFormat(QImage::Format_ARGB32);
}

void appendArtGlyphBlock(QByteArray &out, const QImage &glyph, int format, bool vertical,
                         bool semiTransparent)
{
    const int w = glyph.width();
    const int h = glyph.height();
    const qint64 size = artBlockSize(format, w, h);
    const qsizetype start = out.size();
    out.resize(start + qsizetype(size), '\0'); // padding included
    if (size == 0)
        return;
    const int bpp = artBytesPerPixel(format);
    const QImage img =
        glyph.format() == QImage::Format_ARGB32 ? glyph : glyph.convertToFormat(QImage::Format_ARGB32);
    std::vector<const QRgb *> rows(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        rows[size_t(y)] = reinterpret_cast<const QRgb *>(img.constScanLine(y));
    // Taken after the resize, which may move the buffer; out must not grow again while p is in
    // use.
    auto *p = reinterpret_cast<unsigned char *>(out.data() + start);
    const auto put = [&](QRgb px) {
        // Bytes go out lowest first, so 0x7C00 is stored as 00 7C and a 24-bit pixel as blue,
        // green, red.
        const uint32_t v = ConvertPixel(format, px, semiTransparent);
        *p++ = uint8_t(v & 0xFF);
        *p++ = uint8_t((v >> 8) & 0xFF);
        if (bpp == 3)
            *p++ = uint8_t((v >> 16) & 0xFF);
    };
    // Vertical output takes columns from right to left, each from top to bottom. A glyph with rows
    // "ab" and "cd" is stored as b, d, a, c instead of a, b, c, d.
    if (vertical) {
        for (int x = w - 1; x >= 0; --x)
            for (int y = 0; y < h; ++y)
                put(rows[size_t(y)][x]);
    } else {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                put(rows[size_t(y)][x]);
    }
}

} // namespace fonts
