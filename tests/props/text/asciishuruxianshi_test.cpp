// The ASCII text dialog: the order of OK's checks, defaults, pages and the round trip of members.
#include "propstextfixture.h"

#include "props/text/asciishuruxianshidlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <functional>

using namespace props::sheet;
using propstest::font;

namespace {

// Returns a set of field texts that passes every check, so a test can spoil one field and know
// that nothing else causes the failure. The values are strings because the check starts from what
// the user typed. Addresses and byte values are in hexadecimal without a prefix, the other numbers
// are decimal.
ASCIIShuruXianshiOk validAscii()
{
    ASCIIShuruXianshiOk o;
    o.name = QStringLiteral("ASCII输入与显示");
    o.x = "10", o.y = "20", o.width = "100", o.height = "50", o.textLength = "10";
    o.fontLib = QStringLiteral("000 系统ASCII"), o.xDots = "8", o.yDots = "16";
    o.regAddr = "0000", o.keyboardPage = "0";
    o.corrByteAddr = o.wrongByteAddr = "0000";
    o.corrByteValue = o.wrongByteValue = "00";
    o.corrPage = o.wrongPage = "0";
    o.corrWordAddr = o.wrongWordAddr = "0000";
    return o;
}

// One row of the table: a change to the valid input and the result expected from it.
struct Case {
    const char *what;
    // A std::function rather than a plain function pointer, because many of the lambdas capture
    // the pw helper.
    std::function<void(ASCIIShuruXianshiOk &)> edit;
    const char *message; // nullptr: accepted
    // Compared only when a message is expected. It is kNoFocus when the failure should leave the
    // focus where it is.
    int field;
};

} // namespace

TEST(ASCIIShuruXianshiCheck, OrderOfChecksMessagesAndFocus)
{
    // The first three numbers set the bounds tried below: text length up to 64, register addresses
    // below 384 (0x180) and byte addresses below 8192 (0x2000).
    const SeriesLimits limits{64, 384, 8192, 0, 0};
    using F = ASCIIField;
    // Switches to display mode 1, the password mode. The actions after a comparison are checked
    // only in this mode, so a case about them has to call this first.
    auto pw = [](ASCIIShuruXianshiOk &o) { o.displayMode = 1; };
    // Cases with two faults fix the order of the checks, since only the first fault may be
    // reported. Limits are tried from both sides: 17F passes and 180 fails, and for word addresses
    // FFF passes and 1000 fails, half the byte range. An empty X passes as 0, while an empty
    // address is refused without moving the focus. A field whose action is switched off is not
    // checked, so keyboard page 2000 passes while input is off.
    const Case cases[] = {
        {"valid", [](auto &) {}, nullptr, 0},
        {"empty name before bad X", [](auto &o) { o.name.clear(); o.x = "-1"; }, "控件名称不能为空！", kNoFocus},
        {"21-byte name", [](auto &o) { o.name = QStringLiteral("一二三四五六七八九十a"); }, "控件名称超长！", kNoFocus},
        {"X -1 before Y", [](auto &o) { o.x = "-1"; o.y = "70000"; }, "请填写0-65535之间的正整数！", int(F::X)},
        {"X empty is 0", [](auto &o) { o.x = ""; }, nullptr, 0},
        {"Y", [](auto &o) { o.y = "65536"; }, "请填写0-65535之间的正整数！", int(F::Y)},
        {"width 0", [](auto &o) { o.width = "0"; }, "请填写1-65535之间的正整数！", int(F::Width)},
        {"width 65536", [](auto &o) { o.width = "65536"; }, "请填写1-65535之间的正整数！", int(F::Width)},
        {"height", [](auto &o) { o.height = "0"; }, "请填写1-65535之间的正整数！", int(F::Height)},
        {"length 65", [](auto &o) { o.textLength = "65"; }, "请填写在1-64范围的正整数！", int(F::TextLength)},
        {"length 64", [](auto &o) { o.textLength = "64"; }, nullptr, 0},
        {"address empty", [](auto &o) { o.regAddr = ""; }, "寄存器地址不能为空！", kNoFocus},
        {"address 17F", [](auto &o) { o.regAddr = "17F"; }, nullptr, 0},
        {"address 180", [](auto &o) { o.regAddr = "180"; }, "请填写在0x0000-0x017f范围的十六进制数！", int(F::RegAddr)},
        {"address no digits", [](auto &o) { o.regAddr = "ZZ"; }, nullptr, 0},
        {"keyboard off 2000", [](auto &o) { o.keyboardPage = "2000"; }, nullptr, 0},
        {"keyboard on 1024", [](auto &o) { o.inputEnabled = true; o.keyboardPage = "1024"; }, "请填写0-1023之间的正整数！", int(F::KeyboardPage)},
        {"compare unchecked without password", [](auto &o) { o.corrWriteByte = true; o.corrByteAddr = ""; }, nullptr, 0},
        {"password, no actions", [&](auto &o) { pw(o); o.corrByteAddr = ""; }, nullptr, 0},
        {"corr byte addr empty", [&](auto &o) { pw(o); o.corrWriteByte = true; o.corrByteAddr = ""; }, "对比正确后写入字节寄存器不能为空！", kNoFocus},
        {"corr byte addr 2000", [&](auto &o) { pw(o); o.corrWriteByte = true; o.corrByteAddr = "2000"; }, "对比正确后写入字节寄存器地址超范围！", int(F::CorrByteAddr)},
        {"corr byte value empty", [&](auto &o) { pw(o); o.corrWriteByte = true; o.corrByteValue = ""; }, "对比正确后写入字节寄存器值不能为空！", kNoFocus},
        {"corr byte value 100", [&](auto &o) { pw(o); o.corrWriteByte = true; o.corrByteValue = "100"; }, "对比正确后写入字节寄存器值超范围！", int(F::CorrByteValue)},
        {"corr byte value FF", [&](auto &o) { pw(o); o.corrWriteByte = true; o.corrByteValue = "FF"; o.corrByteAddr = "1FFF"; }, nullptr, 0},
        {"corr page", [&](auto &o) { pw(o); o.corrSwitchPage = true; o.corrPage = "1024"; }, "对比正确换画面编号请填写0-1023之间的正整数！", int(F::CorrPage)},
        {"corr word empty", [&](auto &o) { pw(o); o.corrSwitchPage = o.corrWriteWord = true; o.corrWordAddr = ""; }, "对比正确换画面写入地址不能为空！", kNoFocus},
        {"corr word 1000", [&](auto &o) { pw(o); o.corrSwitchPage = o.corrWriteWord = true; o.corrWordAddr = "1000"; }, "对比正确换画面写入寄存器地址超范围！", int(F::CorrWordAddr)},
        {"corr word FFF", [&](auto &o) { pw(o); o.corrSwitchPage = o.corrWriteWord = true; o.corrWordAddr = "FFF"; }, nullptr, 0},
        {"word write without switch", [&](auto &o) { pw(o); o.corrWriteWord = true; o.corrWordAddr = ""; }, nullptr, 0},
        {"corr before wrong", [&](auto &o) { pw(o); o.corrWriteByte = o.wrongWriteByte = true; o.corrByteValue = "100"; o.wrongByteAddr = ""; }, "对比正确后写入字节寄存器值超范围！", int(F::CorrByteValue)},
        {"wrong byte addr empty", [&](auto &o) { pw(o); o.wrongWriteByte = true; o.wrongByteAddr = ""; }, "对比错误后写入字节寄存器不能为空！", kNoFocus},
        {"wrong byte addr", [&](auto &o) { pw(o); o.wrongWriteByte = true; o.wrongByteAddr = "2000"; }, "对比错误后写入字节寄存器地址超范围！", int(F::WrongByteAddr)},
        {"wrong value empty", [&](auto &o) { pw(o); o.wrongWriteByte = true; o.wrongByteValue = ""; }, "对比错误后写入字节寄存器值不能为空！", kNoFocus},
        {"wrong value", [&](auto &o) { pw(o); o.wrongWriteByte = true; o.wrongByteValue = "1FF"; }, "对比错误后写入字节寄存器值超范围！", int(F::WrongByteValue)},
        {"wrong page", [&](auto &o) { pw(o); o.wrongSwitchPage = true; o.wrongPage = "-1"; }, "对比错误换画面编号请填写0-1023之间的正整数！", int(F::WrongPage)},
        {"wrong word empty", [&](auto &o) { pw(o); o.wrongSwitchPage = o.wrongWriteWord = true; o.wrongWordAddr = ""; }, "对比错误换画面写入地址不能为空！", kNoFocus},
        {"wrong word", [&](auto &o) { pw(o); o.wrongSwitchPage = o.wrongWriteWord = true; o.wrongWordAddr = "1000"; }, "对比错误换画面写入寄存器地址超范围！", int(F::WrongWordAddr)},
    };
    for (const Case &c : cases) {
        // Every case starts from a fresh copy, because both the edit and the check change the
        // object.
        ASCIIShuruXianshiOk o = validAscii();
        c.edit(o);
        const auto failure = CheckASCIIShuruXianshi(o, limits);
        if (!c.message) {
            // The text after << is evaluated only when the expectation fails, so an empty failure
            // is not dereferenced here.
            EXPECT_FALSE(failure.has_value()) << c.what << ": " << failure->message.toStdString();
            continue;
        }
        // Has to be an ASSERT, since the next lines read through failure. It ends the whole test,
        // so later cases do not run after it.
        ASSERT_TRUE(failure.has_value()) << c.what;
        EXPECT_EQ(failure->message, QString::fromUtf8(c.message)) << c.what;
        EXPECT_EQ(failure->field, c.field) << c.what;
    }
}

TEST(ASCIIShuruXianshiCheck, SeriesLimitsAndStoredValues)
{
    ASCIIShuruXianshiOk o = validAscii();
    o.textLength = "33";
    // A smaller series: at most 32 characters, register addresses below 320 (0x140) and byte
    // addresses below 2048 (0x800).
    auto failure = CheckASCIIShuruXianshi(o, SeriesLimits{32, 320, 2048, 1, 0});
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, QStringLiteral("请填写在1-32范围的正整数！"));
    // The check stores the parsed number in the member before it tests the range, so a refused
    // value can still be read there.
    EXPECT_EQ(o.m_nTextLength, 33u); // the failing value stays in its member
    // The same object is used on, so this fault has to be mended before a later check can be
    // reached.
    o.textLength = "32";
    o.displayMode = 1;
    o.corrWriteByte = true;
    // 0x800 is 2048, the first address past the end. 0x7FF below is the last one that fits.
    o.corrByteAddr = "800";
    failure = CheckASCIIShuruXianshi(o, SeriesLimits{32, 320, 2048, 1, 0});
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, QStringLiteral("对比正确后写入字节寄存器地址超范围！"));
    o.corrByteAddr = "7FF";
    // 0x13F is 319, the highest register address under the limit of 320.
    o.regAddr = "13F";
    EXPECT_FALSE(CheckASCIIShuruXianshi(o, SeriesLimits{32, 320, 2048, 1, 0}));
    EXPECT_EQ(o.m_nCorrByteAddr, 0x7FFu);
    EXPECT_EQ(o.m_nRegAddr, 0x13Fu);
    // The library number is read from the leading digits of the list text, so "000 系统ASCII" gives
    // 0.
    EXPECT_EQ(o.m_nFontLib, 0);
    EXPECT_EQ(o.m_nXDots, 8);
    EXPECT_EQ(o.m_nYDots, 16);
}

// Adds nothing to the shared fixture. It gives the dialog tests a suite of their own, apart from
// the check tests above, which need no widgets.
class ASCIIDialogTest : public propstest::PropsTest {};

TEST_F(ASCIIDialogTest, NewControlOpensOnDisplayWithDefaults)
{
    CASCIIShuruXianshiDlg dlg;
    dlg.m_pageName.m_strName = QStringLiteral("ASCII输入与显示");
    // Values put into the members before the dialog is shown are the ones its fields display.
    dlg.m_pageDisplay.m_nX = 30;
    dlg.m_pageDisplay.m_nY = 40;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("ASCII文本"));
    ASSERT_EQ(dlg.tabs()->count(), 6);
    const QStringList captions{"名称", "显示", "字符", "输入", "颜色", "密码设置"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(dlg.tabs()->tabText(i), captions[i] + "  ");
    // A new control opens on the second tab, not on the name page.
    EXPECT_EQ(dlg.currentTab(), 1);
    EXPECT_EQ(dlg.m_pageDisplay.m_editX->text(), "30");
    EXPECT_EQ(dlg.m_pageDisplay.m_editWidth->text(), "100");
    EXPECT_EQ(dlg.m_pageDisplay.m_editHeight->text(), "50");
    EXPECT_FALSE(dlg.m_pageDisplay.m_editWidth->isEnabled());
    EXPECT_EQ(dlg.m_pageDisplay.m_editLength->text(), "10");
    EXPECT_EQ(dlg.m_pageDisplay.m_labelRange->text(), "[1--64]");
    EXPECT_EQ(dlg.m_pageDisplay.m_editAddr->text(), "0000");
    EXPECT_EQ(dlg.m_pageColor.m_clrText, 0x0000FFu);
    EXPECT_EQ(dlg.m_pageColor.m_clrBack, 0u);
    EXPECT_EQ(dlg.m_pageFont.m_comboLib->currentText(), QStringLiteral("000 系统ASCII"));
    EXPECT_EQ(dlg.m_pageFont.m_comboX->currentText(), "8");
    EXPECT_EQ(dlg.m_pageFont.m_comboY->currentText(), "16");
    // Labels are their fields' buddies.
    auto *label = qobject_cast<QLabel *>(dlg.m_pageDisplay.m_labelRange);
    ASSERT_TRUE(label);
    // Looks for a label reading X: whose buddy is the X field. The round-trip helpers find fields
    // through the same link, so a label without its buddy would break them too.
    bool found = false;
    for (QLabel *l : dlg.m_pageDisplay.findChildren<QLabel *>())
        if (l->buddy() == dlg.m_pageDisplay.m_editX && l->text() == "X:")
            found = true;
    EXPECT_TRUE(found);
    EXPECT_TRUE(dlg.okButton()->isDefault());
    EXPECT_TRUE(ui.messages.isEmpty());

    // Accepting runs the checks and writes the field texts back to the members read below.
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_pageDisplay.m_nX, 30u);
    EXPECT_EQ(dlg.m_pageDisplay.m_nTextLength, 10u);
}

TEST_F(ASCIIDialogTest, FailureShowsTheBoxAndFocusesTheFieldOnItsPage)
{
    CASCIIShuruXianshiDlg dlg;
    dlg.m_pageName.m_strName = QStringLiteral("a");
    dlg.show();
    // Leaves the display page on purpose, so the failure has to bring its tab back before it can
    // focus the field.
    dlg.SelectTab(CASCIIShuruXianshiDlg::TabInput);
    dlg.m_pageDisplay.m_editY->setText("-1");
    dlg.accept();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("请填写0-65535之间的正整数！"));
    EXPECT_EQ(ui.messages[0].icon, platform::ui::Icon::Warning);
    // A failed check keeps the dialog open, so the user can correct the value.
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.currentTab(), CASCIIShuruXianshiDlg::TabDisplay);
    EXPECT_EQ(dlg.focusWidget(), dlg.m_pageDisplay.m_editY);
    // -1 is stored in an unsigned member and becomes 0xFFFFFFFF. That is far above 65535, so the
    // range check catches it.
    EXPECT_EQ(dlg.m_pageDisplay.m_nY, 0xFFFFFFFFu);

    // The empty name does not move the focus.
    dlg.m_pageDisplay.m_editY->setText("1");
    dlg.m_pageName.nameEdit()->clear();
    // Puts the focus on the display page, while the faulty field is on the name page.
    dlg.m_pageDisplay.m_editX->setFocus();
    dlg.accept();
    // The box from the first attempt is still in the list, so the newest one has to be read.
    EXPECT_EQ(ui.messages.last().text, QStringLiteral("控件名称不能为空！"));
    EXPECT_EQ(dlg.currentTab(), CASCIIShuruXianshiDlg::TabDisplay);
}

TEST_F(ASCIIDialogTest, MembersRoundTripThroughTheWidgets)
{
    // Makes library 5 with 12 by 24 dots known before the dialog is built, because the font page
    // is set to it below.
    setFonts({font(5, "f12x24.dzk", 12, 24, 0)});
    CASCIIShuruXianshiDlg dlg;
    dlg.m_pageName.m_strName = QStringLiteral("名字");
    // References to the pages, not copies, so the checks after the run read what OK wrote back.
    auto &d = dlg.m_pageDisplay;
    // Neighbouring fields get different numbers, so two values that change places on the way are
    // noticed.
    d.m_nX = 1, d.m_nY = 2, d.m_nWidth = 3, d.m_nHeight = 4, d.m_bOwnSize = true, d.m_nTextLength = 20;
    d.m_nRegAddr = 0x17F, d.m_nAlign = 5;
    dlg.m_pageFont.m_nFontLib = 5, dlg.m_pageFont.m_nXDots = 12, dlg.m_pageFont.m_nYDots = 24;
    auto &in = dlg.m_pageInput;
    // Input on together with display mode 1 is what opens the compare page. With direct display
    // that page would reset the flags set below.
    in.m_bInputEnabled = true, in.m_bReturnToPort = true, in.m_nDisplayMode = 1, in.m_nInputMode = 1;
    in.m_nKeyboardPage = 7, in.m_bDirectShow = true;
    auto &c = dlg.m_pageColor;
    c.m_bFloat = true, c.m_clrText = 0x123456, c.m_clrBack = 0x654321, c.m_clrSelBack = 0x111111, c.m_bSelShow = true;
    c.m_bSemi = true;
    auto &m = dlg.m_pageCompare;
    m.m_bCompare = true, m.m_bCorrWriteByte = true, m.m_nCorrByteAddr = 0x1FF, m.m_nCorrByteValue = 0xAB;
    m.m_bCorrByteReturn = true, m.m_bCorrSwitchPage = true, m.m_nCorrPage = 9, m.m_bCorrWriteWord = true;
    // 0xFFF for the word address and 1023 for the page are the highest values the checks accept,
    // so the limits themselves must survive the round trip.
    m.m_nCorrWordAddr = 0xFFF, m.m_bCorrWordReturn = true, m.m_bWrongWriteByte = true, m.m_nWrongByteAddr = 3;
    m.m_nWrongByteValue = 4, m.m_bWrongSwitchPage = true, m.m_nWrongPage = 1023;

    // Queued before RunModal, which hands the dialog to this handler instead of waiting for a
    // user. show() has to come first so that the pages fill their fields, otherwise accept() would
    // not read back the values set above.
    ui.dialogHandlers.push_back([](QDialog *dialog) {
        dialog->show();
        dialog->accept();
        return dialog->result();
    });
    // If OK is refused, the texts of the boxes shown are printed, which names the field that
    // failed.
    ASSERT_EQ(platform::ui::RunModal(&dlg), QDialog::Accepted) << ui.messageTexts().join("|").toStdString();
    EXPECT_EQ(dlg.m_pageName.m_strName, QStringLiteral("名字"));
    EXPECT_EQ(d.m_nX, 1u);
    EXPECT_EQ(d.m_nY, 2u);
    EXPECT_EQ(d.m_nWidth, 3u);
    EXPECT_EQ(d.m_nHeight, 4u);
    EXPECT_TRUE(d.m_bOwnSize);
    EXPECT_EQ(d.m_nTextLength, 20u);
    EXPECT_EQ(d.m_nRegAddr, 0x17Fu);
    EXPECT_EQ(d.m_nAlign, 5);
    EXPECT_EQ(dlg.m_pageFont.m_nFontLib, 5);
    EXPECT_EQ(dlg.m_pageFont.m_comboX->currentText(), "12");
    EXPECT_EQ(dlg.m_pageFont.m_nXDots, 12);
    EXPECT_EQ(dlg.m_pageFont.m_nYDots, 24);
    EXPECT_TRUE(in.m_bInputEnabled && in.m_bReturnToPort && in.m_bDirectShow);
    EXPECT_EQ(in.m_nDisplayMode, 1);
    EXPECT_EQ(in.m_nInputMode, 1);
    EXPECT_EQ(in.m_nKeyboardPage, 7u);
    EXPECT_TRUE(c.m_bFloat && c.m_bSelShow && c.m_bSemi);
    EXPECT_EQ(c.m_clrText, 0x123456u);
    EXPECT_EQ(c.m_clrBack, 0x654321u);
    EXPECT_EQ(c.m_clrSelBack, 0x111111u);
    EXPECT_TRUE(m.m_bCompare && m.m_bCorrWriteByte && m.m_bCorrByteReturn && m.m_bCorrSwitchPage);
    EXPECT_TRUE(m.m_bCorrWriteWord && m.m_bCorrWordReturn && m.m_bWrongWriteByte && m.m_bWrongSwitchPage);
    EXPECT_EQ(m.m_nCorrByteAddr, 0x1FFu);
    EXPECT_EQ(m.m_nCorrByteValue, 0xABu);
    EXPECT_EQ(m.m_nCorrPage, 9u);
    EXPECT_EQ(m.m_nCorrWordAddr, 0xFFFu);
    EXPECT_EQ(m.m_nWrongByteAddr, 3u);
    EXPECT_EQ(m.m_nWrongByteValue, 4u);
    EXPECT_EQ(m.m_nWrongPage, 1023u);
}

TEST_F(ASCIIDialogTest, ColourAndComparePageRules)
{
    CASCIIShuruXianshiDlg dlg;
    dlg.m_pageName.m_strName = "a";
    dlg.show();
    // Black background ticks semi-transparency, white clears it.
    ui.colors.push_back(0xFFFFFF);
    // pick() takes the colour queued just before it, so every pick needs its own entry.
    ASSERT_TRUE(dlg.m_pageColor.m_swatchBack->pick());
    EXPECT_FALSE(dlg.m_pageColor.m_bSemi);
    ui.colors.push_back(0);
    ASSERT_TRUE(dlg.m_pageColor.m_swatchBack->pick());
    EXPECT_TRUE(dlg.m_pageColor.m_bSemi);
    EXPECT_TRUE(dlg.m_pageColor.m_checkSemi->isChecked());

    // Direct display: the compare tab is reset and locked.
    dlg.m_pageCompare.m_bCompare = true;
    // Choosing the tab is what applies the rule. The flag set above stays until then.
    dlg.SelectTab(CASCIIShuruXianshiDlg::TabCompare);
    EXPECT_FALSE(dlg.m_pageCompare.m_bCompare);
    EXPECT_FALSE(dlg.m_pageCompare.m_checkCompare->isEnabled());

    // Password input: compare can be switched on; the page switch gates the word write.
    dlg.SelectTab(CASCIIShuruXianshiDlg::TabInput);
    dlg.m_pageInput.inputCheck()->click();
    dlg.m_pageInput.displayCombo()->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, the signal of a user's choice, so the test sets the
    // member itself.
    dlg.m_pageInput.m_nDisplayMode = 1;
    // The tab has to be chosen again, because the page looks at the input settings when it is
    // entered.
    dlg.SelectTab(CASCIIShuruXianshiDlg::TabCompare);
    auto &m = dlg.m_pageCompare;
    ASSERT_TRUE(m.m_checkCompare->isEnabled());
    m.m_checkCompare->click();
    EXPECT_TRUE(m.m_corr.switchPage->isEnabled());
    // Switching compare on frees the page switch, but the page number waits until that switch is
    // ticked.
    EXPECT_FALSE(m.m_corr.page->isEnabled());
    // The order of these clicks matters: click() does nothing on a disabled box, and the word
    // write is freed only by the page switch.
    m.m_corr.switchPage->click();
    m.m_corr.writeWord->click();
    m.m_corr.wordReturn->click();
    EXPECT_TRUE(m.m_corr.wordAddr->isEnabled());
    // Unticking the page switch also clears the two word options that depend on it, so no hidden
    // setting is saved.
    m.m_corr.switchPage->click();
    EXPECT_FALSE(m.m_bCorrWriteWord);
    EXPECT_FALSE(m.m_bCorrWordReturn);
    EXPECT_FALSE(m.m_corr.page->isEnabled());
    EXPECT_FALSE(m.m_corr.wordAddr->isEnabled());
    m.m_corr.writeByte->click();
    m.m_checkCompare->click();
    EXPECT_FALSE(m.m_bCorrWriteByte);
    EXPECT_FALSE(m.m_corr.writeByte->isEnabled());
    // Switching compare back on frees the boxes but does not bring back the old ticks.
    m.m_checkCompare->click();
    EXPECT_TRUE(m.m_corr.writeByte->isEnabled());
    EXPECT_FALSE(m.m_corr.writeByte->isChecked());
    // The byte range ends at 0x1fff, the last of 8192 addresses, and the word range at half of
    // that, 0x0fff.
    EXPECT_EQ(m.m_corr.byteRange->text(), "[0x0000--0x1fff]");
    EXPECT_EQ(m.m_corr.wordRange->text(), "[0x0000--0x0fff]");
}

TEST_F(ASCIIDialogTest, SeriesRulesOfTheColourPage)
{
    // The In fields are what the page is given, the Out fields what it must hold after OK.
    // semiEnabled tells whether the user may change semi-transparency.
    struct Case { int series, depth; bool floatIn, semiIn; uint32_t back; bool floatOut, semiOut, semiEnabled; };
    // The first two rows force both flags off. In the two rows with series 0 and depth 1 the
    // background decides: black turns semi-transparency on although it came in off, 0xFF turns it
    // off although it came in on, and the box is locked. In the last row both flags stay as given
    // and the box is free.
    const Case cases[] = {
        {1, 0, true, true, 0, false, false, false},
        {3, 1, true, true, 0, false, false, false},
        {0, 1, true, false, 0, true, true, false},
        {0, 1, true, true, 0xFF, true, false, false},
        {2, 0, true, true, 0xFF, true, true, true},
    };
    for (const Case &c : cases) {
        // Comes before the dialog is built, so that its pages see the new series from the start.
        setSeries(c.series, c.depth);
        CASCIIShuruXianshiDlg dlg;
        dlg.m_pageName.m_strName = "a";
        dlg.m_pageColor.m_bFloat = c.floatIn;
        dlg.m_pageColor.m_bSemi = c.semiIn;
        dlg.m_pageColor.m_clrBack = c.back;
        // Fills the pages without showing a window, which is enough for accept() to read them
        // back.
        dlg.InitDialog();
        dlg.accept();
        EXPECT_EQ(dlg.m_pageColor.m_bFloat, c.floatOut) << c.series;
        EXPECT_EQ(dlg.m_pageColor.m_bSemi, c.semiOut) << c.series;
        EXPECT_EQ(dlg.m_pageColor.m_checkSemi->isEnabled(), c.semiEnabled) << c.series;
    }
}

TEST_F(ASCIIDialogTest, FontPageSizeListsFollowTheLibrary)
{
    CASCIIShuruXianshiDlg dlg;
    // 10 is not a width of this library, so no width can be selected. The height list then has no
    // selection either, although the height itself was left at its default.
    dlg.m_pageFont.m_nXDots = 10;
    dlg.InitDialog();
    auto &f = dlg.m_pageFont;
    EXPECT_EQ(f.m_comboX->currentIndex(), -1);
    EXPECT_EQ(f.m_comboY->currentIndex(), -1);
    f.m_comboX->setCurrentIndex(3);
    // Emitted by hand because setCurrentIndex does not send it. This is the signal of a user's
    // choice, after which the page takes the new width and refills the heights.
    emit f.m_comboX->activated(3);
    EXPECT_EQ(f.m_nXDots, 24);
    // The fourth width is 24 dots, and the height shown with it is 48, just as 8 goes with 16 in a
    // new control.
    EXPECT_EQ(f.m_comboY->currentText(), "48");
}
