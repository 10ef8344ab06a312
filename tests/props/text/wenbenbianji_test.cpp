// The text edit dialog.
#include "propstextfixture.h"

#include "props/text/wenbenbianjidlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <functional>

using namespace props::sheet;
using propstest::font;

// Runs the text edit checks at two levels. CheckWenbenBianji gets a record of field texts and the
// series limits directly, and returns either nothing or a failure with a message and a field
// number. CWenbenBianjiDlg is shown, edited through its widgets and accepted, and the same
// messages are then read from the fixture's ui, the failing field from the current tab and the
// focus. Series and fonts are set before a dialog is constructed and member values before show();
// the members are compared again after accept().
TEST(WenbenBianjiCheck, OrderOfChecksMessagesAndFocus)
{
    using F = WenbenBianjiField;
    // A null message means the check must pass, and field is then not looked at.
    struct Case { const char *what; std::function<void(WenbenBianjiOk &)> edit; const char *message; int field; };
    const Case cases[] = {
        {"valid", [](auto &) {}, nullptr, 0},
        {"name", [](auto &o) { o.name = ""; o.x = "-1"; }, "控件名称不能为空！", kNoFocus},
        {"X", [](auto &o) { o.x = "-1"; o.stringRegsUsed = "0"; }, "请填写0-65535之间的正整数！", int(F::X)},
        {"Y", [](auto &o) { o.y = "65536"; }, "请填写0-65535之间的正整数！", int(F::Y)},
        {"used 0", [](auto &o) { o.stringRegsUsed = "0"; o.lineLength = "0"; }, "请填写1-384之间的正整数！", int(F::StringRegsUsed)},
        {"used 385", [](auto &o) { o.stringRegsUsed = "385"; }, "请填写1-384之间的正整数！", int(F::StringRegsUsed)},
        {"line length 256", [](auto &o) { o.lineLength = "256"; }, "请填写1-255之间的正整数！", int(F::LineLength)},
        {"line length 200", [](auto &o) { o.lineLength = "200"; }, nullptr, 0},
        {"lines 0", [](auto &o) { o.linesPerPage = "0"; }, "请填写1-255之间的正整数！", int(F::LinesPerPage)},
        {"lines 256", [](auto &o) { o.linesPerPage = "256"; }, "请填写1-255之间的正整数！", int(F::LinesPerPage)},
        {"spacing 256", [](auto &o) { o.lineSpacing = "256"; }, "请填写0-255之间的正整数！", int(F::LineSpacing)},
        {"keyboard 1024", [](auto &o) { o.keyboardPage = "1024"; }, "请填写0-1023之间的正整数！", int(F::KeyboardPage)},
        {"row FFF", [](auto &o) { o.rowRegister = "FFF"; }, nullptr, 0},
        {"row 1000", [](auto &o) { o.rowRegister = "1000"; }, "显示起始行数寄存器地址超出范围！", int(F::RowRegister)},
        {"string 17E with 2", [](auto &o) { o.stringRegister = "17E"; }, nullptr, 0},
        {"string 17F with 2", [](auto &o) { o.stringRegister = "17F"; }, "起始对应字符串寄存器地址范围0x0000-0x017e！", int(F::StringRegister)},
    };
    // Each case starts from a record that passes and spoils one or two fields. Where two are
    // spoilt, the answer must belong to the earlier check: X "-1" with 0 string registers has to
    // report X.
    for (const Case &c : cases) {
        WenbenBianjiOk o;
        // Two string registers are in use, so with 384 available the last valid start is 384 - 2 =
        // 382 = 0x17E. That is why 17E passes and 17F fails in the table.
        o.name = QStringLiteral("文本编辑框"), o.x = "0", o.y = "0", o.stringRegsUsed = "2", o.lineLength = "10";
        o.linesPerPage = "5", o.lineSpacing = "0", o.keyboardPage = "0", o.rowRegister = "0000", o.stringRegister = "0000";
        c.edit(o);
        // With 8192 as the third limit the row register may go up to 0xFFF, which is 8192 / 2 - 1.
        const auto failure = CheckWenbenBianji(o, SeriesLimits{64, 384, 8192, 0, 0});
        if (!c.message) {
            // The streamed message is evaluated only when the expectation fails, so an empty
            // result is not dereferenced here.
            EXPECT_FALSE(failure) << c.what << ": " << failure->message.toStdString();
            continue;
        }
        // This must be an ASSERT, because the next lines dereference the result.
        ASSERT_TRUE(failure) << c.what;
        EXPECT_EQ(failure->message, QString::fromUtf8(c.message)) << c.what;
        // X and Y share one message, so only the field number tells them apart.
        EXPECT_EQ(failure->field, c.field) << c.what;
    }
    // The fields not set here keep their defaults, which therefore have to pass as well. The third
    // limit of 2048 puts the last row register at 0x3FF.
    WenbenBianjiOk o;
    o.name = "t", o.stringRegsUsed = "1", o.lineLength = "1", o.linesPerPage = "1", o.rowRegister = "3FF";
    EXPECT_FALSE(CheckWenbenBianji(o, SeriesLimits{32, 320, 2048, 1, 0}));
    o.rowRegister = "400";
    ASSERT_TRUE(CheckWenbenBianji(o, SeriesLimits{32, 320, 2048, 1, 0}));
}

class WenbenBianjiDialogTest : public propstest::PropsTest {};

TEST_F(WenbenBianjiDialogTest, NewBoxDefaultsAndSpins)
{
    // Needed before the dialog is built: the hints expected below, 320 string registers and rows
    // up to 0x03ff, match the smaller limits at the end of the check test.
    setSeries(1, 0);
    CWenbenBianjiDlg dlg;
    dlg.m_pageName.m_strName = QStringLiteral("文本编辑框");
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("文本编辑"));
    EXPECT_EQ(dlg.tabCaption(3), QStringLiteral("字符与录入"));
    EXPECT_EQ(dlg.currentTab(), 1);
    auto &g = dlg.m_pageGeneral;
    EXPECT_EQ(g.m_editLineLength->text(), "10");
    EXPECT_EQ(g.m_editLinesPerPage->text(), "5");
    EXPECT_EQ(g.m_editStringRegsUsed->text(), "2");
    EXPECT_EQ(g.m_hintStringRegsUsed->text(), "[1--320]");
    EXPECT_EQ(g.m_hintLineLength->text(), "[1--32]");
    EXPECT_EQ(g.m_spinLineLength->upper(), 32);
    EXPECT_EQ(dlg.m_pageRegister.m_hintRow->text(), QStringLiteral("（字变量寄存器地址，范围 [0x0000--0x03ff]）"));
    EXPECT_EQ(dlg.m_pageFont.m_editLineSpacing->text(), "0");
    EXPECT_EQ(dlg.m_pageFont.m_editKeyboard->text(), "0");
    EXPECT_FALSE(dlg.m_pageColor.m_checkSemi->isEnabled());
    EXPECT_FALSE(dlg.m_pageColor.m_checkFloat->isEnabled());

    dlg.m_pageFont.m_editLineSpacing->setText("9"); // typed; the spin steps from it
    // A step writes the edit and the member at once, without waiting for accept(): 9 becomes 10 in
    // both.
    dlg.m_pageFont.m_spinLineSpacing->step(1);
    EXPECT_EQ(dlg.m_pageFont.m_editLineSpacing->text(), "10");
    EXPECT_EQ(dlg.m_pageFont.m_nLineSpacing, 10u);
    // A typed line length beyond the spin is accepted.
    g.m_editLineLength->setText("200");
    // The spin stops at 32, but the check tests line length against 1 to 255, so 200 passes.
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted) << ui.messageTexts().join("|").toStdString();
    EXPECT_EQ(g.m_nLineLength, 200u);
}

TEST_F(WenbenBianjiDialogTest, KeyboardPageIsTestedEvenWithoutInput)
{
    CWenbenBianjiDlg dlg;
    dlg.m_pageName.m_strName = QStringLiteral("t");
    dlg.show();
    // One above the allowed 1023. Nothing here turns input on, and the page number still has to be
    // refused.
    dlg.m_pageFont.m_editKeyboard->setText("1024");
    dlg.accept();
    // Comparing the whole list also proves that the check stops at one message.
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("请填写0-1023之间的正整数！")});
    EXPECT_EQ(dlg.currentTab(), CWenbenBianjiDlg::TabFont);
    EXPECT_EQ(dlg.focusWidget(), dlg.m_pageFont.m_editKeyboard);
}

TEST_F(WenbenBianjiDialogTest, MissingRegistryKeepsTheNumbersAndMembersRoundTrip)
{
    removeFonts();
    CWenbenBianjiDlg dlg;
    dlg.m_pageName.m_strName = QStringLiteral("t");
    auto &g = dlg.m_pageGeneral;
    // The values all differ, so two members swapped on the way through the widgets would show up.
    g.m_nX = 1, g.m_nY = 2, g.m_nLineLength = 3, g.m_nLinesPerPage = 4, g.m_nStringRegsUsed = 5;
    auto &f = dlg.m_pageFont;
    f.m_bInputEnabled = true, f.m_nLineSpacing = 6, f.m_nKeyboardPage = 7, f.m_nNonAsciiLib = 2;
    // Both are the highest allowed values: 0x17B plus the five registers above is 0x180, or 384.
    dlg.m_pageRegister.m_nRowRegister = 0xFFF, dlg.m_pageRegister.m_nStringRegister = 0x17B;
    auto &c = dlg.m_pageColor;
    c.m_clrBorder = 1, c.m_clrText = 2, c.m_clrBack = 3, c.m_clrSelBack = 4, c.m_bBorder = true, c.m_bSemi = true;
    c.m_bFloat = true, c.m_bSelShow = true;
    dlg.show();
    // The message comes from show(), and it must not keep accept() from succeeding.
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("用户字库配置文件丢失！")});
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted) << ui.messageTexts().join("|").toStdString();
    EXPECT_EQ(g.m_nX, 1u);
    EXPECT_EQ(g.m_nY, 2u);
    EXPECT_EQ(g.m_nLineLength, 3u);
    EXPECT_EQ(g.m_nLinesPerPage, 4u);
    EXPECT_EQ(g.m_nStringRegsUsed, 5u);
    EXPECT_TRUE(f.m_bInputEnabled);
    EXPECT_EQ(f.m_nLineSpacing, 6u);
    EXPECT_EQ(f.m_nKeyboardPage, 7u);
    EXPECT_EQ(dlg.m_pageRegister.m_nRowRegister, 0xFFFu);
    EXPECT_EQ(dlg.m_pageRegister.m_nStringRegister, 0x17Bu);
    EXPECT_EQ(c.m_clrBorder, 1u);
    EXPECT_EQ(c.m_clrSelBack, 4u);
    EXPECT_TRUE(c.m_bBorder && c.m_bSemi && c.m_bFloat && c.m_bSelShow);
    // The non-ASCII list had no selection: it reads as library 0.
    EXPECT_EQ(f.m_nNonAsciiLib, 0);
}

TEST_F(WenbenBianjiDialogTest, ChoosingAnotherAsciiFontStoresItsNumber)
{
    // The list is expected to hold three entries, one more than the fonts given here, so index 2
    // is font 7.
    setFonts({font(5, "a16.dzk", 8, 16, 0), font(7, "b16.dzk", 8, 16, 0)});
    CWenbenBianjiDlg dlg;
    dlg.m_pageName.m_strName = QStringLiteral("t");
    dlg.show();
    auto &f = dlg.m_pageFont;
    ASSERT_EQ(f.m_comboAscii->count(), 3);
    f.m_comboAscii->setCurrentIndex(2);
    // QComboBox does not emit activated when the index is set from code, so the test emits it as a
    // user's choice would.
    emit f.m_comboAscii->activated(2);
    EXPECT_EQ(f.m_nAsciiLibIndex, 2);
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    // The list index and the library number are separate members: index 2 stands for library 7.
    EXPECT_EQ(f.m_nAsciiLib, 7);
}
