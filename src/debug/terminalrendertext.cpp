// The text kinds of the terminal-style renderer: number, ASCII text, dynamic text, pre-show box
// and time. With no register values to show, each kind draws a sample built from its settings
// in its character size, and its box is sized from that sample unless the user set it.

#include "debug/terminalrender.h"

#include "app/drawtypegraph.h"
#include "app/layouttext.h"
#include "debug/terminalrenderdetail.h"
#include "platform/gbk.h"

#include <QImage>

using namespace debug;
using namespace debug::detail;

namespace {

// "幢桩庄装妆撞壮状僮" in GBK: the candidates of the candidate box sample.
const QByteArray &candidateBytes()
{
    // Converted on the first call and kept for later ones; CandidateSample cuts its characters out
    // of these bytes.
    static const QByteArray bytes = platform::gbk::fromUnicode(QStringLiteral("幢桩庄装妆撞壮状僮"));
    return bytes;
}

QString gbkText(const QByteArray &bytes)
{
    return platform::gbk::toUnicode(bytes);
}

} // namespace

// Type 1 with a nonzero register value, 5 digits and 2 decimals gives "-000.00", seven characters.
// DrawBoxedText takes the box length from this size, so sign and point each count as a full cell.
QByteArray CYanshiDrawGraph::NumberSample(const CDrawTypeGraph &record)
{
    const int type = int(Get(record, layout::number::DataType));
    const int reg = int(Get(record, layout::number::RegisterTypeLowBits));
    const int digits = int(Get(record, layout::number::TotalDigits));
    const int decimals = int(Get(record, layout::number::Decimals));
    QByteArray sample;
    if (type == 1 && reg != 0)
        sample += '-';
    else if (type == 2 && reg != 0)
        sample += '+';
    // A record whose decimals are not below its digits shows no integer zeros.
    sample += QByteArray(std::max(digits - decimals, 0), '0');
    // Without decimals the point is left out too. With 2 digits and 3 decimals the sample is
    // ".000".
    if (decimals != 0)
        sample += '.' + QByteArray(decimals, '0');
    return sample;
}

// Each format byte is replaced on its own, so "H:F" at 15:07 with hour24 off gives "03:07".
// DrawTime sizes its box from the length of the result.
QByteArray CYanshiDrawGraph::TimeText(const QByteArray &format, bool hour24, const QDateTime &when)
{
    static const char *const kWeekdays[7] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
    const QDate date = when.date();
    const QTime time = when.time();
    QByteArray text;
    for (const char c : format) {
        switch (c) {
        case 'Y':
            // Padding only widens: a year below 1000 gets leading spaces, while the other numeric
            // fields get a leading zero.
            text += QByteArray::number(date.year()).rightJustified(4, ' ');
            break;
        case 'M':
            text += QByteArray::number(date.month()).rightJustified(2, '0');
            break;
        case 'D':
            text += QByteArray::number(date.day()).rightJustified(2, '0');
            break;
        case 'H': {
            // Only hours 13 to 23 are reduced in 12-hour form; 0 stays "00" and 12 stays "12".
            int hour = time.hour();
            if (!hour24 && hour > 12)
                hour -= 12;
            text += QByteArray::number(hour).rightJustified(2, '0');
            break;
        }
        case 'F':
            text += QByteArray::number(time.minute()).rightJustified(2, '0');
            break;
        case 'S':
            text += QByteArray::number(time.second()).rightJustified(2, '0');
            break;
        case 'W':
            // QDate numbers Monday 1 to Sunday 7, so the remainder moves Sunday to 0, the first
            // table entry.
            text += kWeekdays[date.dayOfWeek() % 7];
            break;
        default:
            text += c;
            break;
        }
    }
    return text;
}

QByteArray CYanshiDrawGraph::CandidateSample(int index)
{
    const QByteArray &all = candidateBytes();
    // A Chinese character takes two bytes in GBK, so the byte count is halved.
    const int count = int(all.size() / 2);
    // The second remainder brings negative indexes into range: with nine characters -1 becomes 8,
    // and 10 becomes 1, which selects bytes 2 and 3.
    const int i = ((index % count) + count) % count;
    return all.mid(2 * i, 2);
}

// Each kind first supplies its cell size, length and sample; box, alignment and colouring are then
// common to all of them. The order of filling, drawing and snapping matters, because each step
// works on the pixels left by the one before.
void CYanshiDrawGraph::DrawBoxedText(CDrawTypeGraph &record, QImage &surface, uint32_t back, uint32_t fore) const
{
    const int kind = record.Kind();
    int height = 0;
    int width = 0;
    int spacing = 0;
    int length = 0;
    QByteArray sample;
    bool semiTransparent = false;
    if (kind == 0x62) {
        height = int(Get(record, layout::number::FontHeight));
        width = int(Get(record, layout::number::FontWidth));
        if (width == 0)
            width = height / 2;
        sample = NumberSample(record);
        length = int(sample.size());
        semiTransparent = Get(record, layout::number::Semi);
    } else if (kind == 0x64) {
        height = int(Get(record, layout::ascii::YDots));
        width = int(Get(record, layout::ascii::XDots));
        length = int(Get(record, layout::ascii::TextLength));
        sample = QByteArray(length, 'A');
        semiTransparent = Get(record, layout::ascii::Semi);
    } else {
        // Taken for every kind other than 0x62 and 0x64. The length comes from the record's
        // setting and not from the sample, so the box may be wider or narrower than the text drawn
        // in it.
        height = int(Get(record, layout::dynamictext::FontHeight));
        width = height / 2;
        spacing = int(Get(record, layout::dynamictext::Spacing));
        sample = record.TextSlot(layout::kNameTextSlot);
        length = int(Get(record, layout::dynamictext::TextLength));
        semiTransparent = Get(record, layout::dynamictext::Semi);
    }

    const qint64 x1 = record.m_ptStart.x();
    const qint64 y1 = record.m_ptStart.y();
    if (!Get(record, layout::textbox::OwnSize)) {
        // The spacing after the last character is taken off again: width 8, spacing 2 and length 5
        // give 10 * 5 - 2 = 48 pixels. The product is formed in 64 bits so that large record
        // values do not overflow.
        const qint64 x2 = x1 + qint64(width + spacing) * length - spacing;
        record.m_ptEnd = QPoint(toField(x2), toField(y1 + height));
    }
    // Read back from the record, so a user-set size and a computed one, already held to the 32-bit
    // range, take the same path from here.
    const qint64 x2 = record.m_ptEnd.x();
    const qint64 y2 = record.m_ptEnd.y();
    // The marker must be in back before the fill. snapForeground compares with the same value, and
    // a difference in this one bit would turn the whole box into the text colour.
    if (semiTransparent)
        back |= kMarkerBit;
    const Box box = Box::ordered(x1, y1, x2, y2);
    fillBox(surface, box, back);

    const int align = int(Get(record, layout::textbox::Align));
    // An alignment above 8 draws no text but still leaves the filled box. As an example, 5 gives 5
    // / 3 = 1, top, and 5 % 3 = 2, right.
    if (align <= 8) {
        const int vertical = align / 3;   // 0 centre, 1 top, 2 bottom
        const int horizontal = align % 3; // 0 centre, 1 left, 2 right
        qint64 x = (x1 + x2) / 2;
        int anchor = 1;
        if (horizontal == 1) {
            x = x1 + 1;
            anchor = 0;
        } else if (horizontal == 2) {
            x = x2 - 1;
            anchor = 2;
        }
        // Bottom alignment leaves one free row: with y2 at 40 and height 16 the text starts at 23
        // and ends at row 38, while the box's last row is 39. Top alignment has no such gap.
        qint64 y = (y1 + y2 - height) / 2;
        if (vertical == 1)
            y = y1;
        else if (vertical == 2)
            y = y2 - 1 - height;
        drawText(surface, gbkText(sample), height, width, x, y, anchor, fore);
    }
    // Leaves just two values inside the box, back and fore, so no in-between pixel can carry a
    // stray marker bit into the merge.
    snapForeground(surface, box, back, fore);
}

void CYanshiDrawGraph::DrawPreshow(CDrawTypeGraph &record, QImage &surface, uint32_t back, uint32_t fore) const
{
    const bool candidates = Get(record, layout::preshow::Mode);
    const qint64 height = Get(record, layout::preshow::FontHeight);
    const qint64 length = Get(record, layout::preshow::Length);
    const qint64 gapPinyin = Get(record, layout::preshow::PinyinGap);
    const qint64 gapCandidates = Get(record, layout::preshow::CandidateGap);
    const qint64 x1 = record.m_ptStart.x();
    const qint64 y1 = record.m_ptStart.y();
    // Room for the six letters of "zhuang", each half the height wide: height 16 and a gap of 4
    // put the first candidate 52 pixels from the start.
    const qint64 firstCandidate = x1 + (height / 2) * 6 + gapPinyin;
    // Continuing with a candidate gap of 2 and length 5, the end is 52 + 18 * 5 - 2 = 140 pixels
    // from the start; the gap after the last candidate is not counted.
    const qint64 x2 = candidates ? firstCandidate + (height + gapCandidates) * length - gapCandidates
                                 : x1 + (height / 2) * length;
    // The end point is recomputed on every draw; unlike DrawBoxedText, no user-set size is
    // consulted.
    record.m_ptEnd = QPoint(toField(x2), toField(y1 + height));
    if (Get(record, layout::preshow::Semi))
        back |= kMarkerBit;
    const Box box = Box::ordered(x1, y1, record.m_ptEnd.x(), record.m_ptEnd.y());
    fillBox(surface, box, back);
    if (!candidates) {
        drawText(surface, gbkText(record.TextSlot(layout::kNameTextSlot)), int(height), 0, x1, y1, 0, fore);
    } else {
        drawText(surface, QStringLiteral("zhuang"), int(height), 0, x1, y1, 0, fore);
        qint64 x = firstCandidate;
        // CandidateSample wraps around, so a length beyond nine repeats the characters. The step
        // is the same as in the width formula, which keeps the candidates in line with the box.
        for (int i = 0; i < length; ++i) {
            drawText(surface, gbkText(CandidateSample(i)), int(height), 0, x, y1, 0, fore);
            x += height + gapCandidates;
        }
    }
    snapForeground(surface, box, back, fore);
}

void CYanshiDrawGraph::DrawTime(CDrawTypeGraph &record, QImage &surface, uint32_t fore) const
{
    const int width = int(Get(record, layout::timedisplay::XDots));
    const bool hour24 = Get(record, layout::timedisplay::HourFormat);
    // An empty std::function would throw when called, so the computer's clock stands in for it.
    const QByteArray text = TimeText(record.TextSlot(layout::kTimeFormatTextSlot), hour24, m_fnNow ? m_fnNow() : QDateTime::currentDateTime());
    const qint64 x1 = record.m_ptStart.x();
    const qint64 y1 = record.m_ptStart.y();
    // Cells are counted in bytes, so a two-byte GBK character takes two. Ten bytes at width 8 give
    // a box of 80 by 16.
    record.m_ptEnd = QPoint(toField(x1 + qint64(text.size()) * width), toField(y1 + 2 * qint64(width)));
    // The text stands on an opaque background of value 1 as wide and high as its cells, so the
    // box is transparent wherever no glyph pixel falls, whatever colour 2 holds.
    const Box box = Box::ordered(x1, y1, record.m_ptEnd.x(), record.m_ptEnd.y());
    fillBox(surface, box, kTransparent);
    drawText(surface, gbkText(text), 2 * width, width, x1, y1, 0, fore);
    // Compares with the value just filled in. Even black text, value 0, differs from 1 and stays
    // opaque when the layers are merged.
    snapForeground(surface, box, kTransparent, fore);
}
