#pragma once
// The art-numeral font file (.yzk): a 30-byte header, one glyph-name record per slot and one
// pixel block per slot, plus the conversion of glyph pictures into those blocks.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace fonts
{

enum ArtFontColourFormat {
    ArtFormatR5G5B5 = 0,
    ArtFormatR5G6B5R = 1,
    ArtFormatR5G6B5V = 2,
    ArtFormatR8G8B8 = 3
};

constexpr int kArtHeaderSize = 30;
constexpr int kArtGlyphCount = 20;
constexpr int kArtNameRecordSize = 30;
// The longest glyph picture name a name record takes, in GBK bytes.
constexpr int kArtMaxGlyphNameBytes = 25;
// The longest font name (file name without ".yzk"), in GBK bytes.
constexpr int kArtMaxFontNameBytes = 20;
// Largest glyph side accepted: the widest terminal screen.
constexpr int kArtMaxGlyphSide = 1920;

int artBytesPerPixel(int format);
int artBlockUnit(int format);
// W x H x bytes per pixel rounded up to the format's block unit.
qint64 artBlockSize(int format, int width, int height);

// The colour-format list texts, in code order.
QStringList artColourFormatTexts();
// Slot label texts: "0 " .. "9 ", "A " .. "F ", ". ", "+ ", "- ", "空格 ".
QString artGlyphLabel(int slot);

struct ArtFontHeader {
    int glyphCount = kArtGlyphCount;
    int nameRecordSize = kArtNameRecordSize;
    int colourFormat = 0;
    bool customSize = false;
    int width = 0;
    int height = 0;
    bool vertical = false;
    bool semiTransparent = false;

    qint64 dataOffset() const { return kArtHeaderSize + qint64(glyphCount) * nameRecordSize; }
    QByteArray toBytes() const;
    // Refuses a short header, more glyphs than the slots, an empty name record size, an unknown
    // colour format or a glyph side beyond kArtMaxGlyphSide.
    static std::optional<ArtFontHeader> parse(const QByteArray &data);
};

// Header and glyph names of a .yzk file (the pixel blocks are derived from the pictures).
// Names end at their first zero byte or at the record's end; an empty name is an empty slot.
// Refuses damage and any name that is not a bare file name.
struct ArtFontNames {
    ArtFontHeader header;
    std::vector<QString> names;
};
std::optional<ArtFontNames> parseArtFontNames(const QByteArray &data);

// One pixel of the glyph picture in the font's format. argb is the picture's pixel (not
// premultiplied): the channels are premultiplied by alpha and truncated, format 0 carries the
// transparency flag (alpha below 40, or every pixel with semiTransparent), and each channel
// rounds like the device colours. Format 3 yields 0x00RRGGBB.
uint32_t ConvertPixel(int format, uint32_t argb, bool semiTransparent);

// The glyph picture at width x height: PNG keeps its alpha; other pictures are drawn onto black
// and read opaque. A null result means the picture could not be read.
QImage artGlyphImage(const QImage &picture, bool keepAlpha, int width, int height);

// Appends one full pixel block (pixels in the font's order, then zero padding) for a glyph
// picture already at the glyph size. With vertical, pixels run column by column from the
// rightmost, each top to bottom; else row by row from the top, each left to right.
void appendArtGlyphBlock(QByteArray &out, const QImage &glyph, int format, bool vertical,
                         bool semiTransparent);

} // namespace fonts
