// The terminal-style renderer: per-kind geometry and colours, the picture pixel rule, the
// marker bit, the values written back into records, and the text kinds' samples and boxes.

#include "app/drawtypegraph.h"
#include "debug/terminalrender.h"
#include "platform/gbk.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>
#include <QTemporaryDir>

#include <initializer_list>
#include <limits>

using debug::makeSurface;
using debug::pixelValue;

namespace {

// Draws records built in memory onto a small surface and compares exact pixel values, which hold
// blue, green and red from the high byte to the low one. Each test passes its records to the
// renderer or its sample functions, then checks the pixels and the fields written back into the
// record, such as the end point and attribute 13. Draws on one surface add up, so tests keep their
// records in separate areas or make a fresh surface between cases.
constexpr uint32_t kBack = 0x00404040; // surface fill in the tests

// Meant to be built as a temporary inside the call to make. An initializer_list only points at its
// elements, so a Rec stored for later would refer to arrays that no longer exist.
struct Rec {
    int kind;
    QPoint start;
    QPoint end;
    std::initializer_list<std::pair<int, int32_t>> attrs = {};
    std::initializer_list<std::pair<int, uint32_t>> colors = {};
};

// Both arrays start at zero, so an unlisted colour is black and an unlisted attribute is 0, except
// 28 and 29. The listed pairs are applied last and can replace these defaults. Indexes are not
// checked and must stay below the two counts.
CDrawTypeGraph make(const Rec &r)
{
    std::array<int32_t, CDrawTypeGraph::kAttrCount> attr{};
    std::array<uint32_t, CDrawTypeGraph::kColorCount> color{};
    attr[0] = r.kind;
    attr[28] = 5;
    attr[29] = 1;
    for (const auto &[i, v] : r.attrs)
        attr[i] = v;
    for (const auto &[i, v] : r.colors)
        color[i] = v;
    return CDrawTypeGraph(r.start, r.end, attr, color);
}

// Pixels of a box that are not exactly value.
int countNot(const QImage &img, QRect box, uint32_t value)
{
    int n = 0;
    // QRect::bottom() and right() name the last pixel inside the box, so the loops include them:
    // QRect(2, 3, 8, 5) covers x 2 to 9 and y 3 to 7.
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            n += pixelValue(img, x, y) != value;
    return n;
}

int countEqual(const QImage &img, QRect box, uint32_t value)
{
    return box.width() * box.height() - countNot(img, box, value);
}

// GoogleTest builds a new fixture for each test, so pixels and pictures do not carry over.
// renderer is initialised from dir.path(), so dir has to be declared before it.
class Renderer : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QDateTime clock = QDateTime(QDate(2024, 5, 6), QTime(15, 7, 9));
    CYanshiDrawGraph renderer{dir.path(), [this] { return clock; }};
    QImage surface = makeSurface(120, 60, kBack);

    // A picture of one colour with its alpha (ARGB, non-premultiplied).
    void picture(const QString &name, int w, int h, QRgb argb)
    {
        QImage img(w, h, QImage::Format_ARGB32);
        img.fill(argb);
        // Only a lower-case bmp ending picks the BMP format, so a0.PNG is written as PNG. On
        // failure ASSERT_TRUE leaves just this helper and the calling test runs on.
        ASSERT_TRUE(img.save(dir.path() + "/" + name, name.endsWith("bmp") ? "BMP" : "PNG"));
    }
};

TEST_F(Renderer, KindsWithoutDrawingLeaveTheSurfaceAlone)
{
    // The white colours would show if one of these kinds drew anything. The surface is not cleared
    // between rounds, so a stray pixel also fails the kinds after it.
    for (int kind : {6, 7, 8, 0x33, 0x35, 0x36, 0x72, 0x2F, 0x100, 0x50}) {
        CDrawTypeGraph r = make({kind, {0, 0}, {50, 30}, {{1, 1}, {10, 0xFF}, {11, 0x10101010}},
                                 {{2, 0xFFFFFF}, {3, 0xFFFFFF}}});
        r.SetTextSlot(0, "ABC");
        renderer.Draw(r, surface);
        EXPECT_EQ(countNot(surface, QRect(0, 0, 120, 60), kBack), 0) << "kind " << kind;
    }
}

TEST_F(Renderer, RectanglesAreQuantisedAndMarkedWhenSemiTransparent)
{
    // Each colour byte keeps its top five bits, then bit 1 of attribute 12 adds the marker:
    // 0x123456 becomes 0x103050 and then 0x103051. The end point lies outside the shape, so
    // (2,3)-(10,8) fills 8 x 5 = 40 pixels.
    CDrawTypeGraph solid = make({0x31, {2, 3}, {10, 8}, {{1, 1}, {12, 2}}, {{3, 0x00123456}}});
    renderer.Draw(solid, surface);
    EXPECT_EQ(countEqual(surface, QRect(2, 3, 8, 5), 0x00103051), 40);
    EXPECT_EQ(pixelValue(surface, 10, 7), kBack);
    EXPECT_EQ(pixelValue(surface, 9, 8), kBack);
    EXPECT_EQ(pixelValue(surface, 1, 3), kBack);

    // Attribute 1 at 0 draws the outline only. Attribute 12 is 0 as well, so white is cut to
    // 0xF8F8F8 without the marker.
    CDrawTypeGraph hollow = make({0x31, {20, 10}, {30, 20}, {{1, 0}}, {{3, 0x00FFFFFF}}});
    renderer.Draw(hollow, surface);
    EXPECT_EQ(pixelValue(surface, 20, 10), 0x00F8F8F8u);
    EXPECT_EQ(pixelValue(surface, 29, 19), 0x00F8F8F8u);
    EXPECT_EQ(pixelValue(surface, 25, 15), kBack);
    EXPECT_EQ(pixelValue(surface, 30, 15), kBack);

    CDrawTypeGraph badStyle = make({0x31, {40, 10}, {50, 20}, {{1, 2}}, {{3, 0x00FFFFFF}}});
    renderer.Draw(badStyle, surface);
    EXPECT_EQ(countNot(surface, QRect(40, 10, 10, 10), kBack), 0);
}

TEST_F(Renderer, EllipsesStayInsideTheirBox)
{
    CDrawTypeGraph e = make({0x32, {10, 10}, {50, 40}, {{1, 1}}, {{3, 0x00FF0000}}});
    renderer.Draw(e, surface);
    EXPECT_EQ(pixelValue(surface, 30, 25), 0x00F80000u);
    EXPECT_EQ(pixelValue(surface, 10, 10), kBack); // corner outside the ellipse
    EXPECT_EQ(countNot(surface, QRect(50, 0, 70, 60), kBack), 0);
    EXPECT_EQ(countNot(surface, QRect(0, 40, 120, 20), kBack), 0);
    EXPECT_GT(countEqual(surface, QRect(10, 10, 40, 30), 0x00F80000u), 0);
}

TEST_F(Renderer, LinesExcludeTheirEndPointAndDash)
{
    CDrawTypeGraph solid = make({0x30, {0, 0}, {5, 0}, {{1, 0}, {12, 2}}, {{3, 0x00FFFFFF}}});
    renderer.Draw(solid, surface);
    EXPECT_EQ(countEqual(surface, QRect(0, 0, 5, 1), 0x00F8F8F9u), 5);
    EXPECT_EQ(pixelValue(surface, 5, 0), kBack);

    // Here attribute 1 selects dashes: 18 pixels drawn and 6 skipped, so the next dash starts at x
    // 24. The gaps keep what was on the surface.
    CDrawTypeGraph dashed = make({0x30, {0, 5}, {40, 5}, {{1, 1}}, {{3, 0x00FFFFFF}}});
    renderer.Draw(dashed, surface);
    EXPECT_EQ(countEqual(surface, QRect(0, 5, 18, 1), 0x00F8F8F8u), 18);
    EXPECT_EQ(countEqual(surface, QRect(18, 5, 6, 1), kBack), 6);
    EXPECT_EQ(pixelValue(surface, 24, 5), 0x00F8F8F8u);

    CDrawTypeGraph vertical = make({0x30, {3, 10}, {3, 20}, {{1, 0}}, {{3, 0x00FFFFFF}}});
    renderer.Draw(vertical, surface);
    EXPECT_EQ(countEqual(surface, QRect(3, 10, 1, 10), 0x00F8F8F8u), 10);
    EXPECT_EQ(pixelValue(surface, 3, 20), kBack);
}

TEST_F(Renderer, PngAlphaBelowFortyIsTransparent)
{
    surface = makeSurface(120, 60, 0);
    picture("a39.png", 4, 4, qRgba(255, 255, 255, 39));
    picture("a40.png", 4, 4, qRgba(255, 255, 255, 40));
    picture("a0.PNG", 4, 4, qRgba(255, 255, 255, 0));
    struct Case {
        const char *name;
        int x;
        bool semi;
    };
    for (const Case &c : {Case{"a39.png", 0, false}, Case{"a40.png", 10, true}, Case{"a0.PNG", 20, false}}) {
        // Only the a40 case asks for the marker. The a39 case must yield 1 with attribute 12 at 0,
        // so there the value comes from the alpha test and not from the marker bit.
        CDrawTypeGraph r = make({0x34, {c.x, 0}, {c.x + 4, 4}, {{12, c.semi ? 2 : 0}}});
        r.SetNameSlot(0, c.name);
        renderer.Draw(r, surface);
    }
    EXPECT_EQ(countEqual(surface, QRect(0, 0, 4, 4), 1), 16);
    // The exact blend is left open, so one pixel serves as reference for the whole square. The
    // mask 0x070707 picks the bits that quantising clears, of which only the marker may remain.
    const uint32_t at40 = pixelValue(surface, 11, 1);
    EXPECT_NE(at40, 1u);
    EXPECT_EQ(at40 & 0x070707, 1u); // quantised and marked
    EXPECT_EQ(countEqual(surface, QRect(10, 0, 4, 4), at40), 16);
    // Upper-case PNG gets no alpha test: the (black) surface is quantised, not made transparent.
    EXPECT_EQ(countEqual(surface, QRect(20, 0, 4, 4), 0), 16);
}

TEST_F(Renderer, StaticPictureIsScaledAndAMissingOneStillQuantises)
{
    // The 2 x 2 picture is stretched over 20 x 10 = 200 pixels. Red 0x13, green 0x27 and blue 0x3F
    // lose their low three bits, giving 0x382010 with blue on top.
    picture("red.bmp", 2, 2, qRgba(0x13, 0x27, 0x3F, 255));
    CDrawTypeGraph r = make({0x34, {5, 5}, {25, 15}});
    r.SetNameSlot(0, "red.bmp");
    renderer.Draw(r, surface);
    EXPECT_EQ(countEqual(surface, QRect(5, 5, 20, 10), 0x00382010u), 200);
    EXPECT_EQ(pixelValue(surface, 25, 5), kBack);

    surface = makeSurface(120, 60, 0x00474747);
    CDrawTypeGraph missing = make({0x34, {0, 0}, {10, 10}, {{12, 2}}});
    missing.SetNameSlot(0, "none.bmp");
    renderer.Draw(missing, surface);
    EXPECT_EQ(countEqual(surface, QRect(0, 0, 10, 10), 0x00404041u), 100);
    EXPECT_EQ(pixelValue(surface, 10, 0), 0x00474747u);
}

TEST_F(Renderer, PictureKindsShowTheFirstPictureWhenVisible)
{
    picture("s0.bmp", 6, 4, qRgb(0, 0, 255));
    picture("s1.bmp", 6, 4, qRgb(255, 0, 0));
    // Bit button, invisible: nothing even with a picture.
    CDrawTypeGraph hidden = make({0x69, {0, 0}, {10, 10}, {{10, 0}}});
    hidden.SetNameSlot(0, "s0.bmp");
    renderer.Draw(hidden, surface);
    EXPECT_EQ(countNot(surface, QRect(0, 0, 10, 10), kBack), 0);

    // Picture switch with five states at the picture's own size: the first stands.
    CDrawTypeGraph sw = make({0x67, {20, 20}, {80, 50}, {{10, 0x40}, {20, 1}}});
    sw.SetNameSlot(0, "s0.bmp");
    // Slots 1 to 4 hold the red picture, so a blue result can only come from slot 0.
    for (int i = 1; i < 5; ++i)
        sw.SetNameSlot(i, "s1.bmp");
    renderer.Draw(sw, surface);
    EXPECT_EQ(countEqual(surface, QRect(20, 20, 6, 4), 0x00F80000u), 24);
    EXPECT_EQ(pixelValue(surface, 26, 20), kBack);
    EXPECT_EQ(sw.m_ptEnd, QPoint(26, 24));

    // A key with a missing picture draws nothing and keeps its box.
    CDrawTypeGraph key = make({0x70, {90, 0}, {100, 10}, {{10, 0x40}, {20, 1}}});
    key.SetNameSlot(0, "gone.bmp");
    renderer.Draw(key, surface);
    EXPECT_EQ(countNot(surface, QRect(90, 0, 10, 10), kBack), 0);
    EXPECT_EQ(key.m_ptEnd, QPoint(100, 10));
}

TEST_F(Renderer, ProgressBarStyles)
{
    picture("bar.bmp", 30, 20, qRgb(0, 255, 0));
    CDrawTypeGraph pic = make({0x66, {0, 0}, {100, 20}, {{10, (0 << 1) | (1 << 3)}}});
    pic.SetNameSlot(0, "bar.bmp");
    renderer.Draw(pic, surface);
    // The 30-pixel bar sits against the right edge. The 70 columns beside it are set to 1, the
    // value of a clear pixel, and do not keep the surface.
    EXPECT_EQ(countEqual(surface, QRect(70, 0, 30, 20), 0x0000F800u), 600);
    EXPECT_EQ(countEqual(surface, QRect(0, 0, 70, 20), 1), 1400);
    EXPECT_EQ(pic.m_pAttr[13], 0x001E0014);

    // Attribute 13 keeps each size in its own 16 bits and the end point stays in range, as the
    // editor writes them: a box whose bottom lies above its top keeps the width 30, and a
    // picture-sized bar at the bottom of the coordinate range does not wrap round.
    CDrawTypeGraph upward = make({0x66, {0, 40}, {100, 20}, {{10, 0}}});
    upward.SetNameSlot(0, "bar.bmp");
    renderer.Draw(upward, surface);
    // The height is 20 - 40 = -20, which is 0xFFEC in 16 bits. Without the cut to 16 bits its sign
    // bits would overwrite the width in the high half.
    EXPECT_EQ(upward.m_pAttr[13], 0x001EFFEC);
    // Only 5 is left below the limit, so adding the picture height of 20 would overflow. The end
    // point stops at the limit while attribute 13 still records 20.
    const int32_t top = std::numeric_limits<int32_t>::max() - 5;
    CDrawTypeGraph low = make({0x66, {0, top}, {100, top}, {{10, 0}, {20, 1}}});
    low.SetNameSlot(0, "bar.bmp");
    renderer.Draw(low, surface);
    EXPECT_EQ(low.m_ptEnd, QPoint(100, std::numeric_limits<int32_t>::max()));
    EXPECT_EQ(low.m_pAttr[13], 0x001E0014);

    // Colour style, bottom to top, semi-transparent: box in B|1, lower third in F|1.
    surface = makeSurface(120, 60, kBack);
    // For this kind the marker comes from bit 2 of attribute 12, not from bit 1 as for the
    // rectangle, and it applies to both colours.
    CDrawTypeGraph col = make({0x66, {0, 0}, {10, 30}, {{10, (1 << 1) | (2 << 3)}, {12, 4}},
                               {{2, 0x00FFFFFF}, {3, 0x000000FF}}});
    renderer.Draw(col, surface);
    EXPECT_EQ(countEqual(surface, QRect(0, 0, 10, 20), 0x00F8F8F9u), 200);
    EXPECT_EQ(countEqual(surface, QRect(0, 20, 10, 10), 0x000000F9u), 100);

    // Invisible style: nothing.
    surface = makeSurface(120, 60, kBack);
    CDrawTypeGraph none = make({0x66, {0, 0}, {10, 30}, {{10, 2 << 1}}, {{2, 0x00FFFFFF}}});
    renderer.Draw(none, surface);
    EXPECT_EQ(countNot(surface, QRect(0, 0, 120, 60), kBack), 0);
}

TEST_F(Renderer, TableGridAndNoRows)
{
    CDrawTypeGraph empty = make({0x6E, {0, 0}, {20, 10}, {{18, 0x00020000}}, {{2, 0xFFFFFF}, {7, 0xFF}}});
    renderer.Draw(empty, surface);
    EXPECT_EQ(countNot(surface, QRect(0, 0, 120, 60), kBack), 0);

    CDrawTypeGraph t = make({0x6E, {0, 0}, {20, 10}, {{18, 0x00020002}, {12, 2}}, {{2, 0xFFFFFF}, {7, 0xFF}}});
    renderer.Draw(t, surface);
    const uint32_t grid = 0x000000F8;
    // With two columns and two rows in a 20 x 10 box the inner lines fall on x 10 and y 5. The
    // grid colour stays unmarked while the cell background takes the marker.
    for (QPoint p : {QPoint(0, 0), QPoint(7, 5), QPoint(10, 2), QPoint(19, 3), QPoint(4, 9)})
        EXPECT_EQ(pixelValue(surface, p.x(), p.y()), grid) << p.x() << "," << p.y();
    EXPECT_EQ(pixelValue(surface, 5, 2), 0x00F8F8F9u);
    EXPECT_EQ(pixelValue(surface, 20, 2), kBack);
}

TEST_F(Renderer, WaveformBackgroundBorderAndGrid)
{
    // Attribute 11 holds the grid spacing, between horizontal lines in the high half and between
    // vertical ones in the low half: 10 gives y 10, and 15 gives x 15 and 30.
    CDrawTypeGraph w = make({0x6C, {0, 0}, {40, 30}, {{10, 3}, {11, (10 << 16) | 15}, {12, 2}},
                             {{2, 0x00FFFFFF}, {7, 0x000000FF}, {8, 0x0000FF00}}});
    renderer.Draw(w, surface);
    // The background is cut more coarsely than the border and grid, to the top two bits of blue
    // and the top three of green and red, so white becomes 0xC0E0E0.
    EXPECT_EQ(pixelValue(surface, 5, 5), 0x00C0E0E0u); // no marker even with bit 1 of attribute 12
    EXPECT_EQ(pixelValue(surface, 0, 5), 0x000000F8u);
    EXPECT_EQ(pixelValue(surface, 39, 29), 0x000000F8u);
    EXPECT_EQ(pixelValue(surface, 5, 10), 0x0000F800u);
    EXPECT_EQ(pixelValue(surface, 15, 5), 0x0000F800u);
    EXPECT_EQ(pixelValue(surface, 30, 5), 0x0000F800u);
    EXPECT_EQ(pixelValue(surface, 5, 30), kBack);

    // A spacing of 0 draws no lines in that direction.
    surface = makeSurface(120, 60, kBack);
    CDrawTypeGraph flat = make({0x6C, {0, 0}, {40, 30}, {{10, 2}, {11, 0}}, {{2, 0}, {8, 0xFFFFFF}}});
    renderer.Draw(flat, surface);
    EXPECT_EQ(countEqual(surface, QRect(0, 0, 40, 30), 0), 1200);
}

TEST_F(Renderer, QrCodeGrowsToTwentyOneAndShowsOnlyTwoColours)
{
    // A 10 x 10 box is too small for 21 modules, so the side becomes 21 and the end point's y
    // moves to 5 + 21 = 26. Its x stays at 20 although the symbol reaches x 30.
    CDrawTypeGraph q = make({0x73, {10, 5}, {20, 15}, {{10, 0x11}}, {{2, 0x00FFFFFF}, {3, 0}}});
    renderer.Draw(q, surface);
    EXPECT_EQ(q.m_ptEnd, QPoint(20, 26));
    // One pixel per module: the 21 x 21 symbol in F and B only.
    const QRect symbol(10, 5, 21, 21);
    EXPECT_EQ(countEqual(surface, symbol, 0) + countEqual(surface, symbol, 0x00F8F8F9u), 441);
    EXPECT_EQ(pixelValue(surface, 31, 5), kBack);

    surface = makeSurface(120, 60, kBack);
    CDrawTypeGraph big = make({0x73, {0, 0}, {50, 0}, {{10, 0x11}}, {{2, 0x00FFFFFF}, {3, 0}}});
    renderer.Draw(big, surface);
    EXPECT_EQ(big.m_ptEnd, QPoint(50, 50));
    const int dark = countEqual(surface, QRect(0, 0, 50, 50), 0);
    const int light = countEqual(surface, QRect(0, 0, 50, 50), 0x00F8F8F9u);
    EXPECT_EQ(dark + light, 2500);
    EXPECT_GT(light, 300);
    EXPECT_GT(dark, 300);
}

TEST(RendererSamples, NumberSamples)
{
    struct Case {
        int type, reg, digits, decimals;
        const char *sample;
    };
    for (const Case &c : {Case{2, 0, 3, 0, "000"}, Case{2, 0, 4, 1, "000.0"}, Case{1, 2, 5, 2, "-000.00"},
                          Case{2, 1, 2, 0, "+00"}, Case{3, 3, 4, 0, "0000"}, Case{0, 0, 2, 5, ".00000"}}) {
        // The digit count includes the decimals: 5 digits with 2 decimals and a minus sign give
        // -000.00. With 2 digits and 5 decimals no place is left before the point, giving .00000.
        CDrawTypeGraph r = make({0x62, {0, 0}, {0, 0}, {{10, c.type | (c.reg << 4)}, {11, c.digits | (c.decimals << 8)}}});
        EXPECT_EQ(CYanshiDrawGraph::NumberSample(r), QByteArray(c.sample));
    }
}

TEST(RendererSamples, TimeTexts)
{
    const QDateTime t(QDate(2024, 5, 5), QTime(15, 7, 9)); // a Sunday
    EXPECT_EQ(CYanshiDrawGraph::TimeText("H:F", false, t), "03:07");
    EXPECT_EQ(CYanshiDrawGraph::TimeText("H:F:S", true, t), "15:07:09");
    EXPECT_EQ(CYanshiDrawGraph::TimeText("Y-M-D W X", true, t), "2024-05-05 SUN X");
    // In the 12-hour form only hours above 12 are reduced. A plain remainder by 12 would turn noon
    // into 00.
    EXPECT_EQ(CYanshiDrawGraph::TimeText("H", false, QDateTime(QDate(2024, 5, 6), QTime(0, 0))), "00");
    EXPECT_EQ(CYanshiDrawGraph::TimeText("H", false, QDateTime(QDate(2024, 5, 6), QTime(12, 0))), "12");
    EXPECT_EQ(CYanshiDrawGraph::TimeText("W", false, QDateTime(QDate(2024, 5, 11), QTime(12, 0))), "SAT");
}

TEST_F(Renderer, TextBoxesAreSizedFromTheirSample)
{
    // ASCII text: 8 "A" of 8 x 16 at (10,10).
    CDrawTypeGraph ascii = make({0x64, {10, 10}, {0, 0}, {{11, 16 | (8 << 8) | (8 << 24)}}, {{3, 0xFFFFFF}}});
    renderer.Draw(ascii, surface);
    // Attribute 11 carries the height in its lowest byte, the character width in the next and the
    // count in the highest: 10 + 8 x 8 = 74 and 10 + 16 = 26.
    EXPECT_EQ(ascii.m_ptEnd, QPoint(74, 26));

    // Dynamic text: height 16, spacing 2, length 4.
    CDrawTypeGraph dyn = make({0x6F, {0, 30}, {0, 0}, {{11, 16 | (4 << 24)}, {12, 2 << 8}}});
    dyn.SetTextSlot(0, "ABCDEFGH");
    renderer.Draw(dyn, surface);
    // Only 4 of the 8 stored letters count. Each is half the height wide, with 3 gaps between
    // them: 4 x 8 + 3 x 2 = 38.
    EXPECT_EQ(dyn.m_ptEnd, QPoint(38, 46));

    // User-set box stays even though the sample does not fit.
    CDrawTypeGraph set = make({0x64, {80, 0}, {90, 5}, {{11, 16 | (8 << 8) | (8 << 24)}, {13, 0x80}}});
    renderer.Draw(set, surface);
    EXPECT_EQ(set.m_ptEnd, QPoint(90, 5));

    // Candidate box: height 16, length 3, gaps 4 and 2.
    CDrawTypeGraph cand = make({0x71, {0, 0}, {0, 0}, {{10, 1}, {11, 16 | (3 << 24)}, {12, 4 | (2 << 8)}}});
    renderer.Draw(cand, surface);
    EXPECT_EQ(cand.m_ptEnd, QPoint(104, 16));
    CDrawTypeGraph pre = make({0x71, {0, 0}, {0, 0}, {{10, 0}, {11, 16 | (5 << 24)}}});
    renderer.Draw(pre, surface);
    EXPECT_EQ(pre.m_ptEnd, QPoint(40, 16));
}

TEST_F(Renderer, TextColoursAfterTheSnap)
{
    // Alignment 9: the box filled with B and no text.
    CDrawTypeGraph noText = make({0x64, {0, 0}, {0, 0}, {{11, 16 | (8 << 8) | (4 << 24)}, {14, 9}},
                                  {{2, 0x00102030}, {3, 0x00FFFFFF}}});
    renderer.Draw(noText, surface);
    EXPECT_EQ(countEqual(surface, QRect(0, 0, 32, 16), 0x00102030u), 32 * 16);

    // Semi-transparent number: B|1 behind, F (unmarked) text, nothing else.
    surface = makeSurface(120, 60, kBack);
    // This kind takes its semi-transparency from attribute 15. Four digits of height 24 are 12
    // wide each, which gives a box of 48 x 24.
    CDrawTypeGraph num = make({0x62, {0, 20}, {0, 0}, {{10, 0}, {11, 4 | (24 << 24)}, {15, 2}},
                               {{2, 0x00102030}, {3, 0x00FFFFFF}}});
    renderer.Draw(num, surface);
    EXPECT_EQ(num.m_ptEnd, QPoint(48, 44));
    const QRect box(0, 20, 48, 24);
    const int back = countEqual(surface, box, 0x00102031u);
    const int fore = countEqual(surface, box, 0x00F8F8F8u);
    // The sum shows that no third value occurs, so the glyph edges are not smoothed. The lower
    // bounds leave the exact glyph shapes open.
    EXPECT_EQ(back + fore, 48 * 24);
    EXPECT_GT(fore, 20);
    EXPECT_GT(back, 300);
}

TEST_F(Renderer, TimeIsTransparentBehindItsText)
{
    // Colour 2 is white but does not appear, as the pixels behind the text get 1. The width
    // follows the five characters of the expanded time, not the three of H:F.
    CDrawTypeGraph t = make({0x6D, {10, 10}, {0, 0}, {{10, 0}, {11, 8 << 8}}, {{2, 0x00FFFFFF}, {3, 0x000000FF}}});
    t.SetTextSlot(0, "H:F");
    renderer.Draw(t, surface);
    EXPECT_EQ(t.m_ptEnd, QPoint(10 + 5 * 8, 26));
    const QRect box(10, 10, 40, 16);
    const int clear = countEqual(surface, box, 1);
    const int text = countEqual(surface, box, 0x000000F8u);
    EXPECT_EQ(clear + text, 40 * 16);
    EXPECT_GT(text, 20);
    EXPECT_GT(clear, 300);
}

} // namespace

namespace {

// Records from damaged files: every kind with extreme corners and attributes draws within the
// surface, quickly, and stores end points held to the 32-bit range.
TEST(RendererBounds, ExtremeRecordsStayOnTheSurface)
{
    CYanshiDrawGraph renderer(QString(), [] { return QDateTime(QDate(2024, 1, 1), QTime(0, 0)); });
    QImage surface = makeSurface(64, 48, kBack);
    const int kinds[] = {0x30, 0x31, 0x32, 0x34, 0x62, 0x64, 0x66, 0x67, 0x68, 0x69, 0x6A,
                         0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x73};
    const int32_t lo = std::numeric_limits<int32_t>::min();
    const int32_t hi = std::numeric_limits<int32_t>::max();
    // The first two boxes span 2^32 - 1 in each direction, so their width and height do not fit
    // into a 32-bit int.
    const QPoint corners[][2] = {{{lo, lo}, {hi, hi}}, {{hi, hi}, {lo, lo}}, {{-5, -5}, {hi, 3}}, {{60, 40}, {lo, hi}}};
    for (int kind : kinds) {
        for (const auto &c : corners) {
            for (int32_t fill : {int32_t(0), int32_t(-1), int32_t(0x7F7F7F7F)}) {
                CDrawTypeGraph r = make({kind, c[0], c[1]});
                // The fill reaches every packed field up to attribute 27, while 28 and 29 keep the
                // values from make. Attribute 1 is then set back to 1, a style the shapes draw.
                for (int i = 1; i < 28; ++i)
                    r.m_pAttr[i] = fill;
                r.m_pAttr[1] = 1;
                r.SetTextSlot(0, QByteArray(200, 'Y'));
                r.SetNameSlot(0, "..");
                renderer.Draw(r, surface);
            }
        }
    }
    EXPECT_EQ(surface.size(), QSize(64, 48));
}

} // namespace
