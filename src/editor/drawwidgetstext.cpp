// The text and value kinds: number, ASCII text, dynamic text, pre-show box, time, table and
// text edit. The editor cannot show register contents, so each draws a sample, and all but the
// table size their box by it.
#include "editor/drawwidgets.h"

#include "app/drawtypegraph.h"
#include "app/layouttext.h"
#include "app/velm.h"
#include "editor/drawrenderer.h"
#include "editor/widgetrecord.h"
#include "platform/gbk.h"
#include "platform/gdi.h"

#include <algorithm>

using namespace platform::gdi;

namespace editor
{

using namespace widgetrecord;
using namespace layout;

namespace
{

constexpr int kCharsetGb2312 = 134;

// Holds the time that drawTime shows in place of the system clock. A default-constructed QDateTime
// is invalid, and drawTime takes an invalid value to mean that no time is fixed.
QDateTime &fixedClock()
{
    static QDateTime clock;
    return clock;
}

// Coordinates computed in 64 bits and brought back into a range that no later sum overflows.
int clampCoord(long long v)
{
    // A value past either limit stops there: 3000000000 becomes 1073741824, where a plain cast to
    // int would not keep the value.
    return int(std::clamp<long long>(v, -(1LL << 30), 1LL << 30));
}

// In GDI a width of 0 leaves the character width to the font mapper; the pre-show box and text
// edit use that, while the other callers pass the width their box is computed from.
Font songti(int height, int width)
{
    Font f;
    f.face = QStringLiteral("宋体");
    f.height = height;
    f.width = width;
    f.weight = 400;
    f.charset = kCharsetGb2312;
    return f;
}

// The pen has the fill's colour, so the outline merges with the interior and no border shows.
void fillBox(Dc &dc, int x1, int y1, int x2, int y2, COLORREF c)
{
    dc.SelectPen(Pen{PS_SOLID, 0, c});
    dc.SelectBrush(Brush::Solid(c));
    dc.Rectangle(x1, y1, x2, y2);
}

// h and w are the character cell, s the gap between cells, and n the number of cells that size the
// box. n need not equal the length of sample: for dynamic text they come from different
// attributes.
struct SampleInputs {
    int h = 0;
    int w = 0;
    int s = 0;
    QByteArray sample;
    int n = 0;
    bool floating = false;
    bool semi = false;
};

// The procedure number, ASCII text and dynamic text share.
void drawSampleBox(CDrawTypeGraph &g, Dc &dc, const SampleInputs &in)
{
    const long long x1 = g.m_ptStart.x(), y1 = g.m_ptStart.y();
    // The gap stands only between characters, so one s is taken off the end: w = 8, s = 2 and n =
    // 5 give 10 * 5 - 2 = 48 pixels.
    const int right = clampCoord(x1 + (long long)(in.w + in.s) * in.n - in.s);
    const int bottom = clampCoord(y1 + in.h);
    // Drawing writes the box back into the record. Without its own size the end point is replaced
    // on each draw; with it, the end only grows to what the sample needs.
    if (!Get(g, textbox::OwnSize)) {
        g.m_ptEnd = QPoint(right, bottom);
    } else {
        // The comparison is unsigned, so a negative end coordinate counts as larger than a
        // non-negative right and is left alone.
        if (unsigned(g.m_ptEnd.x()) < unsigned(right))
            g.m_ptEnd.setX(right);
        if (unsigned(g.m_ptEnd.y()) < unsigned(bottom))
            g.m_ptEnd.setY(bottom);
    }
    const int bx1 = g.m_ptStart.x(), by1 = g.m_ptStart.y(), bx2 = g.m_ptEnd.x(), by2 = g.m_ptEnd.y();
    const Font oldFont = dc.SelectFont(songti(in.h, in.w));
    // The drawing mode acts on pen and brush output, so it has to be set before the box is filled.
    if (in.floating && in.semi)
        dc.SetROP2(R2_XORPEN);
    fillBox(dc, bx1, by1, bx2, by2, g.m_pColor[ColorBack]);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(g.m_pColor[ColorText]);
    // The value packs a row and a column: 0 to 2 is the middle row, 3 to 5 the top, 6 to 8 the
    // bottom, and within a row the order is centre, left, right. So 5 is top right. Above 8 the
    // box is drawn without text.
    const int align = int(Get(g, textbox::Align));
    if (align <= 8) {
        const int row = align / 3, column = align % 3;
        long long x = 0, y = 0;
        int ta = TA_TOP;
        switch (column) {
        case 0:
            x = ((long long)bx1 + bx2) / 2;
            ta |= TA_CENTER;
            break;
        case 1:
            x = (long long)bx1 + 1;
            ta |= TA_LEFT;
            break;
        default:
            x = (long long)bx2 - 1;
            ta |= TA_RIGHT;
            break;
        }
        switch (row) {
        case 0:
            // For a box from 10 to 50 and h = 16 this gives (60 - 16) / 2 = 22, which leaves 12
            // pixels above and below.
            y = ((long long)by1 + by2 - in.h) / 2;
            break;
        case 1:
            y = by1;
            break;
        default:
            y = (long long)by2 - 1 - in.h;
            break;
        }
        // The alignment makes x the centre, left or right end of the text, so its width need not
        // be measured. y is its top in all cases.
        dc.SetTextAlign(ta);
        dc.TextOut(clampCoord(x), clampCoord(y), in.sample);
    }
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.SelectFont(oldFont);
}

void drawNumber(CDrawTypeGraph &g, Dc &dc)
{
    SampleInputs in;
    in.h = int(Get(g, number::FontHeight));
    in.w = int(Get(g, number::FontWidth));
    if (in.w == 0)
        in.w = in.h / 2;
    // The box is sized by the sample itself, so a sign and a decimal point widen it: "-000.00"
    // takes 7 cells.
    in.sample = NumberSample(g);
    in.n = int(in.sample.size());
    in.floating = Get(g, number::Float);
    in.semi = Get(g, number::Semi);
    drawSampleBox(g, dc, in);
}

void drawAscii(CDrawTypeGraph &g, Dc &dc)
{
    SampleInputs in;
    in.h = int(Get(g, ascii::YDots));
    in.w = int(Get(g, ascii::XDots));
    in.n = int(Get(g, ascii::TextLength));
    in.sample = QByteArray(in.n, 'A');
    in.floating = Get(g, ascii::Float);
    in.semi = Get(g, ascii::Semi);
    drawSampleBox(g, dc, in);
}

void drawDynamicText(CDrawTypeGraph &g, Dc &dc)
{
    SampleInputs in;
    in.h = int(Get(g, dynamictext::FontHeight));
    in.w = in.h / 2;
    in.s = int(Get(g, dynamictext::Spacing));
    // The text is the record's own, but the box is sized by the TextLength attribute, so the two
    // may differ in length.
    in.sample = g.TextSlot(kNameTextSlot);
    in.n = int(Get(g, dynamictext::TextLength));
    in.floating = Get(g, dynamictext::Float);
    in.semi = Get(g, dynamictext::Semi);
    drawSampleBox(g, dc, in);
}

void drawPreshowBox(CDrawTypeGraph &g, Dc &dc)
{
    const int h = int(Get(g, preshow::FontHeight));
    const int n = int(Get(g, preshow::Length));
    const int mode = int(Get(g, preshow::Mode));
    const int g1 = int(Get(g, preshow::PinyinGap));
    const int g2 = int(Get(g, preshow::CandidateGap));
    const long long x1 = g.m_ptStart.x(), y1 = g.m_ptStart.y();
    // Mode 0 holds n half-width characters. Other modes hold six half-width letters, the first
    // gap, then n full-width characters with g2 between them: h = 16, g1 = 4, g2 = 2 and n = 5
    // give 48 + 4 + 90 - 2 = 140.
    if (mode == 0)
        g.m_ptEnd.setX(clampCoord(x1 + (long long)(h / 2) * n));
    else
        g.m_ptEnd.setX(clampCoord(x1 + (long long)(h / 2) * 6 + g1 + (long long)(h + g2) * n - g2));
    g.m_ptEnd.setY(clampCoord(y1 + h));
    const Font oldFont = dc.SelectFont(songti(h, 0));
    // No rectangle is filled here; opaque mode paints the background only behind the characters,
    // so the gaps keep what was drawn before.
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(g.m_pColor[ColorBack]);
    dc.SetTextColor(g.m_pColor[ColorText]);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    if (mode == 0) {
        dc.TextOut(int(x1), int(y1), g.TextSlot(kNameTextSlot));
    } else {
        dc.TextOut(int(x1), int(y1), QByteArrayLiteral("zhuang"));
        const QByteArray candidates = platform::gbk::fromUnicode(QStringLiteral("幢桩庄装妆撞壮状僮"));
        long long x = x1 + (long long)(h / 2) * 6 + g1;
        // The dialog keeps the count within 3..9; a record from a file may hold any count.
        for (int i = 0; i < std::min(n, 9); ++i) {
            // Each candidate is two GBK bytes, so number i starts at byte 2 * i. There are nine of
            // them, which is why the loop stops there even if the box is sized for more.
            dc.TextOut(clampCoord(x), int(y1), candidates.mid(2 * i, 2));
            x += h + g2;
        }
    }
    dc.SelectFont(oldFont);
}

void drawTime(CDrawTypeGraph &g, Dc &dc)
{
    const int w = int(Get(g, timedisplay::XDots));
    const QDateTime now = fixedClock().isValid() ? fixedClock() : QDateTime::currentDateTime();
    const QByteArray text = ExpandTimeFormat(g.TextSlot(kTimeFormatTextSlot), now, Get(g, timedisplay::HourFormat));
    const long long x1 = g.m_ptStart.x(), y1 = g.m_ptStart.y();
    // The size counts bytes, not characters. A two-byte character takes two cells of w, which
    // makes it as wide as the 2 * w height. "09:05" with w = 8 gives 40 by 16.
    g.m_ptEnd = QPoint(clampCoord(x1 + (long long)text.size() * w), clampCoord(y1 + 2LL * w));
    const Font oldFont = dc.SelectFont(songti(2 * w, w));
    const int series = theApp().m_nSeries;
    if (series == 1 || series == 3 || series == 5) {
        dc.SetBkMode(OPAQUE);
        dc.SetBkColor(g.m_pColor[ColorBack]);
    } else {
        dc.SetBkMode(TRANSPARENT);
    }
    dc.SetTextColor(g.m_pColor[ColorText]);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.TextOut(int(x1), int(y1), text);
    dc.SelectFont(oldFont);
}

void drawTable(CDrawTypeGraph &g, Dc &dc)
{
    const unsigned r = unsigned(Get(g, table::ShownRows));
    const unsigned c = unsigned(Get(g, table::ShownColumns));
    // Must come before the divisions below.
    if (r == 0 || c == 0)
        return;
    const int x1 = g.m_ptStart.x(), y1 = g.m_ptStart.y(), x2 = g.m_ptEnd.x(), y2 = g.m_ptEnd.y();
    // The division drops the remainder, and the last row takes it: 100 pixels in 3 rows give lines
    // at 0, 33 and 66, and a last row of 34.
    const unsigned cellH = unsigned(y2 - y1) / r;
    const unsigned cellW = unsigned(x2 - x1) / c;
    if (Get(g, table::Float) && Get(g, table::Semi))
        dc.SetROP2(R2_XORPEN);
    dc.SelectPen(Pen{PS_SOLID, 0, g.m_pColor[ColorBorder]});
    dc.SelectBrush(Brush::Solid(g.m_pColor[ColorBack]));
    dc.Rectangle(x1, y1, x2, y2);
    // Only the fill may be XORed. The outline is drawn again in copy mode with an empty brush, so
    // it gets its true colour and the interior stays as it is.
    dc.SetROP2(R2_COPYPEN);
    dc.SelectBrush(Brush::Null());
    dc.Rectangle(x1, y1, x2, y2);
    // The lines are drawn in copy mode, so a line drawn again changes nothing: lines that fall
    // on one another (cells of height or width 0) are drawn once, and lines off the canvas not
    // at all. A table read from a file may claim 65535 rows over a box far larger than the page.
    const QImage *canvas = dc.image();
    // Without an image both limits are 0, and the loop below draws no line.
    const long long cw = canvas ? canvas->width() : 0, ch = canvas ? canvas->height() : 0;
    auto lines = [](long long start, unsigned step, unsigned count, long long limit, auto draw) {
        if (step == 0) {
            draw(start);
            return;
        }
        // Rounds up to the first line that is not off the near edge: start = -25 and step = 10
        // give (25 + 9) / 10 = 3, the line at 5.
        const long long first = start >= 0 ? 0 : (-start + step - 1) / step;
        for (long long i = first; i < count; ++i) {
            const long long at = start + i * step;
            if (at >= limit)
                break;
            draw(at);
        }
    };
    lines(y1, cellH, r, ch, [&](long long y) { DrawAxisLine(dc, x1, y, x2, y); });
    lines(x1, cellW, c, cw, [&](long long x) { DrawAxisLine(dc, x, y1, x, y2); });
}

void drawTextEdit(CDrawTypeGraph &g, Dc &dc)
{
    const int n = int(Get(g, textedit::LinesPerPage));
    const int L = int(Get(g, textedit::LineLength));
    const int h = int(Get(g, textedit::FontHeight));
    const int gap = int(Get(g, textedit::LineSpacing));
    if (n == 0 || L == 0)
        return;
    const long long x1 = g.m_ptStart.x(), y1 = g.m_ptStart.y();
    // One pixel on each side is left for the border, and the line gap stands only between lines: h
    // = 16, gap = 4, L = 10 and n = 3 give 82 by 58.
    g.m_ptEnd = QPoint(clampCoord(x1 + 2 + (long long)(h / 2) * L),
                       clampCoord(y1 + (long long)(h + gap) * n - gap + 2));
    const Font oldFont = dc.SelectFont(songti(h, 0));
    if (Get(g, textedit::Float) && Get(g, textedit::Semi))
        dc.SetROP2(R2_XORPEN);
    // Without a border the outline is still drawn, in the background colour, so the box covers the
    // same area.
    dc.SelectPen(Pen{PS_SOLID, 0, Get(g, textedit::Border) ? g.m_pColor[ColorBorder] : g.m_pColor[ColorBack]});
    dc.SelectBrush(Brush::Solid(g.m_pColor[ColorBack]));
    dc.Rectangle(int(x1), int(y1), g.m_ptEnd.x(), g.m_ptEnd.y());
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(g.m_pColor[ColorText]);
    dc.TextOut(clampCoord(x1 + 1), clampCoord(y1 + 1), g.TextSlot(kNameTextSlot));
    dc.SelectFont(oldFont);
}

} // namespace

// N counts all digits, decimals included: N = 5 and d = 2 give "000.00". With d equal to N nothing
// stands before the point, as in ".00".
QByteArray NumberSample(const CDrawTypeGraph &g)
{
    const int T = int(Get(g, number::DataType));
    const int R = int(Get(g, number::RegisterType));
    const int N = int(Get(g, number::TotalDigits));
    const int d = int(Get(g, number::Decimals));
    QByteArray out;
    if (T == 1 && R != 0)
        out += '-';
    else if (T == 2 && R != 0)
        out += '+';
    if (d < N)
        out += QByteArray(N - d, '0');
    if (d > 0)
        out += '.' + QByteArray(d, '0');
    return out;
}

QByteArray ExpandTimeFormat(const QByteArray &format, const QDateTime &now, bool hours24)
{
    static const char *const kWeekdays[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
    static const char16_t *const kChineseWeekdays[] = {u"星期日", u"星期一", u"星期二", u"星期三",
                                                       u"星期四", u"星期五", u"星期六"};
    const QDate date = now.date();
    const QTime time = now.time();
    // The remainder turns Sunday's 7 into 0, the first entry of both tables.
    const int weekday = date.dayOfWeek() % 7; // Qt: Monday 1 .. Sunday 7
    auto two = [](int v) { return QByteArray::number(v).rightJustified(2, '0'); };
    QByteArray out;
    for (int i = 0; i < format.size();) {
        const auto b = static_cast<unsigned char>(format[i]);
        // A two-byte character is copied whole: its second byte may look like a format letter.
        if (platform::gbk::charSize(b) == 2 && i + 1 < format.size()) {
            // A lead byte at the very end has no partner and falls through to the switch, which
            // copies it as it is.
            out += format.mid(i, 2);
            i += 2;
            continue;
        }
        switch (b) {
        case 'Y':
            out += QByteArray::number(date.year()).rightJustified(4, ' ');
            break;
        case 'M':
            out += two(date.month());
            break;
        case 'D':
            out += two(date.day());
            break;
        case 'H': {
            // In 12-hour mode 15 becomes 03, while 0 and 12 stay as they are.
            int hour = time.hour();
            if (!hours24 && hour > 12)
                hour -= 12;
            out += two(hour);
            break;
        }
        case 'F':
            out += two(time.minute());
            break;
        case 'S':
            out += two(time.second());
            break;
        case 'W':
            out += kWeekdays[weekday];
            break;
        case 'X':
            // Converted to GBK to match the bytes of the format; the three characters add six
            // bytes to the width drawTime computes.
            out += platform::gbk::fromUnicode(QString::fromUtf16(kChineseWeekdays[weekday]));
            break;
        default:
            out += char(b);
            break;
        }
        ++i;
    }
    return out;
}

// An invalid value brings back the system clock.
void SetTimeDisplayClock(const QDateTime &fixed)
{
    fixedClock() = fixed;
}

// True means that the kind belongs here, not that something was drawn: a table with no rows also
// returns true.
bool DrawTextWidget(CDrawTypeGraph &g, Dc &dc)
{
    switch (g.Kind()) {
    case KIND_NUMBER:
        drawNumber(g, dc);
        return true;
    case KIND_ASCII:
        drawAscii(g, dc);
        return true;
    case KIND_DYNAMIC_TEXT:
        drawDynamicText(g, dc);
        return true;
    case KIND_PRESHOW_BOX:
        drawPreshowBox(g, dc);
        return true;
    case KIND_TIME:
        drawTime(g, dc);
        return true;
    case KIND_TABLE:
        drawTable(g, dc);
        return true;
    case KIND_TEXT_EDIT:
        drawTextEdit(g, dc);
        return true;
    default:
        return false;
    }
}

} // namespace editor
