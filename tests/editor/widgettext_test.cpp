// The text and value kinds: records made by their tools carry the kinds' defaults, records
// survive unpacking into their dialogs and packing back, and the renderer sizes and draws their
// samples.
#include "editor/widgettextkinds.h"

#include "app/drawtypegraph.h"
#include "app/huatypegraph.h"
#include "app/velm.h"
#include "app/velmdoc.h"
#include "editor/drawrenderer.h"
#include "editor/drawwidgets.h"
#include "editor/kindregistry.h"
#include "editor/velmview.h"
#include "editor/widgetkinds.h"
#include "platform/gbk.h"
#include "platform/gdi.h"
#include "props/text/asciishuruxianshidlg.h"
#include "props/text/gbkshuruxianshidlg.h"
#include "props/text/liebiaoshuruxianshidlg.h"
#include "props/text/propstextfixture.h"
#include "props/text/shijianxianshidlg.h"
#include "props/text/shuzhishuruxianshidlg.h"
#include "props/text/wenbenbianjidlg.h"
#include "props/text/yuxiankuangdlg.h"

#include <QComboBox>
#include <QDialog>

#include <gtest/gtest.h>

using platform::gdi::COLORREF;
using platform::gdi::Dc;
using platform::gdi::fromRgb;

namespace
{

// One row of the defaults table. The tool is used at (10, 20), so an end of {110, 70} means a box
// of 100 x 50, {20, 30} one of 10 x 10 and {110, 120} one of 100 x 100.
struct Expected {
    int kind;
    QPoint end;
    // Index 0 needs no entry, because the test writes the kind there itself.
    std::vector<std::pair<int, int32_t>> attrs; // every attribute not listed is 0
    std::vector<std::pair<int, uint32_t>> colors;
    const char *text; // text slot 0
};

// Fixture for the tests that work with dialogs: the ui member from PropsTest answers them through
// dialogHandlers and collects message texts. The drawing tests use plain TEST instead and reset
// the application object themselves.
class WidgetTextTest : public propstest::PropsTest
{
  protected:
    // The base class is set up first, then the kinds are registered so that FindWidgetKind can
    // find them. This runs before each test, so registration has to bear being repeated in one
    // process.
    void SetUp() override
    {
        PropsTest::SetUp();
        editor::RegisterWidgetKinds();
    }
    // Runs the create handler of a kind as if the user confirmed its dialog unchanged, so the
    // record shows what the tool itself puts in. A missing handler records a failure and gives
    // null; callers must check the result before using it.
    std::shared_ptr<CDrawTypeGraph> create(int kind, QPoint at)
    {
        // The answer is given without calling the dialog's accept(), so the handler neither edits
        // a field nor triggers the checks that accept() makes. It has to be queued before create
        // runs, since the dialog opens inside that call.
        ui.dialogHandlers.push_back([](QDialog *) { return int(QDialog::Accepted); });
        const editor::WidgetKindHandlers *h = editor::FindWidgetKind(kind);
        EXPECT_TRUE(h && h->create);
        return h && h->create ? h->create(at, editor::WidgetContext{}) : nullptr;
    }
};

// Builds a record from sparse lists, with all unlisted attributes and colours 0. Indices must stay
// below 30 for attributes and 10 for colours, as the array access is unchecked. A null name leaves
// the text slots as the constructor made them, while an empty string still sets the text count to
// 1.
CDrawTypeGraph record(int kind, QPoint a, QPoint b, std::initializer_list<std::pair<int, int32_t>> attrs = {},
                      std::initializer_list<std::pair<int, uint32_t>> colors = {}, const char *name = nullptr)
{
    std::array<int32_t, 30> attr{};
    std::array<uint32_t, 10> color{};
    attr[0] = kind;
    // The pairs are applied after the kind, so an entry for index 0 would replace it.
    for (auto [i, v] : attrs)
        attr[size_t(i)] = v;
    for (auto [i, v] : colors)
        color[size_t(i)] = v;
    CDrawTypeGraph g(a, b, attr, color);
    if (name) {
        // The name count is kept and the text count becomes 1 before slot 0 is written. The
        // literal is UTF-8 in the source and is stored as GBK, the form in which the tests compare
        // text slots.
        g.SetSlotCounts(g.NameCount(), 1);
        g.SetTextSlot(0, platform::gbk::fromUnicode(QString::fromUtf8(name)));
    }
    return g;
}

// Compares the attribute and colour arrays whole, so a value that a tool sets beyond the listed
// ones fails just as a missing default does.
TEST_F(WidgetTextTest, ToolsMakeRecordsWithTheKindsDefaults)
{
    const Expected table[] = {
        {0x62,
         {110, 70},
         {{7, 127}, {10, 0x10}, {11, 0x10000004}, {12, 3}, {29, 1}},
         {{3, 0x0000FF}, {4, 0x0000FF}},
         "数值输入与显示"},
        {0x64, {110, 70}, {{11, 0x0A000810}, {29, 1}}, {{3, 0x0000FF}}, "ASCII输入与显示"},
        {0x6D, {20, 30}, {{11, 0x800}, {12, 1}, {29, 1}}, {{3, 0x0000FF}}, "Y-M-D H:F:S W"},
        {0x6E,
         {110, 120},
         {{11, 0x05010010}, {17, 0x20003}, {18, 0x20003}, {29, 1}},
         {{2, 0xFFFFFF}, {6, 0x0000FF}, {7, 0xFF0000}},
         "列表"},
        {0x6F, {110, 70}, {{11, 0x0A010010}, {29, 1}}, {{3, 0x0000FF}}, "动态文本"},
        {0x71, {20, 30}, {{11, 0x05010010}, {12, 0x505}, {29, 1}}, {{3, 0x0000FF}}, "预显框控件"},
        {0x72,
         {20, 30},
         {{11, 0x00010010}, {13, 0x050A0002}, {29, 1}},
         {{2, 0xFFFFFF}, {6, 0x0000FF}, {7, 0xFF0000}},
         "文本编辑框"},
    };
    for (const Expected &e : table) {
        SCOPED_TRACE(e.kind);
        const auto g = create(e.kind, {10, 20});
        // A null record ends the test here, because the lines below dereference it.
        ASSERT_TRUE(g);
        std::array<int32_t, 30> attr{};
        attr[0] = e.kind;
        for (auto [i, v] : e.attrs)
            attr[size_t(i)] = v;
        std::array<uint32_t, 10> color{};
        for (auto [i, v] : e.colors)
            color[size_t(i)] = v;
        EXPECT_EQ(g->m_ptStart, QPoint(10, 20));
        EXPECT_EQ(g->m_ptEnd, e.end);
        EXPECT_EQ(g->m_pAttr, attr);
        EXPECT_EQ(g->m_pColor, color);
        EXPECT_EQ(g->TextSlot(0), platform::gbk::fromUnicode(QString::fromUtf8(e.text)));
        // The caption belongs in text slot 0; a fresh record must not have anything in its name
        // slots.
        EXPECT_TRUE(g->m_pNameSlots.isEmpty());
    }
}

// No dialog handler is queued, and the fixture then leaves the dialogs unconfirmed. The create
// handlers must report this as null and not hand back a record with defaults.
TEST_F(WidgetTextTest, CancelledDialogCreatesNothing)
{
    for (int kind : {0x62, 0x64, 0x6D, 0x6E, 0x6F, 0x71, 0x72}) {
        const editor::WidgetKindHandlers *h = editor::FindWidgetKind(kind);
        ASSERT_TRUE(h && h->create);
        EXPECT_EQ(h->create({5, 5}, {}), nullptr);
    }
}

// Unpacks a record into a fresh dialog and packs it into a copy whose fields were cleared.
template <class Dlg>
CDrawTypeGraph roundTrip(const CDrawTypeGraph &g, void (*unpack)(const CDrawTypeGraph &, Dlg &),
                         void (*pack)(const Dlg &, CDrawTypeGraph &))
{
    // The dialog is neither initialised nor shown: values pass from unpack to pack through its
    // fields alone, so the controls play no part in the round trip.
    Dlg dlg;
    unpack(g, dlg);
    CDrawTypeGraph out = g;
    // Attributes 0, 28 and 29 are left as copied, so for them the comparison shows that packing
    // did not disturb them. The text slots stay copied as well. Attributes 1 to 27 start from 0,
    // so each nonzero one must be written by pack.
    for (int i = 1; i < 28; ++i)
        out.m_pAttr[size_t(i)] = 0;
    out.m_pColor = {};
    // Neither corner of the records tested here is (-1, -1), so a corner that the caller compares
    // must have been written by pack.
    out.m_ptStart = out.m_ptEnd = QPoint(-1, -1);
    pack(dlg, out);
    return out;
}

// One block for each kind. The packed fields mostly hold unequal bytes, so a mix-up shows:
// 0x18030906 in the number's attribute 11 is 6, 9, 3 and 24 from the low byte up. The values must
// also be ones that pack can reproduce; where a kind forces or clears bits, the record already has
// them that way.
TEST_F(WidgetTextTest, RecordsRoundTripThroughTheirDialogs)
{
    // Shared by the table and the text edit, which both take entries 2, 3, 6 and 7 through their
    // dialogs.
    const auto colors = {std::pair<int, uint32_t>{2, 0x102030},
                         {3, 0x405060},
                         {4, 0x708090},
                         {5, 0xA0B0C0},
                         {6, 0xD0E0F0},
                         {7, 0x010203}};
    {
        // Every field of the number set to a value distinct from its default.
        auto g = record(0x62, {3, 4}, {53, 34},
                        {{6, -5},
                         {7, 300},
                         {8, 0x1234},
                         {9, 0x1234},
                         {10, 0xBE},
                         {11, 0x18030906},
                         {12, 0xFF},
                         {13, 0x8F},
                         {14, 7},
                         {15, 2},
                         {16, 77},
                         {17, 12},
                         {29, 1}},
                        {{2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}}, "温度");
        const CDrawTypeGraph out =
            roundTrip<CShuzhiShuruXianshiDlg>(g, editor::UnpackNumber, editor::PackNumber);
        EXPECT_EQ(out.m_pAttr, g.m_pAttr);
        EXPECT_EQ(out.m_pColor, g.m_pColor);
        EXPECT_EQ(out.m_ptEnd, g.m_ptEnd);
        EXPECT_EQ(out.TextSlot(0), g.TextSlot(0));
    }
    {
        // Bits 0 to 4 of attribute 10 are clear because PackAscii clears them. Attributes 17 to 22
        // were zeroed by roundTrip and are left alone by a pack with compare off, so their return
        // also shows that this record unpacks with compare on.
        auto g = record(0x64, {3, 4}, {53, 34},
                        {{8, 0x20},
                         {9, 0x20},
                         {10, 0xE0},
                         {11, 0x0C03100C},
                         {12, 2},
                         {13, 0x9F},
                         {14, 5},
                         {16, 9},
                         {17, 0x1F},
                         {18, 0xAB1234},
                         {19, int32_t(0xBEEF03FF)},
                         {20, 0x15},
                         {21, 0x77FFFF},
                         {22, 0x00010001},
                         {29, 1}},
                        {{2, 1}, {3, 2}, {6, 5}}, "口令");
        const CDrawTypeGraph out =
            roundTrip<CASCIIShuruXianshiDlg>(g, editor::UnpackAscii, editor::PackAscii);
        EXPECT_EQ(out.m_pAttr, g.m_pAttr);
        EXPECT_EQ(out.m_pColor, g.m_pColor);
    }
    {
        auto g = record(0x6D, {3, 4}, {13, 14}, {{10, 1}, {11, 0x020C00}, {12, 3}, {29, 1}}, {{2, 1}, {3, 2}},
                        "H:F X");
        const CDrawTypeGraph out = roundTrip<CShijianXianshiDlg>(g, editor::UnpackTime, editor::PackTime);
        EXPECT_EQ(out.m_pAttr, g.m_pAttr);
        EXPECT_EQ(out.m_pColor, g.m_pColor);
        // The start is compared but not the end, because the renderer works out the end of a time
        // display from its format, as ContentSizedBoxes shows.
        EXPECT_EQ(out.m_ptStart, g.m_ptStart);
        EXPECT_EQ(out.TextSlot(0), g.TextSlot(0));
    }
    {
        // Byte 3 of attribute 11 has to be 5 here, since PackTable writes 5 there whatever the
        // record held. Any other value would make the comparison fail.
        auto g = record(0x6E, {3, 4}, {83, 64},
                        {{8, 0x11},
                         {9, 0x11},
                         {10, 0xE2},
                         {11, 0x05040210},
                         {12, 2},
                         {13, 0xF},
                         {15, 0x00300040},
                         {16, 9},
                         {17, 0x00050007},
                         {18, 0x00030004},
                         {19, 12},
                         {29, 1}},
                        colors, "表");
        g.m_pColor[4] = g.m_pColor[5] = 0; // not the table's
        const CDrawTypeGraph out =
            roundTrip<CLiebiaoShuruXianshiDlg>(g, editor::UnpackTable, editor::PackTable);
        EXPECT_EQ(out.m_pAttr, g.m_pAttr);
        EXPECT_EQ(out.m_pColor, g.m_pColor);
    }
    {
        // Bit 0 of attribute 10 is set in 0xE3. roundTrip zeroes the attribute in the target, so
        // the bit has to come back by way of the dialog.
        auto g = record(0x6F, {3, 4}, {53, 34},
                        {{8, 0x33},
                         {9, 0x33},
                         {10, 0xE3},
                         {11, 0x14030218},
                         {12, 0x0700},
                         {13, 0x8B},
                         {14, 3},
                         {15, 2},
                         {16, 1023},
                         {29, 1}},
                        {{2, 1}, {3, 2}, {6, 5}}, "提示");
        const CDrawTypeGraph out =
            roundTrip<CGBKShuruXianshiDlg>(g, editor::UnpackDynamicText, editor::PackDynamicText);
        EXPECT_EQ(out.m_pAttr, g.m_pAttr);
        EXPECT_EQ(out.m_pColor, g.m_pColor);
    }
    {
        auto g = record(0x71, {3, 4}, {13, 14},
                        {{10, 1}, {11, 0x07030218}, {12, 0x0906}, {13, 2}, {15, 2}, {29, 1}},
                        {{2, 1}, {3, 2}}, "拼音");
        const CDrawTypeGraph out =
            roundTrip<CYuxiankuangDlg>(g, editor::UnpackPreshowBox, editor::PackPreshowBox);
        EXPECT_EQ(out.m_pAttr, g.m_pAttr);
        EXPECT_EQ(out.m_pColor, g.m_pColor);
        EXPECT_EQ(out.m_ptStart, g.m_ptStart);
    }
    {
        auto g = record(0x72, {3, 4}, {13, 14},
                        {{10, 0x73},
                         {11, 0x00020118},
                         {12, 0x03FF01},
                         {13, 0x0C200007},
                         {14, 0x00400013},
                         {15, 4},
                         {29, 1}},
                        colors, "编辑");
        // The text edit does not carry entries 4 and 5 either. They come back as 0, so the
        // expected record must hold 0 there too.
        g.m_pColor[4] = g.m_pColor[5] = 0;
        const CDrawTypeGraph out =
            roundTrip<CWenbenBianjiDlg>(g, editor::UnpackTextEdit, editor::PackTextEdit);
        EXPECT_EQ(out.m_pAttr, g.m_pAttr);
        EXPECT_EQ(out.m_pColor, g.m_pColor);
    }
}

// Packs back into the record that was unpacked, unlike roundTrip, which clears its target first.
// This shows what a confirmation keeps of the old values and what it overwrites.
TEST_F(WidgetTextTest, PackRebuildsAttributesWholeWithTheKindsExceptions)
{
    // The number's "重新输入" shows on the input page and survives a confirmation.
    {
        auto g = record(0x62, {0, 0}, {10, 10}, {{7, 127}, {10, 0x10}, {11, 4 | 16 << 24}, {13, 4}, {29, 1}},
                        {}, "n");
        CShuzhiShuruXianshiDlg dlg;
        editor::UnpackNumber(g, dlg);
        // The pages and their controls are needed from here on, because the test reads the combo
        // box and then confirms for real. Unpacking comes first so that the controls start from
        // the record's values.
        dlg.InitDialog();
        EXPECT_EQ(dlg.m_pageInput.m_nInputMode, 1);
        EXPECT_EQ(dlg.m_pageInput.inputModeCombo()->currentText(), QStringLiteral("重新输入"));
        dlg.accept();
        // accept() may refuse and leave the dialog open. The messages it raised are then printed,
        // as they tell which check failed.
        ASSERT_EQ(dlg.result(), QDialog::Accepted) << ui.messageTexts().join(QLatin1Char('|')).toStdString();
        editor::PackNumber(dlg, g);
        EXPECT_EQ(g.m_pAttr[13], 4);
    }
    // ASCII text: compare off keeps attributes 17 to 22; attribute 10 bits 0-4 are cleared.
    {
        auto g = record(0x64, {0, 0}, {10, 10},
                        {{10, 0x1F}, {17, 1}, {18, 2}, {19, 3}, {20, 4}, {21, 5}, {22, 6}, {29, 3}});
        CASCIIShuruXianshiDlg dlg;
        editor::UnpackAscii(g, dlg);
        // Differs from the 3 held in attribute 19. While compare is off it must not reach the
        // record.
        dlg.m_pageCompare.m_nCorrPage = 7;
        dlg.m_pageName.m_strName = QStringLiteral("a");
        editor::PackAscii(dlg, g);
        EXPECT_EQ(g.m_pAttr[10], 0);
        EXPECT_EQ((std::vector<int32_t>(g.m_pAttr.begin() + 17, g.m_pAttr.begin() + 23)),
                  (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
        // Exactly one text slot after the confirmation, whatever the count was.
        EXPECT_EQ(g.TextCount(), 1);
        EXPECT_EQ(g.m_pTextSlots.size(), 255);
        // With compare on, the same dialog is packed again: m_nCorrPage replaces the 3 in
        // attribute 19 with 7 and m_nWrongPage the 6 in attribute 22 with 9. The other four keep
        // the values they were unpacked with.
        dlg.m_pageCompare.m_bCompare = true;
        dlg.m_pageCompare.m_nWrongPage = 9;
        editor::PackAscii(dlg, g);
        EXPECT_EQ((std::vector<int32_t>(g.m_pAttr.begin() + 17, g.m_pAttr.begin() + 23)),
                  (std::vector<int32_t>{1, 2, 7, 4, 5, 9}));
    }
    // Dynamic text keeps attribute 10 bit 0; the table's attribute 11 byte 3 is always 5.
    {
        auto d = record(0x6F, {0, 0}, {10, 10}, {{10, 1}, {29, 1}}, {}, "d");
        CGBKShuruXianshiDlg dlg;
        editor::UnpackDynamicText(d, dlg);
        editor::PackDynamicText(dlg, d);
        EXPECT_EQ(d.m_pAttr[10], 1);
        auto t = record(0x6E, {0, 0}, {10, 10}, {{11, int32_t(0x7F000010)}, {29, 1}}, {}, "t");
        CLiebiaoShuruXianshiDlg tdlg;
        editor::UnpackTable(t, tdlg);
        editor::PackTable(tdlg, t);
        // The cast to unsigned keeps the shift from copying the sign bit into the result, so byte
        // 3 is compared by itself.
        EXPECT_EQ(uint32_t(t.m_pAttr[11]) >> 24, 5u);
    }
}

TEST_F(WidgetTextTest, TimeFormatIsWrittenInPlaceWithZerosUpToByte25)
{
    auto g = record(0x6D, {0, 0}, {10, 10}, {{29, 1}}, {}, "");
    // A marker in all 255 bytes shows afterwards which ones packing wrote and which it left alone.
    g.m_pTextSlots.fill('\x55');
    CShijianXianshiDlg dlg;
    editor::UnpackTime(g, dlg);
    dlg.m_pageGeneral.m_strFormat = QStringLiteral("Y");
    editor::PackTime(dlg, g);
    // The slot starts with a length byte. For "Y" that is 1, then the letter, then 24 zeros, which
    // makes 26 bytes, numbers 0 to 25. The 229 bytes after them must still hold the marker.
    QByteArray expected("\x01Y", 2);
    expected += QByteArray(24, '\0');
    EXPECT_EQ(g.m_pTextSlots.left(26), expected);
    EXPECT_EQ(g.m_pTextSlots.mid(26), QByteArray(255 - 26, '\x55'));
    EXPECT_EQ(g.TextCount(), 1);
    // 25 bytes or more: no zero byte follows.
    g.m_pTextSlots.fill('\x55');
    dlg.m_pageGeneral.m_strFormat = QString(30, QLatin1Char('S'));
    editor::PackTime(dlg, g);
    // The length byte is 0x1E, that is 30, and the text fills bytes 1 to 30. Byte 31 must still be
    // the marker, which proves that no terminator was added.
    EXPECT_EQ(g.m_pTextSlots.left(32), QByteArray("\x1E") + QByteArray(30, 'S') + QByteArray("\x55"));
}

// ---- Drawing --------------------------------------------------------------------------------

struct Canvas {
    // The page that records are drawn on, white at first, so that a pixel without drawing reads
    // 0xFFFFFF.
    QImage img{320, 200, QImage::Format_RGB32};
    Canvas() { img.fill(Qt::white); }
    // Converts the pixel to COLORREF, which has red in the low byte, so that it can be compared
    // directly with the colours stored in a record. In that order 0x0000FF is red.
    COLORREF at(int x, int y) const { return fromRgb(img.pixel(x, y)); }
    // Takes the record by non-const reference because drawing can rewrite its end point. The Dc
    // ends with the call, so painting is over before any pixel is read.
    void draw(CDrawTypeGraph &g)
    {
        Dc dc(&img);
        editor::Draw(g, dc, 0);
    }
    // The bounding box of the pixels of colour c.
    QRect extent(COLORREF c) const
    {
        // Starts as a null rectangle and stays null if no pixel matches. The match is exact, so
        // blended pixels at the edge of a glyph do not count.
        QRect r;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (at(x, y) == c)
                    r |= QRect(x, y, 1, 1);
        return r;
    }
};

// The decimals are part of the total: 5 digits with 2 decimals give three zeros, the point and two
// zeros. When both are equal, nothing stands before the point, as in "+.00". Low bits of 1 give a
// minus in 0x21 but no sign in 0x01, and no digits at all give an empty sample.
TEST(WidgetTextSamples, NumberSampleFollowsTheFormat)
{
    struct Case {
        int a10, total, decimals;
        const char *sample;
    } cases[] = {
        {0x00, 4, 0, "0000"},  {0x21, 5, 2, "-000.00"},
        {0x22, 3, 1, "+00.0"}, {0x01, 3, 0, "000"} /* bit: no sign */,
        {0x12, 2, 2, "+.00"},  {0x10, 0, 0, ""},
    };
    for (const Case &c : cases) {
        auto g = record(0x62, {0, 0}, {1, 1}, {{10, c.a10}, {11, c.total | c.decimals << 8}});
        EXPECT_EQ(editor::NumberSample(g), QByteArray(c.sample))
            << c.a10 << " " << c.total << " " << c.decimals;
    }
}

TEST(WidgetTextSamples, TimeFormatExpandsByCharacter)
{
    const QDateTime t(QDate(2026, 12, 17), QTime(13, 5, 9)); // a Thursday
    const QByteArray fmt = platform::gbk::fromUnicode(QStringLiteral("Y-M-D H:F:S W X"));
    // The last argument chooses the 24-hour clock. Without it 13 o'clock becomes "01", still with
    // two digits. W gives the English short day and X the Chinese one, while other characters such
    // as the dashes are copied.
    EXPECT_EQ(editor::ExpandTimeFormat(fmt, t, false),
              platform::gbk::fromUnicode(QStringLiteral("2026-12-17 01:05:09 THU 星期四")));
    EXPECT_EQ(editor::ExpandTimeFormat("H", t, true), QByteArray("13"));
    // In 12-hour form midnight is "00" and not "12", whereas noon in the next check stays "12". A
    // plain remainder by 12 would get noon wrong.
    EXPECT_EQ(editor::ExpandTimeFormat("H", QDateTime(QDate(2026, 1, 4), QTime(0, 0)), false),
              QByteArray("00"));
    EXPECT_EQ(editor::ExpandTimeFormat("HW", QDateTime(QDate(2026, 1, 4), QTime(12, 0)), false),
              QByteArray("12SUN"));
    // A two-byte character whose second byte is a format letter stays as it is.
    const QByteArray twoByte("\xAA\x4D", 2);
    // 0x4D is the letter M. Expanding byte by byte would put the month in its place and destroy
    // the GBK character.
    EXPECT_EQ(editor::ExpandTimeFormat(twoByte, t, true), twoByte);
}

TEST(WidgetTextDrawing, ContentSizedBoxes)
{
    // Drawing depends on application state such as the series, so the object is reset to keep out
    // what an earlier test left there.
    CVELMApp::resetInstance();
    // A byte of text is half the height wide unless the record gives a width. The ASCII row adds
    // 10 x 8 and 16 to (5, 6), giving (85, 22). Dynamic text has 10 x 8 plus nine gaps of 2,
    // giving 98. "H:F" shows five characters of 8, giving 40, with the height twice the width. The
    // text edit has 10 x 8 by 5 x 16 and 2 more each way, giving 82 x 82.
    struct Case {
        CDrawTypeGraph g;
        QPoint end;
    } cases[] = {
        // number, 4 digits of a 16-dot font, box from its content
        {record(0x62, {0, 0}, {100, 50}, {{11, 4 | 16 << 24}}), {32, 16}},
        // the same with its box set by the user: kept when larger, enlarged when smaller
        {record(0x62, {0, 0}, {100, 50}, {{11, 4 | 16 << 24}, {13, 0x80}}), {100, 50}},
        {record(0x62, {0, 0}, {20, 10}, {{11, 4 | 16 << 24}, {13, 0x80}}), {32, 16}},
        // ASCII text of 10 letters of 8 x 16 dots
        {record(0x64, {5, 6}, {6, 7}, {{11, 16 | 8 << 8 | 10 << 24}}), {85, 22}},
        // dynamic text of 10 bytes, height 16, spacing 2, whatever its name
        {record(0x6F, {0, 0}, {1, 1}, {{11, 16 | 10 << 24}, {12, 2 << 8}}, {}, "很长的名称很长"), {98, 16}},
        // time "H:F", width 8
        {record(0x6D, {0, 0}, {1, 1}, {{11, 8 << 8}}, {}, "H:F"), {40, 16}},
        // pre-show box in candidate mode, h 16, 9 candidates, gaps 5 and 5
        {record(0x71, {0, 0}, {1, 1}, {{10, 1}, {11, 16 | 9 << 24}, {12, 0x505}}, {}, "p"), {237, 16}},
        // pre-show box in direct mode: (h / 2) x n
        {record(0x71, {0, 0}, {1, 1}, {{11, 16 | 5 << 24}}, {}, "p"), {40, 16}},
        // text edit of 5 lines of 10 bytes, height 16, no spacing
        {record(0x72, {0, 0}, {1, 1}, {{11, 16}, {13, 10 << 16 | 5 << 24}}, {}, "t"), {82, 82}},
        // text edit without lines keeps its end point; a table is never resized
        {record(0x72, {0, 0}, {7, 9}, {{11, 16}, {13, 10 << 16}}, {}, "t"), {7, 9}},
        {record(0x6E, {0, 0}, {7, 9}, {{18, 0x10001}}), {7, 9}},
    };
    // Taken by non-const reference, since the new end point is written into the case's own record.
    for (Case &c : cases) {
        SCOPED_TRACE(c.g.Kind());
        Canvas canvas;
        canvas.draw(c.g);
        EXPECT_EQ(c.g.m_ptEnd, c.end);
    }
}

TEST(WidgetTextDrawing, NumberFillsItsBoxAndPlacesTheSampleByAlignment)
{
    CVELMApp::resetInstance();
    const COLORREF back = 0x00FF00, text = 0x0000FF;
    struct Case {
        int align;
        // Wider than the sample, to leave room for font differences. The sample takes 32 x 16 of
        // the 100 x 50 box, so code 8, bottom right, starts it at (68, 34) and code 0, centred, at
        // (34, 17).
        QRect area; // where the text's ink must lie
    } cases[] = {{4, {1, 0, 40, 20}}, {8, {60, 30, 40, 20}}, {0, {30, 10, 40, 30}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.align);
        Canvas canvas;
        auto g = record(0x62, {0, 0}, {100, 50}, {{11, 4 | 16 << 24}, {13, 0x80}, {14, c.align}},
                        {{2, back}, {3, text}});
        canvas.draw(g);
        EXPECT_EQ(canvas.at(0, 0), back);
        // The end point is exclusive: (99, 49) is the last pixel of the box and (100, 50) already
        // belongs to the page.
        EXPECT_EQ(canvas.at(99, 49), back);
        EXPECT_EQ(canvas.at(100, 50), 0xFFFFFFu);
        const QRect ink = canvas.extent(text);
        ASSERT_FALSE(ink.isNull());
        EXPECT_TRUE(c.area.contains(ink))
            << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
    }
    // An alignment code above 8 fills the box and shows no text.
    Canvas canvas;
    auto g =
        record(0x62, {0, 0}, {100, 50}, {{11, 4 | 16 << 24}, {13, 0x80}, {14, 9}}, {{2, back}, {3, text}});
    canvas.draw(g);
    EXPECT_TRUE(canvas.extent(text).isNull());
    EXPECT_EQ(canvas.extent(back), QRect(0, 0, 100, 50));
}

TEST(WidgetTextDrawing, SamplesFillTheBoxTheirCharacterCellsMake)
{
    // Every character of a sample takes its cell, the character width per GBK byte: the text,
    // centred at the top, reaches into the last cell of the box that the cells size and never
    // past it.
    CVELMApp::resetInstance();
    const COLORREF back = 0x00FF00, text = 0x0000FF;
    struct Case {
        CDrawTypeGraph g;
        QRect box;
        // Twice the byte width for a Chinese character, which takes two GBK bytes: 16 where a byte
        // takes 8.
        int lastCell; // width of the last character's cell
    } cases[] = {
        // four zeros of a 16-dot font, width half the height
        {record(0x62, {0, 0}, {1, 1}, {{11, 4 | 16 << 24}, {14, 3}}, {{2, back}, {3, text}}),
         {0, 0, 32, 16},
         8},
        // ten letters A of 8 x 16 dots
        {record(0x64, {0, 0}, {1, 1}, {{11, 16 | 8 << 8 | 10 << 24}, {14, 3}}, {{2, back}, {3, text}}),
         {0, 0, 80, 16},
         8},
        // narrow cells: 6 x 24 dots
        {record(0x64, {0, 0}, {1, 1}, {{11, 24 | 6 << 8 | 12 << 24}, {14, 3}}, {{2, back}, {3, text}}),
         {0, 0, 72, 24},
         6},
        // a name of four Chinese characters fills eight cells of 8
        {record(0x6F, {0, 0}, {1, 1}, {{11, 16 | 8 << 24}, {14, 3}}, {{2, back}, {3, text}}, "动态文本"),
         {0, 0, 64, 16},
         16},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.g.Kind());
        Canvas canvas;
        canvas.draw(c.g);
        // A QRect made from two points includes both, so the exclusive end is moved back by one in
        // each direction. An end of (32, 16) then gives the expected size of 32 x 16.
        ASSERT_EQ(QRect(c.g.m_ptStart, c.g.m_ptEnd - QPoint(1, 1)), c.box);
        const QRect ink = canvas.extent(text);
        ASSERT_FALSE(ink.isNull());
        EXPECT_TRUE(c.box.contains(ink))
            << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
        // For the four zeros the box ends at column 31 and the last cell is 8 wide, so the ink
        // must reach column 24 or beyond. Text drawn with a narrower advance than its cells would
        // stop short of that.
        EXPECT_GT(ink.right(), c.box.right() - c.lastCell) << ink.right();
    }
}

// Green 0x00FF00 XORed onto white gives 0xFF00FF, while a plain copy leaves 0x00FF00, so one pixel
// tells the two modes apart. The number and ASCII rows use alignment 9, which shows no text, to
// keep the probe on bare background.
TEST(WidgetTextDrawing, FloatingSemiTransparentSamplesCombineByXor)
{
    CVELMApp::resetInstance();
    struct Case {
        CDrawTypeGraph g;
        // Must lie inside the box as drawn and away from text. The tables have one row and one
        // column, so (50, 40) meets no inner line and (99, 40) is on the right border. The text
        // edit grows to 82 x 34, which contains (40, 20).
        QPoint probe;
        COLORREF expected;
    } cases[] = {
        // both flags: the box is XORed onto the white page
        {record(0x62, {0, 0}, {100, 50}, {{11, 4 | 16 << 24}, {12, 1}, {13, 0x80}, {14, 9}, {15, 2}},
                {{2, 0x00FF00}}),
         {50, 40},
         0xFF00FF},
        // float alone: copied
        {record(0x62, {0, 0}, {100, 50}, {{11, 4 | 16 << 24}, {12, 1}, {13, 0x80}, {14, 9}}, {{2, 0x00FF00}}),
         {50, 40},
         0x00FF00},
        {record(0x64, {0, 0}, {100, 50},
                {{10, 0x40}, {11, 16 | 8 << 8 | 2 << 24}, {12, 2}, {13, 0x80}, {14, 9}}, {{2, 0x00FF00}}),
         {50, 40},
         0xFF00FF},
        // the table XORs its fill only; the border is copied again
        {record(0x6E, {0, 0}, {100, 50}, {{10, 0x40}, {12, 2}, {18, 0x10001}},
                {{2, 0x00FF00}, {7, 0x0000FF}}),
         {50, 40},
         0xFF00FF},
        {record(0x6E, {0, 0}, {100, 50}, {{10, 0x40}, {12, 2}, {18, 0x10001}},
                {{2, 0x00FF00}, {7, 0x0000FF}}),
         {99, 40},
         0x0000FF},
        // the text edit by its own two flags
        {record(0x72, {0, 0}, {1, 1}, {{10, 0x41}, {11, 16}, {13, 10 << 16 | 2 << 24}}, {{2, 0x00FF00}}, ""),
         {40, 20},
         0xFF00FF},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.g.Kind());
        Canvas canvas;
        canvas.draw(c.g);
        EXPECT_EQ(canvas.at(c.probe.x(), c.probe.y()), c.expected);
    }
}

TEST(WidgetTextDrawing, TableDrawsItsGridOrNothing)
{
    CVELMApp::resetInstance();
    Canvas empty;
    // Attribute 18 holds the shown rows in its low half and the shown columns in its high half, so
    // this table has two columns but no rows.
    auto none = record(0x6E, {10, 10}, {50, 30}, {{18, 0x20000}}, {{2, 0x00FF00}, {7, 0xFF0000}});
    empty.draw(none);
    EXPECT_TRUE(empty.extent(0xFFFFFF) == QRect(0, 0, 320, 200));

    Canvas c;
    // Two rows and two columns in a box of 40 x 20 put the inner lines at x = 10 + 20 = 30 and y =
    // 10 + 10 = 20. The lines are one pixel wide, so (31, 15) is cell colour again.
    auto g = record(0x6E, {10, 10}, {50, 30}, {{18, 0x20002}}, {{2, 0x00FF00}, {7, 0xFF0000}});
    c.draw(g);
    EXPECT_EQ(c.at(10, 10), 0xFF0000u); // border
    EXPECT_EQ(c.at(49, 29), 0xFF0000u);
    EXPECT_EQ(c.at(15, 15), 0x00FF00u); // cell
    EXPECT_EQ(c.at(30, 20), 0xFF0000u); // the inner lines at half the height and width
    EXPECT_EQ(c.at(20, 20), 0xFF0000u);
    EXPECT_EQ(c.at(30, 15), 0xFF0000u);
    EXPECT_EQ(c.at(31, 15), 0x00FF00u);
    EXPECT_EQ(c.at(50, 30), 0xFFFFFFu);
}

TEST(WidgetTextDrawing, TableLinesOverABoxFarLargerThanThePage)
{
    // 65535 shown rows and columns over a box of about a million pixels, as a damaged page may
    // hold: the lines lie 16 pixels apart and only those on the canvas cost anything.
    CVELMApp::resetInstance();
    Canvas c;
    auto g = record(0x6E, {-(1 << 20), -(1 << 20)}, {(1 << 20) + 32, (1 << 20) + 32},
                    {{18, int32_t(0xFFFFFFFFu)}}, {{2, 0x00FF00}, {7, 0xFF0000}});
    c.draw(g);
    // cell size (2^21 + 32) / 65535 = 32; lines at -2^20 + 32k, that is at multiples of 32
    EXPECT_EQ(c.at(0, 5), 0xFF0000u);
    EXPECT_EQ(c.at(32, 5), 0xFF0000u);
    EXPECT_EQ(c.at(5, 64), 0xFF0000u);
    EXPECT_EQ(c.at(5, 5), 0x00FF00u);
    // One pixel past the lines at 32 in both directions, which shows that they stay one pixel
    // thick at this size.
    EXPECT_EQ(c.at(33, 33), 0x00FF00u);

    // Cells of height 0: every row line lies on the first, drawn once.
    Canvas flat;
    // Five rows in a box 2 pixels high: 2 / 5 is 0 in whole numbers. The line colour must still
    // span just the box, rows 10 and 11, and a step of 0 must not keep the drawing from ending.
    auto f = record(0x6E, {10, 10}, {50, 12}, {{18, 0x00010005}}, {{2, 0x00FF00}, {7, 0xFF0000}});
    flat.draw(f);
    EXPECT_EQ(flat.extent(0xFF0000), QRect(10, 10, 40, 2));
}

TEST(WidgetTextDrawing, TextEditBorderAndTimeBackgroundBySeries)
{
    CVELMApp::resetInstance();
    Canvas c;
    auto bordered = record(0x72, {0, 0}, {1, 1}, {{10, 0x10}, {11, 16}, {13, 10 << 16 | 1 << 24}},
                           {{2, 0x00FF00}, {7, 0xFF0000}}, "");
    // Starts at x = 100, clear of the first box, which grows to 82 wide. The given end lies left
    // of the start; drawing sets it from the content, one line of 10 bytes.
    auto plain = record(0x72, {100, 0}, {1, 1}, {{11, 16}, {13, 10 << 16 | 1 << 24}},
                        {{2, 0x00FF00}, {7, 0xFF0000}}, "");
    c.draw(bordered);
    c.draw(plain);
    EXPECT_EQ(c.at(0, 0), 0xFF0000u);
    EXPECT_EQ(c.at(5, 5), 0x00FF00u);
    EXPECT_EQ(c.at(100, 0), 0x00FF00u);

    // A fixed clock keeps the display independent of the time of the run.
    editor::SetTimeDisplayClock(QDateTime(QDate(2026, 1, 1), QTime(1, 2, 3)));
    for (int series : {0, 1}) {
        theApp().m_nSeries = series;
        Canvas t;
        // Two colons hold no format letter, so they stay as they are and take two cells of 8,
        // which gives the 16 x 16 box. Series 0 leaves the page showing through, while series 1
        // fills the box with colour 2.
        auto g = record(0x6D, {0, 0}, {1, 1}, {{11, 8 << 8}}, {{2, 0x00FF00}, {3, 0x0000FF}}, "::");
        t.draw(g);
        EXPECT_EQ(g.m_ptEnd, QPoint(16, 16));
        EXPECT_EQ(t.extent(0x00FF00).isNull(), series == 0) << series;
    }
    // The clock and the application object outlive this test, so both are put back for later ones.
    // The checks above are EXPECTs, which do not leave the test early, so this is reached even
    // after a failure.
    editor::SetTimeDisplayClock({});
    CVELMApp::resetInstance();
}

} // namespace

// ---- Through the page editor --------------------------------------------------------------

namespace
{

// Follows the whole path of a tool: the command selects it, a click opens the dialog, and the
// confirmed record joins the view's list and is drawn, which sizes it.
TEST_F(WidgetTextTest, NumberToolCreatesThroughItsDialogAndTheViewSizesIt)
{
    // The page size and the list with one page are set before the document and view are made, so
    // the view has a page to show when it first updates.
    theApp().m_nWidth = 320;
    theApp().m_nHeight = 240;
    theApp().m_arrPageInfo = {CHuaTypeGraph::Make(1, 0, 0, 0xFFFFFF, 0x000000)};
    CVELMDoc doc;
    CVELMView view;
    view.resize(400, 300);
    view.SetDocument(&doc);
    view.OnInitialUpdate();
    // Calls the dialog's own accept(), so its checks run on the defaults, and passes on the
    // result. If they refused, no record would be made and the size check below would fail.
    ui.dialogHandlers.push_back([](QDialog *d) {
        d->accept();
        return d->result();
    });
    ASSERT_TRUE(view.OnToolCommand(32795));
    view.OnLButtonDown(QPoint(10, 10));
    view.OnLButtonUp(QPoint(10, 10));
    // Has to stop the test on failure, because element 0 is read next.
    ASSERT_EQ(view.m_arrGraph.size(), 1);
    const CDrawTypeGraph &g = *view.m_arrGraph[0];
    EXPECT_EQ(g.Kind(), 0x62);
    EXPECT_EQ(g.TextSlot(0), platform::gbk::fromUnicode(QStringLiteral("数值输入与显示")));
    // Drawn at once: four zeros of 8 x 16 dots.
    EXPECT_EQ(g.m_ptEnd, QPoint(42, 26));
    // The tool is dropped after one record, so another needs a new command.
    EXPECT_EQ(view.m_nTool, 0);
    // Cancelled: nothing more is made.
    view.OnToolCommand(32797);
    // No handler is queued for this second dialog, so it counts as cancelled and the list must
    // still hold the one record.
    view.OnLButtonDown(QPoint(50, 50));
    view.OnLButtonUp(QPoint(50, 50));
    EXPECT_EQ(view.m_arrGraph.size(), 1);
}

} // namespace
