#pragma once
// The terminal's answer to the font-registry request: 32-byte entries (u16 font number, u16
// start block, u16 page count, FF FF, 20-byte name, width, height, encoding, FF) followed by the
// end mark FF FF EE FF. It is kept as a table of 256 slots, slot f for font number f.

#include <QByteArray>
#include <QList>
#include <QString>

namespace devicelink {

inline constexpr int kFontRegistrySlots = 256;
inline constexpr int kFontRegistryEntrySize = 32;

// True when the last four bytes received are the end mark.
bool endsWithFontRegistryEndMark(const QByteArray &received);

// The 256 × 32-byte table of an answer that ends in the end mark: every slot 0xFF, then each
// whole record before the end mark copied into the slot of its font number (a later record
// replaces an earlier one; numbers of 256 or more are dropped).
QByteArray ParseFontRegistryAnswer(const QByteArray &answer);

// One row of the viewer.
struct FontRegistryRow {
    int number = 0;
    QString name;   // bytes 8..27 up to the first zero, GBK
    int width = 0;
    int height = 0;
    int encoding = 0;
};

// The filled slots in ascending font number.
QList<FontRegistryRow> fontRegistryRows(const QByteArray &table);

// 0 "ASCII", 1 "GB2312", 2 "GBK", 3 "WordArt"; anything else "ASCII".
QString GetEncodingName(int encoding);

} // namespace devicelink
