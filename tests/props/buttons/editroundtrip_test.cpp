// Editing an existing button, picture or gauge control through its real dialog: every field of a
// record with non-default values comes back unchanged when OK is pressed without changes, a few
// changed fields give exactly their bytes and nothing else, and Cancel leaves the record untouched.
#include "props/text/editroundtrip.h"

#include "app/velm.h"
#include "editor/widgetkinds.h"
#include "props/text/propstextfixture.h"

#include <QDialog>
#include <QImage>

using namespace roundtrip;

namespace
{

// Fixture shared by the tests below: it gives them registered control kinds, real picture files
// for the records to name, and a short way to run one dialog.
class ButtonRoundTripTest : public propstest::PropsTest
{
  protected:
    void SetUp() override
    {
        // The base fixture goes first, because the lines after it use m_dir and the application
        // object.
        PropsTest::SetUp();
        editor::RegisterWidgetKinds();
        // QImage::save does not create missing folders, so the picture folder has to exist before
        // the loop writes into it.
        QDir(m_dir.path()).mkpath(QStringLiteral("图片文件"));
        // Holds every picture name used in records(). A record that names a new picture needs its
        // file added here too, otherwise its dialog runs with a name that has no file behind it.
        for (const char *name : {"a.bmp", "亮.png", "up.bmp", "down.bmp", "f0.bmp", "f1.bmp", "k0.bmp",
                                 "k1.bmp", "bar.png", "s0.bmp", "s1.bmp", "s2.bmp", "p.png"}) {
            QImage image(8, 6, QImage::Format_RGB32);
            image.fill(Qt::green);
            // The suffix of the name selects the image format. A failed save is fatal in SetUp, so
            // the test body does not run with half of the pictures.
            ASSERT_TRUE(image.save(theApp().PictureDir() + QLatin1Char('/') + QString::fromUtf8(name)));
        }
    }
    // Runs the dialog for g with the change applied, then ends it with OK, or with Cancel when ok
    // is false. The result is true after OK and false after Cancel, and an empty change means the
    // dialog is confirmed as it opened.
    bool editIt(CDrawTypeGraph &g, const Change &change, bool ok = true)
    {
        return edit(ui, g, change, ok, editor::WidgetContext{100});
    }
};

struct KindRecord {
    const char *what;
    CDrawTypeGraph record;
};

// Builds a fresh set on each call, so a test may edit its records without affecting another. The
// order matters: ChangedFieldsGiveExactlyTheirBytes picks records 0 to 8 by position and the
// picture switch test takes record 5, so new records belong at the end.
std::vector<KindRecord> records()
{
    // The names are UTF-8 literals, some with Chinese characters, and must be decoded the same way
    // as in SetUp to match the files there.
    auto pics = [](std::initializer_list<const char *> names) {
        QStringList out;
        for (const char *n : names)
            out << QString::fromUtf8(n);
        return out;
    };
    std::vector<KindRecord> out;
    // The two points are the start and end corners. The first list holds attribute index and value
    // pairs, the second one colours. Attribute 28 equals the number of pictures in each record
    // that has any, and is left out where there are none.
    out.push_back({"bit button", makeRecord(0x69, {5, 6}, {65, 46},
                                            {{8, 0x1234}, {10, 0x4B}, {12, 2}, {13, 300}, {28, 2}, {29, 1}},
                                            {}, "灯", pics({"a.bmp", "亮.png"}))});
    // Negative values are written through uint32_t because the lists hold unsigned numbers.
    // Attribute 14 packs two 16-bit halves, 0x1234 above 0x0005, and a case further down replaces
    // just the upper one.
    out.push_back({"word button", makeRecord(0x6A, {5, 6}, {65, 46},
                                             {{6, uint32_t(-100)},
                                              {7, 30000},
                                              {8, 0x22},
                                              {10, 0xFF},
                                              {11, 7},
                                              {12, 0x13},
                                              {13, 5},
                                              {14, 0x12340005},
                                              {28, 2},
                                              {29, 1}},
                                             {}, "加", pics({"up.bmp", "down.bmp"}))});
    out.push_back({"function button", makeRecord(0x6B, {5, 6}, {65, 46},
                                                 {{8, 0x40},
                                                  {10, 0x1E9},
                                                  {11, 12},
                                                  {12, 1},
                                                  {13, 0x00100020},
                                                  {14, 0x1B},
                                                  {15, 0x7F0033},
                                                  {16, 0x00440009},
                                                  {28, 2},
                                                  {29, 1}},
                                                 {}, "回传", pics({"f0.bmp", "f1.bmp"}))});
    out.push_back({"key", makeRecord(0x70, {5, 6}, {65, 46},
                                     {{10, 0xC9}, {11, 0xBEEF}, {12, 3}, {13, 1023}, {28, 2}, {29, 1}}, {},
                                     "K", pics({"k0.bmp", "k1.bmp"}))});
    out.push_back({"progress bar", makeRecord(0x66, {5, 6}, {65, 46},
                                              {{6, uint32_t(-5)},
                                               {7, 99},
                                               {9, 0x77},
                                               {10, 0xB1},
                                               {11, 33},
                                               {12, 7},
                                               {13, 0x00100020},
                                               {28, 1},
                                               {29, 1}},
                                              {{2, 0x123456}, {3, 0x654321}}, "柱", pics({"bar.png"}))});
    // Attributes 13 and 14 differ here from the presets 0x00010001 and 0, so a dialog that fell
    // back to the presets in timed mode would fail the unchanged round trip.
    out.push_back({"picture switch, timed", makeRecord(0x67, {5, 6}, {65, 46},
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
                                                       {}, "动画", pics({"s0.bmp", "s1.bmp", "s2.bmp"}))});
    // Attribute 16 holds the centre as two halves: 0x0064 is X = 100 and 0x00C8 above it is 200.
    // Several other attributes are negative, which checks that the sign survives the dialog.
    out.push_back({"pointer", makeRecord(0x68, {5, 6}, {65, 46},
                                         {{9, 0x99},
                                          {10, 0x60},
                                          {12, 3},
                                          {13, uint32_t(-50)},
                                          {14, uint32_t(-300)},
                                          {15, 360},
                                          {16, 0x00C80064},
                                          {17, 350},
                                          {18, uint32_t(-300)},
                                          {28, 1},
                                          {29, 1}},
                                         {}, "表针", pics({"p.png"}))});
    // No two of attributes 12 to 27 are equal, so a value written back to a neighbour's slot shows
    // up in the comparison. Channel 4 sits in attribute 16, with its sampling interval in the
    // lower half.
    out.push_back({"waveform", makeRecord(0x6C, {5, 6}, {205, 126},
                                          {{10, 2},
                                           {11, 0x00090007},
                                           {12, 0x00850005},
                                           {13, 0x00070001},
                                           {14, 0x008000FF},
                                           {15, 0x00030002},
                                           {16, 0x00840003},
                                           {17, 0x00050004},
                                           {18, 0x00860005},
                                           {19, 0x00010006},
                                           {20, 0x000001},
                                           {21, 0x000100},
                                           {22, 0x010000},
                                           {23, 0x101010},
                                           {24, 0x202020},
                                           {25, 0x303030},
                                           {26, 0x404040},
                                           {27, 0x505050},
                                           {29, 1}},
                                          {{2, 0x123456}, {7, 0x00FF00}, {8, 0x0000FF}}, "波")});
    // The corners span a square, 105 - 5 = 100 and 106 - 6 = 100, which is the side length that
    // the dialog edits as one number.
    out.push_back(
        {"qr code", makeRecord(0x73, {5, 6}, {105, 106}, {{9, 0x0123}, {10, 0x11}, {11, 3}, {29, 1}},
                               {{2, 0x123456}, {3, 0x654321}}, "码")});
    // Further forms of the same kinds.
    out.push_back(
        {"function button opening a page",
         makeRecord(0x6B, {5, 6}, {65, 46}, {{8, 0x0FFF}, {10, 0xE8}, {11, 1023}, {12, 1}, {28, 2}, {29, 1}},
                    {}, "开", pics({"f0.bmp", "f1.bmp"}))});
    out.push_back(
        {"function button saving registers",
         makeRecord(0x6B, {5, 6}, {65, 46},
                    {{10, 0x941}, {12, 1}, {14, 0x1F}, {15, 0xFF1FFF}, {16, 0x0FFF03FF}, {28, 1}, {29, 1}},
                    {}, "存", pics({"f0.bmp"}))});
    // Has colours but no picture, unlike the progress bar above, so it covers the form where
    // attribute 28 stays unset.
    out.push_back({"progress bar in foreground colour",
                   makeRecord(0x66, {5, 6}, {65, 46},
                              {{6, 10}, {7, 20}, {9, 0x1000}, {10, 0x5A}, {11, 255}, {12, 5}, {29, 1}},
                              {{2, 0x123456}, {3, 0x654321}}, "条")});
    out.push_back({"invisible key", makeRecord(0x70, {5, 6}, {65, 46},
                                               {{10, 0x83}, {11, 0xFFFF}, {12, 1}, {29, 1}}, {}, "隐")});
    return out;
}

TEST_F(ButtonRoundTripTest, OkWithoutChangesGivesBackTheSameRecord)
{
    for (KindRecord &k : records()) {
        SCOPED_TRACE(k.what);
        const CDrawTypeGraph original = k.record;
        // Taken before the dialog opens, as editIt works on k.record itself.
        const QByteArray before = bytesOf(k.record);
        EXPECT_TRUE(editIt(k.record, {}));
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messageTexts().join(QLatin1Char('|')).toStdString();
        // Cleared for each record, so a message raised by one is not reported again for the next.
        ui.messages.clear();
        // Attributes and colours are compared on their own first, as a mismatch there is easier to
        // place than one in the hex dump, which then covers the rest of the record.
        EXPECT_EQ(k.record.m_pAttr, original.m_pAttr);
        EXPECT_EQ(k.record.m_pColor, original.m_pColor);
        EXPECT_EQ(bytesOf(k.record).toHex(' ').toStdString(), before.toHex(' ').toStdString());
    }
}

TEST_F(ButtonRoundTripTest, VisitingEveryTabThenOkGivesBackTheSameRecord)
{
    for (KindRecord &k : records()) {
        SCOPED_TRACE(k.what);
        const CDrawTypeGraph original = k.record;
        const QByteArray before = bytesOf(k.record);
        // Unlike the test above, each page is shown before OK, which catches a page that alters
        // its fields just by being displayed.
        EXPECT_TRUE(editIt(k.record, visitEveryTab));
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messageTexts().join(QLatin1Char('|')).toStdString();
        ui.messages.clear();
        EXPECT_EQ(k.record.m_pAttr, original.m_pAttr);
        EXPECT_EQ(k.record.m_pColor, original.m_pColor);
        EXPECT_EQ(bytesOf(k.record).toHex(' ').toStdString(), before.toHex(' ').toStdString());
    }
}

TEST_F(ButtonRoundTripTest, CancelLeavesTheRecordUntouched)
{
    for (KindRecord &k : records()) {
        SCOPED_TRACE(k.what);
        const QByteArray before = bytesOf(k.record);
        // With ok false the dialog is cancelled after its fields were changed, so edit has to
        // return false and nothing may have been written to the record early.
        EXPECT_FALSE(editIt(k.record, fiddleWithEverything, false));
        // Dropped without a check, since arbitrary input may well raise messages and this test is
        // about the record alone.
        ui.messages.clear();
        EXPECT_EQ(bytesOf(k.record), before);
    }
}

} // namespace

namespace
{

// Changes made in an existing control's dialog: exactly the named fields change.
TEST_F(ButtonRoundTripTest, ChangedFieldsGiveExactlyTheirBytes)
{
    struct Case {
        const char *what;
        size_t record; // index into records()
        Change change;
        // Each pair gives the complete new value of the attribute, not a mask, so halves that stay
        // the same must be repeated.
        std::vector<std::pair<int, uint32_t>> attrs; // attributes expected to change
        QPoint end;                                  // expected end point ((-1,-1): unchanged)
        // Cases that leave this out run under series 0.
        int series = 0;
    };
    const QPoint same(-1, -1);
    // Most expected values replace part of a packed attribute. Typing 300 for the pointer centre
    // turns 0x00C80064 into 0x00C8012C, and 255 for the grid turns 0x00090007 into 0x000900FF.
    // Making the progress bar invisible sets bit 0x04, 0xB1 to 0xB5, and drops the picture count
    // to 0. A side of 200 from start (5, 6) moves the end to (205, 206).
    const std::vector<Case> cases = {
        {"bit button function reset clears the press effect",
         0,
         [](QDialog *d) { choose(page(d, "一般"), "功能:", 0); },
         {{10, 0x40}},
         same},
        {"word button press value, step not read while writing fixed values",
         1,
         [](QDialog *d) {
             QWidget *function = page(d, "功能");
             // As a 16-bit number -2 is 0xFFFE, which goes to the upper half of attribute 14 while
             // the lower half keeps 5.
             type(function, "按下写固定值:", "-2");
             // The step is typed as well but is missing from the expected changes: the record must
             // keep its old value, and no message may appear.
             type(function, "△步长:", "0");
         },
         {{14, 0xFFFE0005}},
         same},
        {"key value",
         3,
         [](QDialog *d) { type(page(d, "一般"), "键值设置:   (0x)", "1a2b"); },
         {{11, 0x1A2B}},
         same},
        {"progress bar made invisible has no picture",
         4,
         [](QDialog *d) { choose(page(d, "一般"), "样式:", 2); },
         {{10, 0xB5}, {28, 0}},
         same},
        {"pointer centre",
         6,
         [](QDialog *d) { type(page(d, "一般"), "Centre_X:", "300"); },
         {{16, 0x00C8012C}},
         same},
        {"waveform grid spacing",
         7,
         [](QDialog *d) { type(page(d, "一般"), "X 间距:", "255"); },
         {{11, 0x000900FF}},
         same},
        {"qr code side", 8, [](QDialog *d) { type(page(d, "外形"), "边长:", "200"); }, {}, {205, 206}},
        {"bit button on a K7700R loses float and semi-transparency", 0, {}, {{12, 0}}, same, 1},
        {"waveform on a K7700X keeps channels 4 to 7 unchanged", 7, {}, {}, same, 5},
        {"waveform on a K7700X: interval of the open channel 4",
         7,
         [](QDialog *d) { type(page(d, "通道4"), "X轴采样间隔:", "200"); },
         {{16, 0x008400C8}},
         same,
         5},
        {"waveform on a K7700X: a closed channel keeps its interval",
         7,
         [](QDialog *d) { type(page(d, "通道5"), "X轴采样间隔:", "200"); },
         {},
         same,
         5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Set in every round, also for series 0, so that a case does not run under the series of
        // the one before it.
        propstest::PropsTest::setSeries(c.series, 0);
        CDrawTypeGraph g = records()[c.record].record;
        // Starts as a copy of the input and receives just the listed changes, so any further byte
        // the dialog touches makes the comparison fail.
        CDrawTypeGraph expected = g;
        // The table is unsigned so that values such as 0xFFFE0005 fit, and the cast stores the
        // same bits in the signed attribute.
        for (auto [i, v] : c.attrs)
            expected.m_pAttr[size_t(i)] = int32_t(v);
        if (c.end != same)
            expected.m_ptEnd = c.end;
        EXPECT_TRUE(editIt(g, c.change));
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messageTexts().join(QLatin1Char('|')).toStdString();
        ui.messages.clear();
        EXPECT_EQ(g.m_pAttr, expected.m_pAttr);
        EXPECT_EQ(bytesOf(g).toHex(' ').toStdString(), bytesOf(expected).toHex(' ').toStdString());
    }
}

// A picture switch in read-value mode takes the timed page's presets back, whatever the record held.
TEST_F(ButtonRoundTripTest, PictureSwitchInReadModeTakesTheTimedPresets)
{
    CDrawTypeGraph g = records()[5].record;
    // Differs from the record's 0x6F in the lowest bit alone, which takes the switch out of timed
    // mode.
    g.m_pAttr[10] = 0x6E; // read-value mode with the timed flags set
    // Copied after the mode change, so the expected differences are those made by the dialog.
    CDrawTypeGraph expected = g;
    // The low four bits are cleared, 0x6E to 0x60, although OK is pressed without any edit. This
    // is the exception to the unchanged round trip that the tests above demand.
    expected.m_pAttr[10] = 0x60;
    expected.m_pAttr[13] = 0x00010001;
    expected.m_pAttr[14] = 0;
    EXPECT_TRUE(editIt(g, {}));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messageTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(bytesOf(g).toHex(' ').toStdString(), bytesOf(expected).toHex(' ').toStdString());
}

} // namespace

namespace
{

TEST_F(ButtonRoundTripTest, RecordsWithEveryBitSetOpenWithoutHarm)
{
    // These are the nine type codes that occur in records(), so a kind added there should be
    // listed here as well. The checks themselves are made inside openDamaged, and the trace prints
    // the code as a decimal number.
    for (int kind : {0x69, 0x6A, 0x6B, 0x70, 0x66, 0x67, 0x68, 0x6C, 0x73}) {
        SCOPED_TRACE(kind);
        openDamaged(ui, kind, 2, editor::WidgetContext{100});
    }
}

} // namespace
