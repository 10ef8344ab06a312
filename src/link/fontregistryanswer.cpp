/*
 * Turns the terminal's raw font-registry reply into rows for display. The end-mark test tells when
 * a reply is complete, ParseFontRegistryAnswer sorts its records into a table indexed by font
 * number, and fontRegistryRows reads that table back, skipping unused slots.
 */
#include "link/fontregistryanswer.h"

#include "platform/gbk.h"

namespace devicelink {

bool endsWithFontRegistryEndMark(const QByteArray &received)
{
    return received.size() >= 4 && received.endsWith(QByteArray("\xFF\xFF\xEE\xFF", 4));
}

QByteArray ParseFontRegistryAnswer(const QByteArray &answer)
{
    QByteArray table(kFontRegistrySlots * kFontRegistryEntrySize, char(0xFF));
    // An answer shorter than four bytes makes this negative, so the loop never runs and the table
    // stays all 0xFF. An answer of 68 bytes leaves 64, that is records at 0 and 32.
    const qsizetype records = answer.size() - 4;
    for (qsizetype i = 0; i + kFontRegistryEntrySize <= records; i += kFontRegistryEntrySize) {
        const unsigned f = uint8_t(answer[i]) | (unsigned(uint8_t(answer[i + 1])) << 8);
        // The bound keeps the write inside the table: number 3 goes to byte 96, number 255 to the
        // last slot.
        if (f < unsigned(kFontRegistrySlots))
            table.replace(qsizetype(f) * kFontRegistryEntrySize, kFontRegistryEntrySize,
                          answer.mid(i, kFontRegistryEntrySize));
    }
    return table;
}

QList<FontRegistryRow> fontRegistryRows(const QByteArray &table)
{
    QList<FontRegistryRow> rows;
    for (qsizetype at = 0; at + kFontRegistryEntrySize <= table.size(); at += kFontRegistryEntrySize) {
        const unsigned f = uint8_t(table[at]) | (unsigned(uint8_t(table[at + 1])) << 8);
        // An untouched slot reads as 0xFFFF, which no stored record can carry because numbers stop
        // at 255.
        if (f == 0xFFFF)
            continue;
        FontRegistryRow row;
        row.number = int(f);
        row.name = platform::gbk::toUnicode(platform::gbk::readZeroPadded(table.constData() + at + 8, 20));
        row.width = uint8_t(table[at + 28]);
        row.height = uint8_t(table[at + 29]);
        row.encoding = uint8_t(table[at + 30]);
        rows.append(row);
    }
    return rows;
}

QString GetEncodingName(int encoding)
{
    switch (encoding) {
    case 1:
        return QStringLiteral("GB2312");
    case 2:
        return QStringLiteral("GBK");
    case 3:
        return QStringLiteral("WordArt");
    default:
        return QStringLiteral("ASCII");
    }
}

} // namespace devicelink
