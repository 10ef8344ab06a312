// The dynamic text dialog.
#include "propstextfixture.h"

#include "props/text/gbkshuruxianshidlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <functional>

using namespace props::sheet;
using propstest::font;

// Checks the dynamic text dialog at two levels: CheckGBK run on plain field texts, and the live
// dialog driven through its controls. The table test applies one edit to a valid form and compares
// the first failure's message and focus field, so cases with two wrong fields fix the order of the
// checks. The dialog tests set page members, call show, act on controls, call accept, then read
// result and the members. They share the fixture's application object, font registry and recorded
// message boxes.
TEST(GBKCheck, OrderOfChecksMessagesAndFocus)
{
    using F = GBKField;
    // A null message means the form must be accepted, and field is then not compared.
    struct Case { const char *what; std::function<void(GBKOk &)> edit; const char *message; int field; };
    // Double faults show the order: an empty name wins over X of -1, and length 65 wins over
    // spacing 256. An empty name or address names no field to focus. With 384 string registers the
    // last address is 383, or 0x17F, so 180 is refused. Keyboard page 1024 passes while input is
    // off, because the page is tested only when input is enabled.
    const Case cases[] = {
        {"valid", [](auto &) {}, nullptr, 0},
        {"name", [](auto &o) { o.name = ""; o.x = "-1"; }, "控件名称不能为空！", kNoFocus},
        {"X", [](auto &o) { o.x = "-1"; o.regAddr = ""; }, "请填写0-65535之间的正整数！", int(F::X)},
        {"Y", [](auto &o) { o.y = "65536"; }, "请填写0-65535之间的正整数！", int(F::Y)},
        {"width", [](auto &o) { o.width = "0"; }, "请填写1-65535之间的正整数！", int(F::Width)},
        {"height", [](auto &o) { o.height = "65536"; o.regAddr = ""; }, "请填写1-65535之间的正整数！", int(F::Height)},
        {"address before length", [](auto &o) { o.regAddr = ""; o.textLength = "0"; }, "寄存器地址不能为空！", kNoFocus},
        {"address 17F", [](auto &o) { o.regAddr = "17F"; }, nullptr, 0},
        {"address 180", [](auto &o) { o.regAddr = "180"; }, "请填写在0x0000-0x017f范围的十六进制数！", int(F::RegAddr)},
        {"length 65", [](auto &o) { o.textLength = "65"; o.spacing = "256"; }, "请填写在1-64范围的正整数！", int(F::TextLength)},
        {"length 64", [](auto &o) { o.textLength = "64"; }, nullptr, 0},
        {"spacing 256", [](auto &o) { o.spacing = "256"; }, "请填写0-255之间的正整数！", int(F::Spacing)},
        {"keyboard off", [](auto &o) { o.keyboardPage = "1024"; }, nullptr, 0},
        {"keyboard on 1024", [](auto &o) { o.inputEnabled = true; o.keyboardPage = "1024"; }, "请填写0-1023之间的正整数！", int(F::KeyboardPage)},
    };
    for (const Case &c : cases) {
        // The form is rebuilt in each round so that one case's edit cannot leak into the next.
        GBKOk o;
        o.name = QStringLiteral("动态文本"), o.x = "1", o.y = "2", o.width = "100", o.height = "50";
        o.regAddr = "0000", o.textLength = "10", o.spacing = "0", o.keyboardPage = "0";
        o.nonAsciiLib = QStringLiteral("001 系统16点阵"), o.asciiLib = QStringLiteral("000 系统ASCII"), o.fontHeight = "16";
        c.edit(o);
        const auto failure = CheckGBK(o, SeriesLimits{64, 384, 8192, 0, 0});
        if (!c.message) {
            EXPECT_FALSE(failure) << c.what;
            continue;
        }
        // Stops here when there is no failure, since the next lines dereference it.
        ASSERT_TRUE(failure) << c.what;
        EXPECT_EQ(failure->message, QString::fromUtf8(c.message)) << c.what;
        EXPECT_EQ(failure->field, c.field) << c.what;
    }
}

class GBKDialogTest : public propstest::PropsTest {};

TEST_F(GBKDialogTest, NewDynamicTextDefaults)
{
    // No fonts are registered and the series is 0, so the defaults below come from the dialog and
    // the built-in fonts.
    CGBKShuruXianshiDlg dlg;
    dlg.m_pageName.m_strName = QStringLiteral("动态文本");
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("动态文本"));
    EXPECT_EQ(dlg.currentTab(), 1);
    EXPECT_EQ(dlg.m_pageDisplay.m_editAddr->text(), "0000");
    EXPECT_EQ(dlg.m_pageDisplay.m_editLength->text(), "10");
    EXPECT_EQ(dlg.m_pageDisplay.m_editSpacing->text(), "0");
    EXPECT_EQ(dlg.m_pageDisplay.m_labelRange->text(), "[1--64]");
    EXPECT_EQ(dlg.m_pageFont.m_comboNonAscii->currentText(), QStringLiteral("001 系统16点阵"));
    EXPECT_EQ(dlg.m_pageFont.m_comboHeight->currentText(), "16");
    EXPECT_EQ(dlg.m_pageFont.m_comboAscii->currentText(), QStringLiteral("000 系统ASCII"));
    EXPECT_EQ(dlg.m_pageFont.m_comboEncoding->currentText(), QStringLiteral("GB2312"));
    EXPECT_FALSE(dlg.m_pageFont.m_comboEncoding->isEnabled());
    EXPECT_FALSE(dlg.m_pageInput.m_bInputEnabled);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_pageFont.m_nEncoding, 0);
}

TEST_F(GBKDialogTest, GbkFontForbidsInputWhenTheInputTabIsChosen)
{
    // The last argument is the registry's encoding, which is one higher than the page's
    // m_nEncoding: 2 becomes 1 (GBK) and 1 becomes 0.
    setFonts({font(4, "gb.hzk", 16, 16, 1), font(5, "gbk.hzk", 16, 16, 2)});
    CGBKShuruXianshiDlg dlg;
    dlg.m_pageName.m_strName = QStringLiteral("t");
    dlg.m_pageInput.m_bInputEnabled = true;
    dlg.show();
    auto &f = dlg.m_pageFont;
    // Three entries stand before the two user fonts, so font 4 is at index 3 and font 5 at index
    // 4.
    ASSERT_EQ(f.m_comboNonAscii->count(), 5);
    f.m_comboNonAscii->setCurrentIndex(4);
    // Qt emits activated only for a user's choice, so the test has to emit it after
    // setCurrentIndex.
    emit f.m_comboNonAscii->activated(4);
    EXPECT_EQ(f.m_nEncoding, 1);
    EXPECT_EQ(f.m_comboEncoding->currentText(), QStringLiteral("GBK"));
    // Choosing the tab is the step after which the input page must reflect the font's encoding.
    dlg.SelectTab(CGBKShuruXianshiDlg::TabInput);
    EXPECT_FALSE(dlg.m_pageInput.m_bInputEnabled);
    EXPECT_FALSE(dlg.m_pageInput.inputCheck()->isEnabled());
    EXPECT_FALSE(dlg.m_pageInput.keyboardEdit()->isEnabled());

    f.m_comboNonAscii->setCurrentIndex(3);
    emit f.m_comboNonAscii->activated(3);
    EXPECT_EQ(f.m_nEncoding, 0);
    dlg.SelectTab(CGBKShuruXianshiDlg::TabInput);
    EXPECT_TRUE(dlg.m_pageInput.inputCheck()->isEnabled());
    // Going back to a font that allows input unlocks the box but does not restore the tick that
    // was cleared.
    EXPECT_FALSE(dlg.m_pageInput.inputCheck()->isChecked());
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    // The member holds the font number 4, not its list index 3.
    EXPECT_EQ(f.m_nNonAsciiLib, 4);
}

TEST_F(GBKDialogTest, MembersRoundTripAndSpacingFocus)
{
    CGBKShuruXianshiDlg dlg;
    dlg.m_pageName.m_strName = QStringLiteral("t");
    auto &d = dlg.m_pageDisplay;
    // Address 0x17F, length 64 and spacing 255 are the highest accepted values, so the round trip
    // also covers the upper bounds.
    d.m_nX = 3, d.m_nY = 4, d.m_nWidth = 5, d.m_nHeight = 6, d.m_bOwnSize = true, d.m_nRegAddr = 0x17F;
    d.m_nTextLength = 64, d.m_nSpacing = 255, d.m_nAlign = 2, d.m_nExtraFlag = 77;
    dlg.m_pageColor.m_clrSelBack = 0xABCDEF, dlg.m_pageColor.m_bSelShow = true;
    dlg.m_pageFont.m_nFontHeight = 24, dlg.m_pageFont.m_nNonAsciiLib = 2;
    dlg.show();
    d.m_editSpacing->setText("256");
    dlg.accept();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("请填写0-255之间的正整数！")});
    EXPECT_EQ(dlg.focusWidget(), d.m_editSpacing);
    // The refused value is already in the member, so members may be relied on only after the
    // result is Accepted.
    EXPECT_EQ(d.m_nSpacing, 256u);
    d.m_editSpacing->setText("255");
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(d.m_nX, 3u);
    EXPECT_EQ(d.m_nY, 4u);
    EXPECT_EQ(d.m_nWidth, 5u);
    EXPECT_EQ(d.m_nHeight, 6u);
    EXPECT_EQ(d.m_nRegAddr, 0x17Fu);
    EXPECT_EQ(d.m_nTextLength, 64u);
    EXPECT_EQ(d.m_nSpacing, 255u);
    EXPECT_EQ(d.m_nAlign, 2);
    EXPECT_EQ(d.m_nExtraFlag, 77);
    EXPECT_EQ(dlg.m_pageColor.m_clrSelBack, 0xABCDEFu);
    EXPECT_TRUE(dlg.m_pageColor.m_bSelShow);
    EXPECT_EQ(dlg.m_pageFont.m_nNonAsciiLib, 2);
    EXPECT_EQ(dlg.m_pageFont.m_nFontHeight, 24);

    // Switching "自行设置" off returns the alignment to its first item, disabled.
    d.m_checkOwnSize->click();
    // The box was ticked through m_bOwnSize, so the click clears it, and the member drops from 2
    // to 0 without another accept.
    EXPECT_EQ(d.m_nAlign, 0);
    EXPECT_EQ(d.m_comboAlign->currentIndex(), 0);
    EXPECT_FALSE(d.m_comboAlign->isEnabled());
}
