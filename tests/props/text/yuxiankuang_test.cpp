// The pre-show box dialog.
#include "propstextfixture.h"

#include "props/text/yuxiankuangdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <functional>

using namespace props::sheet;
using propstest::font;

// Tests the pre-show box dialog, first its check function on plain texts and then the dialog
// itself. CheckYuxiankuang returns the first failure as message and field, and the mode decides
// which range the length is held to. The dialog tests set members before show(), drive the
// widgets, and read the members back after accept(). A refused accept() must leave the message in
// ui and the focus on the failing edit.
TEST(YuxiankuangCheck, OrderOfChecksMessagesAndFocus)
{
    using F = YuxiankuangField;
    struct Case { const char *what; std::function<void(YuxiankuangOk &)> edit; const char *message; int field; };
    // Length has two ranges: 1 to 64 in mode 0 and 3 to 9 in mode 1. The same field is reported
    // for both, so the message shows which range was applied.
    const Case cases[] = {
        {"valid", [](auto &) {}, nullptr, 0},
        {"name", [](auto &o) { o.name.clear(); o.x = "-1"; }, "控件名称不能为空！", kNoFocus},
        {"long name", [](auto &o) { o.name = QStringLiteral("一二三四五六七八九十a"); }, "控件名称超长！", kNoFocus},
        {"X", [](auto &o) { o.x = "65536"; o.y = "-1"; }, "请填写0-65535之间的正整数！", int(F::X)},
        {"Y", [](auto &o) { o.y = "-1"; }, "请填写0-65535之间的正整数！", int(F::Y)},
        {"gap 0 in mode 0", [](auto &o) { o.pinyinGap = "0"; }, "请填写1-64之间的正整数！", int(F::PinyinGap)},
        {"cand gap 65", [](auto &o) { o.candGap = "65"; o.length = "0"; }, "请填写1-64之间的正整数！", int(F::CandGap)},
        {"length 65", [](auto &o) { o.length = "65"; }, "请填写在1-64范围的正整数！", int(F::Length)},
        {"length 64", [](auto &o) { o.length = "64"; }, nullptr, 0},
        {"mode 1 count 2", [](auto &o) { o.mode = 1; o.length = "2"; }, "请填写在3-9范围的正整数！", int(F::Length)},
        {"mode 1 count 10", [](auto &o) { o.mode = 1; o.length = "10"; }, "请填写在3-9范围的正整数！", int(F::Length)},
        {"mode 1 count 9", [](auto &o) { o.mode = 1; o.length = "9"; }, nullptr, 0},
    };
    for (const Case &c : cases) {
        // The mode is left at its default, which has to be 0 for length 64 to pass. The pinyin gap
        // is checked in that mode too, although the dialog disables its edit there.
        YuxiankuangOk o;
        o.name = QStringLiteral("预显框控件"), o.x = "0", o.y = "0", o.pinyinGap = "5", o.candGap = "5";
        o.nonAsciiLib = QStringLiteral("001 系统16点阵"), o.asciiLib = QStringLiteral("000 系统ASCII");
        o.fontHeight = "16", o.length = "5";
        c.edit(o);
        const auto failure = CheckYuxiankuang(o, SeriesLimits{64, 384, 8192, 0, 0});
        if (!c.message) {
            EXPECT_FALSE(failure) << c.what;
            continue;
        }
        ASSERT_TRUE(failure) << c.what;
        EXPECT_EQ(failure->message, QString::fromUtf8(c.message)) << c.what;
        EXPECT_EQ(failure->field, c.field) << c.what;
    }
}

class YuxiankuangDialogTest : public propstest::PropsTest {};

TEST_F(YuxiankuangDialogTest, NewControlDefaultsAndModeSwitch)
{
    CYuxiankuangDlg dlg;
    // A name is required, as accept() would otherwise stop at the empty name.
    dlg.m_pageName.m_strName = QStringLiteral("预显框控件");
    dlg.show();
    auto &d = dlg.m_pageDisplay;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("预显框"));
    EXPECT_EQ(dlg.currentTab(), 1);
    EXPECT_EQ(d.m_comboMode->currentText(), QStringLiteral("预显示框"));
    EXPECT_EQ(d.m_editLength->text(), "5");
    EXPECT_EQ(d.m_editPinyinGap->text(), "5");
    // The edit is disabled in mode 0 but keeps its 5, which the check still needs.
    EXPECT_FALSE(d.m_editPinyinGap->isEnabled());
    EXPECT_EQ(d.m_comboHeight->currentText(), "16");
    EXPECT_EQ(d.m_comboNonAscii->currentText(), QStringLiteral("001 系统16点阵"));
    EXPECT_EQ(d.m_comboAscii->currentText(), QStringLiteral("000 系统ASCII"));
    EXPECT_EQ(d.m_rangeLength->text(), "[1--64]");

    d.m_editLength->setText("19"); // typed; the spin steps from it
    d.m_spinLength->step(1);
    // The step stores 19 + 1 in the member straight away.
    EXPECT_EQ(d.m_nLength, 20u);
    d.m_comboMode->setCurrentIndex(1);
    // Setting the index from code does not emit activated, and the mode switch is expected to
    // follow from that signal.
    emit d.m_comboMode->activated(1);
    // The length of 20 lies above the new range 3 to 9 and is cut to 9.
    EXPECT_EQ(d.m_editLength->text(), "9");
    EXPECT_EQ(d.m_rangeLength->text(), "[3--9]");
    EXPECT_EQ(d.m_labelLength->text(), QStringLiteral("备选字个数"));
    EXPECT_TRUE(d.m_editPinyinGap->isEnabled());
    d.m_comboMode->setCurrentIndex(0);
    emit d.m_comboMode->activated(0);
    // Going back widens the range but does not bring the earlier 20 back.
    EXPECT_EQ(d.m_editLength->text(), "9");
    EXPECT_EQ(d.m_rangeLength->text(), "[1--64]");

    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(d.m_nLength, 9u);
    // The stored numbers are those that lead the captions: "001" gives 1 and "000" gives 0.
    EXPECT_EQ(d.m_nNonAsciiLib, 1);
    EXPECT_EQ(d.m_nAsciiLib, 0);
    EXPECT_EQ(d.m_nFontHeight, 16);
}

TEST_F(YuxiankuangDialogTest, UserFontOfHeightTwentyAndRoundTrip)
{
    // Two fonts are 20 high and one is 16, so the height chosen below decides what the lists
    // offer.
    setFonts({font(4, "hz20.hzk", 20, 20, 1), font(5, "as20.dzk", 10, 20, 0), font(6, "as16.dzk", 8, 16, 0)});
    CYuxiankuangDlg dlg;
    dlg.m_pageName.m_strName = QStringLiteral("p");
    auto &d = dlg.m_pageDisplay;
    d.m_nMode = 1, d.m_nDisplayMode = 1, d.m_nPinyinGap = 7, d.m_nCandGap = 8, d.m_nX = 11, d.m_nY = 12;
    // The length has to suit mode 1, hence 4, and libraries 4 and 5 both have the height of 20 set
    // here.
    d.m_nLength = 4, d.m_nNonAsciiLib = 4, d.m_nAsciiLib = 5, d.m_nFontHeight = 20;
    dlg.m_pageColor.m_clrText = 0x010203, dlg.m_pageColor.m_clrBack = 0x040506, dlg.m_pageColor.m_bSemi = true;
    dlg.show();
    EXPECT_EQ(d.m_comboHeight->currentText(), "20");
    // Only font 5 is left: font 6 is 16 high, and the system ASCII entry is not offered at this
    // height either.
    ASSERT_EQ(d.m_comboAscii->count(), 1);
    EXPECT_EQ(d.m_comboAscii->itemText(0), QStringLiteral("005 as20"));
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted) << ui.messageTexts().join("|").toStdString();
    EXPECT_EQ(d.m_nMode, 1);
    EXPECT_EQ(d.m_nDisplayMode, 1);
    EXPECT_EQ(d.m_nPinyinGap, 7u);
    EXPECT_EQ(d.m_nCandGap, 8u);
    EXPECT_EQ(d.m_nX, 11u);
    EXPECT_EQ(d.m_nY, 12u);
    EXPECT_EQ(d.m_nLength, 4u);
    EXPECT_EQ(d.m_nNonAsciiLib, 4);
    EXPECT_EQ(d.m_nAsciiLib, 5);
    EXPECT_EQ(d.m_nFontHeight, 20);
    EXPECT_EQ(dlg.m_pageColor.m_clrText, 0x010203u);
    EXPECT_EQ(dlg.m_pageColor.m_clrBack, 0x040506u);
    EXPECT_TRUE(dlg.m_pageColor.m_bSemi);
    // Neither show() nor accept() may have reported anything.
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(YuxiankuangDialogTest, TwentyFourBitProjectSwitchesSemiOffAndLengthFailureFocuses)
{
    setSeries(0, 1);
    CYuxiankuangDlg dlg;
    dlg.m_pageName.m_strName = QStringLiteral("p");
    // Set before show(), so that the test can see the member being cleared as well as the box
    // disabled.
    dlg.m_pageColor.m_bSemi = true;
    dlg.show();
    EXPECT_FALSE(dlg.m_pageColor.m_checkSemi->isEnabled());
    EXPECT_FALSE(dlg.m_pageColor.m_bSemi);
    // Leaves the display page first; otherwise the tab check at the end would pass without the
    // failure switching pages.
    dlg.SelectTab(CYuxiankuangDlg::TabColor);
    // One above the upper end of the mode 0 range.
    dlg.m_pageDisplay.m_editLength->setText("65");
    dlg.accept();
    ASSERT_EQ(ui.messageTexts(), QStringList{QStringLiteral("请填写在1-64范围的正整数！")});
    EXPECT_EQ(dlg.currentTab(), CYuxiankuangDlg::TabDisplay);
    EXPECT_EQ(dlg.focusWidget(), dlg.m_pageDisplay.m_editLength);
}
