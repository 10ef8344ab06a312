// The button, picture and gauge kinds: records made by their tools carry the kinds' defaults,
// records survive unpacking into their dialogs and packing back, state pictures land in the
// name slots, and the renderer draws pictures, frames, bars, charts and a readable QR symbol.
#include "editor/widgetbuttonkinds.h"

#include "app/drawtypegraph.h"
#include "app/velm.h"
#include "app/velmdoc.h"
#include "editor/drawrenderer.h"
#include "editor/drawwidgets.h"
#include "editor/kindregistry.h"
#include "editor/widgetkinds.h"
#include "platform/gbk.h"
#include "platform/gdi.h"
#include "props/buttons/anjiananniudlg.h"
#include "props/buttons/gongnenganniudlg.h"
#include "props/buttons/qrcodedlg.h"
#include "props/buttons/tupianqiehuandlg.h"
#include "props/buttons/wavexianshidlg.h"
#include "props/buttons/weianniudlg.h"
#include "props/buttons/zhizhenkongdlg.h"
#include "props/buttons/zhuzhuangtudlg.h"
#include "props/buttons/zianniudlg.h"
#include "props/text/propstextfixture.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using platform::gdi::COLORREF;
using platform::gdi::Dc;
using platform::gdi::fromRgb;

namespace
{

// Builds a record without any dialog. Attributes and colours are given as index and value pairs
// and the rest stay 0; the indices are not checked, so they must lie below 30 and 10. The number
// of picture names decides how many name slots there are.
CDrawTypeGraph record(int kind, QPoint a, QPoint b, std::initializer_list<std::pair<int, int32_t>> attrs = {},
                      std::initializer_list<std::pair<int, uint32_t>> colors = {}, const char *name = "控件",
                      QStringList pictures = {})
{
    std::array<int32_t, 30> attr{};
    std::array<uint32_t, 10> color{};
    attr[0] = kind;
    for (auto [i, v] : attrs)
        attr[size_t(i)] = v;
    for (auto [i, v] : colors)
        color[size_t(i)] = v;
    CDrawTypeGraph g(a, b, attr, color);
    // The slots must exist before text is put into them, so the counts are set first. Names are
    // stored in GBK, so a Chinese character takes two bytes of its slot.
    g.SetSlotCounts(int(pictures.size()), 1);
    g.SetTextSlot(0, platform::gbk::fromUnicode(QString::fromUtf8(name)));
    for (int k = 0; k < pictures.size(); ++k)
        g.SetNameSlot(k, platform::gbk::fromUnicode(pictures[k]));
    return g;
}

// Gives the 26 bytes of a stored name slot: a length byte, the name in GBK, then zeros. For
// "bar.bmp" that is 7, the seven characters and 18 zeros. The name may have at most 25 bytes.
QByteArray slot(const char *name)
{
    QByteArray s = platform::gbk::fromUnicode(QString::fromUtf8(name));
    // At this point the size is still that of the name alone. The padding on the next line counts
    // the length byte too, so the order of the two lines matters.
    s.prepend(char(s.size()));
    s.append(QByteArray(26 - s.size(), '\0'));
    return s;
}

class WidgetButtonTest : public propstest::PropsTest
{
  protected:
    void SetUp() override
    {
        PropsTest::SetUp();
        editor::RegisterWidgetKinds();
    }
    // Makes a record with the defaults of its kind. The queued answer returns Accepted without
    // calling accept(), so the dialog's own checks do not run and the values are packed just as
    // the dialog was preset. It returns null if the kind has no create function.
    std::shared_ptr<CDrawTypeGraph> create(int kind, QPoint at, unsigned capacity = 0)
    {
        ui.dialogHandlers.push_back([](QDialog *) { return int(QDialog::Accepted); });
        const editor::WidgetKindHandlers *h = editor::FindWidgetKind(kind);
        EXPECT_TRUE(h && h->create);
        return h && h->create ? h->create(at, editor::WidgetContext{capacity}) : nullptr;
    }
};

TEST_F(WidgetButtonTest, ToolsMakeRecordsWithTheKindsDefaults)
{
    // The table lists the attributes and colours that differ from 0; the rest are compared as 0,
    // so a stray value written by a tool fails too. Some attributes pack two numbers: attribute 11
    // of kind 0x6C, 0x140014, is a grid spacing of 20 in both directions.
    struct Expected {
        int kind;
        QPoint end;
        std::vector<std::pair<int, int32_t>> attrs;
        std::vector<std::pair<int, uint32_t>> colors;
        const char *name;
    };
    const Expected table[] = {
        {0x69, {110, 70}, {{10, 0x40}, {12, 1}, {20, 1}, {28, 2}, {29, 1}}, {}, "位按钮"},
        {0x6A, {110, 70}, {{7, 127}, {10, 0x40}, {11, 1}, {12, 1}, {20, 1}, {28, 1}, {29, 1}}, {}, "字按钮"},
        {0x6B, {110, 70}, {{10, 0x40}, {12, 1}, {20, 1}, {28, 1}, {29, 1}}, {}, "功能按钮"},
        {0x70, {110, 70}, {{12, 1}, {20, 1}, {29, 1}}, {}, "按键按钮"},
        {0x66,
         {60, 120},
         {{7, 127}, {10, 0xC1}, {11, 10}, {12, 1}, {28, 1}, {29, 1}},
         {{3, 0x0000FF}},
         "进度条"},
        {0x67,
         {110, 120},
         {{7, 127}, {10, 0x50}, {11, 20}, {12, 1}, {13, 0x10001}, {20, 1}, {28, 20}, {29, 1}},
         {},
         "图片切换"},
        {0x68,
         {110, 70},
         {{10, 0x50}, {12, 1}, {13, 127}, {15, 10}, {16, 0x14000A}, {17, 90}, {20, 1}, {28, 1}, {29, 1}},
         {},
         "指针"},
        {0x6C,
         {110, 120},
         {{10, 3},
          {11, 0x140014},
          {12, 0x20001},
          {13, 0x20001},
          {14, 0x20001},
          {15, 0x20001},
          {16, 0x20001},
          {17, 0x20001},
          {18, 0x20001},
          {19, 0x20001},
          {20, 0xFF},
          {21, 0xFF},
          {22, 0xFF},
          {23, 0xFF},
          {24, 0xFF},
          {25, 0xFF},
          {26, 0xFF},
          {27, 0xFF},
          {29, 1}},
         {{2, 0xFFFFFF}},
         "波形"},
        {0x73, {73, 83}, {{11, 1}, {29, 1}}, {{2, 0xFFFFFF}}, "QR二维码"},
    };
    for (const Expected &e : table) {
        SCOPED_TRACE(e.kind);
        // The dialogs are given only the start point (10, 20). The expected end therefore tells
        // the default size, such as 100 x 50 for kind 0x69 and 50 x 100 for kind 0x66.
        const auto g = create(e.kind, {10, 20}, 100);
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
        // Attribute 28 is the number of name slots at 26 bytes each: kind 0x67 with 20 has 520
        // zero bytes, and kind 0x6C with 0 has none.
        EXPECT_EQ(g->m_pNameSlots, QByteArray(26 * attr[28], '\0'));
        EXPECT_EQ(g->TextSlot(0), platform::gbk::fromUnicode(QString::fromUtf8(e.name)));
        // There is one text slot, of 255 bytes, and it holds the control's name.
        EXPECT_EQ(g->m_pTextSlots.size(), 255);
    }
}

// The presets are looked at from inside the dialog, before anything is packed. The two answers are
// used in the order they were queued, so the create calls below must stay in the order 0x68, 0x67.
TEST_F(WidgetButtonTest, CreationPresetsTheDialogs)
{
    ui.dialogHandlers.push_back([](QDialog *d) {
        auto *dlg = static_cast<CZhizhenKongDlg *>(d);
        EXPECT_EQ(dlg->m_pageGeneral.m_nCentreX, 33u);
        EXPECT_EQ(dlg->m_pageGeneral.m_nCentreY, 44u);
        EXPECT_EQ(dlg->m_pagePicture.m_arrState.size(), 1);
        return int(QDialog::Rejected);
    });
    ui.dialogHandlers.push_back([](QDialog *d) {
        auto *dlg = static_cast<CTupianQiehuanDlg *>(d);
        EXPECT_EQ(dlg->m_nPictureCapacity, 77u);
        EXPECT_EQ(dlg->m_pageState.m_arrState.size(), 2);
        EXPECT_EQ(dlg->m_pageName.m_strName, QStringLiteral("图片切换"));
        return int(QDialog::Rejected);
    });
    // A rejected dialog makes no record. The point (33, 44) must reach the dialog as the pointer's
    // centre, and the capacity 77 must reach the picture switch.
    EXPECT_EQ(editor::FindWidgetKind(0x68)->create({33, 44}, {77}), nullptr);
    EXPECT_EQ(editor::FindWidgetKind(0x67)->create({33, 44}, {77}), nullptr);
    EXPECT_TRUE(ui.dialogHandlers.empty());
}

// Compares field by field so that a failure names the part that differs. Of the texts only slot 0
// is compared. The loop that runs once lets the macro stand as a single statement.
#define EXPECT_SAME_RECORD(out, g)                                                                           \
    do {                                                                                                     \
        EXPECT_EQ((out).m_ptStart, (g).m_ptStart);                                                           \
        EXPECT_EQ((out).m_ptEnd, (g).m_ptEnd);                                                               \
        EXPECT_EQ((out).m_pAttr, (g).m_pAttr);                                                               \
        EXPECT_EQ((out).m_pColor, (g).m_pColor);                                                             \
        EXPECT_EQ((out).m_pNameSlots, (g).m_pNameSlots);                                                     \
        EXPECT_EQ((out).TextSlot(0), (g).TextSlot(0));                                                       \
    } while (0)

TEST_F(WidgetButtonTest, ConfirmingTheDialogsWithOkKeepsTheirDefaults)
{
    // OK runs every dialog's checks and normalisation; what it leaves must pack as the defaults,
    // but for what the dialogs derive when they open: the number's character width follows the
    // terminal's ASCII font (8 for 16 dots) and an invisible key cannot keep 同图片大小.
    for (int kind : {0x62, 0x64, 0x6D, 0x6E, 0x6F, 0x71, 0x72, 0x70, 0x6C, 0x73}) {
        SCOPED_TRACE(kind);
        // This record is packed without the dialog's checks and is the reference for the one
        // confirmed by accept() below. The two values that opening the dialog derives anew are
        // corrected in it first.
        const auto plain = create(kind, {10, 20});
        if (kind == 0x62)
            plain->m_pAttr[17] = 8;
        if (kind == 0x70)
            plain->m_pAttr[20] = 0;
        // Unlike the answer in create(), this one calls accept(), so validation and normalisation
        // really run. If a check refused the defaults, the dialog would not be accepted and no
        // record would come back.
        ui.dialogHandlers.push_back([](QDialog *d) {
            d->accept();
            return d->result();
        });
        const auto confirmed = editor::FindWidgetKind(kind)->create({10, 20}, {});
        ASSERT_TRUE(plain && confirmed) << ui.messageTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_SAME_RECORD(*confirmed, *plain);
    }
    // No message may have been shown, as one would mean that a default value fails its own
    // dialog's check.
    EXPECT_TRUE(ui.messages.isEmpty());
    // Editing and confirming unchanged leaves a record as it was.
    auto g = create(0x62, {10, 20});
    g->m_pAttr[17] = 8;
    const CDrawTypeGraph before = *g;
    ui.dialogHandlers.push_back([](QDialog *d) {
        d->accept();
        return d->result();
    });
    EXPECT_TRUE(editor::FindWidgetKind(0x62)->edit(*g, {}));
    EXPECT_SAME_RECORD(*g, before);
    EXPECT_FALSE(editor::FindWidgetKind(0x62)->edit(*g, {})); // no handler: cancelled
}

// Unpacks a record into a dialog that is never shown and packs it into a blanked copy. What the
// pack function forgets to write then shows up as 0 in the comparison, instead of passing because
// the old value was still there.
template <class Dlg>
CDrawTypeGraph roundTrip(const CDrawTypeGraph &g, void (*unpack)(const CDrawTypeGraph &, Dlg &),
                         void (*pack)(const Dlg &, CDrawTypeGraph &))
{
    Dlg dlg;
    unpack(g, dlg);
    CDrawTypeGraph out = g;
    // Attribute 0, the kind, and attributes 28 and 29, the slot counts, are kept because the
    // copy's slots were laid out by them. The text slots are kept as well.
    for (int i = 1; i < 28; ++i)
        out.m_pAttr[size_t(i)] = 0;
    out.m_pColor = {};
    // The corners get a value that no test record uses, so a pack function that leaves them alone
    // is noticed.
    out.m_ptStart = out.m_ptEnd = QPoint(-1, -1);
    out.m_pNameSlots.fill('\0');
    pack(dlg, out);
    return out;
}

TEST_F(WidgetButtonTest, RecordsRoundTripThroughTheirDialogs)
{
    {
        // toggle with press effect: two pictures
        auto g =
            record(0x69, {5, 6}, {65, 46}, {{8, 0x1234}, {10, 0xCA}, {12, 2}, {13, 300}, {28, 2}, {29, 1}},
                   {}, "灯", {QStringLiteral("a.bmp"), QStringLiteral("亮.png")});
        auto out = roundTrip<CWeiAnniuDlg>(g, editor::UnpackBitButton, editor::PackBitButton);
        EXPECT_SAME_RECORD(out, g);
    }
    {
        // The values are picked to show lost bits: attribute 6 is negative, so its sign must
        // survive, and attribute 14 has different numbers in its upper and lower halves, which a
        // swap or a cut would reveal.
        auto g = record(0x6A, {5, 6}, {65, 46},
                        {{6, -100},
                         {7, 30000},
                         {8, 0x22},
                         {10, 0xFF},
                         {11, 7},
                         {12, 0x13},
                         {13, 5},
                         {14, 0x12340005},
                         {20, 1},
                         {28, 2},
                         {29, 1}},
                        {}, "加", {QStringLiteral("up.bmp"), QStringLiteral("down.bmp")});
        auto out = roundTrip<CZiAnniuDlg>(g, editor::UnpackWordButton, editor::PackWordButton);
        EXPECT_SAME_RECORD(out, g);
    }
    {
        // Attribute 10 goes beyond one byte here: in 0x1E9 the part above the low byte is the
        // function number 1. Attributes 13 to 16 belong to that function and must come back whole.
        auto g = record(0x6B, {5, 6}, {65, 46},
                        {{8, 0x40},
                         {10, 0x1E9},
                         {11, 12},
                         {12, 1},
                         {13, 0x00100020},
                         {14, 0x1B},
                         {15, 0x7F0033},
                         {16, 0x00440009},
                         {20, 1},
                         {28, 2},
                         {29, 1}},
                        {}, "回传", {QStringLiteral("f0.bmp"), QStringLiteral("f1.bmp")});
        auto out = roundTrip<CGongnengAnniuDlg>(g, editor::UnpackFunctionButton, editor::PackFunctionButton);
        EXPECT_SAME_RECORD(out, g);
    }
    {
        auto g =
            record(0x70, {5, 6}, {65, 46}, {{10, 0xC3}, {11, 0xBEEF}, {12, 3}, {13, 1023}, {28, 1}, {29, 1}},
                   {}, "K", {QStringLiteral("k.bmp")});
        auto out = roundTrip<CAnjianAnniuDlg>(g, editor::UnpackKey, editor::PackKey);
        EXPECT_SAME_RECORD(out, g);
    }
    {
        // picture style, moving up, byte register
        auto g =
            record(0x66, {5, 6}, {65, 46},
                   {{6, -5}, {7, 99}, {9, 0x77}, {10, 0xB1}, {11, 33}, {12, 7}, {20, 1}, {28, 1}, {29, 1}},
                   {{2, 0x123456}, {3, 0x654321}}, "柱", {QStringLiteral("bar.png")});
        auto out = roundTrip<CZhuzhuangTuDlg>(g, editor::UnpackProgressBar, editor::PackProgressBar);
        EXPECT_SAME_RECORD(out, g);
    }
    {
        // timed mode with three states
        auto g = record(0x67, {5, 6}, {65, 46},
                        {{6, 4},
                         {7, 9},
                         {9, 0x55},
                         {10, 0x6F},
                         {11, 3},
                         {12, 2},
                         {13, 0x000700FF},
                         {14, 0x00020001},
                         {28, 3},
                         {29, 1}},
                        {}, "动画",
                        {QStringLiteral("s0.bmp"), QStringLiteral("s1.bmp"), QStringLiteral("s2.bmp")});
        auto out = roundTrip<CTupianQiehuanDlg>(g, editor::UnpackPictureSwitch, editor::PackPictureSwitch);
        EXPECT_SAME_RECORD(out, g);
    }
    {
        // The switching time is the low half of attribute 13: a time past one byte (a record
        // written elsewhere) is read whole, not cut to its low byte and written back cut.
        auto g = record(0x67, {5, 6}, {65, 46},
                        {{9, 0x55}, {10, 0x4F}, {11, 2}, {13, 0x0003012C}, {28, 2}, {29, 1}}, {}, "动画",
                        {QStringLiteral("s0.bmp"), QStringLiteral("s1.bmp")});
        CTupianQiehuanDlg dlg;
        editor::UnpackPictureSwitch(g, dlg);
        // The low half of 0x0003012C is 0x012C = 300. Read as one byte it would be 0x2C = 44.
        EXPECT_EQ(dlg.m_pageTimed.m_nTime, 300u);
        auto out = roundTrip<CTupianQiehuanDlg>(g, editor::UnpackPictureSwitch, editor::PackPictureSwitch);
        EXPECT_SAME_RECORD(out, g);
    }
    {
        // Several values are negative or near a full turn, and attribute 16 holds 200 and 100 in
        // its two halves, so sign and order must both survive.
        auto g = record(0x68, {5, 6}, {65, 46},
                        {{9, 0x99},
                         {10, 0x60},
                         {12, 2},
                         {13, -50},
                         {14, -300},
                         {15, 360},
                         {16, 0x00C80064},
                         {17, -360},
                         {18, 359},
                         {28, 1},
                         {29, 1}},
                        {}, "表针", {QStringLiteral("p.png")});
        auto out = roundTrip<CZhizhenKongDlg>(g, editor::UnpackPointer, editor::PackPointer);
        EXPECT_SAME_RECORD(out, g);
    }
    {
        // Attributes 12 to 19 and 20 to 27 are two rows of eight. Both ends of each row are filled
        // and most of the middle is 0, so a value written one place off would be seen.
        auto g = record(0x6C, {5, 6}, {65, 46},
                        {{10, 2},
                         {11, 0x000A00FF},
                         {12, 0x820005},
                         {13, 0x070001},
                         {19, 0xFF},
                         {20, 0x112233},
                         {27, 0x445566},
                         {29, 1}},
                        {{2, 0x010101}, {7, 0x020202}, {8, 0x030303}}, "曲线");
        auto out = roundTrip<CWaveXianshiDlg>(g, editor::UnpackWaveform, editor::PackWaveform);
        EXPECT_SAME_RECORD(out, g);
    }
    {
        auto g = record(0x73, {5, 6}, {105, 106}, {{9, 0x3F}, {10, 0x11}, {11, 3}, {29, 1}},
                        {{2, 0x00FF00}, {3, 0x000080}}, "码");
        auto out = roundTrip<CQRCodeDlg>(g, editor::UnpackQrCode, editor::PackQrCode);
        EXPECT_SAME_RECORD(out, g);
    }
}

// The number of name slots is not fixed when a record is made: packing sets it again from the
// chosen style and the number of states. The steps below reuse the same record, so each one starts
// from what the step before it packed.
TEST_F(WidgetButtonTest, NameSlotsFollowStyleAndStateCount)
{
    // A progress bar of the colour style gets its picture slot when switched to the picture style.
    auto bar = record(0x66, {0, 0}, {50, 100}, {{10, 0x43}, {29, 1}}, {}, "b");
    {
        CZhuzhuangTuDlg dlg;
        editor::UnpackProgressBar(bar, dlg);
        EXPECT_TRUE(dlg.m_pageState.m_arrState.isEmpty());
        // Style numbers differ between the dialogs: for the progress bar 0 is the picture style
        // and 2 is invisible, while for the word button further down 0 is invisible.
        dlg.m_pageGeneral.m_pageLook.m_nStyle = 0;
        dlg.m_pageState.m_arrState = {
            std::make_shared<CKongjianZhuangtaiGraph>(0, QStringLiteral("bar.bmp"))};
        editor::PackProgressBar(dlg, bar);
    }
    EXPECT_EQ(bar.NameCount(), 1);
    // The record was made without any name slot, so packing had to add room for one before storing
    // the name.
    EXPECT_EQ(bar.m_pNameSlots, slot("bar.bmp"));
    {
        // ... and back to invisible: no name slot counted.
        CZhuzhuangTuDlg dlg;
        editor::UnpackProgressBar(bar, dlg);
        dlg.m_pageGeneral.m_pageLook.m_nStyle = 2;
        editor::PackProgressBar(dlg, bar);
    }
    EXPECT_EQ(bar.NameCount(), 0);

    // A word button from one picture to two and back.
    auto word = record(0x6A, {0, 0}, {50, 50}, {{10, 0x40}, {28, 1}}, {}, "w", {QStringLiteral("a.bmp")});
    {
        CZiAnniuDlg dlg;
        editor::UnpackWordButton(word, dlg);
        dlg.m_pageLook.m_bPress = true;
        dlg.m_pageState.m_arrState.append(
            std::make_shared<CKongjianZhuangtaiGraph>(1, QStringLiteral("b.bmp")));
        editor::PackWordButton(dlg, word);
    }
    EXPECT_EQ(word.NameCount(), 2);
    EXPECT_EQ(word.m_pNameSlots, slot("a.bmp") + slot("b.bmp"));
    {
        CZiAnniuDlg dlg;
        editor::UnpackWordButton(word, dlg);
        // The state list still holds two pictures. The count follows the press flag, so the second
        // name is dropped and the first one stays.
        dlg.m_pageLook.m_bPress = false;
        editor::PackWordButton(dlg, word);
    }
    EXPECT_EQ(word.NameCount(), 1);
    EXPECT_EQ(word.NameSlot(0), QByteArray("a.bmp"));

    // An invisible button keeps its slots, and opens with an empty state list.
    {
        CZiAnniuDlg dlg;
        editor::UnpackWordButton(word, dlg);
        dlg.m_pageLook.m_nStyle = 0;
        editor::PackWordButton(dlg, word);
    }
    EXPECT_EQ(word.NameCount(), 1);
    EXPECT_EQ(word.NameSlot(0), QByteArray("a.bmp"));
    // The slot kept by the record does not reach the dialog: while the style is invisible,
    // unpacking fills in no states. The name is therefore still stored but not shown.
    CZiAnniuDlg reopened;
    editor::UnpackWordButton(word, reopened);
    EXPECT_TRUE(reopened.m_pageState.m_arrState.isEmpty());

    // A name of 25 bytes fills its slot.
    auto key = record(0x70, {0, 0}, {50, 50}, {{10, 0x40}}, {}, "k");
    CAnjianAnniuDlg kdlg;
    editor::UnpackKey(key, kdlg);
    // 25 is the longest name that fits, since the length byte and the name share the slot's 26
    // bytes. No padding and no closing zero are left.
    const QString longName(25, QLatin1Char('n'));
    kdlg.m_pageState.m_arrState = {std::make_shared<CKongjianZhuangtaiGraph>(0, longName)};
    editor::PackKey(kdlg, key);
    EXPECT_EQ(key.m_pNameSlots, QByteArray(1, 25) + QByteArray(25, 'n'));
}

TEST_F(WidgetButtonTest, FunctionButtonAndPictureSwitchKeepWhatTheirPagesDoNotCarry)
{
    auto g = record(0x6B, {0, 0}, {50, 50}, {{10, 0x141}, {13, 0x10002}, {14, 3}, {15, 4}, {16, 5}}, {}, "f");
    CGongnengAnniuDlg dlg;
    editor::UnpackFunctionButton(g, dlg);
    // Function 3 has no use for attributes 13 to 16, so packing leaves them as they were. The
    // function number goes into the bits from 8 up: 0x141 becomes 0x301 under the mask 0xFF01,
    // with bit 0 untouched.
    dlg.m_pageFunction.m_nFunction = 3;
    editor::PackFunctionButton(dlg, g);
    EXPECT_EQ((std::vector<int32_t>(g.m_pAttr.begin() + 13, g.m_pAttr.begin() + 17)),
              (std::vector<int32_t>{0x10002, 3, 4, 5}));
    EXPECT_EQ(g.m_pAttr[10] & 0xFF01, 0x301);
    CGongnengAnniuDlg again;
    editor::UnpackFunctionButton(g, again);
    // The record still holds the old address, but with function 3 the send-back page opens with
    // its own defaults.
    EXPECT_EQ(again.m_pageFunction.m_pageSendBack.m_nStartAddress, 0u);
    EXPECT_FALSE(again.m_pageFunction.m_pageSendBack.m_bWriteByte);
    // Packing with function 0 does write bit 0, from a page where the flag is off, so the bit that
    // function 3 had left set is cleared.
    again.m_pageFunction.m_nFunction = 0;
    editor::PackFunctionButton(again, g);
    EXPECT_EQ(g.m_pAttr[10] & 1, 0);

    // Read-value mode: the timed page's presets are written.
    auto s = record(0x67, {0, 0}, {50, 50}, {{10, 0x5E}, {11, 2}, {13, 0x0909}, {14, 0x30003}, {28, 2}}, {},
                    "s", {QStringLiteral("a"), QStringLiteral("b")});
    CTupianQiehuanDlg sdlg;
    editor::UnpackPictureSwitch(s, sdlg);
    // Nothing is changed in the dialog, yet the record changes. Attributes 13 and 14 are
    // overwritten by the timed page's presets, and the low four bits of attribute 10 go from 0xE
    // to 0, while the picture names stay.
    editor::PackPictureSwitch(sdlg, s);
    EXPECT_EQ(s.m_pAttr[13], 0x10001);
    EXPECT_EQ(s.m_pAttr[14], 0);
    EXPECT_EQ(s.m_pAttr[10], 0x50);
    EXPECT_EQ(s.NameSlot(1), QByteArray("b"));
}

// ---- Drawing --------------------------------------------------------------------------------

class WidgetPictureDrawing : public ::testing::Test
{
  protected:
    // Starts with a fresh application instance, so a series set by another test does not change
    // the drawing. The project directory is set before PictureDir() is asked for.
    void SetUp() override
    {
        CVELMApp::resetInstance();
        ASSERT_TRUE(dir.isValid());
        theApp().m_strProjectDir = dir.path();
        QDir().mkpath(theApp().PictureDir());
    }
    void TearDown() override { CVELMApp::resetInstance(); }
    // Saves a picture of one colour where the renderer looks for it. The colour is a QRgb, with
    // red in the high byte, while at() gives a COLORREF: qRgb(255, 0, 0) is later found as
    // 0x0000FF.
    void picture(const QString &name, int w, int h, QRgb colour)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(colour);
        ASSERT_TRUE(img.save(theApp().PictureDir() + QLatin1Char('/') + name, "PNG"));
    }
    // The record is passed by reference because drawing writes to it: a control drawn in its
    // picture's size gets a new end corner, and a progress bar gets attribute 13. Several tests
    // check the record after the call.
    void draw(CDrawTypeGraph &g)
    {
        Dc dc(&img);
        editor::Draw(g, dc, 0);
    }
    COLORREF at(int x, int y) const { return fromRgb(img.pixel(x, y)); }
    // Gives the smallest rectangle around the pixels of one colour, and a null one if there are
    // none. It does not tell that the rectangle is filled, so a dotted frame and a solid area can
    // give the same result.
    QRect extent(COLORREF c) const
    {
        QRect r;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (at(x, y) == c)
                    r |= QRect(x, y, 1, 1);
        return r;
    }
    QTemporaryDir dir;
    QImage img = [] {
        QImage i(320, 240, QImage::Format_RGB32);
        i.fill(Qt::white);
        return i;
    }();
};

TEST_F(WidgetPictureDrawing, ButtonsShowTheirPictureOrTheFrame)
{
    picture(QStringLiteral("red.png"), 40, 30, qRgb(255, 0, 0));
    // visible, picture file missing: the dotted blue frame over the box
    auto missing =
        record(0x69, {10, 10}, {60, 40}, {{10, 0x40}, {28, 1}}, {}, "b", {QStringLiteral("gone.png")});
    draw(missing);
    // 0xFF0000 is blue. The box from x 10 to 60 is 50 pixels wide because the end corner is left
    // out.
    EXPECT_EQ(extent(0xFF0000), QRect(10, 10, 50, 30));
    EXPECT_EQ(at(10, 10), 0xFF0000u);
    // The top edge has 50 pixels. A solid line would colour all of them and an empty one none, so
    // a count between 10 and 40 shows a dotted line whatever its exact pattern.
    int dots = 0;
    for (int x = 10; x < 60; ++x)
        dots += at(x, 10) == 0xFF0000u;
    EXPECT_GT(dots, 10);
    EXPECT_LT(dots, 40); // dotted, not solid
    EXPECT_EQ(missing.m_ptEnd, QPoint(60, 40));

    // an invisible key shows the frame even with a picture
    img.fill(Qt::white);
    // Attribute 10 is left at 0, which makes the key invisible. The picture exists and attribute
    // 20 asks for its size, but neither has an effect, and no red appears.
    auto key = record(0x70, {10, 10}, {60, 40}, {{20, 1}, {28, 1}}, {}, "k", {QStringLiteral("red.png")});
    draw(key);
    EXPECT_EQ(extent(0xFF0000), QRect(10, 10, 50, 30));
    EXPECT_TRUE(extent(0x0000FF).isNull());

    // same size as the picture: drawn 40 x 30 and the end point follows
    img.fill(Qt::white);
    // Attribute 20 asks for the picture's own size, so the end becomes (100 + 40, 50 + 30) and the
    // box of 100 x 50 is given up.
    auto same = record(0x6A, {100, 50}, {200, 100}, {{10, 0x40}, {20, 1}, {28, 1}}, {}, "w",
                       {QStringLiteral("red.png")});
    draw(same);
    EXPECT_EQ(extent(0x0000FF), QRect(100, 50, 40, 30));
    EXPECT_EQ(same.m_ptEnd, QPoint(140, 80));
    // otherwise scaled to the box
    img.fill(Qt::white);
    auto scaled =
        record(0x67, {100, 50}, {200, 100}, {{10, 0x40}, {28, 1}}, {}, "s", {QStringLiteral("red.png")});
    draw(scaled);
    EXPECT_EQ(extent(0x0000FF), QRect(100, 50, 100, 50));
    EXPECT_EQ(scaled.m_ptEnd, QPoint(200, 100));
}

TEST_F(WidgetPictureDrawing, SameSizeControlsWhosePictureDoesNotDecodeKeepTheirSize)
{
    // The picture file is there but holds no picture: it gives no size to take.
    {
        QFile bad(theApp().PictureDir() + QStringLiteral("/bad.png"));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("not a picture at all");
    }
    struct Case {
        const char *what;
        int kind;
        int a10;
    } const cases[] = {
        {"picture switch", 0x67, 0x40}, {"pointer", 0x68, 0x40},         {"bit button", 0x69, 0x40},
        {"word button", 0x6A, 0x40},    {"function button", 0x6B, 0x40}, {"key", 0x70, 0x40},
        {"progress bar across", 0x66, 0 << 3}, {"progress bar upwards", 0x66, 2 << 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto g = record(c.kind, {10, 10}, {60, 40}, {{10, c.a10}, {20, 1}, {28, 1}}, {}, "b",
                        {QStringLiteral("bad.png")});
        // Drawing writes the end corner back, so a wrong size taken in the first pass would feed
        // the second. Two passes also show that the box does not shrink or drift with each redraw.
        draw(g);
        draw(g);
        EXPECT_EQ(g.m_ptStart, QPoint(10, 10));
        EXPECT_EQ(g.m_ptEnd, QPoint(60, 40));
        // and so the page's save keeps it
        EXPECT_TRUE(CVELMDoc::KeepOnSave(g));
    }
}

TEST_F(WidgetPictureDrawing, ProgressBarByStyleDirectionAndSeries)
{
    picture(QStringLiteral("bar.png"), 50, 20, qRgb(255, 0, 255));
    // Bits 3 and up of attribute 10 are the bar's direction, which decides the end where the
    // picture lies: at x 10 for direction 0, and at 210 - 50 = 160 for direction 1. Series 1 also
    // fills the rest of the box with colour 2.
    struct Case {
        int a10, series;
        QRect picture;
        bool filled;
    } cases[] = {
        {0 << 3, 0, {10, 10, 50, 30}, false},
        {1 << 3, 0, {160, 10, 50, 30}, false},
        {0 << 3, 1, {10, 10, 50, 30}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.a10);
        img.fill(Qt::white);
        theApp().m_nSeries = c.series;
        auto g = record(0x66, {10, 10}, {210, 40}, {{10, c.a10}, {28, 1}}, {{2, 0x00FF00}}, "p",
                        {QStringLiteral("bar.png")});
        draw(g);
        EXPECT_EQ(extent(0xFF00FFu), c.picture);
        // Drawing stores the size of the drawn picture in attribute 13, the width in the upper
        // half and the height in the lower: 50 and 30, the height being that of the box and not
        // the file's 20.
        EXPECT_EQ(g.m_pAttr[13], 50 << 16 | 30);
        EXPECT_EQ(at(100, 20) == 0x00FF00u, c.filled);
        EXPECT_EQ(at(10, 40), 0xFFFFFFu);
    }
    // vertical, same size: the width follows the picture, the picture lies on the bottom edge
    img.fill(Qt::white);
    theApp().m_nSeries = 0;
    // The picture is 50 x 20. An upright bar takes its width, so the end x is 10 + 50 = 60 while
    // the height stays 100. The picture's top is then at 110 - 20 = 90.
    auto up = record(0x66, {10, 10}, {110, 110}, {{10, 2 << 3}, {20, 1}, {28, 1}}, {}, "p",
                     {QStringLiteral("bar.png")});
    draw(up);
    EXPECT_EQ(up.m_ptEnd, QPoint(60, 110));
    EXPECT_EQ(extent(0xFF00FFu), QRect(10, 90, 50, 20));

    // colour style: a third of the box in the bar colour at the start side
    img.fill(Qt::white);
    // The box is 90 wide. A third, 30 pixels from x 10, has the bar colour 3, and the other 60
    // from x 40 have the background colour 2.
    auto colour = record(0x66, {10, 10}, {100, 40}, {{10, 2}}, {{2, 0x00FF00}, {3, 0x0000FF}}, "p");
    draw(colour);
    EXPECT_EQ(extent(0x0000FF), QRect(10, 10, 30, 30));
    EXPECT_EQ(extent(0x00FF00), QRect(40, 10, 60, 30));
}

TEST_F(WidgetPictureDrawing, WaveformChartAndGrid)
{
    // Attribute 11 holds the grid spacing, 20 across in the low half and 25 down in the high half.
    // From x 10 the vertical lines are at 30, 50, 70 and 90. Attribute 10 with the value 3 asks
    // for both border and grid; the cases below with 2 have the grid alone.
    auto g = record(0x6C, {10, 10}, {110, 70}, {{10, 3}, {11, 20 | 25 << 16}},
                    {{2, 0xFFFF00}, {7, 0x0000FF}, {8, 0x00FF00}}, "w");
    draw(g);
    EXPECT_EQ(at(10, 10), 0x0000FFu); // border
    EXPECT_EQ(at(109, 69), 0x0000FFu);
    EXPECT_EQ(at(15, 15), 0xFFFF00u); // background
    for (int x : {30, 50, 70, 90})
        EXPECT_EQ(at(x, 20), 0x00FF00u) << x;
    EXPECT_EQ(at(29, 20), 0xFFFF00u);
    EXPECT_EQ(at(20, 35), 0x00FF00u); // horizontal line at y1 + 25
    EXPECT_EQ(at(20, 60), 0x00FF00u); // and y1 + 50
    EXPECT_EQ(at(20, 36), 0xFFFF00u);
    // A spacing of 0 read from a file draws no lines and does not hang.
    auto zero = record(0x6C, {10, 10}, {110, 70}, {{10, 2}}, {{2, 0xFFFF00}, {8, 0x00FF00}}, "w");
    img.fill(Qt::white);
    draw(zero);
    EXPECT_TRUE(extent(0x00FF00).isNull());
}

TEST_F(WidgetPictureDrawing, WaveformGridOverABoxFarLargerThanThePage)
{
    // A box of a million pixels each way with grid spacing 1, from a damaged page or placed far
    // off the page: every canvas pixel right of and below the box's first row and column is a
    // grid pixel, and the draw takes no longer than one across the canvas.
    struct Case {
        QPoint start, end;
        QList<QPoint> grid, chart;
    } cases[] = {
        {{0, 0}, {1 << 20, 1 << 20}, {{1, 1}, {319, 239}, {160, 1}}, {{0, 0}, {0, 100}, {100, 0}}},
        {{-(1 << 20), -(1 << 20)}, {1 << 20, 1 << 20}, {{0, 0}, {319, 239}}, {}},
        {{-1000000003, 5}, {1000000000, 2000000000}, {{0, 6}, {319, 239}}, {{100, 5}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start.x());
        img.fill(Qt::white);
        // The spacing is 1 in both directions, so neighbouring lines touch and the grid becomes a
        // solid area.
        auto g = record(0x6C, c.start, c.end, {{10, 2}, {11, 1 | 1 << 16}}, {{2, 0xFFFF00}, {8, 0x00FF00}}, "w");
        draw(g);
        for (QPoint p : c.grid)
            EXPECT_EQ(at(p.x(), p.y()), 0x00FF00u) << p.x() << "," << p.y();
        for (QPoint p : c.chart)
            EXPECT_EQ(at(p.x(), p.y()), 0xFFFF00u) << p.x() << "," << p.y();
    }
    // Spacing 3 from a start left of the canvas: the lines keep their places x1 + 3k.
    img.fill(Qt::white);
    // The first visible line must be found by counting from x1 and not from the canvas edge: -10 +
    // 3 * 4 = 2, then 5. The other spacing of 100 is more than the box's height of 50, so no
    // horizontal line can colour the pixels tested between them.
    auto spaced = record(0x6C, {-10, 0}, {1 << 20, 50}, {{10, 2}, {11, 3 | 100 << 16}},
                         {{2, 0xFFFF00}, {8, 0x00FF00}}, "w");
    draw(spaced);
    EXPECT_EQ(at(2, 20), 0x00FF00u); // -10 + 12
    EXPECT_EQ(at(5, 20), 0x00FF00u);
    EXPECT_EQ(at(3, 20), 0xFFFF00u);
    EXPECT_EQ(at(4, 20), 0xFFFF00u);
}

TEST_F(WidgetPictureDrawing, QrCodeIsASquareWithAReadableSymbol)
{
    auto g = record(0x73, {10, 10}, {40, 60}, {}, {{2, 0xFFFFFF}, {3, 0x000000}}, "q");
    draw(g);
    // The width of 30 sets the size, so the height of 50 is cut to it: 10 + 30 = 40.
    EXPECT_EQ(g.m_ptEnd, QPoint(40, 40));
    // A box of 5 pixels is too small for a symbol. The height becomes 21, the number of modules
    // along a side of the smallest QR code, while the end x stays at 105.
    auto small = record(0x73, {100, 100}, {105, 105}, {}, {{2, 0xFFFFFF}, {3, 0}}, "q");
    draw(small);
    EXPECT_EQ(small.m_ptEnd, QPoint(105, 121));

    // Reading the symbol needs an outside program. Where it is not installed the test is marked as
    // skipped, and the colour check at the end is not run either; the size checks above have been
    // made by then.
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbar.isEmpty())
        GTEST_SKIP() << "zbarimg is not installed";
    img.fill(Qt::white);
    auto big = record(0x73, {40, 20}, {240, 220}, {}, {{2, 0xFFFFFF}, {3, 0x000000}}, "q");
    draw(big);
    const QString path = dir.filePath(QStringLiteral("qr.png"));
    ASSERT_TRUE(img.save(path, "PNG"));
    QProcess p;
    // With --raw the program prints just the decoded data, without the name of the code type in
    // front. The comparison below also trims the line end.
    p.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), path});
    ASSERT_TRUE(p.waitForFinished(20000));
    // The symbol encodes the renderer's placeholder text, not the record's own text "q".
    EXPECT_EQ(p.readAllStandardOutput().trimmed(), editor::QrPlaceholderText());
    // The modules carry the record's colours.
    img.fill(Qt::white);
    // Colour 3 is used for the modules and colour 2 for the ground between them. It is enough that
    // both occur, since the decoding above has already checked the pattern.
    auto coloured = record(0x73, {40, 20}, {240, 220}, {}, {{2, 0x00FFFF}, {3, 0x800000}}, "q");
    draw(coloured);
    EXPECT_FALSE(extent(0x800000).isNull());
    EXPECT_FALSE(extent(0x00FFFF).isNull());
}

} // namespace
