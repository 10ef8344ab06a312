// The registers a page's controls use, as three parts of the tool see them after a save and a
// compile: the listing Record.h/Record.txt the compiler writes, the register configuration
// files the page save writes, and the variable page of the linked debugging built from them.
// A register the terminal reads as a byte is a byte register in all three.

#include "flowfixture.h"

#include "debug/registerpages.h"

#include <QRegularExpression>

#include <map>

using namespace flowtest;

TEST_F(FlowTest, RowRegistersAreByteRegistersInListingConfigurationAndDebugging)
{
    OpenPage &page = openPage(0, 0);
    const auto table = create(page, KIND_TABLE, {20, 20});
    const auto edit = create(page, KIND_TEXT_EDIT, {300, 20});
    ASSERT_TRUE(table && edit);
    // Distinct register addresses: the table's first row 0x21 and column 0x22, the text edit's
    // first shown line 0x23.
    table->m_pAttr[15] = 0x22 << 16 | 0x21;
    edit->m_pAttr[14] = 0x23 << 16 | (edit->m_pAttr[14] & 0xFFFF);
    ASSERT_TRUE(save(page));
    const Build b = compile();
    ASSERT_EQ(b.outcome.buildSucceeded, 1u) << b.lines.join(QString()).toStdString();

    const QString listing = platform::gbk::toUnicode(
        platform::binio::readFile(m_dir.filePath(QStringLiteral("Record.txt"))).value_or(QByteArray()));
    EXPECT_TRUE(listing.contains(QStringLiteral("#define 列表_row 0x0021 ////表格 显示起始行数寄存器 字节寄存器")))
        << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("#define 文本编辑框_row 0x0023 ////文本编辑 显示起始行数寄存器 字节寄存器")))
        << listing.toStdString();

    // Variable records: type 1 (byte) at the same address, for the table and the text edit.
    const QByteArray variables =
        platform::binio::readFile(registerconfig::VariableFilePath(theApp().ConfigDir())).value_or(QByteArray());
    const QStringList rows = debug::variableRows(variables);
    const QStringList expected = {
        QStringLiteral("0x0021  列表  画面0000  表格  1字节"),
        QStringLiteral("0x0022  列表  画面0000  表格  1字节"),
        QStringLiteral("0x0023  文本编辑框  画面0000    1字节"),
    };
    for (const QString &row : expected)
        EXPECT_TRUE(rows.contains(row)) << row.toStdString() << "\nrows:\n" << rows.join('\n').toStdString();
    for (const QString &row : rows) {
        if (row.startsWith(QStringLiteral("0x0023"))) {
            const debug::VariableRowInfo info = debug::parseVariableRow(row);
            EXPECT_EQ(info.address, 0x23u);
            EXPECT_EQ(info.width, 1);
        }
    }
}

namespace {

// The variable registers of a listing by control name: "1", "2", "4" bytes or "bit", each
// followed by the listed address.
std::map<QString, QStringList> ListedWidths(const QString &listing)
{
    std::map<QString, QStringList> out;
    const QRegularExpression line(QStringLiteral("^#define (\\S+) 0x([0-9a-f]{4}) ////(.*)$"));
    for (const QString &text : listing.split(QStringLiteral("\r\n"))) {
        const QRegularExpressionMatch m = line.match(text);
        if (!m.hasMatch())
            continue;
        QString name = m.captured(1);
        name.remove(QRegularExpression(QStringLiteral("_(row|column)$")));
        const QString comment = m.captured(3);
        QString width;
        if (comment.contains(QStringLiteral("位寄存器")))
            width = QStringLiteral("bit");
        else if (comment.contains(QStringLiteral("字节寄存器")))
            width = QStringLiteral("1");
        else if (comment.contains(QStringLiteral("双字寄存器")))
            width = QStringLiteral("4");
        else if (comment.contains(QStringLiteral("字寄存器")))
            width = QStringLiteral("2");
        if (!width.isEmpty() && !name.startsWith(QStringLiteral("Channel")))
            out[name] << width + QLatin1Char('@') + m.captured(2);
    }
    for (auto &[name, widths] : out)
        widths.sort();
    return out;
}

// The same from the debug variable page's rows ("1字节", "2字节", "4字节", "bitN").
std::map<QString, QStringList> DebugWidths(const QStringList &rows)
{
    std::map<QString, QStringList> out;
    for (const QString &row : rows) {
        const QStringList cells = row.split(QStringLiteral("  "));
        if (cells.size() < 5)
            continue;
        const QString w = cells.last();
        out[cells[1]] << (w.startsWith(QStringLiteral("bit")) ? QStringLiteral("bit") : w.left(1)) + QLatin1Char('@') +
                             cells[0].mid(2).toLower();
    }
    for (auto &[name, widths] : out)
        widths.sort();
    return out;
}

} // namespace

// Every kind on one page, each with registers of its own: each control's variable registers
// have the same widths and byte addresses in the compiler's listing and in the debugger's
// variable page.
TEST_F(FlowTest, EveryKindsVariableRegistersHaveOneWidthAndAddressEverywhere)
{
    OpenPage &page = openPage(0, 0);
    int i = 0;
    for (const KindCase &kc : AllKinds()) {
        if (kc.pageType != 0)
            continue;
        SCOPED_TRACE(kc.label);
        const auto r = create(page, kc.kind, QPoint(20 + (i % 4) * 150, 20 + (i / 4) * 110));
        ASSERT_TRUE(r);
        ++i;
        // Register addresses 0x10 apart, from 0x10 on.
        const int32_t address = 0x10 * i;
        switch (kc.kind) {
        case KIND_NUMBER:
        case KIND_PROGRESS_BAR:
        case KIND_PICTURE_SWITCH:
        case KIND_POINTER:
            r->m_pAttr[9] = address;
            break;
        case KIND_BIT_BUTTON:
        case KIND_WORD_BUTTON:
            r->m_pAttr[8] = address;
            break;
        case KIND_TABLE:
            r->m_pAttr[15] = (address + 1) << 16 | address;
            break;
        case KIND_TEXT_EDIT:
            r->m_pAttr[14] = address << 16 | (r->m_pAttr[14] & 0xFFFF);
            break;
        default:
            break;
        }
    }
    ASSERT_TRUE(save(page));
    const Build b = compile();
    ASSERT_EQ(b.outcome.buildSucceeded, 1u) << b.lines.join(QString()).toStdString();
    const auto listed = ListedWidths(platform::gbk::toUnicode(
        platform::binio::readFile(m_dir.filePath(QStringLiteral("Record.txt"))).value_or(QByteArray())));
    const auto debugged = DebugWidths(debug::variableRows(
        platform::binio::readFile(registerconfig::VariableFilePath(theApp().ConfigDir())).value_or(QByteArray())));
    EXPECT_GE(debugged.size(), 7u);
    for (const auto &[name, widths] : debugged) {
        const auto it = listed.find(name);
        ASSERT_NE(it, listed.end()) << name.toStdString() << " is not in the listing";
        EXPECT_EQ(it->second, widths) << name.toStdString();
    }
    for (const auto &[name, widths] : listed)
        EXPECT_TRUE(debugged.count(name)) << name.toStdString() << " is not in the register configuration";
}
