// The picture switch, pointer, progress bar, waveform and QR code dialogs on their widgets:
// defaults, members through the fields and back, enabling rules, the state-count hand-over and
// OK's box and focus.

#include "buttonsfixture.h"

#include "props/buttons/qrcodedlg.h"
#include "props/buttons/tupianqiehuandlg.h"
#include "props/buttons/wavexianshidlg.h"
#include "props/buttons/zhizhenkongdlg.h"
#include "props/buttons/zhuzhuangtudlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

using namespace props::buttons;
using buttonstest::ButtonsTest;

namespace
{

// Makes one row per name in the given order, each a newly allocated object. An empty name still
// counts as a row: rows({"", ""}) is a list of two rows without a picture name, not an empty list.
StateRows rows(std::initializer_list<const char *> names)
{
    StateRows r;
    for (const char *n : names)
        r.append(std::make_shared<CKongjianZhuangtaiGraph>(0, QString::fromUtf8(n)));
    return r;
}

// Imitates a user's pick. In Qt, setCurrentIndex() emits currentIndexChanged but not activated,
// which is kept for user interaction, so the signal is emitted by hand; without it slots connected
// to activated would not run.
void choose(QComboBox *combo, int index)
{
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

} // namespace

// -------------------------------------------------------------------- picture switch

TEST_F(ButtonsTest, PictureSwitchDefaultsAndStateHandOver)
{
    // The values up to the same-size flag are read before show(), so they are what the
    // constructors leave and not what a page writes back from its widgets.
    CTupianQiehuanDlg dlg;
    EXPECT_EQ(dlg.tabs()->count(), 5);
    EXPECT_EQ(dlg.tabCaption(4), QStringLiteral("标识"));
    EXPECT_EQ(dlg.m_pageRead.m_nStateCount, 20u);
    EXPECT_EQ(dlg.m_pageRead.m_nRegType, SwitchByte);
    EXPECT_EQ(dlg.m_pageRead.m_nUpper, 127);
    EXPECT_EQ(dlg.m_pageTimed.m_nStartValue, 1);
    EXPECT_EQ(dlg.m_pageTimed.m_nTime, 1u);
    EXPECT_EQ(dlg.m_pageGeneral.m_nWidth, 100u);
    EXPECT_TRUE(dlg.m_pageGeneral.m_bSameSize);

    // A placed switch: count 20 and two empty rows cannot be confirmed.
    dlg.m_nPictureCapacity = 1440;
    dlg.m_pageName.m_strName = QStringLiteral("图片切换");
    dlg.m_pageState.m_arrState = rows({"", ""});
    dlg.show();
    EXPECT_FALSE(dlg.m_pageTimed.m_editCount->isEnabled()); // read-value mode
    // The read count is still 20 while the list has two rows without names, so OK answers with the
    // picture message.
    dlg.okButton()->click();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("请将图片添加完整！")});

    // The typed count reaches the state page when its tab is selected: two rows grow to five with
    // empty names appended, then a count of 3 cuts the list back to three and is stored in
    // m_nStateCount.
    dlg.m_pageRead.m_editCount->setText(QStringLiteral("5"));
    dlg.SelectTab(CTupianQiehuanDlg::TabState);
    EXPECT_EQ(dlg.m_pageState.pictureNames(), (QStringList{"", "", "", "", ""}));
    EXPECT_EQ(dlg.m_pageState.stateList()->rowCount(), 5);
    dlg.m_pageRead.m_editCount->setText(QStringLiteral("3"));
    dlg.SelectTab(CTupianQiehuanDlg::TabState);
    EXPECT_EQ(dlg.m_pageState.pictureNames().size(), 3);
    EXPECT_EQ(dlg.m_pageRead.m_nStateCount, 3u);

    // A count far beyond the capacity never grows the list past the capacity.
    dlg.m_pageRead.m_editCount->setText(QStringLiteral("2000000000"));
    dlg.SelectTab(CTupianQiehuanDlg::TabState);
    EXPECT_EQ(dlg.m_pageState.pictureNames().size(), 1440);
    // Messages pile up in the fixture, so the earlier picture box has to be dropped before the
    // exact comparison below.
    ui.messages.clear();
    dlg.okButton()->click();
    // All 1440 rows are still without a picture, yet the count message is the only one: the count
    // range is tested before the pictures and OK stops at the first failure. Limiting the list did
    // not make the typed count valid.
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("请填写2-1440之间的正整数！")});
    EXPECT_EQ(dlg.focusWidget(), dlg.m_pageRead.m_editCount);
}

TEST_F(ButtonsTest, PictureSwitchModesAndRegisterRules)
{
    CTupianQiehuanDlg dlg;
    dlg.m_nPictureCapacity = 100;
    dlg.m_pageName.m_strName = QStringLiteral("图片切换");
    dlg.m_pageState.m_arrState = rows({"a", "b"});
    dlg.show();
    CTupianQiehuanJicunqiDlg &r = dlg.m_pageRead;
    CTupianQihuanZidongDlg &t = dlg.m_pageTimed;
    // The capacity is assigned before show(); once the dialog is shown, the register page holds
    // its own copy and uses it as the upper limit of the count spinner.
    EXPECT_EQ(r.m_nCapacityCopy, 100u);
    EXPECT_EQ(r.m_spinCount->upper(), 100);

    // Bit register: count 2 and limits 0/1, disabled; OK does not test the limits.
    choose(r.m_comboType, SwitchBit);
    // Choosing the bit type replaces the default count of 20 by 2, which is also the number of
    // rows set above. That is why OK can accept this dialog without the count being typed.
    EXPECT_EQ(r.m_editCount->text(), QStringLiteral("2"));
    EXPECT_EQ(r.m_editUpper->text(), QStringLiteral("1"));
    EXPECT_FALSE(r.m_editCount->isEnabled());
    EXPECT_FALSE(r.m_editLower->isEnabled());
    dlg.okButton()->click();
    // The captured messages are streamed into the assertion so that a refusal shows which check
    // caused it.
    EXPECT_EQ(dlg.result(), QDialog::Accepted) << ui.messageTexts().join("|").toStdString();

    // Timed mode reaches the pages at the next tab change.
    CTupianQiehuanDlg d2;
    // A second dialog is used because OK has already accepted the first one.
    d2.m_nPictureCapacity = 100;
    d2.m_pageName.m_strName = QStringLiteral("图片切换");
    d2.m_pageState.m_arrState = rows({"a", "b"});
    d2.show();
    d2.m_pageGeneral.m_radioTimed->click();
    // The click changes the mode member at once; the switching pages take the new mode over only
    // in SelectTab(), so their widgets are examined after a tab change.
    EXPECT_EQ(d2.m_pageGeneral.m_nMode, 1);
    d2.SelectTab(CTupianQiehuanDlg::TabRead);
    EXPECT_FALSE(d2.m_pageRead.m_comboType->isEnabled());
    d2.SelectTab(CTupianQiehuanDlg::TabTimed);
    CTupianQihuanZidongDlg &z = d2.m_pageTimed;
    EXPECT_TRUE(z.m_editCount->isEnabled());
    // The timed page enables its fields in steps: the play count waits for entry 1 of the play
    // combo, the control fields wait for the control box, and the start state needs the
    // fixed-states box as well as control.
    EXPECT_FALSE(z.m_editPlayCount->isEnabled());
    EXPECT_FALSE(z.m_comboCtrlType->isEnabled());
    choose(z.m_comboPlay, 1);
    EXPECT_TRUE(z.m_editPlayCount->isEnabled());
    z.m_checkControl->click();
    EXPECT_TRUE(z.m_editCtrlAddress->isEnabled());
    EXPECT_FALSE(z.m_editStartState->isEnabled());
    z.m_checkFixed->click();
    EXPECT_TRUE(z.m_editStartState->isEnabled());
    choose(z.m_comboCtrlType, SwitchWord);
    // The word type widens the start value to the signed 16-bit range, so the spinner now goes
    // down to -32768.
    EXPECT_EQ(z.m_spinStartValue->lower(), -32768);
    // Control off clears the fixed states.
    z.m_checkControl->click();
    EXPECT_FALSE(z.m_bFixedStates);
    // Joined with || inside EXPECT_FALSE, both parts must be false: the box has to be unticked as
    // well as disabled, so that switching control on again does not bring back an old tick.
    EXPECT_FALSE(z.m_checkFixed->isChecked() || z.m_checkFixed->isEnabled());
    (void)t;
}

// Starts from a dialog that OK accepts and breaks one field per case. A case gives its name, the
// edit, the expected message and the widget expected to have the focus; the passing case has a
// null message, and an empty address names no focus widget.
TEST_F(ButtonsTest, PictureSwitchOkFocus)
{
    runOkCases<CTupianQiehuanDlg>([](CTupianQiehuanDlg &d, std::vector<OkCase> &c) {
        d.m_nPictureCapacity = 1440;
        d.m_pageName.m_strName = QStringLiteral("图片切换");
        d.m_pageState.m_arrState = rows({"a", "b", "c", "d"});
        // Both counts match the four rows, so neither mode fails on its count or pictures before
        // the field under test. The count also sets the range of the stop state: with 4 states the
        // valid numbers are 0 to 3, and 4 is the first one refused.
        d.m_pageRead.m_nStateCount = d.m_pageTimed.m_nStateCount = 4;
        CTupianQiehuanYibanDlg &g = d.m_pageGeneral;
        CTupianQiehuanJicunqiDlg &r = d.m_pageRead;
        CTupianQihuanZidongDlg &t = d.m_pageTimed;
        // Switches the mode and then selects the timed tab, since the page enables its fields for
        // the new mode only on a tab change. The cases capture this lambda by value because it is
        // a local of the setup function and they run after that has returned.
        const auto timed = [&d, &g] {
            g.m_radioTimed->click();
            d.SelectTab(CTupianQiehuanDlg::TabTimed);
        };
        // The numbers sit just outside their ranges: 1441 is one above the capacity, and -129 is
        // one below the signed byte range that belongs to the default register type.
        c = {
            {"passes", [] {}, nullptr, nullptr},
            {"Y -1", [&g] { g.m_editY->setText("-1"); }, "请填写0-65535之间的正整数！", g.m_editY},
            {"height -1 typed",
             [&g] {
                 // The same-size option is on by default, so this click turns it off before a
                 // separate height is typed.
                 g.m_checkSameSize->click();
                 g.m_editHeight->setText("-1");
             },
             "请填写0-65535之间的正整数！", g.m_editHeight},
            {"count 1441", [&r] { r.m_editCount->setText("1441"); }, "请填写2-1440之间的正整数！",
             r.m_editCount},
            {"read address empty", [&r] { r.m_editAddress->clear(); }, "写入地址不能为空！", nullptr},
            {"lower -129", [&r] { r.m_editLower->setText("-129"); }, "请填写-128~127之间的整数！",
             r.m_editLower},
            {"time 0",
             [timed, &t] {
                 timed();
                 t.m_editTime->setText("0");
             },
             "请填写1-255之间的正整数！", t.m_editTime},
            {"stop state 4 of 4",
             [timed, &t] {
                 timed();
                 t.m_checkControl->click();
                 t.m_checkFixed->click();
                 t.m_editStopState->setText("4");
             },
             "请填写0~3之间的整数！", t.m_editStopState},
            {"bit start value 2",
             [timed, &t] {
                 // The control type is left as it is, and its range is that of a bit: 0 and 1
                 // pass, 2 is refused.
                 timed();
                 t.m_checkControl->click();
                 t.m_editStartValue->setText("2");
             },
             "请填写0~1之间的整数！", t.m_editStartValue},
        };
    });
}

// -------------------------------------------------------------------- pointer

TEST_F(ButtonsTest, PointerDefaultsPictureTabAndOk)
{
    CZhizhenKongDlg dlg;
    const CZhizhenYibanWaixingDlg &g = dlg.m_pageGeneral;
    EXPECT_EQ(g.m_nEndAngle, 90);
    EXPECT_EQ(g.m_nAngleStep, 10u);
    EXPECT_EQ(g.m_nEndValue, 127);
    EXPECT_EQ(g.m_nHeight, 50u);
    EXPECT_EQ(dlg.m_pageRegister.m_nRegType, 0);
    dlg.m_pageName.m_strName = QStringLiteral("指针");
    // Set to the opposite of what the pointer needs: show() must turn floating on again and lock
    // its box, whatever the member held before.
    dlg.m_pagePicture.m_bFloat = false;
    // One row more than the single state a pointer uses. The surplus row has to survive the tab
    // change and must not make OK refuse.
    dlg.m_pagePicture.m_arrState = rows({"p.png", "extra"});
    dlg.show();
    EXPECT_TRUE(dlg.m_pagePicture.m_bFloat);
    EXPECT_FALSE(dlg.m_pagePicture.floatCheck()->isEnabled());
    EXPECT_EQ(g.m_spinStartAngle->upper(), 359);
    // The spinner allows the 16-bit range even though the register type is 0. The narrower test
    // for that type, -128 to 127, is made by OK, as the two cases with start value 200 show.
    EXPECT_EQ(g.m_spinEndValue->lower(), -32768);
    dlg.SelectTab(CZhizhenKongDlg::TabPicture);
    EXPECT_EQ(dlg.m_pagePicture.m_nStateCount, 1u);
    EXPECT_EQ(dlg.m_pagePicture.pictureNames().size(), 2); // rows neither added nor removed
    dlg.okButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted) << ui.messageTexts().join("|").toStdString();

    runOkCases<CZhizhenKongDlg>([](CZhizhenKongDlg &d, std::vector<OkCase> &c) {
        d.m_pageName.m_strName = QStringLiteral("指针");
        d.m_pagePicture.m_arrState = rows({"p.png"});
        CZhizhenYibanWaixingDlg &g = d.m_pageGeneral;
        CZhizhenJicunqiDlg &r = d.m_pageRegister;
        // The limits depend on other fields: a start value of 200 fails for type 0 but passes for
        // type 1, and an end angle of 0 fails because it equals the start angle. The address is
        // read as hexadecimal, so 10000 is one above FFFF.
        c = {
            {"passes", [] {}, nullptr, nullptr},
            {"S8 start value 200", [&g] { g.m_editStartValue->setText("200"); }, "请填写-128~127之间的整数！",
             g.m_editStartValue},
            {"S16 start value 200",
             [&g, &r] {
                 // The type is changed on the register page while the value is typed on the
                 // general page; OK has to combine both pages to find the right range.
                 choose(r.m_comboType, 1);
                 g.m_editStartValue->setText("200");
             },
             nullptr, nullptr},
            {"end equals start", [&g] { g.m_editEndAngle->setText("0"); }, "终止角度应大于起始角度！",
             g.m_editEndAngle},
            {"step 0", [&g] { g.m_editAngleStep->setText("0"); }, "请填写1-360之间的正整数！",
             g.m_editAngleStep},
            {"address 10000", [&r] { r.m_editAddress->setText("10000"); },
             "请填写在0x0000-0xFFFF范围的十六进制数！", r.m_editAddress},
        };
    });
}

// -------------------------------------------------------------------- progress bar

TEST_F(ButtonsTest, ProgressBarStylesAndSeries)
{
    CZhuzhuangTuDlg dlg;
    // Function and look are sub-pages in an inner tab widget of the general page, so their fields
    // lie one level deeper than those of the other pages.
    CZhuzhuangTuYibanGongnengDlg &f = dlg.m_pageGeneral.m_pageFunction;
    CZhuzhuangtuYibanWaixingDlg &l = dlg.m_pageGeneral.m_pageLook;
    EXPECT_EQ(f.m_nWidth, 50u);
    EXPECT_EQ(f.m_nHeight, 100u);
    EXPECT_TRUE(f.m_bDrag);
    EXPECT_TRUE(f.m_bReturnPort);
    EXPECT_EQ(f.m_nRegType, 1);
    EXPECT_EQ(l.m_nOffset, 10u);
    EXPECT_EQ(l.m_crBar, 0x0000FFu);
    EXPECT_EQ(l.m_crBackground, 0u);
    dlg.m_pageName.m_strName = QStringLiteral("进度条");
    // Leaves the picture style without a row, which OK must report as a missing picture.
    dlg.m_pageState.m_arrState.clear();
    dlg.show();
    EXPECT_EQ(dlg.m_pageGeneral.m_tabInner->currentIndex(), 0);
    EXPECT_FALSE(l.m_swatchBack->isEnabled()); // picture style on K7700P
    EXPECT_FALSE(l.m_swatchBar->isEnabled());

    dlg.okButton()->click();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("请将图片添加完整！")});

    l.m_checkSameSize->click();
    choose(l.m_comboStyle, BarColour);
    // In the colour style the same-size flag is false and its box is locked. Going back to the
    // picture style unlocks the box but does not tick it again.
    EXPECT_FALSE(l.m_bSameSize);
    EXPECT_FALSE(l.m_checkSameSize->isEnabled());
    EXPECT_TRUE(l.m_swatchBack->isEnabled());
    EXPECT_TRUE(l.m_checkSemi->isEnabled());
    dlg.SelectTab(CZhuzhuangTuDlg::TabState);
    // The colour style needs no picture, so selecting the state tab adds no row. The same step in
    // the picture style adds exactly one row with an empty name.
    EXPECT_TRUE(dlg.m_pageState.pictureNames().isEmpty());
    choose(l.m_comboStyle, BarPicture);
    EXPECT_TRUE(l.m_checkSameSize->isEnabled());
    EXPECT_FALSE(l.m_bSameSize);
    dlg.SelectTab(CZhuzhuangTuDlg::TabState);
    EXPECT_EQ(dlg.m_pageState.pictureNames(), QStringList{QString()});

    // Drag input off clears the serial return; on again leaves it off.
    f.m_checkDrag->click();
    EXPECT_FALSE(f.m_bReturnPort);
    EXPECT_FALSE(f.m_checkReturn->isEnabled());
    f.m_checkDrag->click();
    EXPECT_FALSE(f.m_bReturnPort);
    EXPECT_TRUE(f.m_checkReturn->isEnabled());

    // The picture style disables the background row on K7700P: a click picks nothing.
    ui.colors.push_back(0x123456);
    l.m_swatchBack->click();
    EXPECT_EQ(l.m_crBackground, 0u);
    choose(l.m_comboStyle, BarColour);
    // The click on the disabled swatch left the queued colour unused, so this click, now in the
    // colour style, receives that same entry.
    l.m_swatchBack->click();
    EXPECT_EQ(l.m_crBackground, 0x123456u);

    // The series is set before the dialog is built. Here show() clears the half-transparent flag
    // and locks its box even in the colour style, where the first dialog had the box enabled.
    setSeries(1, 0);
    CZhuzhuangTuDlg r;
    r.m_pageGeneral.m_pageLook.m_nStyle = BarColour;
    r.m_pageGeneral.m_pageLook.m_bSemiTransparent = true;
    r.show();
    EXPECT_FALSE(r.m_pageGeneral.m_pageLook.m_bSemiTransparent);
    EXPECT_FALSE(r.m_pageGeneral.m_pageLook.m_checkSemi->isEnabled());
}

TEST_F(ButtonsTest, ProgressBarOkFocus)
{
    runOkCases<CZhuzhuangTuDlg>([](CZhuzhuangTuDlg &d, std::vector<OkCase> &c) {
        d.m_pageName.m_strName = QStringLiteral("进度条");
        // One named row is all the picture style asks for, so the unchanged dialog passes.
        d.m_pageState.m_arrState = rows({"bar.bmp"});
        CZhuzhuangTuYibanGongnengDlg &f = d.m_pageGeneral.m_pageFunction;
        CZhuzhuangtuYibanWaixingDlg &l = d.m_pageGeneral.m_pageLook;
        // The last case edits the look sub-page while the function sub-page is in front; the focus
        // can only arrive there if the failure also brings the inner tab forward. The upper value
        // 40000 is tested against the signed 16-bit range, which goes with the default register
        // type 1.
        c = {
            {"passes", [] {}, nullptr, nullptr},
            {"width 0", [&f] { f.m_editWidth->setText("0"); }, "请填写1-65535之间的正整数！", f.m_editWidth},
            {"address empty", [&f] { f.m_editAddress->clear(); }, "寄存器地址不能为空！", nullptr},
            {"upper 40000", [&f] { f.m_editUpper->setText("40000"); }, "请填写-32768~32767之间的整数！",
             f.m_editUpper},
            {"offset 256 on the hidden sub-page", [&l] { l.m_editOffset->setText("256"); },
             "请填写0-255之间的正整数！", l.m_editOffset},
        };
    });
}

// -------------------------------------------------------------------- waveform

TEST_F(ButtonsTest, WaveformTabsChannelsAndIntervalGuard)
{
    {
        // This series has four tabs more than series 0, the last of them being channel 7. The
        // braces destroy the dialog before the series is changed back.
        setSeries(5, 1);
        CWaveXianshiDlg x;
        EXPECT_EQ(x.tabs()->count(), 11);
        EXPECT_EQ(x.tabCaption(10), QStringLiteral("通道7"));
    }
    setSeries(0, 0);
    CWaveXianshiDlg dlg;
    EXPECT_EQ(dlg.tabs()->count(), 7);
    EXPECT_EQ(dlg.m_pageGeneral.m_nXSpacing, 20u);
    EXPECT_EQ(dlg.m_pageColor.m_crBackground, 0xFFFFFFu);
    // The fields of a channel block are, in order, the open flag, the interval, the index in the
    // bits combo and the colour.
    EXPECT_EQ(dlg.m_arrChannel[0], (WaveChannelSettings{false, 1, 2, 0x0000FF}));
    dlg.m_pageName.m_strName = QStringLiteral("波形");
    dlg.m_arrChannel[1] = {true, 9, 7, 0x00FF00};
    dlg.m_arrChannel[6] = {true, 3, 1, 0x0000FF}; // no tab on this series: passes through
    dlg.show();

    // One page object serves all channel tabs. Leaving a channel tab writes the widgets to the
    // block of that channel, and entering one loads its block, so ch shows different data after
    // each SelectTab() below.
    CWaveTongdaoDlg &ch = dlg.m_pageChannel;
    dlg.SelectTab(CWaveXianshiDlg::TabChannel0);
    EXPECT_FALSE(ch.m_checkOpen->isChecked());
    // A closed channel has its interval locked; the click below opens it before a value is typed.
    EXPECT_FALSE(ch.m_editInterval->isEnabled());
    ch.m_checkOpen->click();
    ch.m_editInterval->setText(QStringLiteral("44"));
    choose(ch.m_comboBits, 4);
    dlg.SelectTab(CWaveXianshiDlg::TabChannel0 + 1);
    // Going to the next tab stored 44 and bits entry 4 in block 0, while the same widgets now show
    // 9 and 7 from block 1.
    EXPECT_EQ(dlg.m_arrChannel[0], (WaveChannelSettings{true, 44, 4, 0x0000FF}));
    EXPECT_EQ(ch.m_editInterval->text(), QStringLiteral("9"));
    EXPECT_EQ(ch.m_comboBits->currentIndex(), 7);
    EXPECT_TRUE(ch.m_editInterval->isEnabled());

    // Closing a channel keeps its other values.
    ch.m_checkOpen->click();
    // 999 is out of range, but the channel is closed: the text neither holds the tab nor reaches
    // the block, which keeps 9.
    ch.m_editInterval->setText(QStringLiteral("999"));
    dlg.SelectTab(CWaveXianshiDlg::TabChannel0);
    EXPECT_EQ(dlg.m_arrChannel[1], (WaveChannelSettings{false, 9, 7, 0x00FF00}));
    EXPECT_EQ(ch.m_editInterval->text(), QStringLiteral("44"));

    // An open channel with 256 keeps its tab until the interval is valid.
    ch.m_editInterval->setText(QStringLiteral("256"));
    ui.messages.clear();
    dlg.SelectTab(CWaveXianshiDlg::TabGeneral);
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("请填写1-255之间的正整数！")});
    EXPECT_EQ(dlg.currentTab(), CWaveXianshiDlg::TabChannel0);
    EXPECT_EQ(dlg.focusWidget(), ch.m_editInterval);
    // The refused text was not stored; the block still has the last valid interval.
    EXPECT_EQ(dlg.m_arrChannel[0].m_nInterval, 44u);
    ui.messages.clear();
    dlg.okButton()->click();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("请填写1-255之间的正整数！")});
    ch.m_editInterval->setText(QStringLiteral("255"));
    ui.messages.clear();
    // 255 is the highest valid interval. OK itself stores the open channel page, as no tab change
    // happens between typing and the click.
    dlg.okButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted) << ui.messageTexts().join("|").toStdString();
    EXPECT_EQ(dlg.m_arrChannel[0].m_nInterval, 255u);
    EXPECT_EQ(dlg.m_arrChannel[6], (WaveChannelSettings{true, 3, 1, 0x0000FF}));
}

TEST_F(ButtonsTest, WaveformGridAndColourRules)
{
    CWaveXianshiDlg dlg;
    dlg.m_pageName.m_strName = QStringLiteral("波形");
    // Switched off before show(), so the opening state must already lock the grid spacing on one
    // page and the grid colour on another.
    dlg.m_pageGeneral.m_bGrid = false;
    dlg.show();
    CWaveYibanDlg &g = dlg.m_pageGeneral;
    EXPECT_FALSE(g.m_editXSpacing->isEnabled());
    EXPECT_FALSE(dlg.m_pageColor.m_swatchGrid->isEnabled());
    EXPECT_TRUE(dlg.m_pageColor.m_swatchBorder->isEnabled());
    g.m_checkBorder->click();
    // The border box is on the general page and its swatch on the colour page, which follows at
    // the tab change. The spacing field shares a page with the grid box and follows the click
    // directly.
    dlg.SelectTab(CWaveXianshiDlg::TabColor);
    EXPECT_FALSE(dlg.m_pageColor.m_swatchBorder->isEnabled());
    g.m_checkGrid->click();
    EXPECT_TRUE(g.m_editXSpacing->isEnabled());

    // Spacing is checked with the grid off too; OK before any channel tab loads no block.
    g.m_checkGrid->click();
    g.m_editYSpacing->setText(QStringLiteral("0"));
    dlg.SelectTab(CWaveXianshiDlg::TabGeneral);
    ui.messages.clear();
    dlg.okButton()->click();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("请填写1-255之间的正整数！")});
    g.m_editYSpacing->setText(QStringLiteral("1"));
    dlg.okButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_arrChannel[0], WaveChannelSettings{});
    EXPECT_FALSE(g.m_bBorder);
}

// -------------------------------------------------------------------- QR code

TEST_F(ButtonsTest, QRCodeSeriesRulesHintAndOk)
{
    CQRCodeDlg dlg;
    EXPECT_EQ(dlg.m_pageLook.m_nSide, 63);
    EXPECT_EQ(dlg.m_pageRegister.m_nCount, 1);
    EXPECT_EQ(dlg.m_pageColor.m_crBack, 0xFFFFFFu);
    dlg.m_pageName.m_strName = QStringLiteral("QR二维码");
    // The highest address for the default count of 1: by the formula in the hint, 0x017f-1+1 is
    // 0x017f. With a count of 3 the formula would give 0x017d.
    dlg.m_pageRegister.m_nAddress = 0x17F;
    dlg.show();
    EXPECT_EQ(dlg.m_pageRegister.m_labelHint->text(),
              QStringLiteral("（字符串寄存器地址，范围 [0x0000--(0x017f-占个数+1)]）"));
    // The address is shown as four lower-case hexadecimal digits with leading zeros and no prefix.
    EXPECT_EQ(dlg.m_pageRegister.m_editAddress->text(), QStringLiteral("017f"));
    EXPECT_TRUE(dlg.m_pageColor.m_checkSemi->isEnabled());
    dlg.okButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted) << ui.messageTexts().join("|").toStdString();

    setSeries(5, 1);
    CQRCodeDlg x;
    // These members hold values this series does not offer. show() brings the count back to 1 and
    // clears half-transparency, but leaves floating as it was set.
    x.m_pageRegister.m_nCount = 3;
    x.m_pageColor.m_bSemiTransparent = x.m_pageColor.m_bFloat = true;
    x.show();
    EXPECT_EQ(x.m_pageRegister.m_nCount, 1);
    EXPECT_FALSE(x.m_pageRegister.m_editCount->isEnabled());
    EXPECT_FALSE(x.m_pageColor.m_bSemiTransparent);
    EXPECT_FALSE(x.m_pageColor.m_checkSemi->isEnabled());
    EXPECT_TRUE(x.m_pageColor.m_bFloat);
    EXPECT_TRUE(x.m_pageColor.m_checkFloat->isEnabled());

    setSeries(3, 0);
    CQRCodeDlg v;
    // This series allows neither option, so show() has to clear both flags and lock both boxes.
    v.m_pageColor.m_bSemiTransparent = v.m_pageColor.m_bFloat = true;
    v.show();
    EXPECT_FALSE(v.m_pageColor.m_bFloat || v.m_pageColor.m_bSemiTransparent);
    EXPECT_FALSE(v.m_pageColor.m_checkFloat->isEnabled() || v.m_pageColor.m_checkSemi->isEnabled());

    // Back to the series that lets the count be edited; the one with the fixed count of 1 could
    // not serve the count case below.
    setSeries(0, 0);
    runOkCases<CQRCodeDlg>([](CQRCodeDlg &d, std::vector<OkCase> &c) {
        d.m_pageName.m_strName = QStringLiteral("QR二维码");
        CQRCodeWaixingDlg &l = d.m_pageLook;
        CQRCodeJicunqiDlg &r = d.m_pageRegister;
        // Each wrong value is the nearest one outside its range: 20 below 21, 0180 above 017f and
        // 4 above 3.
        c = {
            {"passes", [] {}, nullptr, nullptr},
            {"side 20", [&l] { l.m_editSide->setText("20"); }, "请填写21-65535之间的正整数！", l.m_editSide},
            {"address 0180", [&r] { r.m_editAddress->setText("0180"); },
             "请填写在0x0000-0x017f范围的十六进制数！", r.m_editAddress},
            {"address empty", [&r] { r.m_editAddress->clear(); }, "寄存器地址不能为空！", nullptr},
            {"count 4", [&r] { r.m_editCount->setText("4"); }, "请填写1-3之间的正整数！", r.m_editCount},
        };
    });
}

TEST_F(ButtonsTest, PointerWithoutRowsTakesItsPicture)
{
    // A real file is needed because choosing a picture copies it. Its content is just three
    // letters, so the test covers names and copying, not drawing.
    QFile file(m_dir.path() + QStringLiteral("/needle.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("png");
    file.close();

    CZhizhenKongDlg dlg;
    dlg.m_pageName.m_strName = QStringLiteral("指针");
    dlg.m_pagePicture.m_arrState.clear(); // a record that had no picture slot
    dlg.show();
    dlg.okButton()->click();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("请将图片添加完整！")});
    dlg.SelectTab(CZhizhenKongDlg::TabPicture);
    // The queued list stands for the user's choice in the file dialog and must be there before the
    // button is clicked.
    ui.fileLists.push_back({file.fileName()});
    dlg.m_pagePicture.setPictureButton()->click();
    // The row that was missing is created by the choice itself. It keeps the bare file name,
    // without the source folder, and the file must then exist under that name in the picture
    // directory.
    EXPECT_EQ(dlg.m_pagePicture.pictureNames(), QStringList{QStringLiteral("needle.png")});
    EXPECT_EQ(dlg.m_pagePicture.stateList()->rowCount(), 1);
    EXPECT_TRUE(QFile::exists(pictureDir() + QStringLiteral("needle.png")));
    ui.messages.clear();
    dlg.okButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted) << ui.messageTexts().join("|").toStdString();
}
