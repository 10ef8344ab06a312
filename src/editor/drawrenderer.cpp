/*
 * Draws one control record on a device context, choosing a branch by the record's kind. Draw
 * selects a solid pen of colour 3, which the simple shapes use as it stands, and puts pen and
 * brush back afterwards, so helpers may leave their own selected. Text is placed first by layout
 * functions that touch no device context, and the helpers then output the characters at those
 * positions. Static text also takes its new end point from that layout. Kinds without a branch of
 * their own go to DrawWidget.
 */
#include "editor/drawrenderer.h"

#include "app/drawtypegraph.h"
#include "app/layoutstatic.h"
#include "app/velm.h"
#include "editor/drawwidgets.h"
#include "platform/filename.h"
#include "platform/gbk.h"
#include "platform/gdi.h"
#include "platform/picturefile.h"

#include <QFileInfo>

#include <algorithm>

using namespace platform::gdi;

namespace editor
{

namespace
{

// Attribute values read from files are arbitrary; positions are computed in 64 bits and
// brought back into the int range so that no arithmetic overflows.
int clampInt(long long v)
{
    // 2^30 is half the int range, so a clamped value still takes small offsets such as x1 + 5 or
    // x2 - 1 - i in plain int.
    return int(std::clamp<long long>(v, -(1LL << 30), 1LL << 30));
}

// Group boxes use this too, so their font attributes are read with the static text layout. Text
// slot 0 holds the face name; the text to show is in slot 1.
Font recordFont(const CDrawTypeGraph &g)
{
    Font f;
    using namespace layout::statictext;
    f.charset = int(layout::Get(g, Charset));
    f.strikeOut = layout::Get(g, StrikeOut) != 0;
    f.underline = layout::Get(g, Underline) != 0;
    f.italic = layout::Get(g, Italic) != 0;
    f.height = int(layout::Get(g, HeightByte));
    f.width = 0;
    f.weight = int(layout::Get(g, Weight));
    f.face = platform::gbk::toUnicode(g.TextSlot(0));
    return f;
}

// Style 0 draws with the pen that Draw selected; style 1 swaps in a dashed pen of the same colour
// and puts the old one back. Other styles draw nothing.
void drawLine(CDrawTypeGraph &g, Dc &dc)
{
    const int style = int(layout::Get(g, layout::line::Style));
    if (style != 0 && style != 1)
        return;
    Pen old;
    if (style == 1)
        old = dc.SelectPen(Pen{PS_DASH, 0, g.m_pColor[3]});
    dc.MoveTo(g.m_ptStart.x(), g.m_ptStart.y());
    dc.LineTo(g.m_ptEnd.x(), g.m_ptEnd.y());
    if (style == 1)
        dc.SelectPen(old);
}

// The outline comes from the pen selected by Draw, so a filled shape has outline and inside both
// in colour 3.
void drawBox(CDrawTypeGraph &g, Dc &dc, bool ellipse)
{
    const int fill = int(layout::Get(g, layout::filledshape::Fill));
    if (fill != 0 && fill != 1)
        return;
    const Brush old = dc.SelectBrush(fill == 0 ? Brush::Null() : Brush::Solid(g.m_pColor[3]));
    if (ellipse)
        dc.Ellipse(g.m_ptStart.x(), g.m_ptStart.y(), g.m_ptEnd.x(), g.m_ptEnd.y());
    else
        dc.Rectangle(g.m_ptStart.x(), g.m_ptStart.y(), g.m_ptEnd.x(), g.m_ptEnd.y());
    dc.SelectBrush(old);
}

// Nothing here is restored, so each text branch calls this before its first TextOut. The alignment
// must stay top-left, because the layouts give each character's top-left corner.
void selectTextState(const CDrawTypeGraph &g, Dc &dc, uint32_t back, uint32_t text)
{
    if (layout::Get(g, layout::statictext::NoBackground)) {
        dc.SetBkMode(TRANSPARENT);
    } else {
        dc.SetBkMode(OPAQUE);
        dc.SetBkColor(back);
    }
    dc.SetTextColor(text);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
}

void drawStaticText(CDrawTypeGraph &g, Dc &dc)
{
    const StaticTextLayout layout = LayoutStaticText(g);
    const Font old = dc.SelectFont(recordFont(g));
    selectTextState(g, dc, g.m_pColor[2], g.m_pColor[3]);
    for (const PlacedChar &c : layout.chars)
        dc.TextOut(c.pos.x(), c.pos.y(), c.bytes);
    dc.SelectFont(old);
    // The end point comes from the layout arithmetic, not from measured glyphs, so it does not
    // depend on the font that was found.
    g.m_ptEnd = layout.end;
}

void drawStaticPicture(CDrawTypeGraph &g, Dc &dc)
{
    const QString path = PicturePath(g.NameSlot(0));
    if (path.isEmpty())
        return;
    const QImage picture = CachedPicture(path);
    if (picture.isNull())
        return;
    // The target is the record's own rectangle; the picture's size plays no part and the record
    // stays unchanged.
    dc.DrawImage(picture, QRect(g.m_ptStart.x(), g.m_ptStart.y(), g.m_ptEnd.x() - g.m_ptStart.x(),
                                g.m_ptEnd.y() - g.m_ptStart.y()));
}

// LineTo leaves its end point out, so a segment from x1 to x2 sets x1 to x2 - 1. The frame
// coordinates below count on that.
void segment(Dc &dc, int x1, int y1, int x2, int y2)
{
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

void drawGroupBox(CDrawTypeGraph &g, Dc &dc)
{
    const CaptionLayout caption = LayoutGroupBoxCaption(g);
    const Font oldFont = dc.SelectFont(recordFont(g));
    selectTextState(g, dc, g.m_pColor[3], g.m_pColor[4]);
    for (const PlacedChar &c : caption.chars)
        dc.TextOut(c.pos.x(), c.pos.y(), c.bytes);
    dc.SelectFont(oldFont);

    // Damaged records may hold any coordinates; kept away from the int range's ends.
    const int x1 = clampInt(g.m_ptStart.x()), y1 = clampInt(g.m_ptStart.y());
    const int x2 = clampInt(g.m_ptEnd.x()), y2 = clampInt(g.m_ptEnd.y());
    const int e = caption.right;
    const Brush oldBrush = dc.SelectBrush(Brush::Null());
    const Pen oldPen = dc.SelectPen(Pen{PS_SOLID, 0, g.m_pColor[0]});
    // The top edge is drawn in two pieces to leave a gap for the caption. The 5 matches the
    // caption's starting offset in LayoutGroupBoxCaption; the two must change together.
    segment(dc, x1, y1, x1 + 5, y1);
    segment(dc, e, y1, x2, y1);
    segment(dc, x1, y1, x1, y2);
    segment(dc, x1, y2 - 1, x2, y2 - 1);
    segment(dc, x2 - 1, y1, x2 - 1, y2);
    // The second frame repeats the first one pixel to the right and down. With x2 = 110 the first
    // frame's right edge is column 109 and this one's is column 110.
    dc.SelectPen(Pen{PS_SOLID, 0, g.m_pColor[1]});
    segment(dc, x1 + 1, y1 + 1, x1 + 5, y1 + 1);
    segment(dc, e, y1 + 1, x2 - 1, y1 + 1);
    segment(dc, x1 + 1, y1 + 1, x1 + 1, y2 - 1);
    segment(dc, x1 + 1, y2, x2 + 1, y2);
    segment(dc, x2, y1 + 1, x2, y2);
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
}

// State 0 puts the light colour on the top and left edges, state 1 on the bottom and right. Other
// states get no bevel, but the face is still inset by the thickness.
void drawPanel(CDrawTypeGraph &g, Dc &dc)
{
    const int t = int(layout::Get(g, layout::panel::ThicknessByte));
    const int state = int(layout::Get(g, layout::panel::State));
    const int x1 = clampInt(g.m_ptStart.x()), y1 = clampInt(g.m_ptStart.y());
    const int x2 = clampInt(g.m_ptEnd.x()), y2 = clampInt(g.m_ptEnd.y());
    const Pen oldPen = dc.CurrentPen();
    if (state == 0 || state == 1) {
        const Pen light{PS_SOLID, 0, g.m_pColor[1]};
        const Pen dark{PS_SOLID, 0, g.m_pColor[0]};
        const Pen topLeft = state == 0 ? light : dark;
        const Pen bottomRight = state == 0 ? dark : light;
        // Each pass draws a ring one pixel further in. For a box from 0 to 100 with t = 2 the
        // rings lie on columns 0 and 99, then 1 and 98, and the face fills 2 to 97.
        for (int i = 0; i < t; ++i) {
            dc.SelectPen(topLeft);
            segment(dc, x1 + i, y1 + i, x2 - 1 - i, y1 + i);
            segment(dc, x1 + i, y1 + i, x1 + i, y2 - 1 - i);
            dc.SelectPen(bottomRight);
            segment(dc, x1 + i, y2 - 1 - i, x2, y2 - 1 - i);
            segment(dc, x2 - 1 - i, y1 + i, x2 - 1 - i, y2 - 1);
        }
    }
    dc.SelectPen(Pen{PS_SOLID, 0, g.m_pColor[2]});
    const Brush oldBrush = dc.SelectBrush(Brush::Solid(g.m_pColor[2]));
    dc.Rectangle(x1 + t, y1 + t, x2 - t, y2 - t);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}

} // namespace

// Single-byte characters advance by half the height, double-byte ones by the full height, each
// plus the spacing. With start (10, 20), height 16 and spacing 2, "A" goes to x 10 and a
// double-byte character after it to x 20; x ends at 38. The spacing after the last character is
// taken off again, so the end point is (36, 36).
StaticTextLayout LayoutStaticText(const CDrawTypeGraph &g)
{
    StaticTextLayout out;
    const QByteArray text = g.TextSlot(1);
    const int h = int(layout::Get(g, layout::statictext::HeightByte));
    const long long s = std::clamp(int(layout::Get(g, layout::statictext::Spacing)), -65536, 65536);
    const long long x1 = g.m_ptStart.x();
    long long x = x1, y = g.m_ptStart.y(), right = x1;
    for (int i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // Byte 10 is skipped and byte 13 breaks the line, so a CR LF pair makes one break and a
        // lone LF none.
        if (b == 10) {
            ++i;
        } else if (b == 13) {
            // The line's width must be noted before x goes back, as the end point follows the
            // widest line.
            right = std::max(right, x);
            x = x1;
            y += h;
            ++i;
        } else if (platform::gbk::charSize(b) == 1) {
            out.chars.append({QPoint(clampInt(x), clampInt(y)), text.mid(i, 1)});
            x += s + h / 2;
            ++i;
        } else {
            if (i + 1 >= text.size())
                break; // a lone lead byte at the end: nothing past the text is read
            out.chars.append({QPoint(clampInt(x), clampInt(y)), text.mid(i, 2)});
            x += s + h;
            i += 2;
        }
    }
    right = std::max(right, x);
    out.end = QPoint(clampInt(right - s), clampInt(y + h));
    return out;
}

CaptionLayout LayoutGroupBoxCaption(const CDrawTypeGraph &g)
{
    CaptionLayout out;
    const QByteArray caption = g.TextSlot(1);
    const int h = int(layout::Get(g, layout::statictext::HeightByte));
    const long long s = std::clamp(int(layout::Get(g, layout::statictext::Spacing)), -65536, 65536);
    const long long x2 = g.m_ptEnd.x(), y2 = g.m_ptEnd.y();
    long long x = (long long)g.m_ptStart.x() + 5;
    // Raises the caption by half its height so that it straddles the top edge.
    const long long y = (long long)g.m_ptStart.y() - h / 2;
    // A box too low for the caption gets no characters; right then comes from the starting x
    // alone.
    if (y + h <= y2) {
        for (int i = 0; i < caption.size();) {
            const auto b = static_cast<unsigned char>(caption[i]);
            if (b == 13 || b == 10)
                break;
            int n = platform::gbk::charSize(b);
            const int advance = n == 1 ? h / 2 : h;
            if (n == 2 && i + 1 >= caption.size())
                break;
            // The fit test leaves the spacing out, since none is needed after the last character.
            // With x1 = 10, height 16 and spacing 0, "AB" goes to 15 and 23, and the top edge
            // resumes at 31.
            if (x + advance > x2)
                break;
            out.chars.append({QPoint(clampInt(x), clampInt(y)), caption.mid(i, n)});
            x += advance + s;
            i += n;
        }
    }
    out.right = clampInt(x - s);
    return out;
}

QString PicturePath(const QByteArray &gbkName)
{
    // Converted before the check, because the second byte of a GBK character can equal a backslash
    // and would look like a folder separator in the raw bytes.
    const QString name = platform::gbk::toUnicode(gbkName);
    if (!platform::isBareFileName(name))
        return {};
    return theApp().PictureDir() + QLatin1Char('/') + name;
}

QImage CachedPicture(const QString &path)
{
    // A picture file can claim any size; the terminal's pictures are far below this bound. A
    // damaged indexed picture would be drawn from beyond its colour table: it shows as missing.
    return platform::PictureCache::Get(path, 64LL * 1024 * 1024);
}

// Lists the kinds that keep their extents; any other kind counts as resizable, including group
// boxes and panels, whose branches here leave the end point alone.
bool DrawingSizesRecord(int kind)
{
    return kind != KIND_LINE && kind != KIND_RECTANGLE && kind != KIND_ELLIPSE && kind != KIND_STATIC_PICTURE;
}

void Draw(CDrawTypeGraph &g, Dc &dc, int)
{
    const int kind = g.Kind();
    if (kind < 0x30 || kind > 0xFF)
        return;
    dc.SetROP2(R2_COPYPEN);
    const Pen oldPen = dc.SelectPen(Pen{PS_SOLID, 0, g.m_pColor[3]});
    // Remembered although no brush is selected here, because branches such as the waveform leave
    // their own brush behind.
    const Brush oldBrush = dc.CurrentBrush();
    switch (kind) {
    case KIND_LINE:
        drawLine(g, dc);
        break;
    case KIND_RECTANGLE:
        drawBox(g, dc, false);
        break;
    case KIND_ELLIPSE:
        drawBox(g, dc, true);
        break;
    case KIND_STATIC_TEXT:
        drawStaticText(g, dc);
        break;
    case KIND_STATIC_PICTURE:
        drawStaticPicture(g, dc);
        break;
    case KIND_GROUP_BOX:
        drawGroupBox(g, dc);
        break;
    case KIND_PANEL:
        drawPanel(g, dc);
        break;
    default:
        DrawWidget(g, dc);
        break;
    }
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
    // A branch may change the raster operation, as the QR code does with XOR, so copy mode is set
    // again for whatever is drawn next.
    dc.SetROP2(R2_COPYPEN);
}

} // namespace editor
