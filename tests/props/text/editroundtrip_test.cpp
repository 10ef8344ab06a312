// Editing an existing text or value control through its real dialog: every field of a record
// with non-default values comes back unchanged when OK is pressed without changes, a few changed
// fields give exactly their bytes and nothing else, and Cancel leaves the record untouched.
#include "props/text/editroundtrip.h"

#include "editor/widgetkinds.h"
#include "props/text/propstextfixture.h"

#include <QDialog>

using namespace roundtrip;

namespace
{

// Gives the tests below one common font list and the registered widget kinds. A test takes records
// from records(), passes each to edit() together with a function that works the open dialog, then
// compares the record's bytes with an expected copy.
class EditRoundTripTest : public propstest::PropsTest
{
  protected:
    // Runs before each test, so each one starts from this font list whatever an earlier test
    // stored.
    void SetUp() override
    {
        PropsTest::SetUp();
        editor::RegisterWidgetKinds();
        // ASCII 12 x 24, GB2312 24, GBK 24 and a second ASCII font of 16 x 32.
        setFonts({propstest::font(4, "A12.hzk", 12, 24, 0), propstest::font(5, "G24.hzk", 24, 24, 1),
                  propstest::font(6, "K24.hzk", 24, 24, 2), propstest::font(7, "A16.hzk", 16, 32, 0)});
    }
};

// One existing record per kind, every field the dialog edits away from its default.
struct KindRecord {
    // Name shown by SCOPED_TRACE, so a failure inside a loop tells which kind it belongs to.
    const char *what;
    // Holds the state before the edit; edit() writes its result into the same object, so a test
    // that needs the old state must copy it first.
    CDrawTypeGraph record;
};

// Builds new records on each call, so a test may alter them freely. The order matters: later tests
// pick a record by index, 0 number, 1 ascii, 2 time, 3 table, 4 dynamic text, 5 pre-show box, 6
// text edit. Add new kinds at the end, or those indexes point at the wrong record.
std::vector<KindRecord> records()
{
    std::vector<KindRecord> out;
    // The arguments are the kind (which ends up in attribute 0), the start and end points, pairs
    // of attribute index and value, pairs of colour index and value, and the text. The box from
    // (3,4) to (53,34) is 50 wide and 30 high.
    out.push_back(
        {"number",
         makeRecord(0x62, {3, 4}, {53, 34},
                    {{6, uint32_t(-5)},
                     {7, 300},
                     {8, 0x12},
                     {9, 0x12},
                     {10, 0xAD},
                     {11, 0x18040206},
                     {12, 0x1F},
                     {13, 0x8F},
                     {14, 7},
                     {15, 2},
                     {16, 77},
                     {17, 12},
                     {29, 1}},
                    {{2, 0x102030}, {3, 0x405060}, {4, 0x708090}, {5, 0xA0B0C0}, {6, 0xD0E0F0}}, "温度")});
    // Attribute 10 is 0xE0 with bits 0 to 4 clear, because OK clears those bits; a record that had
    // them set could not come back unchanged.
    out.push_back({"ascii", makeRecord(0x64, {3, 4}, {53, 34},
                                       {{8, 0x20},
                                        {9, 0x20},
                                        {10, 0xE0},
                                        {11, 0x30040C18},
                                        {12, 2},
                                        {13, 0x9F},
                                        {14, 5},
                                        {16, 9},
                                        {17, 0x1F},
                                        {18, 0xAB1234},
                                        {19, 0x0BEE03FF},
                                        {20, 0x15},
                                        {21, 0x771FFF},
                                        {22, 0x00010005},
                                        {29, 1}},
                                       {{2, 0x102030}, {3, 0x405060}, {6, 0xD0E0F0}}, "口令")});
    // The last argument is the time's format text rather than a name; it lies in text slot 0.
    out.push_back({"time", makeRecord(0x6D, {3, 4}, {13, 14}, {{10, 1}, {11, 0x00040C00}, {12, 5}, {29, 1}},
                                      {{2, 0x102030}, {3, 0x405060}}, "H:F X")});
    // Two values here are bound by what OK writes: byte 3 of attribute 11 must be 5, and bit 3 of
    // attribute 13 must be clear because the table withholds direct show. Other values would be
    // rewritten and break the unchanged comparison.
    out.push_back({"table", makeRecord(0x6E, {3, 4}, {83, 64},
                                       {{8, 0x11},
                                        {9, 0x11},
                                        {10, 0xE2},
                                        {11, 0x05060418},
                                        {12, 2},
                                        {13, 0x7},
                                        {15, 0x00300040},
                                        {16, 0x9},
                                        {17, 0x00070005},
                                        {18, 0x00040003},
                                        {19, 12},
                                        {29, 1}},
                                       {{2, 0x102030}, {3, 0x405060}, {6, 0xD0E0F0}, {7, 0x010203}}, "表")});
    // The top byte of attribute 11 is the text length, here 0x30 = 48, and byte 1 of attribute 12
    // is the horizontal spacing, here 7.
    out.push_back({"dynamic text", makeRecord(0x6F, {3, 4}, {53, 34},
                                              {{8, 0x33},
                                               {9, 0x33},
                                               {10, 0xE3},
                                               {11, 0x30060418},
                                               {12, 0x0700},
                                               {13, 0x8F},
                                               {14, 3},
                                               {15, 2},
                                               {16, 1023},
                                               {29, 1}},
                                              {{2, 0x102030}, {3, 0x405060}, {6, 0xD0E0F0}}, "提示")});
    // Attribute 10 holds the control mode as the index of the combo entry, so 1 means the second
    // entry.
    out.push_back(
        {"pre-show box", makeRecord(0x71, {3, 4}, {13, 14},
                                    {{10, 1}, {11, 0x07050418}, {12, 0x0906}, {13, 2}, {15, 2}, {29, 1}},
                                    {{2, 0x102030}, {3, 0x405060}}, "拼音")});
    // Attribute 15 is the line spacing, 4 here, which a later test raises to 255.
    out.push_back(
        {"text edit", makeRecord(0x72, {3, 4}, {13, 14},
                                 {{10, 0x73},
                                  {11, 0x00060418},
                                  {12, 0x12C01},
                                  {13, 0x05140003},
                                  {14, 0x00440009},
                                  {15, 4},
                                  {29, 1}},
                                 {{2, 0x102030}, {3, 0x405060}, {6, 0xD0E0F0}, {7, 0x010203}}, "文本")});
    return out;
}

TEST_F(EditRoundTripTest, OkWithoutChangesGivesBackTheSameRecord)
{
    // The loop variable is a reference because edit() writes into the record; the temporary vector
    // lives until the loop ends.
    for (KindRecord &k : records()) {
        SCOPED_TRACE(k.what);
        // Taken before edit(), since the record itself is overwritten when OK is pressed.
        const QByteArray before = bytesOf(k.record);
        // The empty change means that OK is pressed without touching a field.
        EXPECT_TRUE(edit(ui, k.record, {}));
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messageTexts().join(QLatin1Char('|')).toStdString();
        // Emptied after each kind, because the failed expectation does not stop the loop and an
        // old message would be blamed on the next kind.
        ui.messages.clear();
        // Compared as hex text so that a failure prints readable bytes.
        EXPECT_EQ(bytesOf(k.record).toHex(' ').toStdString(), before.toHex(' ').toStdString());
    }
}

// Switching tabs loses nothing; only the input rule of GBK text applies.
TEST_F(EditRoundTripTest, VisitingEveryTabThenOkGivesBackTheSameRecord)
{
    for (KindRecord &k : records()) {
        SCOPED_TRACE(k.what);
        // A copy serves as the expected record and is adjusted below for the one permitted
        // difference: bit 0 of attribute 13 goes off, 0x7 to 0x6 for the table and 0x8F to 0x8E
        // for the dynamic text.
        CDrawTypeGraph original = k.record;
        // Table and dynamic text on a GBK font have no input once their input tab is shown.
        if (k.record.m_pAttr[0] == 0x6E || k.record.m_pAttr[0] == 0x6F)
            original.m_pAttr[13] &= ~1;
        EXPECT_TRUE(edit(ui, k.record, visitEveryTab));
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messageTexts().join(QLatin1Char('|')).toStdString();
        ui.messages.clear();
        // Attributes and colours are compared on their own first, so a failure names the array and
        // element; the byte comparison after them covers the rest of the record.
        EXPECT_EQ(k.record.m_pAttr, original.m_pAttr);
        EXPECT_EQ(k.record.m_pColor, original.m_pColor);
        EXPECT_EQ(bytesOf(k.record).toHex(' ').toStdString(), bytesOf(original).toHex(' ').toStdString());
    }
}

TEST_F(EditRoundTripTest, CancelLeavesTheRecordUntouched)
{
    for (KindRecord &k : records()) {
        SCOPED_TRACE(k.what);
        const QByteArray before = bytesOf(k.record);
        // The last argument false closes the dialog with Cancel, and edit() then returns false.
        EXPECT_FALSE(edit(ui, k.record, fiddleWithEverything, false));
        // Messages are dropped without a check here, since only the record matters after Cancel.
        ui.messages.clear();
        EXPECT_EQ(bytesOf(k.record), before);
    }
}

} // namespace

namespace
{

// Changes typed into an existing control's dialog: exactly the named fields change.
TEST_F(EditRoundTripTest, ChangedFieldsGiveExactlyTheirBytes)
{
    // One case changes a few fields and names what must differ; anything not named has to keep its
    // bytes.
    struct Case {
        const char *what;
        size_t record; // index into records()
        Change change;
        // Pairs of index and complete new value, not masks: the bits of the attribute that stay
        // the same must be written out too.
        std::vector<std::pair<int, uint32_t>> attrs; // attributes expected to change
        QPoint start, end;                           // expected points ((-1,-1): unchanged)
        const char *name = nullptr;                  // expected name (null: unchanged)
    };
    // Marks a point that must not move. It can serve as a marker because no case expects a point
    // at (-1,-1).
    const QPoint same(-1, -1);
    // Packed fields show how little may change. Nine table rows replace only the low half of
    // attribute 17, 0x00070005 to 0x00070009, and a spacing of 200 (0xC8) replaces only byte 1 of
    // attribute 12, 0x0700 to 0xC800. The time control moves only its start to (100,4); its end
    // stays at (13,14).
    const std::vector<Case> cases = {
        {"number digits and lower limit",
         0,
         [](QDialog *d) {
             QWidget *display = page(d, "显示"); // choosing the tab again would refresh the digits
             // Total digits lie in byte 0 of attribute 11 and decimals in byte 1, so 6 and 2
             // becoming 8 and 3 turn 0x18040206 into 0x18040308.
             type(display, "总位数:", "8");
             type(display, "小数位数:", "3");
             // Attribute 6 goes from -5 to -100, stored as a signed number in two's complement.
             type(page(d, "寄存器"), "变量下限:", "-100");
         },
         {{11, 0x18040308}, {6, uint32_t(-100)}},
         same,
         same},
        {"number box",
         0,
         [](QDialog *d) {
             // Moving X keeps the width of 50, so the end's x follows to 100 + 50 = 150.
             QWidget *display = page(d, "显示");
             type(display, "X:", "100");
             // The height counts from the unchanged top edge, which puts the end's y at 4 + 40 =
             // 44.
             type(display, "高:", "40");
         },
         {},
         {100, 4},
         {150, 44}},
        {"ascii input off and compare off",
         1,
         [](QDialog *d) {
             // Together the two clicks clear bit 7 of attribute 10 (0xE0 to 0x60) and bits 0 and 4
             // of attribute 13 (0x9F to 0x8E).
             click(page(d, "输入"), "具有录入功能");
             click(page(d, "密码设置"), "对比初始值");
         },
         {{10, 0x60}, {13, 0x8E}},
         same,
         same},
        {"time position", 2, [](QDialog *d) { type(page(d, "一般"), "X:", "100"); }, {}, {100, 4}, same},
        {"table total rows",
         3,
         [](QDialog *d) { type(page(d, "一般"), "总行数:", "9"); },
         {{17, 0x00070009}},
         same,
         same},
        {"dynamic text spacing",
         4,
         [](QDialog *d) { type(page(d, "显示"), "水平间距:", "200"); },
         {{12, 0xC800}},
         same,
         same},
        {"pre-show box mode",
         5,
         [](QDialog *d) { choose(page(d, "显示"), "控件方式:", 0); },
         {{10, 0}},
         same,
         same},
        {"text edit line spacing",
         6,
         [](QDialog *d) { type(page(d, "字符与录入"), "行距:", "255"); },
         {{15, 255}},
         same,
         same},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Fetched anew for each case, so changes from one case cannot reach another that uses the
        // same record.
        CDrawTypeGraph g = records()[c.record].record;
        CDrawTypeGraph expected = g;
        // The table writes values unsigned while the attributes are signed; the cast turns
        // 0xFFFFFF9C back into -100.
        for (auto [i, v] : c.attrs)
            expected.m_pAttr[size_t(i)] = int32_t(v);
        if (c.start != same)
            expected.m_ptStart = c.start;
        if (c.end != same)
            expected.m_ptEnd = c.end;
        // Slots hold GBK bytes, so a UTF-8 literal has to be converted before it is stored.
        if (c.name)
            expected.SetTextSlot(0, platform::gbk::fromUnicode(QString::fromUtf8(c.name)));
        EXPECT_TRUE(edit(ui, g, c.change));
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messageTexts().join(QLatin1Char('|')).toStdString();
        ui.messages.clear();
        // Checked before the whole record, because a wrong attribute is easier to find by its
        // index than in a row of bytes.
        EXPECT_EQ(g.m_pAttr, expected.m_pAttr);
        EXPECT_EQ(bytesOf(g).toHex(' ').toStdString(), bytesOf(expected).toHex(' ').toStdString());
    }
}

} // namespace

namespace
{

TEST_F(EditRoundTripTest, RecordsWithEveryBitSetOpenWithoutHarm)
{
    // The same seven kinds that records() builds. The trace prints them in decimal, so 0x62 shows
    // up as 98.
    for (int kind : {0x62, 0x64, 0x6D, 0x6E, 0x6F, 0x71, 0x72}) {
        SCOPED_TRACE(kind);
        openDamaged(ui, kind, 0);
    }
}

} // namespace

namespace
{

// What OK without changes rewrites by rule: series and colour-depth switches, fields no dialog
// edits, the direct-show option the table withholds, the time's format slot and the text slots.
TEST_F(EditRoundTripTest, OkWithoutChangesNormalisesByRule)
{
    // A case prepares a record, sets the device and describes the rewritten result as a change to
    // a copy of the prepared record.
    struct Case {
        const char *what;
        size_t record;
        // Passed to setSeries(). By the case names, series 1 is the K7700R and 3 the K7700V, and
        // depth 1 is 24-bit colour.
        int series, depth;
        // The first function may be empty and is tested before the call. The second must be given,
        // since calling an empty std::function throws.
        std::function<void(CDrawTypeGraph &)> before, expect;
    };
    const std::vector<Case> cases = {
        {"number on a K7700R: float and semi-transparency off",
         0,
         1,
         0,
         {},
         [](CDrawTypeGraph &g) {
             // Bit 0 of attribute 12 is the float option, so 0x1F becomes 0x1E.
             g.m_pAttr[12] &= ~1;
             g.m_pAttr[15] = 0;
         }},
        {"number at 24-bit colour: semi-transparency off, float kept",
         0,
         0,
         1,
         {},
         [](CDrawTypeGraph &g) { g.m_pAttr[15] = 0; }},
        {"dynamic text on a K7700V: float and semi-transparency off", 4, 3, 0,
         [](CDrawTypeGraph &g) { g.m_pAttr[11] = 0x20060418; }, // a length that fits the series
         [](CDrawTypeGraph &g) {
             // Dynamic text keeps its float option elsewhere than the number does, in bit 6 of
             // attribute 10: 0xE3 becomes 0xA3.
             g.m_pAttr[10] &= ~0x40;
             g.m_pAttr[15] = 0;
         }},
        {"ascii clears attribute 10 bits 0 to 4", 1, 0, 0, [](CDrawTypeGraph &g) { g.m_pAttr[10] = 0xFF; },
         [](CDrawTypeGraph &g) { g.m_pAttr[10] = 0xE0; }},
        {"table withholds direct show", 3, 0, 0, [](CDrawTypeGraph &g) { g.m_pAttr[13] = 0xF; },
         [](CDrawTypeGraph &g) { g.m_pAttr[13] = 0x7; }},
        {"table attribute 11 byte 3 is 5", 3, 0, 0, [](CDrawTypeGraph &g) { g.m_pAttr[11] = 0x77060418; },
         [](CDrawTypeGraph &g) { g.m_pAttr[11] = 0x05060418; }},
        {"a record with three text slots comes back with one", 6, 0, 0,
         [](CDrawTypeGraph &g) {
             // Slot 1 is left unset and slot 2 gets other text, so the test sees that data beyond
             // the first slot is dropped.
             g.SetSlotCounts(0, 3);
             g.SetTextSlot(0, platform::gbk::fromUnicode(QStringLiteral("文本")));
             g.SetTextSlot(2, "other");
         },
         [](CDrawTypeGraph &g) {
             g.SetSlotCounts(0, 1);
             // Zeroed before the name is set, so the expected slot has no leftover bytes behind
             // the text.
             g.m_pTextSlots.fill('\0');
             g.SetTextSlot(0, platform::gbk::fromUnicode(QStringLiteral("文本")));
         }},
        {"time format slot zeroed up to byte 25, the rest kept", 2, 0, 0,
         [](CDrawTypeGraph &g) {
             // Fills the slot with a visible byte so that zeroed and kept parts can be told apart.
             // The replace below puts Z back into bytes 2 to 254, whatever setting the text did
             // there; afterwards bytes 2 to 25 must be zero and those from 26 on still Z.
             g.m_pTextSlots.fill('Z');
             g.SetTextSlot(0, "Y");
             g.m_pTextSlots.replace(2, 253, QByteArray(253, 'Z'));
         },
         [](CDrawTypeGraph &g) { g.m_pTextSlots.replace(2, 24, QByteArray(24, '\0')); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Set for each case, so that none inherits the series or depth of the one before.
        setSeries(c.series, c.depth);
        CDrawTypeGraph g = records()[c.record].record;
        if (c.before)
            c.before(g);
        // Copied after the preparation, so the expected record carries the prepared values and
        // differs only by the rule under test.
        CDrawTypeGraph expected = g;
        c.expect(expected);
        EXPECT_TRUE(edit(ui, g, {}));
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messageTexts().join(QLatin1Char('|')).toStdString();
        ui.messages.clear();
        EXPECT_EQ(g.m_pAttr, expected.m_pAttr);
        EXPECT_EQ(bytesOf(g).toHex(' ').toStdString(), bytesOf(expected).toHex(' ').toStdString());
    }
}

} // namespace
