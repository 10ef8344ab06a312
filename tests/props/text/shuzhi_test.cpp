// The number dialog.
#include "propstextfixture.h"

#include "props/text/shuzhishuruxianshidlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <functional>

using namespace props::sheet;
using propstest::font;

namespace {

// Supplies the valid number form for the check tests; the rest drives the number dialog itself.
// CheckShuzhi does more than refuse: it also writes normalised values into the form it is given,
// which the dialog tests then see in the page members after accept. What is allowed depends on
// register type and data type together, so changing one on its page must refresh digits, limits
// and locks on others. Some of that happens when a tab is chosen, some at accept.
ShuzhiOk validNumber()
{
    ShuzhiOk o;
    o.name = QStringLiteral("数值输入与显示");
    // Register and data type keep the struct's defaults, which the check treats as an unsigned
    // byte: an upper limit of 256 is refused with the range 0~255.
    o.x = "0", o.y = "0", o.width = "100", o.height = "50", o.total = "4", o.decimals = "0";
    o.fontLib = QStringLiteral("000 系统ASCII"), o.fontHeight = "16", o.fontWidth = "8";
    o.keyboardPage = "0", o.address = "0000", o.upper = "127", o.lower = "0";
    return o;
}

} // namespace

TEST(ShuzhiCheck, OrderOfChecksMessagesAndFocus)
{
    using F = ShuzhiField;
    // The edit may change several fields; the message and field expected are those of the first
    // check that fails.
    struct Case { const char *what; std::function<void(ShuzhiOk &)> edit; const char *message; int field; };
    // Register types run 0 bit, 1 byte, 2 word, 3 double word, 4 float. Data type 3 is
    // hexadecimal, 1 and 2 are signed, and 0 is plain decimal.
    auto R = [](ShuzhiOk &o, int r, int t) { o.registerType = r; o.dataType = t; };
    // A float may have at most 10 integer digits: 12 with 1 decimal leaves 11 and fails, 12 with 2
    // leaves 10 and passes, and more decimals than digits fails too. Hexadecimal allows two digits
    // per byte, so 2, 4 or 8, and ignores the decimals. Word decimals must stay below the total,
    // so 5 with 5 fails. Limits are range-tested for bytes and words only, and a hexadecimal word
    // uses the signed range. Bit registers skip the digit tests.
    const Case cases[] = {
        {"new number", [](auto &) {}, nullptr, 0},
        {"name", [](auto &o) { o.name = ""; o.total = "99"; }, "控件名称不能为空！", kNoFocus},
        {"X", [](auto &o) { o.x = "-1"; o.width = "0"; }, "请填写0-65535之间的正整数！", int(F::X)},
        {"Y", [](auto &o) { o.y = "65536"; }, "请填写0-65535之间的正整数！", int(F::Y)},
        {"width", [](auto &o) { o.width = "65536"; o.height = "0"; }, "请填写1-65535之间的正整数！", int(F::Width)},
        {"height", [](auto &o) { o.height = "0"; }, "请填写1-65535之间的正整数！", int(F::Height)},
        {"float total 20", [&](auto &o) { R(o, 4, 0); o.total = "20"; }, "请填写1-19之间的正整数！", int(F::Total)},
        {"float decimals 10", [&](auto &o) { R(o, 4, 0); o.total = "12"; o.decimals = "10"; }, "请填写0-9之间的正整数！", int(F::Decimals)},
        {"float 12/1", [&](auto &o) { R(o, 4, 0); o.total = "12"; o.decimals = "1"; }, "浮点数的整数位必须在10位以内！", int(F::Decimals)},
        {"float 12/2", [&](auto &o) { R(o, 4, 0); o.total = "12"; o.decimals = "2"; }, nullptr, 0},
        {"float 3/5", [&](auto &o) { R(o, 4, 0); o.total = "3"; o.decimals = "5"; }, "浮点数的整数位必须在10位以内！", int(F::Decimals)},
        {"byte hex 3", [&](auto &o) { R(o, 1, 3); o.total = "3"; }, "请填写1-2之间的正整数！", int(F::Total)},
        {"word hex 5", [&](auto &o) { R(o, 2, 3); o.total = "5"; o.decimals = "9"; }, "请填写1-4之间的正整数！", int(F::Total)},
        {"dword hex 9", [&](auto &o) { R(o, 3, 3); o.total = "9"; }, "请填写1-8之间的正整数！", int(F::Total)},
        {"dword hex 8, decimals ignored", [&](auto &o) { R(o, 3, 3); o.total = "8"; o.decimals = "9"; }, nullptr, 0},
        {"bit hex no test", [&](auto &o) { R(o, 0, 3); o.total = "99"; }, nullptr, 0},
        {"bit decimal no test", [&](auto &o) { R(o, 0, 0); o.total = "0"; o.decimals = "7"; }, nullptr, 0},
        {"word decimal 11", [&](auto &o) { R(o, 2, 0); o.total = "11"; }, "请填写1-10之间的正整数！", int(F::Total)},
        {"word decimal 5/5", [&](auto &o) { R(o, 2, 0); o.total = "5"; o.decimals = "5"; }, "请填写0-(总位数-1)之间的正整数！", int(F::Decimals)},
        {"keyboard off 5000", [](auto &o) { o.keyboardPage = "5000"; }, nullptr, 0},
        {"keyboard on 5000", [](auto &o) { o.inputEnabled = true; o.keyboardPage = "5000"; o.address = ""; }, "请填写0-1023之间的正整数！", int(F::KeyboardPage)},
        {"address empty", [](auto &o) { o.address = ""; o.upper = "999"; }, "寄存器地址不能为空！", kNoFocus},
        {"address FFFF", [](auto &o) { o.address = "FFFF"; }, nullptr, 0},
        {"address 10000", [](auto &o) { o.address = "10000"; }, "请填写在0x0000-0xFFFF范围的十六进制数！", int(F::Address)},
        {"byte upper 256", [](auto &o) { o.upper = "256"; o.lower = "-1"; }, "请填写0~255之间的整数！", int(F::Upper)},
        {"byte lower -1", [](auto &o) { o.lower = "-1"; }, "请填写0~255之间的整数！", int(F::Lower)},
        {"byte signed 128", [&](auto &o) { R(o, 1, 1); o.upper = "128"; }, "请填写-128~127之间的整数！", int(F::Upper)},
        {"byte signed -128", [&](auto &o) { R(o, 1, 2); o.lower = "-128"; }, nullptr, 0},
        {"word unsigned 70000", [&](auto &o) { R(o, 2, 0); o.upper = "70000"; }, "请填写0~65535之间的整数！", int(F::Upper)},
        {"word signed -5/10", [&](auto &o) { R(o, 2, 1); o.upper = "-5"; o.lower = "10"; }, nullptr, 0},
        {"word signed -32769", [&](auto &o) { R(o, 2, 3); o.total = "4"; o.lower = "-32769"; }, "请填写-32768~32767之间的整数！", int(F::Lower)},
        {"dword any", [&](auto &o) { R(o, 3, 0); o.upper = "99999999999"; o.lower = "-99999999999"; }, nullptr, 0},
        {"float no limit test", [&](auto &o) { R(o, 4, 0); o.upper = "1e9"; }, nullptr, 0},
        {"bit no limit test", [&](auto &o) { R(o, 0, 0); o.upper = "999"; }, nullptr, 0},
    };
    for (const Case &c : cases) {
        // CheckShuzhi can modify the form, so each case needs a new one.
        ShuzhiOk o = validNumber();
        c.edit(o);
        const auto failure = CheckShuzhi(o);
        if (!c.message) {
            // The message is read only if the expectation fails, which is when failure has a
            // value.
            EXPECT_FALSE(failure) << c.what << ": " << failure->message.toStdString();
            continue;
        }
        ASSERT_TRUE(failure) << c.what;
        EXPECT_EQ(failure->message, QString::fromUtf8(c.message)) << c.what;
        EXPECT_EQ(failure->field, c.field) << c.what;
    }
}

TEST(ShuzhiCheck, NormalisationsOfABitRegisterAndTheInputMode)
{
    ShuzhiOk o = validNumber();
    // A bit holds only 0 or 1, so the check replaces the digits, the leading zero and the limits
    // instead of refusing them: 7 digits become 1, 3 decimals become 0, and upper limit 55 becomes
    // 1.
    o.registerType = RegBit;
    o.total = "7";
    o.decimals = "3";
    o.m_bLeadingZero = true;
    o.upper = "55";
    // The form carries the list index, and the check turns it into the caller's value, which runs
    // the other way: index 1 becomes 0.
    o.m_nInputMode = 1; // "重新输入" shown
    // The values below are worth reading only after the check has passed.
    ASSERT_FALSE(CheckShuzhi(o));
    EXPECT_EQ(o.m_nTotalDigits, 1u);
    EXPECT_EQ(o.m_nDecimals, 0u);
    EXPECT_FALSE(o.m_bLeadingZero);
    EXPECT_EQ(o.m_nUpperLimit, 1);
    EXPECT_EQ(o.m_nLowerLimit, 0);
    EXPECT_EQ(o.m_nInputMode, 0);
}

// Runs the dialog tests on the shared fixture, with a fresh application object for each.
class ShuzhiDialogTest : public propstest::PropsTest {};

TEST_F(ShuzhiDialogTest, NewNumberIsAcceptedUnchanged)
{
    CShuzhiShuruXianshiDlg dlg;
    dlg.m_pageName.m_strName = QStringLiteral("数值输入与显示");
    dlg.m_pageInput.m_nInputMode = 1; // caller's form of "修改输入"
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("数值"));
    EXPECT_EQ(dlg.tabCaption(4), QStringLiteral("寄存器"));
    // The member and the list count in opposite directions: 1 is shown as index 0, and accept
    // turns it back into 1.
    EXPECT_EQ(dlg.m_pageInput.inputModeCombo()->currentIndex(), 0);
    EXPECT_EQ(dlg.m_pageDisplay.m_editTotal->text(), "4");
    EXPECT_EQ(dlg.m_pageDisplay.m_editDecimals->text(), "0");
    EXPECT_EQ(dlg.m_pageFont.m_comboHeight->currentText(), "16");
    EXPECT_EQ(dlg.m_pageFont.m_comboWidth->currentText(), "8");
    // The width is locked and goes with the font height.
    EXPECT_FALSE(dlg.m_pageFont.m_comboWidth->isEnabled());
    EXPECT_TRUE(dlg.m_pageColor.m_bFloat);
    dlg.accept();
    // On failure the recorded message boxes are printed, which shows the check that refused.
    ASSERT_EQ(dlg.result(), QDialog::Accepted) << ui.messageTexts().join("|").toStdString();
    EXPECT_EQ(dlg.m_pageDisplay.m_nTotalDigits, 4u);
    EXPECT_EQ(dlg.m_pageDisplay.m_nDecimals, 0u);
    EXPECT_EQ(dlg.m_pageRegister.m_nUpperLimit, 127);
    EXPECT_EQ(dlg.m_pageRegister.m_nLowerLimit, 0);
    EXPECT_TRUE(dlg.m_pageRegister.m_bLimitCheck);
    EXPECT_EQ(dlg.m_pageInput.m_nInputMode, 1);
    EXPECT_EQ(dlg.m_pageFont.m_nFontWidth, 8);
}

TEST_F(ShuzhiDialogTest, InputModeShownAsReEntryComesBackAsZero)
{
    CShuzhiShuruXianshiDlg dlg;
    dlg.m_pageName.m_strName = QStringLiteral("n");
    dlg.show();
    // Index 1 is the re-entry choice, which the caller knows as 0.
    dlg.m_pageInput.inputModeCombo()->setCurrentIndex(1);
    emit dlg.m_pageInput.inputModeCombo()->activated(1);
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_pageInput.m_nInputMode, 0);
}

TEST_F(ShuzhiDialogTest, BitRegisterAndDigitRefresh)
{
    CShuzhiShuruXianshiDlg dlg;
    dlg.m_pageName.m_strName = QStringLiteral("n");
    // Set so that clearing it for a bit register can be observed.
    dlg.m_pageDisplay.m_bLeadingZero = true;
    dlg.show();
    auto &r = dlg.m_pageRegister;
    dlg.SelectTab(CShuzhiShuruXianshiDlg::TabRegister);
    r.m_comboType->setCurrentIndex(0);
    // Index 0 is the bit type. The signal has to be emitted by hand, since changing the index from
    // code does not count as a user's choice.
    emit r.m_comboType->activated(0);
    // A bit leaves nothing to set, so the limits become 1 and 0, their fields are locked, and
    // limit checking is switched off.
    EXPECT_EQ(r.m_editUpper->text(), "1");
    EXPECT_EQ(r.m_editLower->text(), "0");
    EXPECT_FALSE(r.m_editUpper->isEnabled());
    EXPECT_FALSE(r.m_checkLimit->isEnabled());
    EXPECT_FALSE(r.m_bLimitCheck);

    // Typed digits are not kept: choosing the display tab shows the members again.
    dlg.m_pageDisplay.m_editTotal->setText("7");
    dlg.SelectTab(CShuzhiShuruXianshiDlg::TabDisplay);
    EXPECT_EQ(dlg.m_pageDisplay.m_editTotal->text(), "1");
    EXPECT_FALSE(dlg.m_pageDisplay.m_checkLeadingZero->isEnabled());
    EXPECT_FALSE(dlg.m_pageDisplay.m_bLeadingZero);
    // Typed again without leaving the tab, so this time no refresh removes the 7 and accept itself
    // must bring the total back to 1.
    dlg.m_pageDisplay.m_editTotal->setText("7");
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_pageDisplay.m_nTotalDigits, 1u);
    EXPECT_EQ(r.m_nUpperLimit, 1);
}

TEST_F(ShuzhiDialogTest, DigitSpinsAndLimitsByType)
{
    CShuzhiShuruXianshiDlg dlg;
    dlg.m_pageName.m_strName = QStringLiteral("n");
    // With 6 digits and 3 decimals, two steps down to 4 leave the decimals valid. The third
    // reaches 3 digits, where at most 2 decimals fit, so they are lowered as well.
    dlg.m_pageDisplay.m_nTotalDigits = 6;
    dlg.m_pageDisplay.m_nDecimals = 3;
    dlg.show();
    auto &d = dlg.m_pageDisplay;
    d.m_spinTotal->step(-1);
    d.m_spinTotal->step(-1);
    d.m_spinTotal->step(-1);
    EXPECT_EQ(d.m_nTotalDigits, 3u);
    EXPECT_EQ(d.m_nDecimals, 2u);
    EXPECT_EQ(d.m_editDecimals->text(), "2");
    // Hexadecimal display of a byte register: at most 2 digits, decimals locked at 0.
    d.m_comboDataType->setCurrentIndex(3);
    // The register is still the default byte, so hexadecimal caps the total at 2 and the 3 digits
    // shown are cut to 2.
    emit d.m_comboDataType->activated(3);
    EXPECT_EQ(d.m_spinTotal->upper(), 2);
    EXPECT_EQ(d.m_editTotal->text(), "2");
    EXPECT_EQ(d.m_editDecimals->text(), "0");
    EXPECT_FALSE(d.m_editDecimals->isEnabled());
    // A typed 3 is refused at OK with the focus on 总位数.
    d.m_editTotal->setText("3");
    // Another tab is brought to the front so that the refusal has to return to the display tab by
    // itself.
    dlg.SelectTab(CShuzhiShuruXianshiDlg::TabColor);
    dlg.accept();
    EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("请填写1-2之间的正整数！"));
    EXPECT_EQ(dlg.currentTab(), CShuzhiShuruXianshiDlg::TabDisplay);
    EXPECT_EQ(dlg.focusWidget(), d.m_editTotal);
    // Choosing the display tab normally rewrites the digits from the members; after a refusal the
    // typed 3 must stay so the user can see what was wrong.
    EXPECT_EQ(d.m_editTotal->text(), "3");
}

TEST_F(ShuzhiDialogTest, WordArtFontLocksColourOptions)
{
    // Registry encoding 3 is the WordArt kind; the file is 24 dots wide and 48 high.
    setFonts({font(4, "art.yzk", 24, 48, 3)});
    CShuzhiShuruXianshiDlg dlg;
    dlg.m_pageName.m_strName = QStringLiteral("n");
    // All three options start on, so the test can tell that the font turned them off.
    dlg.m_pageColor.m_bSemi = dlg.m_pageColor.m_bSelShow = dlg.m_pageColor.m_bOverWarn = true;
    dlg.show();
    auto &f = dlg.m_pageFont;
    ASSERT_EQ(f.m_comboLib->count(), 2);
    f.m_comboLib->setCurrentIndex(1);
    emit f.m_comboLib->activated(1);
    // Here the page keeps the registry's encoding number unchanged.
    EXPECT_EQ(f.m_nEncoding, 3);
    EXPECT_EQ(f.m_comboEncoding->currentText(), QStringLiteral("WordArt"));
    EXPECT_EQ(f.m_comboHeight->currentText(), "48");
    // The colour page is compared after its tab is chosen, once the font has been picked.
    dlg.SelectTab(CShuzhiShuruXianshiDlg::TabColor);
    auto &c = dlg.m_pageColor;
    EXPECT_FALSE(c.m_bSemi || c.m_bSelShow || c.m_bOverWarn);
    EXPECT_FALSE(c.m_checkSemi->isEnabled());
    EXPECT_FALSE(c.m_checkSelShow->isEnabled());
    // The float option is not among those a WordArt font takes away.
    EXPECT_TRUE(c.m_bFloat);
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    // The font number is stored, not list index 1, and height and width come from the font.
    EXPECT_EQ(f.m_nFontLib, 4);
    EXPECT_EQ(f.m_nFontHeight, 48);
    EXPECT_EQ(f.m_nFontWidth, 24);

    // Series 1: float off and disabled although it defaults to on.
    setSeries(1, 0);
    CShuzhiShuruXianshiDlg other;
    // Fills the pages without showing the window, which is enough to read their state.
    other.InitDialog();
    EXPECT_FALSE(other.m_pageColor.m_bFloat);
    EXPECT_FALSE(other.m_pageColor.m_checkFloat->isEnabled());
}

TEST_F(ShuzhiDialogTest, MembersRoundTrip)
{
    CShuzhiShuruXianshiDlg dlg;
    dlg.m_pageName.m_strName = QStringLiteral("7号数值");
    auto &d = dlg.m_pageDisplay;
    // Data type 1 on the word register set below is a signed word, so 6 digits with 2 decimals and
    // negative limits are all valid.
    d.m_nX = 5, d.m_nY = 6, d.m_nWidth = 7, d.m_nHeight = 8, d.m_bOwnSize = true, d.m_nDataType = 1;
    d.m_nTotalDigits = 6, d.m_nDecimals = 2, d.m_bLeadingZero = true, d.m_nValueAlign = 1, d.m_nAlign = 8;
    auto &r = dlg.m_pageRegister;
    // Both limits lie within -32768~32767, and the address within FFFF.
    r.m_nRegisterType = 2, r.m_nAddress = 0xBEEF, r.m_nUpperLimit = -5, r.m_nLowerLimit = -100;
    r.m_bLimitCheck = false, r.m_bShowActual = true;
    auto &c = dlg.m_pageColor;
    // The five colours differ, so a mix-up between two of them could show in the values read back.
    c.m_clrText = 1, c.m_clrBack = 2, c.m_clrSelBack = 3, c.m_clrOverText = 4, c.m_clrOverBack = 5;
    // Float defaults to on, so false here shows that the caller's value is kept.
    c.m_bOverWarn = true, c.m_bFloat = false, c.m_bSelShow = true, c.m_bSemi = true;
    // 1023 is the last page accepted, and it is tested because input is on. Mode 0 passes through
    // list index 1 and must come back as 0.
    dlg.m_pageInput.m_bInputEnabled = true, dlg.m_pageInput.m_nKeyboardPage = 1023, dlg.m_pageInput.m_nInputMode = 0;
    dlg.show();
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted) << ui.messageTexts().join("|").toStdString();
    EXPECT_EQ(d.m_nX, 5);
    EXPECT_EQ(d.m_nY, 6);
    EXPECT_EQ(d.m_nWidth, 7u);
    EXPECT_EQ(d.m_nHeight, 8u);
    EXPECT_TRUE(d.m_bOwnSize);
    EXPECT_EQ(d.m_nDataType, 1);
    EXPECT_EQ(d.m_nTotalDigits, 6u);
    EXPECT_EQ(d.m_nDecimals, 2u);
    EXPECT_TRUE(d.m_bLeadingZero);
    EXPECT_EQ(d.m_nValueAlign, 1);
    EXPECT_EQ(d.m_nAlign, 8);
    EXPECT_EQ(r.m_nRegisterType, 2);
    EXPECT_EQ(r.m_nAddress, 0xBEEFu);
    EXPECT_EQ(r.m_nUpperLimit, -5);
    EXPECT_EQ(r.m_nLowerLimit, -100);
    EXPECT_FALSE(r.m_bLimitCheck);
    EXPECT_TRUE(r.m_bShowActual);
    EXPECT_EQ(c.m_clrText, 1u);
    EXPECT_EQ(c.m_clrOverBack, 5u);
    EXPECT_TRUE(c.m_bOverWarn && c.m_bSelShow && c.m_bSemi);
    EXPECT_FALSE(c.m_bFloat);
    EXPECT_EQ(dlg.m_pageInput.m_nKeyboardPage, 1023u);
    EXPECT_EQ(dlg.m_pageInput.m_nInputMode, 0);
}
