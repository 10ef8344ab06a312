// Buttons, picture switches and pointers (their state-0 picture), the progress bar, the
// waveform's empty chart and the QR code's placeholder symbol.
#include "editor/drawwidgets.h"

#include "app/drawtypegraph.h"
#include "app/layoutgauges.h"
#include "app/velm.h"
#include "editor/drawrenderer.h"
#include "editor/widgetrecord.h"
#include "platform/gdi.h"
#include "qrcode/qrcode2.h"

#include <QFileInfo>

#include <algorithm>

using namespace platform::gdi;

namespace editor
{

using namespace widgetrecord;
using namespace layout;

namespace
{

// A COLORREF holds blue in its high byte, so this value is pure blue.
constexpr COLORREF kFrameColor = 0xFF0000;

int clampCoord(long long v)
{
    return int(std::clamp<long long>(v, -(1LL << 30), 1LL << 30));
}

// The dotted blue outline of a control that has no picture to show.
void invisibleFrame(const CDrawTypeGraph &g, Dc &dc)
{
    // The null brush leaves the inside untouched, so the outline can go over a picture already
    // drawn.
    const Pen oldPen = dc.SelectPen(Pen{PS_DOT, 0, kFrameColor});
    const Brush oldBrush = dc.SelectBrush(Brush::Null());
    dc.Rectangle(g.m_ptStart.x(), g.m_ptStart.y(), g.m_ptEnd.x(), g.m_ptEnd.y());
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}

// Keeps a missing file apart from one that does not decode: the first makes callers fall back to
// the dotted frame, the second has exists set but size 0 and draws no picture.
struct Picture {
    bool exists = false; // the name is set and its file is there
    QImage image;        // null when the file cannot be decoded
    int width() const { return image.isNull() ? 0 : image.width(); }
    int height() const { return image.isNull() ? 0 : image.height(); }
};

// The file test comes before decoding, so exists stays true for a file that is there but yields a
// null image.
Picture statePicture(const CDrawTypeGraph &g)
{
    Picture p;
    const QByteArray name = g.NameSlot(0);
    if (name.isEmpty())
        return p;
    const QString path = PicturePath(name);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return p;
    p.exists = true;
    p.image = CachedPicture(path);
    return p;
}

// A width or height of zero or less draws nothing, which covers records whose end point lies
// before their start.
void drawPicture(Dc &dc, const Picture &p, long long x, long long y, long long w, long long h)
{
    if (p.image.isNull() || w <= 0 || h <= 0)
        return;
    dc.DrawImage(p.image, QRect(clampCoord(x), clampCoord(y), clampCoord(w), clampCoord(h)));
}

// Leaves its pen and brush selected; a caller that goes on drawing must select its own or restore
// the old ones. The pen has the fill colour so that the border pixels match the inside.
void fillBox(Dc &dc, int x1, int y1, int x2, int y2, COLORREF c)
{
    dc.SelectPen(Pen{PS_SOLID, 0, c});
    dc.SelectBrush(Brush::Solid(c));
    dc.Rectangle(x1, y1, x2, y2);
}

void drawStatePictureKind(CDrawTypeGraph &g, Dc &dc)
{
    if (!Get(g, statepictures::Visible)) {
        invisibleFrame(g, dc);
        return;
    }
    const Picture p = statePicture(g);
    if (!p.exists) {
        invisibleFrame(g, dc);
        return;
    }
    // A picture that does not decode has no size to take: the control keeps its own.
    const bool samePicture = Get(g, statepictures::SameSizeBit) && !p.image.isNull();
    const long long x1 = g.m_ptStart.x(), y1 = g.m_ptStart.y();
    const long long w = samePicture ? p.width() : (long long)g.m_ptEnd.x() - x1;
    const long long h = samePicture ? p.height() : (long long)g.m_ptEnd.y() - y1;
    drawPicture(dc, p, x1, y1, w, h);
    // The record takes the picture's size: a 40 x 30 picture at (10, 20) moves the end point to
    // (50, 50). The paths that show only the dotted frame return earlier and keep the extents.
    if (samePicture)
        g.m_ptEnd = QPoint(clampCoord(x1 + p.width()), clampCoord(y1 + p.height()));
}

// Style 0 shows a picture, style 1 a bar one third full, style 2 only the dotted frame. Direction
// 0 grows from the left, 1 from the right, 2 from the bottom and any other value from the top. The
// entry pen is passed in because fillBox replaces the selected one.
void drawProgressBar(CDrawTypeGraph &g, Dc &dc, const Pen &entryPen)
{
    const int style = int(Get(g, progressbar::Style));
    const int d = int(Get(g, progressbar::Direction));
    const long long x1 = g.m_ptStart.x(), y1 = g.m_ptStart.y();
    if (style == 0) {
        const Picture p = statePicture(g);
        if (p.exists) {
            const bool samePicture = Get(g, statepictures::SameSizeBit) && !p.image.isNull();
            long long w = 0, h = 0;
            // Along the bar the picture keeps its own size; across it, it takes the bar's size
            // unless the bar is to follow the picture. A 60 x 20 picture in a 200 x 30 bar is
            // drawn 60 x 30, or 60 x 20 with the bar's height cut to 20.
            if (d == 0 || d == 1) {
                w = p.width();
                if (samePicture) {
                    h = p.height();
                    g.m_ptEnd.setY(clampCoord(y1 + h));
                } else {
                    h = (long long)g.m_ptEnd.y() - y1;
                }
            } else {
                h = p.height();
                if (samePicture) {
                    w = p.width();
                    g.m_ptEnd.setX(clampCoord(x1 + w));
                } else {
                    w = (long long)g.m_ptEnd.x() - x1;
                }
            }
            const int series = theApp().m_nSeries;
            // For these series the background is filled first. This has to come after the end
            // point update, so that the fill covers the new extents, and before the picture, which
            // it would otherwise hide.
            if (series == 1 || series == 3 || series == 5) {
                const Pen oldPen = dc.CurrentPen();
                const Brush oldBrush = dc.CurrentBrush();
                fillBox(dc, int(x1), int(y1), g.m_ptEnd.x(), g.m_ptEnd.y(), g.m_pColor[ColorBack]);
                dc.SelectBrush(oldBrush);
                dc.SelectPen(oldPen);
            }
            const long long x2 = g.m_ptEnd.x(), y2 = g.m_ptEnd.y();
            // The picture sits at the edge the bar grows from: with x2 = 200 and w = 60, direction
            // 1 starts it at x 140.
            switch (d) {
            case 0:
            case 3:
                drawPicture(dc, p, x1, y1, w, h);
                break;
            case 1:
                drawPicture(dc, p, x2 - w, y1, w, h);
                break;
            default:
                drawPicture(dc, p, x1, y2 - h, w, h);
                break;
            }
            // Stores the drawn size in the record, which differs from the file's own size when the
            // picture was fitted across the bar.
            Set(g, {{progressbar::PictureWidth, w}, {progressbar::PictureHeight, h}});
        }
        // Drawn with or without a picture, and last, so the outline lies over the picture and
        // follows the updated end point.
        invisibleFrame(g, dc);
    } else if (style == 1) {
        const int bx1 = g.m_ptStart.x(), by1 = g.m_ptStart.y(), bx2 = g.m_ptEnd.x(), by2 = g.m_ptEnd.y();
        const Brush oldBrush = dc.CurrentBrush();
        fillBox(dc, bx1, by1, bx2, by2, g.m_pColor[ColorBack]);
        // fillBox left the background colour's pen selected; the entry pen gives the filled part
        // its outline.
        dc.SelectPen(entryPen);
        dc.SelectBrush(Brush::Solid(g.m_pColor[ColorText]));
        // The sample level is one third: a box 90 wide gives W3 = 30, so direction 0 fills from
        // bx1 to bx1 + 30. The edges are summed in 64 bits and clamped.
        const unsigned W3 = unsigned(bx2 - bx1) / 3, H3 = unsigned(by2 - by1) / 3;
        switch (d) {
        case 0:
            dc.Rectangle(bx1, by1, clampCoord((long long)bx1 + W3), by2);
            break;
        case 1:
            dc.Rectangle(clampCoord((long long)bx2 - W3), by1, bx2, by2);
            break;
        case 2:
            dc.Rectangle(bx1, clampCoord((long long)by2 - H3), bx2, by2);
            break;
        default:
            dc.Rectangle(bx1, by1, bx2, clampCoord((long long)by1 + H3));
            break;
        }
        dc.SelectBrush(oldBrush);
        dc.SelectPen(entryPen);
    } else if (style == 2) {
        invisibleFrame(g, dc);
    }
}

// The smallest k >= 0 with start + k * step >= floor (step > 0).
long long firstStepAtOrAbove(long long start, long long step, long long floor)
{
    // Adding step - 1 rounds the division up: start -25, step 10 and floor 0 give 34 / 10 = 3, and
    // -25 + 30 = 5 is the first position not below 0.
    return start >= floor ? 0 : (floor - start + step - 1) / step;
}

// Paints background, border and grid in that order, since the fill would cover the other two. The
// last pen and brush stay selected; Draw restores them.
void drawWaveform(CDrawTypeGraph &g, Dc &dc)
{
    const int x1 = g.m_ptStart.x(), y1 = g.m_ptStart.y(), x2 = g.m_ptEnd.x(), y2 = g.m_ptEnd.y();
    fillBox(dc, x1, y1, x2, y2, g.m_pColor[ColorBack]);
    if (Get(g, waveform::Border)) {
        dc.SelectPen(Pen{PS_SOLID, 0, g.m_pColor[ColorBorder]});
        dc.SelectBrush(Brush::Null());
        dc.Rectangle(x1, y1, x2, y2);
    }
    if (Get(g, waveform::Grid)) {
        dc.SelectPen(Pen{PS_SOLID, 0, g.m_pColor[ColorGrid]});
        const int sx = int(Get(g, waveform::XSpacing)), sy = int(Get(g, waveform::YSpacing));
        // Lines off the canvas draw nothing, so the walk covers only the canvas: a spacing of 1
        // over a box far larger than the page stays one line per canvas row or column. A
        // spacing of 0 (the dialog allows 1 to 255; a damaged file may hold 0) draws no lines.
        const QImage *canvas = dc.image();
        // Without a canvas both limits are 0 and neither loop runs.
        const long long cw = canvas ? canvas->width() : 0, ch = canvas ? canvas->height() : 0;
        if (sy > 0) {
            // At least one step is taken, so no grid line falls on the top edge: y1 = 40 with
            // spacing 10 starts at 50, while y1 = -25 starts at 5. The ends x1 + 1 and x2 - 1 keep
            // the line off the side borders.
            for (long long y = (long long)y1 + sy * std::max(1LL, firstStepAtOrAbove(y1, sy, 0));
                 y < y2 && y < ch; y += sy)
                DrawAxisLine(dc, (long long)x1 + 1, y, (long long)x2 - 1, y);
        }
        if (sx > 0) {
            for (long long x = (long long)x1 + sx * std::max(1LL, firstStepAtOrAbove(x1, sx, 0));
                 x < x2 && x < cw; x += sx)
                DrawAxisLine(dc, x, (long long)y1 + 1, x, (long long)y2 - 1);
        }
    }
}

void drawQrCode(CDrawTypeGraph &g, Dc &dc)
{
    long long s = (long long)g.m_ptEnd.x() - g.m_ptStart.x();
    // 21 modules is the side of the smallest QR symbol, so a narrower control is treated as 21
    // pixels wide.
    if (s < 21)
        s = 21;
    const long long x1 = g.m_ptStart.x(), y1 = g.m_ptStart.y();
    // The width decides the height, which keeps the symbol square; the end point's x is not
    // changed.
    g.m_ptEnd.setY(clampCoord(y1 + s));
    // XOR applies to the dotted frame only; Draw sets copy mode again after this branch.
    dc.SetROP2(R2_XORPEN);
    invisibleFrame(g, dc);
    const std::unique_ptr<qrcode2> symbol = qrcode2::Create(QrPlaceholderText(), 1);
    const long long n = symbol->GetModuleCount();
    // Modules are whole pixels and the remainder is split around the symbol: s = 100 and n = 21
    // give m = 4, 84 pixels used and o = 8.
    const long long m = s / n;
    const long long o = (s - m * n) / 2;
    // With more modules than pixels there is nothing to paint, and only the frame shows.
    if (m == 0)
        return;
    // Dark modules in the foreground colour, light ones in the background colour, each pixel set
    // whatever the raster operation; only the part on the canvas is painted.
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < n; ++column) {
            // A module's right edge is the next one's left edge, so no gaps appear between them.
            const long long left = x1 + o + column * m, top = y1 + o + row * m;
            dc.FillSolidRect(clampCoord(left), clampCoord(top), clampCoord(left + m), clampCoord(top + m),
                             symbol->IsDark(row, column) ? g.m_pColor[ColorText] : g.m_pColor[ColorBack]);
        }
    }
}

} // namespace

void DrawAxisLine(Dc &dc, long long x1, long long y1, long long x2, long long y2)
{
    const QImage *canvas = dc.image();
    if (!canvas)
        return;
    // Clips one coordinate's span to -1..limit in its own direction: the pixels inside the
    // canvas stay exactly those of the whole span.
    auto clip = [](long long &a, long long &b, long long limit) {
        if (a < b) {
            a = std::max(a, -1LL);
            b = std::min(b, limit);
            // A span wholly off the canvas ends up empty or reversed here: 900 to 1000 with limit
            // 800 becomes 900 to 800 and is dropped.
            return a < b;
        }
        if (a > b) {
            a = std::min(a, limit);
            // The lower bound is -1, not 0, because the end point is left out: a leftward line has
            // to run to -1 to set pixel 0.
            b = std::max(b, -1LL);
            return a > b;
        }
        return false; // nothing: the end point is left out
    };
    // The fixed coordinate must lie on the canvas and only the other one is clipped. A line of
    // zero length is dropped; a slanted one would pass through unclipped.
    if (y1 == y2) {
        if (y1 < 0 || y1 >= canvas->height() || !clip(x1, x2, canvas->width()))
            return;
    } else if (x1 == x2) {
        if (x1 < 0 || x1 >= canvas->width() || !clip(y1, y2, canvas->height()))
            return;
    }
    dc.MoveTo(clampCoord(x1), clampCoord(y1));
    dc.LineTo(clampCoord(x2), clampCoord(y2));
}

QByteArray QrPlaceholderText()
{
    return QByteArrayLiteral("K7700 QR");
}

bool DrawPictureWidget(CDrawTypeGraph &g, Dc &dc)
{
    // Taken before any branch runs, while the renderer's solid colour 3 pen is still selected.
    const Pen entryPen = dc.CurrentPen();
    switch (g.Kind()) {
    case KIND_PICTURE_SWITCH:
    case KIND_POINTER:
    case KIND_BIT_BUTTON:
    case KIND_WORD_BUTTON:
    case KIND_FUNCTION_BUTTON:
    case KIND_KEY:
        drawStatePictureKind(g, dc);
        return true;
    case KIND_PROGRESS_BAR:
        drawProgressBar(g, dc, entryPen);
        return true;
    case KIND_WAVEFORM:
        drawWaveform(g, dc);
        return true;
    case KIND_QR_CODE:
        drawQrCode(g, dc);
        return true;
    default:
        return false;
    }
}

bool DrawWidget(CDrawTypeGraph &g, Dc &dc)
{
    // The text family is asked first, and the picture family only when that returns false, so a
    // kind is drawn by one family at most.
    return DrawTextWidget(g, dc) || DrawPictureWidget(g, dc);
}

} // namespace editor
