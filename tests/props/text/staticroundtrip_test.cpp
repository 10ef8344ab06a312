// Editing an existing static shape, text or picture through its real dialog: OK without changes
// gives back the identical record, a changed field gives exactly its bytes, Cancel changes nothing.
#include "props/text/editroundtrip.h"

#include "editor/staticshapes.h"
#include "props/text/propstextfixture.h"

#include <QDialog>
#include <QPushButton>

using namespace roundtrip;

namespace
{

// The tests build records with staticRecord, pass them through editStatic and compare the
// serialised bytes before and after. Comparing bytes catches any stray change, even in a field
// that the dialog does not show.
class StaticRoundTripTest : public propstest::PropsTest
{
};

// Builds a record from sparse lists of index and value; everything not listed stays 0. The kind
// goes into attribute 0, so attrs should not list that index. The indexes are not checked and must
// stay below 30 for attributes and below 10 for colours.
CDrawTypeGraph staticRecord(int kind, QPoint a, QPoint b,
                            std::initializer_list<std::pair<int, uint32_t>> attrs,
                            std::initializer_list<std::pair<int, uint32_t>> colors, QStringList texts,
                            const char *picture = nullptr)
{
    std::array<int32_t, 30> attr{};
    std::array<uint32_t, 10> color{};
    attr[0] = kind;
    for (auto [i, v] : attrs)
        attr[size_t(i)] = int32_t(v);
    for (auto [i, v] : colors)
        color[size_t(i)] = v;
    CDrawTypeGraph g(a, b, attr, color);
    // The slots are counted before they are filled: one text slot for each text, and a name slot
    // only when a picture is given.
    g.SetSlotCounts(picture ? 1 : 0, int(texts.size()));
    for (int k = 0; k < texts.size(); ++k)
        g.SetTextSlot(k, platform::gbk::fromUnicode(texts[k]));
    if (picture)
        g.SetNameSlot(0, picture);
    return g;
}

struct StaticCase {
    const char *what;
    CDrawTypeGraph record;
};

// Builds new records on each call, so an edited one never reaches another test. The order matters:
// ChangedFieldsGiveExactlyTheirBytes picks its records by index, with 0 for the line, 1 for the
// rectangle, 4 for the picture and 6 for the panel.
std::vector<StaticCase> records()
{
    const uint32_t fontBits = 0x01010186; // GB2312, strikeout, underline, italic
    // The line runs from (200, 100) back to (3, 4), so its round trip also shows that the end
    // points are not put in order. The text contains a CR LF that has to survive the edit field.
    return {
        {"line", staticRecord(0x30, {200, 100}, {3, 4}, {{1, 1}, {2, 1}, {12, 3}},
                              {{2, 0x102030}, {3, 0x405060}}, {})},
        {"rectangle",
         staticRecord(0x31, {3, 4}, {53, 34}, {{1, 1}, {2, 1}, {12, 3}}, {{2, 0x102030}, {3, 0x405060}}, {})},
        {"ellipse",
         staticRecord(0x32, {4, 4}, {54, 34}, {{1, 1}, {2, 1}, {12, 3}}, {{2, 0x102030}, {3, 0x405060}}, {})},
        {"static text",
         staticRecord(0x33, {3, 4}, {13, 14}, {{10, fontBits}, {11, 24}, {12, 0}, {13, 5}, {14, 700}},
                      {{2, 0x102030}, {3, 0x405060}},
                      {QStringLiteral("黑体"), QStringLiteral("静态\r\n文字")})},
        {"static picture", staticRecord(0x34, {3, 4}, {53, 34}, {{12, 3}}, {}, {}, "p.png")},
        {"group box",
         staticRecord(0x35, {3, 4}, {83, 64}, {{10, fontBits}, {11, 24}, {12, 0}, {13, 7}, {14, 700}},
                      {{0, 0x010203}, {1, 0x040506}, {3, 0x070809}, {4, 0x0A0B0C}},
                      {QStringLiteral("黑体"), QStringLiteral("分组")})},
        {"panel", staticRecord(0x36, {3, 4}, {83, 64}, {{1, 1}, {2, 9}},
                               {{0, 0x010203}, {1, 0x040506}, {2, 0x070809}, {3, 0x0A0B0C}}, {})},
    };
}

// Finds a button by its exact caption. If there is none, the failure is recorded and null
// returned, so the caller has to test the pointer before clicking.
QPushButton *buttonNamed(QDialog *d, const char *caption)
{
    for (QPushButton *b : d->findChildren<QPushButton *>())
        if (b->text() == QString::fromUtf8(caption))
            return b;
    ADD_FAILURE() << "no button " << caption;
    return nullptr;
}

// Queues a handler that makes the change and clicks OK or Cancel, then opens the dialog for the
// record. The result is true after OK and false after Cancel; g is edited in place.
bool editStatic(testsupport::ScriptedUi &ui, CDrawTypeGraph &g, const std::function<void(QDialog *)> &change,
                bool ok = true)
{
    ui.dialogHandlers.push_back([change, ok](QDialog *d) {
        d->show();
        // An empty function stands for no change.
        if (change)
            change(d);
        if (QPushButton *b = buttonNamed(d, ok ? "确定" : "取消"))
            b->click();
        return d->result();
    });
    return editor::EditStaticProperties(g);
}

TEST_F(StaticRoundTripTest, OkWithoutChangesGivesBackTheSameRecord)
{
    for (StaticCase &k : records()) {
        SCOPED_TRACE(k.what);
        // The copy is taken first because the edit works on k.record itself.
        const CDrawTypeGraph original = k.record;
        EXPECT_TRUE(editStatic(ui, k.record, {}));
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messageTexts().join(QLatin1Char('|')).toStdString();
        ui.messages.clear();
        // The parts are compared one by one before the whole, so that a failure shows which part
        // differs.
        EXPECT_EQ(k.record.m_ptStart, original.m_ptStart);
        EXPECT_EQ(k.record.m_ptEnd, original.m_ptEnd);
        EXPECT_EQ(k.record.m_pAttr, original.m_pAttr);
        EXPECT_EQ(k.record.m_pColor, original.m_pColor);
        EXPECT_EQ(k.record.TextSlot(0).toHex(' ').toStdString(),
                  original.TextSlot(0).toHex(' ').toStdString());
        EXPECT_EQ(k.record.TextSlot(1).toHex(' ').toStdString(),
                  original.TextSlot(1).toHex(' ').toStdString());
        EXPECT_EQ(bytesOf(k.record).toHex(' ').toStdString(), bytesOf(original).toHex(' ').toStdString());
    }
}

TEST_F(StaticRoundTripTest, CancelLeavesTheRecordUntouched)
{
    for (StaticCase &k : records()) {
        SCOPED_TRACE(k.what);
        const QByteArray before = bytesOf(k.record);
        EXPECT_FALSE(editStatic(
            ui, k.record,
            [](QDialog *d) {
                // Every line edit is overwritten first, so an unchanged record proves that Cancel
                // drops real input.
                for (QLineEdit *e : d->findChildren<QLineEdit *>())
                    e->setText(QStringLiteral("1"));
            },
            false));
        ui.messages.clear();
        EXPECT_EQ(bytesOf(k.record), before);
    }
}

} // namespace

namespace
{

TEST_F(StaticRoundTripTest, ChangedFieldsGiveExactlyTheirBytes)
{
    struct Case {
        const char *what;
        size_t record;
        std::function<void(QDialog *)> change;
        std::function<void(CDrawTypeGraph &)> expect;
    };
    // Each case names the field to change and the one edit expected in the record. A rectangle
    // starting at x = 3 with width 100 must end at 103 while y stays 34. Switching off
    // semi-transparency takes attribute 12 from 3 to 1, leaving the other bit set.
    const std::vector<Case> cases = {
        {"line style solid", 0, [](QDialog *d) { choose(d, "线型:", 0); },
         [](CDrawTypeGraph &g) { g.m_pAttr[1] = 0; }},
        {"rectangle width", 1, [](QDialog *d) { type(d, "宽:", "100"); },
         [](CDrawTypeGraph &g) { g.m_ptEnd = QPoint(103, 34); }},
        {"panel thickness", 6, [](QDialog *d) { type(d, "厚度:", "127"); },
         [](CDrawTypeGraph &g) { g.m_pAttr[2] = 127; }},
        {"static picture semi-transparency off", 4, [](QDialog *d) { click(d, "半透明"); },
         [](CDrawTypeGraph &g) { g.m_pAttr[12] = 1; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CDrawTypeGraph g = records()[c.record].record;
        // The expected record is copied before the dialog runs and changed by hand, so the two
        // share only their starting point.
        CDrawTypeGraph expected = g;
        c.expect(expected);
        EXPECT_TRUE(editStatic(ui, g, c.change));
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messageTexts().join(QLatin1Char('|')).toStdString();
        ui.messages.clear();
        EXPECT_EQ(bytesOf(g).toHex(' ').toStdString(), bytesOf(expected).toHex(' ').toStdString());
    }
}

} // namespace
