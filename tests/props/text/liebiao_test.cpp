// The table dialog.
#include "propstextfixture.h"

#include "props/text/liebiaoshuruxianshidlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <functional>

using namespace props::sheet;
using propstest::font;

namespace {

// Builds the valid form that the table cases spoil one edit at a time. CheckLiebiao then reports
// the first failure with the field to focus, judged against the series limits passed in. The
// dialog tests further down cover what the checker alone cannot show: defaults, spins that adjust
// other fields, fonts that forbid input, and values surviving from page members through the
// controls and back. In those tests members are set before show and read again after accept.
LiebiaoOk validTable()
{
    LiebiaoOk o;
    o.name = QStringLiteral("列表"), o.x = "0", o.y = "0", o.width = "100", o.height = "100";
    // The shown counts equal the totals, so lowering a total alone is enough to trip the
    // shown-count check: 2 rows against 3 shown.
    o.rows = "3", o.columns = "2", o.shownRows = "3", o.shownColumns = "2";
    o.rowRegister = "0000", o.columnRegister = "0000", o.stringRegister = "0000", o.keyboardPage = "0";
    o.nonAsciiLib = QStringLiteral("001 系统16点阵"), o.asciiLib = QStringLiteral("000 系统ASCII"), o.fontHeight = "16";
    return o;
}

} // namespace

// The cell count is tested before the registers: 46x45 is refused at the rows, while 45x45 gets as
// far as the string register. Rows of 256 win over columns of 0 in the same form.
TEST(LiebiaoCheck, OrderOfChecksMessagesAndFocus)
{
    using F = LiebiaoField;
    // The edit runs on a fresh valid table; a null message marks a form that must pass.
    struct Case { const char *what; std::function<void(LiebiaoOk &)> edit; const char *message; int field; };
    // Names are measured in bytes, two for a Chinese character: ten make 20 and pass, one more
    // letter makes 21. The cell limit is 2048, so 45x45 = 2025 passes it and 46x45 = 2070 does
    // not. A table takes one string register per cell, so the last start is 384 minus the cells:
    // 19x20 = 380 leaves 4, 6 cells leave 378 (0x17A), and one cell leaves 383 (0x17F).
    const Case cases[] = {
        {"valid", [](auto &) {}, nullptr, 0},
        {"name", [](auto &o) { o.name = ""; o.x = "-1"; }, "控件名称不能为空！", kNoFocus},
        {"21 bytes", [](auto &o) { o.name = QStringLiteral("一二三四五六七八九十a"); }, "控件名称超长！", kNoFocus},
        {"20 bytes", [](auto &o) { o.name = QStringLiteral("一二三四五六七八九十"); }, nullptr, 0},
        {"X", [](auto &o) { o.x = "-1"; }, "请填写0-65535之间的正整数！", int(F::X)},
        {"Y", [](auto &o) { o.y = "65536"; }, "请填写0-65535之间的正整数！", int(F::Y)},
        {"width", [](auto &o) { o.width = "0"; }, "请填写1-65535之间的正整数！", int(F::Width)},
        {"height", [](auto &o) { o.height = "0"; }, "请填写1-65535之间的正整数！", int(F::Height)},
        {"rows 256", [](auto &o) { o.rows = "256"; o.columns = "0"; }, "请填写1-255之间的正整数！", int(F::Rows)},
        {"columns 0", [](auto &o) { o.columns = "0"; }, "请填写1-255之间的正整数！", int(F::Columns)},
        // 2025 cells pass the cell count but need more string registers than any series has.
        {"45x45", [](auto &o) { o.rows = "45"; o.columns = "45"; }, "表格共2025格，需要2025个字符串寄存器，超出字符串寄存器总数384！", int(F::StringRegister)},
        {"19x20 from 0", [](auto &o) { o.rows = "19"; o.columns = "20"; o.stringRegister = "4"; }, nullptr, 0},
        {"19x20 from 5", [](auto &o) { o.rows = "19"; o.columns = "20"; o.stringRegister = "5"; }, "起始对应字符串寄存器地址范围0x0000-0x0004！", int(F::StringRegister)},
        {"46x45", [](auto &o) { o.rows = "46"; o.columns = "45"; }, "请将表格总格数控制为2048之内的正整数！", int(F::Rows)},
        {"shown rows above total", [](auto &o) { o.rows = "2"; }, "请填写1-行数之间的正整数！", int(F::ShownRows)},
        {"shown columns 0", [](auto &o) { o.shownColumns = "0"; }, "请填写1-列数之间的正整数！", int(F::ShownColumns)},
        {"row register 1FFF", [](auto &o) { o.rowRegister = "1FFF"; }, nullptr, 0},
        {"row register 2000", [](auto &o) { o.rowRegister = "2000"; }, "显示起始行数寄存器地址超出范围！", int(F::RowRegister)},
        {"column register 2000", [](auto &o) { o.columnRegister = "2000"; }, "显示起始列数寄存器地址超出范围！", int(F::ColumnRegister)},
        {"string 17A with 6 cells", [](auto &o) { o.stringRegister = "17A"; }, nullptr, 0},
        {"string 17F with 6 cells", [](auto &o) { o.stringRegister = "17F"; }, "起始对应字符串寄存器地址范围0x0000-0x017a！", int(F::StringRegister)},
        {"string 180 one cell", [](auto &o) { o.rows = o.columns = o.shownRows = o.shownColumns = "1"; o.stringRegister = "180"; }, "起始对应字符串寄存器地址范围0x0000-0x017f！", int(F::StringRegister)},
        {"string 17F one cell", [](auto &o) { o.rows = o.columns = o.shownRows = o.shownColumns = "1"; o.stringRegister = "17F"; }, nullptr, 0},
        {"keyboard off 5000", [](auto &o) { o.keyboardPage = "5000"; }, nullptr, 0},
        {"keyboard on 1024", [](auto &o) { o.inputEnabled = true; o.keyboardPage = "1024"; }, "请填写0-1023之间的正整数！", int(F::KeyboardPage)},
    };
    for (const Case &c : cases) {
        LiebiaoOk o = validTable();
        c.edit(o);
        // The second limit is the number of string registers and the third the bytes of variable
        // registers: 8192 bytes make 1FFF the last start register.
        const auto failure = CheckLiebiao(o, SeriesLimits{64, 384, 8192, 0, 0});
        if (!c.message) {
            // The streamed text is evaluated only when the expectation fails, and failure then
            // holds a value, so an empty result is not dereferenced.
            EXPECT_FALSE(failure) << c.what << ": " << failure->message.toStdString();
            continue;
        }
        ASSERT_TRUE(failure) << c.what;
        EXPECT_EQ(failure->message, QString::fromUtf8(c.message)) << c.what;
        EXPECT_EQ(failure->field, c.field) << c.what;
    }
    // On a series with 2048 bytes of variable registers the start registers end at 7FF.
    LiebiaoOk o = validTable();
    // 7FF is 2047, the last byte of 2048, and 800 is the first one past it.
    o.rowRegister = "7FF";
    const auto accepted = CheckLiebiao(o, SeriesLimits{32, 320, 2048, 1, 0});
    EXPECT_FALSE(accepted) << accepted->message.toStdString();
    // The same form is reused with only this register changed, so the refusal can come from
    // nothing else.
    o.rowRegister = "800";
    const auto failure = CheckLiebiao(o, SeriesLimits{32, 320, 2048, 1, 0});
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, QStringLiteral("显示起始行数寄存器地址超出范围！"));
}

// Gives the dialog tests their own suite name; the inherited SetUp resets the application, selects
// series 0 and writes an empty font registry before each test.
class LiebiaoDialogTest : public propstest::PropsTest {};

TEST_F(LiebiaoDialogTest, NewTableDefaultsAndPages)
{
    CLiebiaoShuruXianshiDlg dlg;
    dlg.m_pageName.m_strName = QStringLiteral("列表");
    dlg.show();
    // The title stays fixed although the control is named differently.
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("表格"));
    const QStringList captions{"名称", "一般", "寄存器", "字符", "颜色", "输入"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(dlg.tabCaption(i), captions[i]);
    EXPECT_EQ(dlg.currentTab(), 1);
    auto &g = dlg.m_pageGeneral;
    EXPECT_EQ(g.m_editRows->text(), "3");
    EXPECT_EQ(g.m_editColumns->text(), "2");
    EXPECT_EQ(dlg.m_pageRegister.m_editString->text(), "0000");
    // The upper end follows from the series limit, 8192 - 1 = 0x1fff. The string hint below shows
    // its end as a formula, because it depends on rows times columns.
    EXPECT_EQ(dlg.m_pageRegister.m_hintRow->text(), QStringLiteral("（字节变量寄存器地址，范围 [0x0000--0x1fff]）"));
    EXPECT_EQ(dlg.m_pageRegister.m_hintString->text(),
              QStringLiteral("（字符串寄存器地址，范围 [0x0000--(0x017f-行数*列数)]）"));
    EXPECT_EQ(dlg.m_pageColor.m_clrBorder, 0xFF0000u);
    EXPECT_EQ(dlg.m_pageColor.m_clrBack, 0xFFFFFFu);
    EXPECT_EQ(dlg.m_pageColor.m_clrSelBack, 0x0000FFu);
    EXPECT_EQ(dlg.m_pageFont.m_comboAlign->currentText(), QStringLiteral("左对齐"));
    // The table withholds direct show.
    EXPECT_FALSE(dlg.m_pageInput.directShowCheck()->isEnabled());
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    // A new table hands back 5 here; the round-trip test sets 9 instead, so a member overwritten
    // with the default would be noticed.
    EXPECT_EQ(dlg.m_pageFont.m_nExtraByte, 5);
}

TEST_F(LiebiaoDialogTest, TotalSpinsPullTheShownCountsDown)
{
    CLiebiaoShuruXianshiDlg dlg;
    dlg.m_pageName.m_strName = QStringLiteral("t");
    dlg.show();
    auto &g = dlg.m_pageGeneral;
    // One step down takes the rows from 3 to 2. The 3 shown rows would then exceed the total, so
    // the member, the text and the spin's upper bound must move together.
    g.m_spinRows->step(-1);
    EXPECT_EQ(g.m_nRows, 2u);
    EXPECT_EQ(g.m_nShownRows, 2u);
    EXPECT_EQ(g.m_editShownRows->text(), "2");
    EXPECT_EQ(g.m_spinShownRows->upper(), 2);
    // Typing a smaller total instead is caught by OK.
    g.m_editColumns->setText("1");
    dlg.accept();
    // Two shown columns against a typed total of 1: typing does not pull the shown count down, so
    // accept has to refuse it.
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("请填写1-列数之间的正整数！")});
    EXPECT_EQ(dlg.focusWidget(), g.m_editShownColumns);
    // Register spins write upper-case hexadecimal.
    dlg.m_pageRegister.m_spinRow->SetPos(0x1E);
    dlg.m_pageRegister.m_editRow->setText("001E");
    dlg.m_pageRegister.m_spinRow->step(1);
    EXPECT_EQ(dlg.m_pageRegister.m_editRow->text(), "001F");
    EXPECT_EQ(dlg.m_pageRegister.m_nRowRegister, 0x1Fu);
}

TEST_F(LiebiaoDialogTest, GbkFontForbidsInputAndRoundTrip)
{
    // Font 4 has registry encoding 2, which the page shows as charset 1 (GBK); font 6 serves as
    // the ASCII font.
    setFonts({font(4, "gbk.hzk", 24, 24, 2), font(6, "a24.dzk", 12, 24, 0)});
    CLiebiaoShuruXianshiDlg dlg;
    dlg.m_pageName.m_strName = QStringLiteral("t");
    dlg.m_pageFont.m_nNonAsciiLib = 4, dlg.m_pageFont.m_nAsciiLib = 6, dlg.m_pageFont.m_nAlign = 2;
    dlg.m_pageFont.m_nExtraByte = 9;
    dlg.m_pageInput.m_bInputEnabled = true, dlg.m_pageInput.m_bDirectShow = true;
    auto &g = dlg.m_pageGeneral;
    // 45x45 is 2025 cells, within the 2048 limit but beyond the 1024 string registers of the
    // series chosen below.
    g.m_nX = 1, g.m_nY = 2, g.m_nWidth = 3, g.m_nHeight = 4, g.m_nRows = 45, g.m_nColumns = 45, g.m_nShownRows = 10;
    g.m_nShownColumns = 11, g.m_bFixedHeader = true;
    dlg.m_pageRegister.m_nRowRegister = 0x10, dlg.m_pageRegister.m_nColumnRegister = 0x11;
    dlg.m_pageRegister.m_nStringRegister = 0;
    // The series changes after the dialog is built, so the 1024 in the message shows that the
    // limits are not fixed at construction.
    setSeries(5, 0); // 1024 string registers: 2025 cells from register 0 do not fit
    dlg.show();
    EXPECT_EQ(dlg.m_pageFont.m_nNonAsciiCharset, 1);
    EXPECT_EQ(dlg.m_pageFont.m_comboCharset->currentText(), QStringLiteral("GBK"));
    EXPECT_FALSE(dlg.m_pageFont.m_comboCharset->isEnabled());
    // List entries join the three-digit font number and the file name without its extension.
    EXPECT_EQ(dlg.m_pageFont.m_comboAscii->currentText(), QStringLiteral("006 a24"));
    // Both input flags were set before show; choosing the tab with a GBK font must leave them off.
    dlg.SelectTab(CLiebiaoShuruXianshiDlg::TabInput);
    EXPECT_FALSE(dlg.m_pageInput.m_bInputEnabled);
    EXPECT_FALSE(dlg.m_pageInput.inputCheck()->isEnabled());
    EXPECT_FALSE(dlg.m_pageInput.m_bDirectShow);

    dlg.accept();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("表格共2025格，需要2025个字符串寄存器，超出字符串寄存器总数1024！")});
    // 20 x 45 = 900 cells fit into 1024 registers from register 0, and the 10 shown rows still lie
    // within the 20.
    g.m_editRows->setText("20");
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted) << ui.messageTexts().join("|").toStdString();
    EXPECT_EQ(g.m_nX, 1u);
    EXPECT_EQ(g.m_nY, 2u);
    EXPECT_EQ(g.m_nWidth, 3u);
    EXPECT_EQ(g.m_nHeight, 4u);
    EXPECT_EQ(g.m_nRows, 20u);
    EXPECT_EQ(g.m_nColumns, 45u);
    EXPECT_EQ(g.m_nShownRows, 10u);
    EXPECT_EQ(g.m_nShownColumns, 11u);
    EXPECT_TRUE(g.m_bFixedHeader);
    EXPECT_EQ(dlg.m_pageRegister.m_nRowRegister, 0x10u);
    EXPECT_EQ(dlg.m_pageRegister.m_nColumnRegister, 0x11u);
    EXPECT_EQ(dlg.m_pageFont.m_nNonAsciiLib, 4);
    EXPECT_EQ(dlg.m_pageFont.m_nAsciiLib, 6);
    // The test never sets the height; 24 agrees with the height of font 4.
    EXPECT_EQ(dlg.m_pageFont.m_nFontHeight, 24);
    EXPECT_EQ(dlg.m_pageFont.m_nAlign, 2);
    EXPECT_EQ(dlg.m_pageFont.m_nExtraByte, 9);
    EXPECT_EQ(dlg.m_pageFont.m_nNonAsciiCharset, 1);
}

TEST_F(LiebiaoDialogTest, BlackBackgroundAtTwentyFourBits)
{
    // The second argument is the colour depth; the forced semi state tested here goes with depth 1
    // and a background of 0.
    setSeries(0, 1);
    CLiebiaoShuruXianshiDlg dlg;
    dlg.m_pageName.m_strName = QStringLiteral("t");
    dlg.m_pageColor.m_clrBack = 0;
    dlg.show();
    // The member was not set by the test: a black background turns it on and locks the box.
    EXPECT_TRUE(dlg.m_pageColor.m_bSemi);
    EXPECT_FALSE(dlg.m_pageColor.m_checkSemi->isEnabled());
    // The colour must be queued before the click, because the click asks the scripted ui for its
    // answer at once.
    ui.colors.push_back(0x00FF00);
    dlg.m_pageColor.m_swatchBack->click();
    EXPECT_EQ(dlg.m_pageColor.m_clrBack, 0x00FF00u);
    // Leaving black also clears the forced state, in the member as well as in the box.
    EXPECT_FALSE(dlg.m_pageColor.m_bSemi);
    EXPECT_FALSE(dlg.m_pageColor.m_checkSemi->isChecked());
}
