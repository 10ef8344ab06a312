/*
 * Turns a QImage into the bytes of an uncompressed bitmap and back, each direction with a thin
 * wrapper that adds the file access. Encoding builds the whole file in memory before anything
 * reaches the disk. Decoding goes in stages: header fields, then limits on them, then the colour
 * table, then the extent of the pixel data, and only after these is an image allocated and filled.
 * Both directions share one row-length rule, and no state is kept between calls.
 */
#include "platform/bmp.h"

#include "platform/binio.h"
#include "platform/picturefile.h"

#include <cstdint>

namespace platform::bmp {

namespace {

constexpr int kFileHeader = 14;
constexpr int kInfoHeader = 40;

// Rounds the row's bits up to a multiple of 32, then converts to bytes. Three pixels at 24 bits
// are 72 bits, rounded to 96, so 12 bytes: 9 of pixels and 3 of padding. The 64-bit width keeps
// the product from overflowing an int.
qsizetype rowStride(qint64 width, int bits)
{
    return qsizetype(((width * bits + 31) & ~qint64(31)) / 8);
}

} // namespace

QByteArray encode(const QImage &image, int bitsPerPixel)
{
    if ((bitsPerPixel != 24 && bitsPerPixel != 32) || image.isNull())
        return {};
    // Both formats store a pixel as one 32-bit QRgb, so the row loop can read either through the
    // same pointer type.
    const QImage src = image.convertToFormat(bitsPerPixel == 32 ? QImage::Format_ARGB32
                                                                : QImage::Format_RGB32);
    const int width = src.width();
    const int height = src.height();
    const qsizetype stride = rowStride(width, bitsPerPixel);
    const qsizetype imageSize = stride * height;
    const qsizetype offBits = kFileHeader + kInfoHeader;

    QByteArray out;
    out.reserve(offBits + imageSize);
    out.append("BM", 2);
    binio::appendU32(out, uint32_t(offBits + imageSize));
    binio::appendU16(out, 0);
    binio::appendU16(out, 0);
    binio::appendU32(out, uint32_t(offBits));
    binio::appendU32(out, kInfoHeader);
    binio::appendI32(out, width);
    binio::appendI32(out, height);
    binio::appendU16(out, 1);
    binio::appendU16(out, uint16_t(bitsPerPixel));
    binio::appendU32(out, 0); // BI_RGB
    binio::appendU32(out, uint32_t(imageSize));
    binio::appendU32(out, 0);
    binio::appendU32(out, 0);
    binio::appendU32(out, 0);
    binio::appendU32(out, 0);

    // The zero fill supplies the row padding, since the loop below writes only pixel bytes. The
    // pointer is taken after the resize because resizing may move the buffer.
    const qsizetype start = out.size();
    out.resize(start + imageSize, '\0');
    char *dst = out.data() + start;
    for (int row = 0; row < height; ++row) {
        // Bottom-up: the first stored row is the image's last.
        const auto *line = reinterpret_cast<const QRgb *>(src.constScanLine(height - 1 - row));
        char *p = dst + stride * row;
        for (int x = 0; x < width; ++x) {
            const QRgb c = line[x];
            *p++ = char(qBlue(c));
            *p++ = char(qGreen(c));
            *p++ = char(qRed(c));
            if (bitsPerPixel == 32)
                *p++ = char(qAlpha(c));
        }
    }
    return out;
}

bool write(const QString &path, const QImage &image, int bitsPerPixel, QString *error)
{
    const QByteArray data = encode(image, bitsPerPixel);
    // An encoded picture holds at least its 54 header bytes, so an empty array can only mean that
    // encode refused the depth or a null image.
    if (data.isEmpty()) {
        if (error)
            *error = QStringLiteral("unsupported bitmap");
        return false;
    }
    return binio::replaceFile(path, data, error);
}

std::optional<QImage> decode(const QByteArray &data)
{
    binio::Reader r(data);
    if (r.u8() != 'B' || r.u8() != 'M')
        return std::nullopt;
    r.skip(8); // file size and reserved words: not trusted
    const uint32_t offBits = r.u32();
    const uint32_t headerSize = r.u32();
    // A failed reader returns zeros, so ok() must be tested before the fields are used. Headers
    // shorter than 40 bytes lack fields read below.
    if (!r.ok() || headerSize < kInfoHeader || headerSize > 1024)
        return std::nullopt;
    const int32_t width = r.i32();
    const int32_t rawHeight = r.i32();
    const uint16_t planes = r.u16();
    const uint16_t bits = r.u16();
    const uint32_t compression = r.u32();
    r.skip(12); // image size and resolutions
    uint32_t coloursUsed = r.u32();
    if (!r.ok() || planes != 1)
        return std::nullopt;
    // Bounding the height before it is negated keeps the negation from overflowing at the lowest
    // 32-bit value. The limits also keep stride times height at 1 GiB or less.
    if (width <= 0 || width > kMaxSide || rawHeight == 0 || rawHeight < -kMaxSide || rawHeight > kMaxSide)
        return std::nullopt;
    const bool topDown = rawHeight < 0;
    const int height = topDown ? -rawHeight : rawHeight;

    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return std::nullopt;
    if (compression == 3) {
        // Bit fields: only the standard layouts, which read like BI_RGB.
        const qsizetype maskAt = kFileHeader + kInfoHeader;
        const auto rm = binio::u32At(data, maskAt);
        const auto gm = binio::u32At(data, maskAt + 4);
        const auto bm = binio::u32At(data, maskAt + 8);
        if (!rm || !gm || !bm)
            return std::nullopt;
        const bool std555 = *rm == 0x7C00 && *gm == 0x03E0 && *bm == 0x001F;
        const bool std888 = *rm == 0xFF0000 && *gm == 0xFF00 && *bm == 0xFF;
        if (!((bits == 16 && std555) || (bits == 32 && std888)))
            return std::nullopt;
    } else if (compression != 0) {
        return std::nullopt;
    }

    QVector<QRgb> palette;
    if (bits == 8) {
        // Zero stands for a full table. The count is capped at 256 before it sizes the table or
        // indexes the palette.
        if (coloursUsed == 0)
            coloursUsed = 256;
        if (coloursUsed > 256)
            return std::nullopt;
        const qsizetype tableAt = kFileHeader + qsizetype(headerSize);
        if (tableAt + qsizetype(coloursUsed) * 4 > data.size())
            return std::nullopt;
        const auto *t = reinterpret_cast<const uint8_t *>(data.constData() + tableAt);
        // All 256 entries exist even when the file stores fewer, so any pixel byte is a valid
        // index; those beyond the stored colours come out black.
        palette.resize(256, qRgb(0, 0, 0));
        for (uint32_t i = 0; i < coloursUsed; ++i)
            palette[i] = qRgb(t[4 * i + 2], t[4 * i + 1], t[4 * i]);
    }

    const qsizetype stride = rowStride(width, bits);
    // The offset is checked first, then the remaining bytes must hold every row, including the
    // last one's padding. The pixel loop relies on this and does no bounds checks.
    if (offBits > uint32_t(data.size()) || qint64(stride) * height > data.size() - qint64(offBits))
        return std::nullopt;

    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    const auto *pixels = reinterpret_cast<const uint8_t *>(data.constData() + offBits);
    for (int y = 0; y < height; ++y) {
        // For a bottom-up picture of height 3, image row 0 comes from stored row 2.
        const uint8_t *src = pixels + stride * (topDown ? y : height - 1 - y);
        auto *dst = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            switch (bits) {
            case 8:
                dst[x] = palette[src[x]];
                break;
            case 16: {
                const unsigned v = unsigned(src[2 * x]) | unsigned(src[2 * x + 1]) << 8;
                const unsigned r5 = (v >> 10) & 31, g5 = (v >> 5) & 31, b5 = v & 31;
                // Repeating the top three bits in the low ones stretches 0..31 over 0..255: 31
                // gives 248 | 7 = 255, and 16 gives 128 | 4 = 132.
                dst[x] = qRgb(int(r5 << 3 | r5 >> 2), int(g5 << 3 | g5 >> 2), int(b5 << 3 | b5 >> 2));
                break;
            }
            case 24:
                dst[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
                break;
            default:
                dst[x] = qRgb(src[4 * x + 2], src[4 * x + 1], src[4 * x]);
                break;
            }
        }
    }
    return image;
}

// An unreadable file and undecodable data both give nullopt, so the caller cannot tell them apart.
std::optional<QImage> read(const QString &path)
{
    const auto data = readPictureFile(path);
    if (!data)
        return std::nullopt;
    return decode(*data);
}

} // namespace platform::bmp
