// The registers a page's controls use, as three parts of the tool see them after a save and a
// compile: the listing Record.h/Record.txt the compiler writes, the register configuration
// files the page save writes, and the variable page of the linked debugging built from them.
// A register the terminal reads as a byte is a byte register in all three.

#include "flowfixture.h"

#include "debug/registerpages.h"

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
