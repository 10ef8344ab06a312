// The time dialog.
#include "propstextfixture.h"

#include "props/text/shijianxianshidlg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <functional>

using namespace props::sheet;
using propstest::font;

// Exercises the time dialog's check and its two pages, whose link is the format text: whether it
// needs Chinese characters decides if the font page offers a Chinese font. CheckShijian takes no
// series limits and reports the first failure with its field. The dialog tests edit the format on
// the general page and then choose the font tab, after which the font page must agree with it.
TEST(ShijianCheck, OrderOfChecksMessagesAndFocus)
{
    using F = ShijianField;
    struct Case { const char *what; std::function<void(ShijianOk &)> edit; const char *message; int field; };
    // Each of these characters counts as two bytes, so 32 of them fill the 64-byte limit exactly
    // and one more letter makes 65.
    const QString chinese32 = QString(32, QChar(0x4E00));
    // The X and Y cases also empty the format, which shows that the position is tested first.
    const Case cases[] = {
        {"valid", [](auto &) {}, nullptr, 0},
        {"X", [](auto &o) { o.x = "-1"; o.format = ""; }, "请填写0-65535之间的正整数！", int(F::X)},
        {"Y", [](auto &o) { o.y = "65536"; o.format = ""; }, "请填写0-65535之间的正整数！", int(F::Y)},
        {"empty format", [](auto &o) { o.format = ""; }, "请填写长度为1-64之间的日期形式！", int(F::Format)},
        {"64 bytes", [&](auto &o) { o.format = chinese32; }, nullptr, 0},
        {"65 bytes", [&](auto &o) { o.format = chinese32 + "Y"; }, "请填写长度为1-64之间的日期形式！", int(F::Format)},
    };
    for (const Case &c : cases) {
        ShijianOk o;
        o.x = "0", o.y = "0", o.format = "Y-M-D H:F:S W", o.asciiLib = QStringLiteral("000 系统ASCII"), o.xDots = "8";
        c.edit(o);
        const auto failure = CheckShijian(o);
        if (!c.message) {
            EXPECT_FALSE(failure) << c.what;
            continue;
        }
        ASSERT_TRUE(failure) << c.what;
        EXPECT_EQ(failure->message, QString::fromUtf8(c.message)) << c.what;
        EXPECT_EQ(failure->field, c.field) << c.what;
    }
    // W stays within the ASCII font, while X or literal Chinese text in the format calls for a
    // Chinese one.
    EXPECT_FALSE(formatNeedsChinese("Y-M-D H:F:S W"));
    EXPECT_TRUE(formatNeedsChinese("Y-M-D X"));
    EXPECT_TRUE(formatNeedsChinese(QStringLiteral("Y年M月")));
}

// The inherited SetUp gives each test series 0 and no user fonts unless the test changes them.
class ShijianDialogTest : public propstest::PropsTest {};

TEST_F(ShijianDialogTest, NewTimeDisplayOpensOnTheGeneralTab)
{
    CShijianXianshiDlg dlg;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("时间"));
    ASSERT_EQ(dlg.tabs()->count(), 2);
    EXPECT_EQ(dlg.currentTab(), 0);
    EXPECT_EQ(dlg.m_pageGeneral.m_editFormat->text(), "Y-M-D H:F:S W");
    EXPECT_EQ(dlg.m_pageGeneral.m_comboHour->currentText(), QStringLiteral("12小时制"));
    dlg.SelectTab(CShijianXianshiDlg::TabFont);
    auto &f = dlg.m_pageFont;
    EXPECT_EQ(f.m_comboAscii->currentText(), QStringLiteral("000 系统ASCII"));
    // Y is not chosen separately: it is twice X, here 8 and 16.
    EXPECT_EQ(f.m_comboX->currentText(), "8");
    EXPECT_EQ(f.m_comboY->currentText(), "16");
    // The default format needs no Chinese characters, so the list is locked.
    EXPECT_FALSE(f.m_comboNonAscii->isEnabled());
    EXPECT_FALSE(f.m_swatchBack->isEnabled()); // series 0
    EXPECT_EQ(f.m_clrText, 0x0000FFu);
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_pageGeneral.m_strFormat, "Y-M-D H:F:S W");
    EXPECT_EQ(f.m_nNonAsciiLib, 1); // handed back as it came
}

TEST_F(ShijianDialogTest, ChineseListFollowsTheFormatAndTheHeight)
{
    // One font for each of three heights, so a list that ignored the height would show too many
    // entries.
    setFonts({font(10, "hz16.hzk", 16, 16, 1), font(11, "hz24.hzk", 24, 24, 2), font(12, "hz48.hzk", 48, 48, 1)});
    CShijianXianshiDlg dlg;
    dlg.m_pageFont.m_nNonAsciiLib = 10;
    dlg.show();
    // The format has to change before the tab is chosen for the Chinese list to be unlocked on
    // arrival.
    dlg.m_pageGeneral.m_editFormat->setText("Y-M-D X");
    dlg.SelectTab(CShijianXianshiDlg::TabFont);
    auto &f = dlg.m_pageFont;
    EXPECT_TRUE(f.m_comboNonAscii->isEnabled());
    // At height 16 the list holds the system font and font 10; the preset number 10 is therefore
    // selected at index 1.
    ASSERT_EQ(f.m_comboNonAscii->count(), 2);
    EXPECT_EQ(f.m_comboNonAscii->itemText(0), QStringLiteral("001 系统16点阵"));
    EXPECT_EQ(f.m_comboNonAscii->currentIndex(), 1);

    f.m_comboX->setCurrentIndex(1);
    // The signal stands in for a user's choice, which setCurrentIndex alone does not report.
    emit f.m_comboX->activated(1);
    EXPECT_EQ(f.m_comboY->currentText(), "24");
    EXPECT_EQ(f.m_comboNonAscii->itemText(0), QStringLiteral("002 系统24点阵"));
    EXPECT_EQ(f.m_comboNonAscii->itemText(1), QStringLiteral("011 hz24"));

    f.m_comboX->setCurrentIndex(3);
    emit f.m_comboX->activated(3);
    // No system font is 48 dots high, so only font 12 remains.
    EXPECT_EQ(f.m_comboNonAscii->count(), 1);
    EXPECT_EQ(f.m_comboNonAscii->itemText(0), QStringLiteral("012 hz48"));
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(f.m_nXDots, 24);
    // The preset font 10 does not fit height 48, so the member takes the number of the one entry
    // left.
    EXPECT_EQ(f.m_nNonAsciiLib, 12);
}

TEST_F(ShijianDialogTest, FormatFailureFocusesTheFormatAndMembersRoundTrip)
{
    // Unlike series 0, this series leaves the background colour open to choice.
    setSeries(5, 0);
    CShijianXianshiDlg dlg;
    dlg.m_pageGeneral.m_nX = 9, dlg.m_pageGeneral.m_nY = 8, dlg.m_pageGeneral.m_nHourFormat = 1;
    dlg.m_pageGeneral.m_strFormat = "H:F";
    dlg.m_pageFont.m_clrText = 0x11, dlg.m_pageFont.m_clrBack = 0x22, dlg.m_pageFont.m_nXDots = 16;
    dlg.show();
    EXPECT_TRUE(dlg.m_pageFont.m_swatchBack->isEnabled());
    dlg.m_pageGeneral.m_editFormat->clear();
    // The font tab is in front when accept fails, so the dialog must switch back to the general
    // tab before the format field can take the focus.
    dlg.SelectTab(CShijianXianshiDlg::TabFont);
    dlg.accept();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("请填写长度为1-64之间的日期形式！")});
    EXPECT_EQ(dlg.currentTab(), 0);
    EXPECT_EQ(dlg.focusWidget(), dlg.m_pageGeneral.m_editFormat);
    dlg.m_pageGeneral.m_editFormat->setText("H:F");
    // A refusal leaves the dialog usable: the same object accepts once the text is restored.
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_pageGeneral.m_nX, 9);
    EXPECT_EQ(dlg.m_pageGeneral.m_nY, 8);
    EXPECT_EQ(dlg.m_pageGeneral.m_nHourFormat, 1);
    EXPECT_EQ(dlg.m_pageGeneral.m_strFormat, "H:F");
    EXPECT_EQ(dlg.m_pageFont.m_clrText, 0x11u);
    EXPECT_EQ(dlg.m_pageFont.m_clrBack, 0x22u);
    EXPECT_EQ(dlg.m_pageFont.m_nXDots, 16);
}
