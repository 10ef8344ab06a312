// Edge rules, patterns and raster operations of the drawing layer, probed pixel by pixel.
#include "platform/gbk.h"
#include "platform/gdi.h"

#include <gtest/gtest.h>

#include <climits>

using namespace platform::gdi;

namespace
{

// Colours here are COLORREF values, 0x00BBGGRR with red in the low byte, so 0x0000FF is red. The
// white default stands for "not painted" in the probes below.
QImage canvas(int w = 64, int h = 48, COLORREF fill = 0xFFFFFF)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(toRgb(fill));
    return img;
}

// Converts back to COLORREF, so an expected value is written in the same byte order as the colour
// given to the pen or brush.
COLORREF at(const QImage &img, int x, int y)
{
    return fromRgb(img.pixel(x, y));
}

TEST(Gdi, RectangleCoversLeftTopAndLeavesOutRightBottom)
{
    QImage img = canvas();
    {
        // The inner scope ends the Dc before the image is read directly through at(); tests that
        // keep their Dc alive read with GetPixel instead.
        Dc dc(&img);
        dc.SelectPen(Pen{PS_SOLID, 0, 0x0000FF});
        dc.SelectBrush(Brush::Solid(0x00FF00));
        // Covers x 10 to 19 and y 5 to 14. The outline is one pixel thick, which leaves 11 to 18
        // by 6 to 13 for the brush.
        dc.Rectangle(10, 5, 20, 15);
    }
    EXPECT_EQ(at(img, 10, 5), 0x0000FFu);  // outline at left/top
    EXPECT_EQ(at(img, 19, 14), 0x0000FFu); // outline at right-1/bottom-1
    EXPECT_EQ(at(img, 20, 10), 0xFFFFFFu); // right edge excluded
    EXPECT_EQ(at(img, 15, 15), 0xFFFFFFu); // bottom edge excluded
    EXPECT_EQ(at(img, 11, 6), 0x00FF00u);  // inside filled with the brush
    EXPECT_EQ(at(img, 18, 13), 0x00FF00u);
    EXPECT_EQ(at(img, 9, 5), 0xFFFFFFu);
}

TEST(Gdi, ReversedRectangleIsOrderedAndHollowBrushLeavesInside)
{
    QImage img = canvas();
    {
        Dc dc(&img);
        dc.SelectPen(Pen{PS_SOLID, 0, 0});
        dc.SelectBrush(Brush::Null());
        // The corners are put in order before the right and bottom edges are dropped, so the same
        // pixels are outlined as for (10, 5, 20, 15).
        dc.Rectangle(20, 15, 10, 5);
    }
    EXPECT_EQ(at(img, 10, 5), 0u);
    EXPECT_EQ(at(img, 19, 14), 0u);
    EXPECT_EQ(at(img, 15, 10), 0xFFFFFFu);
    EXPECT_EQ(at(img, 20, 15), 0xFFFFFFu);
}

TEST(Gdi, LineLeavesOutItsEndPointAndMovesThere)
{
    QImage img = canvas();
    Dc dc(&img);
    dc.SelectPen(Pen{PS_SOLID, 0, 0});
    dc.MoveTo(2, 3);
    dc.LineTo(12, 3);
    EXPECT_EQ(dc.GetPixel(2, 3), 0u);
    EXPECT_EQ(dc.GetPixel(11, 3), 0u);
    EXPECT_EQ(dc.GetPixel(12, 3), 0xFFFFFFu);
    EXPECT_EQ(dc.CurrentPosition(), QPoint(12, 3));
    dc.LineTo(12, 10); // vertical, from the previous end
    // The first line stopped at x 11; the second begins at this pixel and fills it. Joined lines
    // thus paint each joint once, which matters under XOR.
    EXPECT_EQ(dc.GetPixel(12, 3), 0u);
    EXPECT_EQ(dc.GetPixel(12, 9), 0u);
    EXPECT_EQ(dc.GetPixel(12, 10), 0xFFFFFFu);
}

TEST(Gdi, DashAndDotPatterns)
{
    struct Case {
        int style;
        QList<int> runs;
    };
    // Runs alternate drawn and blank, starting drawn: a dash covers x 0 to 17, then 18 to 23 stay
    // white. The runs add up to 48 and 18 pixels, well inside the 99-pixel line, and show the
    // pattern repeating.
    const Case cases[] = {{PS_DASH, {18, 6, 18, 6}}, {PS_DOT, {3, 3, 3, 3, 3, 3}}};
    for (const Case &c : cases) {
        QImage img = canvas(100, 4);
        Dc dc(&img);
        dc.SelectPen(Pen{c.style, 0, 0});
        dc.MoveTo(0, 1);
        dc.LineTo(99, 1);
        int x = 0;
        bool on = true;
        for (int run : c.runs) {
            for (int i = 0; i < run; ++i, ++x)
                EXPECT_EQ(dc.GetPixel(x, 1), on ? 0u : 0xFFFFFFu) << "style " << c.style << " x " << x;
            on = !on;
        }
    }
}

TEST(Gdi, XorAppliesToPensAndBrushesButNotToText)
{
    QImage img = canvas(64, 48, 0x00FF00);
    Dc dc(&img);
    dc.SetROP2(R2_XORPEN);
    dc.SelectPen(Pen{PS_SOLID, 0, 0xFFFFFF});
    dc.SelectBrush(Brush::Solid(0x0000FF));
    dc.Rectangle(0, 0, 10, 10);
    // The outline takes the pen alone. Had the brush been XORed under it as well, this pixel would
    // be 0xFF0000.
    EXPECT_EQ(dc.GetPixel(0, 0), 0xFF00FFu); // 0x00FF00 ^ 0xFFFFFF
    EXPECT_EQ(dc.GetPixel(5, 5), 0x00FFFFu); // 0x00FF00 ^ 0x0000FF
    dc.MoveTo(20, 20);
    dc.LineTo(30, 20);
    // LineTo left the position at (30, 20), so it must be set back for the second pass to cover
    // the same pixels.
    dc.MoveTo(20, 20);
    dc.LineTo(30, 20); // drawn twice: back to the original
    EXPECT_EQ(dc.GetPixel(25, 20), 0x00FF00u);
    // Opaque text background is copied, not XORed.
    dc.SetBkMode(OPAQUE);
    // Text and background share one colour, so the probe holds whether or not ink falls on that
    // pixel. XORed onto the green it would read 0x12CB56.
    dc.SetBkColor(0x123456);
    dc.SetTextColor(0x123456);
    dc.SelectFont(Font{QStringLiteral("宋体"), 16});
    dc.TextOut(40, 0, "i");
    EXPECT_EQ(dc.GetPixel(40, 0), 0x123456u);
}

TEST(Gdi, TextIsPlacedByTheTopOfItsCell)
{
    QImage img = canvas(80, 60);
    Dc dc(&img);
    dc.SelectFont(Font{QStringLiteral("宋体"), 24});
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(0x0000FF);
    dc.SetTextColor(0);
    const QSize size = dc.TextOut(10, 20, platform::gbk::fromUnicode(QStringLiteral("中")));
    EXPECT_EQ(size.height(), 24);
    EXPECT_GT(size.width(), 0);
    EXPECT_EQ(dc.GetPixel(10, 19), 0xFFFFFFu);
    // Only "not white" is asked, since the pixel may be red background or black ink.
    EXPECT_NE(dc.GetPixel(10, 20), 0xFFFFFFu);      // the cell starts at the top
    EXPECT_NE(dc.GetPixel(10, 20 + 23), 0xFFFFFFu); // and is 24 pixels high
    EXPECT_EQ(dc.GetPixel(10, 20 + 24), 0xFFFFFFu);
    // Some ink of the glyph in the text colour lies inside the cell.
    int ink = 0;
    // Counts pure text colour only; blended edge pixels would not count. The low threshold keeps
    // the test independent of the glyph's exact shape.
    for (int y = 20; y < 44; ++y)
        for (int x = 10; x < 10 + size.width(); ++x)
            ink += dc.GetPixel(x, y) == 0u;
    EXPECT_GT(ink, 10);
}

TEST(Gdi, EllipseStaysInsideItsRectangleAndIsSymmetric)
{
    QImage img = canvas();
    Dc dc(&img);
    dc.SelectPen(Pen{PS_SOLID, 0, 0});
    dc.SelectBrush(Brush::Solid(0x0000FF));
    // Spans x 10 to 30 and y 10 to 20, both odd counts, so the centre is the pixel (20, 15).
    dc.Ellipse(10, 10, 31, 21);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            if (x < 10 || x > 30 || y < 10 || y > 20)
                EXPECT_EQ(dc.GetPixel(x, y), 0xFFFFFFu) << x << "," << y;
    EXPECT_EQ(dc.GetPixel(10, 15), 0u); // leftmost point of the outline
    EXPECT_EQ(dc.GetPixel(30, 15), 0u); // rightmost (right - 1)
    EXPECT_EQ(dc.GetPixel(20, 15), 0x0000FFu);
    for (int y = 10; y <= 20; ++y)
        for (int x = 10; x <= 30; ++x)
            EXPECT_EQ(dc.GetPixel(x, y), dc.GetPixel(40 - x, y)) << x << "," << y;
}

} // namespace

namespace
{

TEST(Gdi, FarOffCoordinatesAreClippedWithoutWalkingThem)
{
    QImage img = canvas();
    Dc dc(&img);
    dc.SelectPen(Pen{PS_DOT, 0, 0});
    dc.SelectBrush(Brush::Solid(0x00FF00));
    // This width, INT_MAX - (INT_MIN + 1) = 4294967294, does not fit in an int, and stepping a
    // dotted outline along it would take billions of steps.
    dc.Rectangle(INT_MIN + 1, INT_MIN + 1, INT_MAX, INT_MAX);
    dc.Ellipse(INT_MIN + 1, -10, INT_MAX, 10);
    dc.MoveTo(INT_MIN, 5);
    dc.LineTo(INT_MAX, 5);
    dc.SelectPen(Pen{PS_SOLID, 0, 0});
    // Repaints every row from 2 down, so both probes depend on this call and not on the extreme
    // shapes before it.
    dc.Rectangle(-100000, 2, 100000, 1000000);
    EXPECT_EQ(dc.GetPixel(10, 2), 0u);         // the top edge, clipped to the image
    EXPECT_EQ(dc.GetPixel(10, 20), 0x00FF00u); // the inside
}

} // namespace

namespace
{

TEST(Gdi, FontWidthAndHeightChooseTheFont)
{
    QImage img = canvas();
    Dc dc(&img);
    dc.SelectFont(Font{QStringLiteral("宋体"), 16, 6});
    const int narrow = dc.GetTextExtent("AAAAAAAA").width();
    dc.SelectFont(Font{QStringLiteral("宋体"), 16, 14});
    const int wide = dc.GetTextExtent("AAAAAAAA").width();
    // Eight cells of 6 against eight of 14 are 48 and 112 pixels, so a margin of 20 is ample.
    EXPECT_GT(wide, narrow + 20);
    dc.SelectFont(Font{QStringLiteral("宋体"), 32});
    EXPECT_EQ(dc.GetTextExtent("A").height(), 32);
    // A character width gives every GBK byte a cell of that width; the Chinese system face
    // has cells of half its height without one.
    const QByteArray mixed = "AB" + platform::gbk::fromUnicode(QStringLiteral("中"));
    dc.SelectFont(Font{QStringLiteral("宋体"), 16, 6});
    // "A" and "B" are one byte each and the Chinese character two, hence 24 in all.
    EXPECT_EQ(dc.GetTextExtent(mixed).width(), 6 + 6 + 12);
    dc.SelectFont(Font{QStringLiteral("宋体"), 24});
    EXPECT_EQ(dc.GetTextExtent(mixed).width(), 12 + 12 + 24);
}

} // namespace
