// Pixel probes of the static kinds drawn by the renderer on an image.
#include "editor/drawrenderer.h"

#include "app/drawtypegraph.h"
#include "app/velm.h"
#include "platform/gbk.h"
#include "platform/gdi.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>

using namespace platform::gdi;
using editor::Draw;

namespace
{

// Attributes and colours not listed stay 0. The pairs are applied after the kind is set, so a pair
// for index 0 would replace the kind.
CDrawTypeGraph record(int kind, QPoint a, QPoint b, std::initializer_list<std::pair<int, int>> attrs = {},
                      std::initializer_list<std::pair<int, uint32_t>> colors = {})
{
    std::array<int32_t, 30> attr{};
    std::array<uint32_t, 10> color{};
    attr[0] = kind;
    for (auto [i, v] : attrs)
        attr[size_t(i)] = v;
    for (auto [i, v] : colors)
        color[size_t(i)] = v;
    return CDrawTypeGraph(a, b, attr, color);
}

// The page starts white, so a probe reading 0xFFFFFF means that nothing painted there, unless the
// record's own colour is white. Colours read back as COLORREF with red in the low byte: 0x0000FF
// is red and 0xFF0000 is blue.
struct Canvas {
    QImage img{120, 90, QImage::Format_RGB32};
    Canvas() { img.fill(Qt::white); }
    COLORREF at(int x, int y) const { return fromRgb(img.pixel(x, y)); }
    // The record is taken by non-const reference because drawing may write to it: a static text
    // gets its end point this way. The Dc ends with the call, before at() reads the image.
    void draw(CDrawTypeGraph &g)
    {
        Dc dc(&img);
        Draw(g, dc, 0);
    }
};

TEST(Renderer, RectangleSolidAndHollowCoverage)
{
    Canvas c;
    auto solid = record(editor::KIND_RECTANGLE, {10, 10}, {30, 20}, {{1, 1}}, {{3, 0x0000FF}});
    auto hollow = record(editor::KIND_RECTANGLE, {40, 10}, {60, 20}, {{1, 0}}, {{3, 0x00FF00}});
    c.draw(solid);
    c.draw(hollow);
    // The right and bottom edges are exclusive: a box from (10, 10) to (30, 20) paints x 10 to 29
    // and y 10 to 19, so (30, 15) and (20, 20) stay white. With attribute 1 at 0 only the outline
    // is painted, hence the white (50, 15).
    EXPECT_EQ(c.at(10, 10), 0x0000FFu);
    EXPECT_EQ(c.at(29, 19), 0x0000FFu);
    EXPECT_EQ(c.at(20, 15), 0x0000FFu);
    EXPECT_EQ(c.at(30, 15), 0xFFFFFFu);
    EXPECT_EQ(c.at(20, 20), 0xFFFFFFu);
    EXPECT_EQ(c.at(40, 10), 0x00FF00u);
    EXPECT_EQ(c.at(50, 15), 0xFFFFFFu);
    EXPECT_EQ(c.at(60, 15), 0xFFFFFFu);
    // Another fill value draws nothing.
    Canvas d;
    auto odd = record(editor::KIND_RECTANGLE, {10, 10}, {30, 20}, {{1, 2}}, {{3, 0}});
    d.draw(odd);
    EXPECT_EQ(d.at(10, 10), 0xFFFFFFu);
}

TEST(Renderer, DashedLineAndMarkers)
{
    Canvas c;
    auto dashed = record(editor::KIND_LINE, {0, 5}, {100, 5}, {{1, 1}}, {{3, 0}});
    c.draw(dashed);
    // The probes bracket the first gap: the dash that starts at x = 0 has its last pixel at 17,
    // and ink is back by 24.
    EXPECT_EQ(c.at(17, 5), 0u);
    EXPECT_EQ(c.at(18, 5), 0xFFFFFFu);
    EXPECT_EQ(c.at(24, 5), 0u);
    // 7 and 8 are the kinds of the delete and paste markers, which sit in the same list as the
    // drawable records. Drawing must pass over them without leaving ink or changing a field, so
    // the record is compared with a copy taken beforehand.
    for (int kind : {6, 7, 8, 0x63}) {
        Canvas m;
        auto marker = record(kind, {0, 0}, {50, 50}, {{1, 1}}, {{3, 0}});
        const CDrawTypeGraph before = marker;
        m.draw(marker);
        EXPECT_EQ(m.at(0, 0), 0xFFFFFFu);
        EXPECT_TRUE(marker == before);
    }
}

TEST(Renderer, PanelBevelRowsAndFace)
{
    Canvas c;
    // Raised panel, thickness 2: light top-left rows, dark bottom-right rows, face inside.
    auto raised = record(editor::KIND_PANEL, {10, 10}, {40, 30}, {{1, 0}, {2, 2}},
                         {{0, 0x000080}, {1, 0x00FFFF}, {2, 0x808080}});
    // Where light and dark edges meet, dark takes the top right and bottom left corners. With x2 =
    // 40 the top row i = 0 stops after x = 38 and leaves column 39 to the dark side, while the
    // bottom row i = 0 starts at x1 itself.
    c.draw(raised);
    EXPECT_EQ(c.at(10, 10), 0x00FFFFu);
    EXPECT_EQ(c.at(38, 10), 0x00FFFFu); // top row to x2 - 1 - 0 exclusive
    EXPECT_EQ(c.at(11, 11), 0x00FFFFu);
    EXPECT_EQ(c.at(10, 29), 0x000080u); // bottom row i = 0
    EXPECT_EQ(c.at(39, 29), 0x000080u);
    EXPECT_EQ(c.at(39, 12), 0x000080u); // right column i = 0
    EXPECT_EQ(c.at(11, 28), 0x000080u); // bottom row i = 1
    EXPECT_EQ(c.at(12, 12), 0x808080u); // face from x1 + t
    EXPECT_EQ(c.at(37, 27), 0x808080u); // to x2 - t - 1
    EXPECT_EQ(c.at(40, 20), 0xFFFFFFu);
    // Sunken: the pens exchanged. Thickness 0: only the face over the whole box.
    Canvas s;
    auto sunken = record(editor::KIND_PANEL, {10, 10}, {40, 30}, {{1, 1}, {2, 0x102}},
                         {{0, 0x000080}, {1, 0x00FFFF}, {2, 0x808080}});
    s.draw(sunken);
    EXPECT_EQ(s.at(10, 10), 0x000080u);
    EXPECT_EQ(s.at(10, 29), 0x00FFFFu);
    Canvas z;
    auto flat = record(editor::KIND_PANEL, {10, 10}, {40, 30}, {{1, 0}, {2, 0}},
                       {{0, 0x000080}, {1, 0x00FFFF}, {2, 0x808080}});
    z.draw(flat);
    EXPECT_EQ(z.at(10, 10), 0x808080u);
    EXPECT_EQ(z.at(39, 29), 0x808080u);
    EXPECT_EQ(z.at(40, 30), 0xFFFFFFu);
}

// h is the character height and s the extra space after each character. Text slot 0 holds the font
// name in GBK bytes and slot 1 the caption, also as bytes.
CDrawTypeGraph groupBox(QPoint a, QPoint b, const QByteArray &caption, int h = 16, int s = 0)
{
    auto g = record(editor::KIND_GROUP_BOX, a, b, {{10, 0x86}, {11, h}, {12, 2}, {13, s}, {14, 400}},
                    {{0, 0x000080}, {1, 0x00FF00}, {3, 0xFFFFFF}, {4, 0}});
    g.SetSlotCounts(0, 2);
    g.SetTextSlot(0, platform::gbk::fromUnicode(QStringLiteral("宋体")));
    g.SetTextSlot(1, caption);
    return g;
}

TEST(Renderer, GroupBoxCaptionGapAndFrame)
{
    Canvas c;
    auto g = groupBox({10, 20}, {100, 70}, "AB"); // h 16: two half-width characters of 8
    c.draw(g);
    const auto layout = editor::LayoutGroupBoxCaption(g);
    // An ASSERT, since the lines below index the list. The caption starts at x1 + 5 = 15 and is
    // centred on the top edge, at y1 - h/2 = 20 - 8 = 12. Each half-width character advances h/2 +
    // s = 8, giving 15, 23 and the right end 31.
    ASSERT_EQ(layout.chars.size(), 2);
    EXPECT_EQ(layout.chars[0].pos, QPoint(15, 12));
    EXPECT_EQ(layout.chars[1].pos, QPoint(23, 12));
    EXPECT_EQ(layout.right, 31);
    EXPECT_EQ(c.at(10, 20), 0x000080u); // dark top edge up to x1 + 5
    EXPECT_EQ(c.at(14, 20), 0x000080u);
    EXPECT_EQ(c.at(31, 20), 0x000080u); // again from e
    EXPECT_EQ(c.at(99, 20), 0x000080u);
    EXPECT_EQ(c.at(11, 21), 0x00FF00u);  // light inner top edge
    EXPECT_EQ(c.at(99, 69), 0x000080u);  // dark bottom at y2 - 1, right at x2 - 1
    EXPECT_EQ(c.at(100, 70), 0x00FF00u); // light bottom at y2 runs to x2
    EXPECT_EQ(c.at(100, 21), 0x00FF00u); // light right at x2
    // The gap: no frame pixel between x1 + 5 and e on the top rows except caption ink.
    int frame = 0;
    // Row 21 holds the light inner top edge. Only its colour is counted, so caption ink in the gap
    // does not disturb the result.
    for (int x = 15; x < 31; ++x)
        frame += c.at(x, 21) == 0x00FF00u;
    EXPECT_EQ(frame, 0);
}

TEST(Renderer, GroupBoxCaptionCutAndHidden)
{
    const QByteArray zh = platform::gbk::fromUnicode(QStringLiteral("中文字"));
    // A third character would end at 5 + 3 * 16 = 53, past x2 = 40, so it is left out whole and
    // the right end stays behind the second.
    auto narrow = groupBox({0, 20}, {40, 70}, zh, 16, 0); // 5 + 16 + 16 = 37 fits, the third not
    EXPECT_EQ(editor::LayoutGroupBoxCaption(narrow).chars.size(), 2);
    EXPECT_EQ(editor::LayoutGroupBoxCaption(narrow).right, 37);
    // The caption would need to reach y = 20 - 8 + 16 = 28, one more than y2 = 27, so no character
    // is laid out. The right end still has one spacing taken off, which puts it at 12, left of the
    // caption's start.
    auto low = groupBox({10, 20}, {100, 27}, "AB", 16, 3); // y2 < y1 - h/2 + h
    const auto hidden = editor::LayoutGroupBoxCaption(low);
    EXPECT_TRUE(hidden.chars.isEmpty());
    EXPECT_EQ(hidden.right, 10 + 5 - 3);
}

// The end point given here is only provisional, as drawing works it out anew from the text.
CDrawTypeGraph staticText(QPoint at, const QByteArray &text, int h, int s)
{
    auto g = record(editor::KIND_STATIC_TEXT, at, at + QPoint(10, 10),
                    {{10, 0x86}, {11, h}, {12, 2}, {13, s}, {14, 400}}, {{2, 0xFFFFFF}, {3, 0}});
    g.SetSlotCounts(0, 2);
    g.SetTextSlot(0, platform::gbk::fromUnicode(QStringLiteral("宋体")));
    g.SetTextSlot(1, text);
    return g;
}

TEST(Renderer, StaticTextLayoutAndEndPoint)
{
    QByteArray text("AB\r\n");
    text += platform::gbk::fromUnicode(QStringLiteral("中"));
    auto g = staticText({10, 10}, text, 16, 2);
    const auto layout = editor::LayoutStaticText(g);
    // The line break yields no entry of its own: it returns x to 10 and moves y down by h, from 10
    // to 26.
    ASSERT_EQ(layout.chars.size(), 3);
    EXPECT_EQ(layout.chars[0].pos, QPoint(10, 10));
    EXPECT_EQ(layout.chars[1].pos, QPoint(20, 10));
    EXPECT_EQ(layout.chars[2].pos, QPoint(10, 26));
    Canvas c;
    c.draw(g);
    // The widest line sets the right end, not the last one: AB advances twice by 8 + 2 and drops
    // the final spacing, 10 + 20 - 2 = 28, while the second line ends at 26. Two lines of 16 give
    // y = 42.
    EXPECT_EQ(g.m_ptEnd, QPoint(28, 42));
    int ink = 0;
    for (int y = 26; y < 42; ++y)
        for (int x = 10; x < 26; ++x)
            ink += c.at(x, y) == 0u;
    EXPECT_GT(ink, 10); // 中 drawn at (10, 26)

    auto empty = staticText({30, 40}, QByteArray(), 20, 3);
    c.draw(empty);
    // Empty text still counts as one line of height 20, and the spacing is taken off although
    // nothing was advanced: 30 - 3 = 27 and 40 + 20 = 60.
    EXPECT_EQ(empty.m_ptEnd, QPoint(27, 60));
    // A trailing lone lead byte is not read past.
    auto lone = staticText({0, 0}, QByteArray("A\xD6", 2), 16, 0);
    // 0xD6 opens a two-byte GBK character. With no second byte left it yields no entry, and only
    // the A remains.
    EXPECT_EQ(editor::LayoutStaticText(lone).chars.size(), 1);
}

// The open project is dir, its picture folder holding p.png of one colour.
bool projectWithPicture(const QTemporaryDir &dir, QSize size, QRgb colour)
{
    // The project folder is global state that outlives the test, so each test that needs a picture
    // calls this with its own temporary folder.
    theApp().m_strProjectDir = dir.path();
    // The folder must exist before the save, because QImage does not create it. A failure here
    // shows up as a false result from save.
    QDir(dir.path()).mkpath(QStringLiteral("图片文件"));
    QImage pic(size, QImage::Format_RGB32);
    pic.fill(colour);
    return pic.save(theApp().PictureDir() + QStringLiteral("/p.png"));
}

// A page read without a window draws only the records whose drawing can size them: the others
// must never change their extents when drawn, whatever their attributes say.
TEST(Renderer, KindsLeftUndrawnByTheWindowlessLayoutKeepTheirExtents)
{
    QTemporaryDir dir;
    // The picture's 50 by 40 differs from the record's 20 by 10, so a draw that took over the
    // picture's size would show in m_ptEnd.
    ASSERT_TRUE(projectWithPicture(dir, {50, 40}, qRgb(0, 0, 255)));
    for (const int kind : {editor::KIND_LINE, editor::KIND_RECTANGLE, editor::KIND_ELLIPSE, editor::KIND_STATIC_PICTURE}) {
        EXPECT_FALSE(editor::DrawingSizesRecord(kind)) << kind;
        for (const int word : {0, 1, 2, 0x7FFFFFFF, -1, 0x01010101}) {
            std::array<int32_t, 30> attr;
            // Filling comes first, because it also overwrites the kind in attribute 0.
            attr.fill(word);
            attr[0] = kind;
            CDrawTypeGraph g(QPoint(10, 10), QPoint(30, 20), attr, std::array<uint32_t, 10>{});
            g.SetNameSlot(0, "p.png");
            Canvas c;
            c.draw(g);
            EXPECT_EQ(g.m_ptStart, QPoint(10, 10)) << kind << " " << word;
            EXPECT_EQ(g.m_ptEnd, QPoint(30, 20)) << kind << " " << word;
        }
    }
    EXPECT_TRUE(editor::DrawingSizesRecord(editor::KIND_STATIC_TEXT));
}

TEST(Renderer, StaticPictureStretchedAndMissingDrawsNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(projectWithPicture(dir, {2, 2}, qRgb(255, 0, 0)));
    auto g = record(editor::KIND_STATIC_PICTURE, {10, 10}, {30, 20}, {{28, 1}});
    g.SetNameSlot(0, "p.png");
    Canvas c;
    c.draw(g);
    EXPECT_EQ(c.at(10, 10), 0x0000FFu);
    // The 2 by 2 picture at its own size would end at (11, 11), so red at (29, 19) shows that it
    // was stretched over the box.
    EXPECT_EQ(c.at(29, 19), 0x0000FFu);
    EXPECT_EQ(c.at(30, 20), 0xFFFFFFu);
    auto missing = record(editor::KIND_STATIC_PICTURE, {10, 10}, {30, 20}, {{28, 1}});
    missing.SetNameSlot(0, "none.png");
    auto escape = record(editor::KIND_STATIC_PICTURE, {10, 10}, {30, 20}, {{28, 1}});
    escape.SetNameSlot(0, "../p.png");
    Canvas d;
    d.draw(missing);
    d.draw(escape);
    EXPECT_EQ(d.at(10, 10), 0xFFFFFFu);
    EXPECT_EQ(d.at(20, 15), 0xFFFFFFu);
    // No p.png lies above the picture folder, so a blank canvas would also fit a file that was not
    // found. The empty path shows that the name itself is refused.
    EXPECT_TRUE(editor::PicturePath("../p.png").isEmpty());
}

} // namespace

namespace
{

TEST(Renderer, DamagedCoordinatesDrawWithoutOverflow)
{
    // The width hi - lo is 2^32 - 1, which does not fit an int, so even a plain subtraction of the
    // corners would overflow.
    const QPoint lo(INT_MIN, INT_MIN), hi(INT_MAX, INT_MAX);
    Canvas c;
    for (int kind : {0x30, 0x31, 0x32, 0x33, 0x35, 0x36}) {
        // The group box goes through its own helper to get its text slots, and with spacing
        // INT_MIN where the other kinds carry INT_MAX in attribute 13.
        auto g = kind == 0x35 ? groupBox(lo, hi, "AB", 255, INT_MIN)
                              : record(kind, lo, hi, {{1, 1}, {2, 255}, {11, 255}, {13, INT_MAX}});
        c.draw(g);
    }
    // No pixel is probed: the test passes when every draw returns.
    SUCCEED();
}

} // namespace
