/*
 * Loads hand-built blocks into the register table, edits, adds, deletes and sorts rows, and
 * generates the file again to compare the bytes. Rows hold text cells: Load turns the binary
 * fields into hex digits or GBK text and Generate turns them back, so a record that was not edited
 * has to come out unchanged. The settings choose variable, string or waveform mode and must fit
 * the records, which have 400 bytes for strings and 50 otherwise. An edit can reach several rows,
 * since one register may have several records and one text several registers.
 */
#include "app/registertable.h"

#include "platform/binio.h"
#include "platform/gbk.h"

#include <gtest/gtest.h>

using namespace registertable;
using platform::binio::appendU16;
using platform::binio::putU32;

namespace {

QByteArray g(const QString &s) { return platform::gbk::fromUnicode(s); }

QByteArray varRecord(int type, uint32_t address, int kind, uint32_t value, const QByteArray &name,
                     const QByteArray &comment = {})
{
    QByteArray r(50, '\0');
    r[0] = char(type);
    putU32(r, 1, address);
    r[5] = char(kind);
    putU32(r, 6, value);
    // As many bytes are replaced as are inserted, which keeps the record at 50. A name may have up
    // to 20 bytes, a comment up to 19.
    r.replace(10, name.size(), name);
    r[30] = char(comment.size());
    r.replace(31, comment.size(), comment);
    return r;
}

QByteArray strRecord(int type, uint32_t address, int kind, int length, const QByteArray &text,
                     const QByteArray &name, const QByteArray &comment = {})
{
    QByteArray r(400, '\0');
    r[0] = char(type);
    putU32(r, 1, address);
    r[5] = char(kind);
    // The length byte is given separately from the text, so a test can store one that does not
    // fit.
    r[6] = char(length);
    r.replace(7, text.size(), text);
    r.replace(263, name.size(), name);
    r[287] = char(comment.size());
    r.replace(288, comment.size(), comment);
    return r;
}

// The count comes from the list, but the record size is the caller's word. It has to equal the
// length of the records, or the next block would be looked for in the wrong place.
QByteArray block(int page, const QList<QByteArray> &records, int size)
{
    QByteArray b;
    appendU16(b, uint16_t(page));
    appendU16(b, uint16_t(records.size()));
    appendU16(b, uint16_t(size));
    for (const QByteArray &r : records)
        b += r;
    return b;
}

// Line width, number of registers and the record's index from 0 are kept in this comment alone,
// each as three digits. Editing a text reads them back to find its first row and its layout.
QByteArray textComment(int w, int t, int n)
{
    return g(QStringLiteral("宽%1字节,总长%2个字符串,第%3个")
                 .arg(w, 3, 10, QLatin1Char('0'))
                 .arg(t, 3, 10, QLatin1Char('0'))
                 .arg(n, 3, 10, QLatin1Char('0')));
}

Settings variableSettings() { return Settings{}; }
// L is the number of bytes that one string register holds.
Settings stringSettings(unsigned L = 64)
{
    Settings s;
    s.mode = StringMode;
    s.stringRegLength = L;
    return s;
}

} // namespace

TEST(RegisterTable, VariableRowsLoadAndRegenerateUnchanged)
{
    const QByteArray file = block(3, {varRecord(2, 5, 167, 0x1234, "num1"), varRecord(0, 0x83, 160, 1, "bit")}, 50) +
                            block(7, {varRecord(3, 4, 161, 0x12, "w", g(QStringLiteral("说明")))}, 50);
    Table t(variableSettings());
    t.rows = Load(file, t.settings());
    ASSERT_EQ(t.rows.size(), 3);
    const Row &r0 = t.rows[0];
    EXPECT_EQ(r0.cells[ColName], QByteArray("num1"));
    EXPECT_EQ(r0.cells[ColType], g(QStringLiteral("字寄存器")));
    // The brackets show the byte address. Words count in twos, so word 5 starts at byte 10,
    // 0x000A.
    EXPECT_EQ(r0.cells[ColAddress], QByteArray("0x0005    ( 0x000A )"));
    EXPECT_EQ(r0.cells[ColPage], QByteArray("0003"));
    EXPECT_EQ(r0.cells[ColKind], g(QStringLiteral("数值")));
    EXPECT_EQ(r0.cells[ColValue], QByteArray("1234"));
    // Bit 0x83 is 131 = 16 x 8 + 3, so it lies in byte 0x0010 at bit 3.
    EXPECT_EQ(t.rows[1].cells[ColAddress], QByteArray("0x0083    ( 0x0010 bit3 )"));
    EXPECT_EQ(t.rows[1].cells[ColValue], QByteArray("1"));
    EXPECT_EQ(t.rows[2].cells[ColPage], QByteArray("0007"));
    // The number of digits follows the register's width: one for a bit, four for a word, eight for
    // a double word.
    EXPECT_EQ(t.rows[2].cells[ColValue], QByteArray("00000012"));
    EXPECT_EQ(t.rows[2].cells[ColComment], g(QStringLiteral("说明")));

    EXPECT_EQ(t.Generate(), file);
}

TEST(RegisterTable, EditingVariableValues)
{
    const QByteArray file = block(1, {varRecord(1, 0x10, 167, 0, "a"), varRecord(0, 0x83, 160, 0, "b"),
                                      varRecord(3, 4, 167, 0, "c"), varRecord(1, 0x10, 161, 0, "d")}, 50);
    Table t(variableSettings());
    t.rows = Load(file, t.settings());
    QString error;
    struct Case { int row; const char *entered; const char *stored; };
    // An entry is cut to the low bits that the register can hold: 0x1FF in a byte leaves 0xFF, and
    // 0x10 in a bit leaves 0.
    const Case cases[] = {{0, "1ff", "ff"}, {1, "10", "0"}, {2, "12", "00000012"}};
    for (const Case &c : cases) {
        ASSERT_TRUE(t.ApplyEdit(c.row, c.entered, &error));
        EXPECT_EQ(t.rows[c.row].cells[ColValue], QByteArray(c.stored)) << c.entered;
    }
    // The same register used by another control gets the value too.
    EXPECT_EQ(t.rows[3].cells[ColValue], QByteArray("ff"));
    const QByteArray regenerated = t.Generate();
    // The header takes 6 bytes and the value starts 6 bytes into the record. The fourth record
    // begins 3 x 50 bytes further on.
    EXPECT_EQ(regenerated.mid(6 + 6, 4), QByteArray::fromHex("ff000000"));
    EXPECT_EQ(regenerated.mid(6 + 3 * 50 + 6, 4), QByteArray::fromHex("ff000000"));
}

TEST(RegisterTable, TextEditSplitsOverItsRegisters)
{
    QList<QByteArray> records;
    for (int k = 0; k < 3; ++k)
        records << strRecord(1, 20 + k, 175, 64, k == 0 ? QByteArray("old") : QByteArray(), "edit", textComment(10, 3, k));
    Table t(stringSettings());
    t.rows = Load(block(2, records, 400), t.settings());
    ASSERT_EQ(t.rows.size(), 3);

    QString error;
    // Row 1 carries index 1 in its comment, so editing steps back to row 0 and offers the text of
    // all three registers as one.
    const auto start = t.BeginEdit(1, &error);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->value, QByteArray("old"));
    // The eight bytes cut off are the comma, two Chinese characters of two bytes each and the
    // three digits of the index, which differs from row to row.
    EXPECT_EQ(start->label, QByteArray("edit    ") + textComment(10, 3, 1).chopped(8));

    // Two lines of width 10 take at most 20 of the 64 positions, so everything fits the first
    // register and the other two are emptied.
    ASSERT_TRUE(t.ApplyEdit(1, "ab\ncd", &error));
    EXPECT_EQ(t.rows[0].cells[ColValue], QByteArray("ab\ncd"));
    EXPECT_EQ(t.rows[1].cells[ColValue], QByteArray());
    EXPECT_EQ(t.rows[2].cells[ColValue], QByteArray());
    // The text length byte of text registers is L.
    EXPECT_EQ(uint8_t(t.Generate()[6 + 6]), 64);

    // Lines are W wide: with L = 64 and W = 10, a register holds 64 layout positions.
    ASSERT_TRUE(t.ApplyEdit(0, QByteArray(70, 'x'), &error));
    EXPECT_EQ(t.rows[0].cells[ColValue].size(), 64);
    EXPECT_EQ(t.rows[1].cells[ColValue].size(), 6);
}

TEST(RegisterTable, DamagedTextLayoutIsRefusedNotCrashed)
{
    Table t(stringSettings());
    // The comment claims index 2 for the record in row 0, which would put the start of the text at
    // row -2.
    t.rows = Load(block(2, {strRecord(1, 20, 175, 64, "x", "e", textComment(10, 3, 2))}, 400), t.settings());
    QString error;
    EXPECT_FALSE(t.BeginEdit(0, &error)); // rows 0 and 1 of the text are missing
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(t.ApplyEdit(0, "abc", &error));
    // A comment without the three numbers gives no layout to work with.
    t.rows = Load(block(2, {strRecord(1, 20, 175, 64, "x", "e", "short")}, 400), t.settings());
    EXPECT_FALSE(t.BeginEdit(0, &error));
    EXPECT_FALSE(t.BeginEdit(5, &error)); // no such row
}

TEST(RegisterTable, QrRowsKeepTheirRegistersBytes)
{
    const QByteArray comment = g(QStringLiteral("总长002个字符串"));
    Table t(stringSettings(32));
    t.rows = Load(block(4, {strRecord(2, 30, 174, 64, "qr", "q", comment)}, 400), t.settings());
    QString error;
    // Two registers of 32 bytes hold 64, so the last 36 of the 100 characters are dropped.
    ASSERT_TRUE(t.ApplyEdit(0, QByteArray(100, 'z'), &error));
    EXPECT_EQ(t.rows[0].cells[ColValue].size(), 64);
    EXPECT_EQ(uint8_t(t.Generate()[6 + 6]), 64);
}

TEST(RegisterTable, QrLengthByteAgreesWithThePageSave)
{
    // Registers x bytes each -> the text length byte; two registers of 255 bytes do not fit
    // one byte and are written as 255, as the page save writes them (not 510 mod 256 = 254).
    const struct {
        int registers;
        unsigned L;
        uint8_t expected;
    } cases[] = {{1, 64, 64}, {3, 64, 192}, {4, 64, 255}, {2, 255, 255}, {1, 255, 255}};
    for (const auto &c : cases) {
        const QByteArray comment = g(QStringLiteral("总长%1个字符串").arg(c.registers, 3, 10, QLatin1Char('0')));
        Table t(stringSettings(c.L));
        // The stored length is 0, so the expected byte can come only from the count in the comment
        // times L.
        t.rows = Load(block(4, {strRecord(2, 30, 174, 0, "", "q", comment)}, 400), t.settings());
        ASSERT_EQ(t.rows.size(), 1);
        EXPECT_EQ(uint8_t(t.Generate()[6 + 6]), c.expected) << c.registers << "x" << c.L;
    }
}

TEST(RegisterTable, AddDeleteAndUnknownTypes)
{
    Table t(variableSettings());
    t.rows = Load(block(5, {varRecord(9, 0x44, 167, 7, "odd")}, 50), t.settings());
    EXPECT_TRUE(t.rows[0].cells[ColType].isEmpty());
    // A row added by hand belongs to no control. It gets a placeholder name, and its value is
    // padded to the four digits of a word.
    t.AddRow(2, 0x10, "7");
    const Row &added = t.rows[1];
    EXPECT_EQ(added.cells[ColType], g(QStringLiteral("字寄存器")));
    EXPECT_EQ(added.cells[ColAddress], QByteArray("0x0010    ( 0x0020 )"));
    EXPECT_EQ(added.cells[ColValue], QByteArray("0007"));
    EXPECT_EQ(added.cells[ColName], g(QStringLiteral("无")));

    // Page 5's block takes 6 + 50 = 56 bytes, so the second header starts at 56 and its record at
    // 62.
    const QByteArray out = t.Generate();
    // The unknown record goes back untouched, not as a bit register at address 0.
    EXPECT_EQ(out.mid(6, 50), varRecord(9, 0x44, 167, 7, "odd"));
    // The added row starts a block for no page: 0xFFFF, kind 0, name "无".
    EXPECT_EQ(out.mid(56, 6), QByteArray::fromHex("FFFF01003200"));
    EXPECT_EQ(out.mid(62, 50), varRecord(2, 0x10, 0, 7, g(QStringLiteral("无"))));

    QStringList asked;
    // The callback agrees to the general question and refuses the one about a linked control. Row
    // 1 has no control and goes; row 0 is asked about again and stays.
    t.DeleteRows({0, 1}, [&](const QString &q) { asked << q; return q == QStringLiteral("确定删除？"); });
    EXPECT_EQ(asked, QStringList({QStringLiteral("确定删除？"),
                                  QStringLiteral("该寄存器与控件相关联,删除会造成不可知影响，确定删除？")}));
    ASSERT_EQ(t.rows.size(), 1);
    EXPECT_EQ(t.rows[0].cells[ColName], QByteArray("odd"));

    // The sorted view shows such a row as the table does, not as a bit register at 0.
    const QList<SortedRow> sorted = SortByAddress(t.rows, t.settings());
    ASSERT_EQ(sorted.size(), 1);
    EXPECT_TRUE(sorted[0].cells[ColType].isEmpty());
    EXPECT_TRUE(sorted[0].cells[ColAddress].isEmpty());
    EXPECT_TRUE(sorted[0].cells[ColValue].isEmpty());
    // The kind does not depend on the register type, so it is still shown.
    EXPECT_EQ(sorted[0].cells[ColKind], g(QStringLiteral("数值")));
    Table s(stringSettings());
    s.rows = Load(block(2, {strRecord(7, 0x21, 168, 64, "t", "odd")}, 400), s.settings());
    EXPECT_TRUE(SortByAddress(s.rows, s.settings())[0].cells[ColType].isEmpty());
}

TEST(RegisterTable, WaveformRowsBySeries)
{
    QList<QByteArray> recs;
    recs << varRecord(1, 0x1FCD, 171, 5, {});
    for (int c = 0; c < 8; ++c)
        for (int k = 0; k < 3; ++k)
            recs << varRecord(2, 0x0FE7 + 3 * c + k, 171, k == 2 ? 1 : 0, {});
    // One switch record and 8 x 3 channel records make 25, the same layout and length as the
    // standard waveform block.
    const QByteArray file = block(0xFFFF, recs, 50);
    ASSERT_EQ(file.size(), 1256);
    Settings s;
    s.mode = WaveformMode;
    // Series 0 shows four channels, 1 + 4 x 3 = 13 rows, and series 5 all eight, 1 + 8 x 3 = 25.
    // Series 1 and 4 list nothing, although the file is the same.
    for (auto [series, count] : {std::pair{0, 13}, {5, 25}, {1, 0}, {4, 0}}) {
        s.series = series;
        EXPECT_EQ(Load(file, s).size(), count) << series;
    }
    s.series = 0;
    const QList<Row> rows = Load(file, s);
    EXPECT_EQ(rows[0].cells[ColName], g(QStringLiteral("通道开关")));
    EXPECT_EQ(rows[0].cells[ColValue], QByteArray("05"));
    // Three rows per channel follow the switch row, so row 3 is the last item of channel 0 and row
    // 4 the first of channel 1.
    EXPECT_EQ(rows[3].cells[ColName], g(QStringLiteral("通道 0")));
    EXPECT_EQ(rows[3].cells[ColPage], g(QStringLiteral("垂直缩放")));
    EXPECT_EQ(rows[3].cells[ColValue], QByteArray("0001"));
    EXPECT_EQ(rows[4].cells[ColPage], g(QStringLiteral("水平位移")));
    EXPECT_EQ(rows[4].cells[ColKind], g(QStringLiteral("波形")));
    // A file whose first block is short shows what it holds.
    EXPECT_EQ(Load(block(0xFFFF, recs.mid(0, 4), 50), s).size(), 4);
}

TEST(RegisterTable, SortedViewIsStableByStartByteThenBit)
{
    Table t(variableSettings());
    t.rows = Load(block(1, {varRecord(2, 9, 167, 0, "w12"), varRecord(0, 0x83, 160, 0, "bit3"),
                            varRecord(1, 0x10, 167, 0, "first"), varRecord(1, 0x10, 161, 0, "second")}, 50),
                  t.settings());
    // Word 9 starts at byte 18, byte 0x10 is byte 16, and bit 0x83 lies in byte 16 at bit 3. The
    // two records on byte 0x10 tie and must keep their file order, which an unstable sort would
    // not promise.
    const QList<SortedRow> sorted = SortByAddress(t.rows, t.settings());
    QList<QByteArray> names;
    for (const SortedRow &r : sorted)
        names << r.name;
    EXPECT_EQ(names, (QList<QByteArray>{"first", "second", "bit3", "w12"}));
    EXPECT_EQ(sorted[2].cells[ColAddress], QByteArray("0x0083    ( 0x0010 bit3 )"));
    EXPECT_EQ(SortByAddress(t.rows, t.settings()).size(), 4);

    Table s(stringSettings());
    s.AddRow(0, 0x1F, "abc");
    // A string register has a number and no byte address, so nothing stands in brackets; the
    // sorted view adds the 0x.
    EXPECT_EQ(s.rows[0].cells[ColAddress], QByteArray("001F"));
    EXPECT_EQ(SortByAddress(s.rows, s.settings())[0].cells[ColAddress], QByteArray("0x001F"));
}

TEST(RegisterTable, BlocksOfRecordsTooShortForTheFieldsListNothing)
{
    // A 6-byte header may claim 65535 records of 0 bytes, or records too short for a register's
    // fields; such blocks are stepped over and the whole blocks around them still load.
    QByteArray file = block(1, {varRecord(2, 5, 167, 7, "a")}, 50);
    // Records of 0 bytes take no room, so the next header follows at once. These eight headers
    // claim 8 x 65535 = 524,280 records, and none may become a row.
    for (int i = 0; i < 8; ++i)
        file += QByteArray::fromHex("0200FFFF0000");
    // This block has to be skipped by its own size, 2 x 10 bytes, or the header of page 4 would
    // not be found.
    file += block(3, {QByteArray(10, 'x'), QByteArray(10, 'y')}, 10);
    file += block(4, {varRecord(1, 6, 161, 8, "b")}, 50);
    const QList<Row> rows = Load(file, variableSettings());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].cells[ColName], QByteArray("a"));
    EXPECT_EQ(rows[1].cells[ColName], QByteArray("b"));
    EXPECT_EQ(rows[1].cells[ColPage], QByteArray("0004"));

    Settings wave = variableSettings();
    wave.mode = WaveformMode;
    EXPECT_TRUE(Load(QByteArray::fromHex("FFFF19000000"), wave).isEmpty());
    // Ten bytes reach the end of the value but not the name. The block has the full 25 records, so
    // the count alone must not be enough to list them.
    EXPECT_TRUE(Load(block(0xFFFF, QList<QByteArray>(25, QByteArray(10, '\0')), 10), wave).isEmpty());
}

// A damaged record with an address beyond four hex digits is shown with all its digits and
// regenerated at the same address, however often the table is generated.
TEST(RegisterTable, AddressesBeyondFourDigitsStayWhereTheyAre)
{
    struct Case {
        Settings settings;
        QByteArray file;
        QByteArray cell;
    };
    // Double words count in fours: 0xFFFFFFFF x 4 needs 34 bits, and the byte address keeps the
    // low 32, 0xFFFFFFFC. Register 0xFFFF in the last case still fits four digits, but its byte
    // address needs five.
    const Case cases[] = {
        {variableSettings(), block(1, {varRecord(2, 0x12345, 167, 7, "w")}, 50), "0x12345    ( 0x2468A )"},
        {variableSettings(), block(1, {varRecord(1, 0x10000, 167, 7, "b")}, 50), "0x10000    ( 0x10000 )"},
        {variableSettings(), block(1, {varRecord(3, 0xFFFFFFFF, 167, 7, "d")}, 50), "0xFFFFFFFF    ( 0xFFFFFFFC )"},
        {stringSettings(), block(2, {strRecord(0, 0x10005, 166, 64, "t", "s")}, 400), "10005"},
        {variableSettings(), block(1, {varRecord(2, 0xFFFF, 167, 7, "w")}, 50), "0xFFFF    ( 0x1FFFE )"},
    };
    for (const Case &c : cases) {
        Table t(c.settings);
        t.rows = Load(c.file, t.settings());
        ASSERT_EQ(t.rows.size(), 1);
        EXPECT_EQ(t.rows[0].cells[ColAddress], c.cell);
        const QByteArray once = t.Generate();
        EXPECT_EQ(once, c.file) << c.cell.constData();
        // The second pass starts from generated bytes, so an address that shifted only on
        // reloading would show up here.
        t.rows = Load(once, t.settings());
        EXPECT_EQ(t.Generate(), c.file) << c.cell.constData();
    }
}
