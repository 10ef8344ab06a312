// The bit button, word button, function button and key dialogs on their widgets: defaults,
// members through the fields and back, the enabling rules, the state count of the "状态" tab
// and OK's box and focus.

#include "buttonsfixture.h"

#include "props/buttons/anjiananniudlg.h"
#include "props/buttons/gongnenganniudlg.h"
#include "props/buttons/weianniudlg.h"
#include "props/buttons/zianniudlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

using namespace props::buttons;
using buttonstest::ButtonsTest;

namespace
{

// Builds one state row for each picture name, in the order given. An empty name stands for a row
// whose picture has not been chosen yet, and an empty list gives no rows.
StateRows rows(std::initializer_list<const char *> names)
{
    StateRows r;
    // The names are string literals in this source, so they are read as UTF-8; the first
    // constructor argument is 0 for each row.
    for (const char *n : names)
        r.append(std::make_shared<CKongjianZhuangtaiGraph>(0, QString::fromUtf8(n)));
    return r;
}

// A choice in a combo box as the user makes it.
void choose(QComboBox *combo, int index)
{
    // QComboBox emits activated for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand. The index is set first because a slot that reads currentIndex must
    // already see the new choice.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

} // namespace

// -------------------------------------------------------------------- bit button

TEST_F(ButtonsTest, BitButtonDefaultsTabsAndRoundTrip)
{
    CWeiAnniuDlg dlg;
    // A reference, not a copy: the checks after OK read through it what the dialog wrote back to
    // its members.
    const CWeiAnniuWaixingDlg &g = dlg.m_pageGeneral;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("位按钮"));
    EXPECT_EQ(dlg.tabs()->count(), 3);
    // The two trailing spaces belong to the expected tab text.
    EXPECT_EQ(dlg.tabs()->tabText(2), QStringLiteral("状态  "));
    EXPECT_EQ(g.m_nHeight, 50u);
    EXPECT_EQ(g.m_nWidth, 100u);
    EXPECT_EQ(g.m_nStyle, StyleVisible);
    EXPECT_EQ(g.m_nFunction, BitReset);
    EXPECT_TRUE(g.m_bSameSize);
    EXPECT_FALSE(g.m_bPress);

    // An existing control: members in, fields show them, OK hands them back unchanged.
    dlg.m_pageName.m_strName = QStringLiteral("7按钮");
    // The members are filled before show, which is what carries them into the fields. The numbers
    // all differ, so two fields mixed up on the way in or out would be noticed.
    dlg.m_pageGeneral.m_nX = 12;
    dlg.m_pageGeneral.m_nY = 34;
    dlg.m_pageGeneral.m_nWidth = 56;
    dlg.m_pageGeneral.m_nHeight = 78;
    // With the same-size box on, the width field would be disabled, and the check after show
    // expects it enabled.
    dlg.m_pageGeneral.m_bSameSize = false;
    dlg.m_pageGeneral.m_nAddress = 0xABC;
    dlg.m_pageGeneral.m_nFunction = BitToggle;
    dlg.m_pageGeneral.m_nSerial = 1;
    dlg.m_pageGeneral.m_nPopupPage = 9;
    // Both pictures are named, so OK does not stop at the box that asks for the missing ones.
    dlg.m_pageState.m_arrState = rows({"up.bmp", "down.bmp"});
    dlg.show();
    EXPECT_EQ(dlg.currentTab(), CWeiAnniuDlg::TabGeneral);
    // The address is shown as upper-case hexadecimal filled up to four digits, without a prefix:
    // 0xABC becomes 0ABC.
    EXPECT_EQ(g.m_editAddress->text(), QStringLiteral("0ABC"));
    EXPECT_EQ(g.m_editX->text(), QStringLiteral("12"));
    // The constant is compared with the list index directly, so the order of the combo box items
    // must follow the values of the function constants.
    EXPECT_EQ(g.m_comboFunction->currentIndex(), BitToggle);
    EXPECT_EQ(g.m_comboSerial->currentIndex(), 1);
    EXPECT_TRUE(g.m_editWidth->isEnabled());
    dlg.okButton()->click();
    // If OK was refused, the texts of the boxes it raised are printed, which tells which rule
    // stopped it.
    EXPECT_EQ(dlg.result(), QDialog::Accepted) << ui.messageTexts().join("|").toStdString();
    EXPECT_EQ(dlg.m_pageName.m_strName, QStringLiteral("7按钮"));
    EXPECT_EQ(g.m_nX, 12u);
    EXPECT_EQ(g.m_nHeight, 78u);
    EXPECT_EQ(g.m_nAddress, 0xABCu);
    EXPECT_EQ(g.m_nPopupPage, 9u);
    EXPECT_EQ(g.m_nSerial, 1);
    EXPECT_EQ(dlg.m_pageState.pictureNames(), (QStringList{"up.bmp", "down.bmp"}));
}

TEST_F(ButtonsTest, BitButtonFunctionStyleAndStateRules)
{
    CWeiAnniuDlg dlg;
    CWeiAnniuWaixingDlg &g = dlg.m_pageGeneral;
    dlg.m_pageName.m_strName = QStringLiteral("位按钮");
    // Starts at 1 so that the reset to 0 by the popup function below is a visible change.
    g.m_nSerial = 1;
    dlg.m_pageState.m_arrState = rows({"a.bmp"});
    dlg.show();
    EXPECT_FALSE(g.m_checkPress->isEnabled());
    EXPECT_FALSE(g.m_editPopup->isEnabled());
    EXPECT_FALSE(g.m_editWidth->isEnabled()); // same size on

    // Choosing popup does two things at once: it puts the serial choice back to 0, in the member
    // and in the list, and disables it, and it opens the popup page field.
    choose(g.m_comboFunction, BitPopup);
    EXPECT_EQ(g.m_nSerial, 0);
    EXPECT_EQ(g.m_comboSerial->currentIndex(), 0);
    EXPECT_FALSE(g.m_comboSerial->isEnabled());
    EXPECT_TRUE(g.m_editPopup->isEnabled());
    dlg.SelectTab(CWeiAnniuDlg::TabState);
    EXPECT_EQ(dlg.m_pageState.pictureNames(), QStringList{"a.bmp"}); // popup, no press: one

    g.m_checkPress->click();
    // The rows are checked after the state tab is selected again, since their number follows from
    // the general page: popup with the press effect needs two. The existing a.bmp keeps its place
    // and a row with an empty name is added behind it.
    dlg.SelectTab(CWeiAnniuDlg::TabState);
    EXPECT_EQ(dlg.m_pageState.pictureNames(), (QStringList{"a.bmp", ""}));
    // Earlier texts are dropped because the next check compares the whole list of messages, not
    // just the last one.
    ui.messages.clear();
    dlg.okButton()->click();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("请将图片添加完整！")});

    // Leaving popup takes the press effect off again, both the member and the box, and gives the
    // serial choice back to the user.
    choose(g.m_comboFunction, BitSet);
    EXPECT_FALSE(g.m_bPress);
    EXPECT_FALSE(g.m_checkPress->isChecked());
    EXPECT_TRUE(g.m_comboSerial->isEnabled());

    // The invisible style switches same size off and locks its box, so width and height have to be
    // typed in.
    choose(g.m_comboStyle, StyleInvisible);
    EXPECT_FALSE(g.m_bSameSize);
    EXPECT_FALSE(g.m_checkSameSize->isEnabled());
    EXPECT_TRUE(g.m_editWidth->isEnabled());
    dlg.SelectTab(CWeiAnniuDlg::TabState);
    // An invisible button has no states: a.bmp and the empty row are both gone, and the OK below
    // passes although no picture is set.
    EXPECT_TRUE(dlg.m_pageState.pictureNames().isEmpty());
    ui.messages.clear();
    dlg.okButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted) << ui.messageTexts().join("|").toStdString();
}

TEST_F(ButtonsTest, BitButtonOkFocus)
{
    // The lambda prepares a valid dialog and lists the cases: a label, one change to the fields,
    // the text of the box expected from OK and the widget expected to have the focus. The changes
    // hold references into d, so they may run only while that dialog lives.
    runOkCases<CWeiAnniuDlg>([](CWeiAnniuDlg &d, std::vector<OkCase> &c) {
        // Name and pictures are valid from the start, so a case is refused for its own change and
        // not for something left unfilled.
        d.m_pageName.m_strName = QStringLiteral("位按钮");
        d.m_pageState.m_arrState = rows({"a.bmp", "b.bmp"});
        CWeiAnniuWaixingDlg &g = d.m_pageGeneral;
        c = {
            {"passes", [] {}, nullptr, nullptr},
            {"empty name", [&d] { d.m_pageName.nameEdit()->clear(); }, "控件名称不能为空！", nullptr},
            {"X -1", [&g] { g.m_editX->setText("-1"); }, "请填写0-65535之间的正整数！", g.m_editX},
            {"height 0",
             [&g] {
                 // Same size is on by default and locks the size fields; the click turns it off
                 // before the height is typed. 0 is one below the allowed range of 1 to 65535.
                 g.m_checkSameSize->click();
                 g.m_editHeight->setText("0");
             },
             "请填写1-65535之间的正整数！", g.m_editHeight},
            {"popup 1024",
             [&g] {
                 // The popup page counts for the popup function, so that is chosen first. 1024 is
                 // one above the last page number, 1023.
                 choose(g.m_comboFunction, BitPopup);
                 g.m_editPopup->setText("1024");
             },
             "请填写0-1023之间的正整数！", g.m_editPopup},
            {"address empty", [&g] { g.m_editAddress->clear(); }, "写入地址不能为空！", nullptr},
            {"address 1FFFF", [&g] { g.m_editAddress->setText("1FFFF"); },
             "请填写在0x0000-0xFFFF范围的十六进制数！", g.m_editAddress},
        };
    });
}

TEST_F(ButtonsTest, NewBitButtonNeedsItsTwoPictures)
{
    CWeiAnniuDlg dlg; // placed: only the name, no rows
    dlg.m_pageName.m_strName = QStringLiteral("位按钮");
    dlg.m_pageState.m_arrState.clear();
    dlg.show();
    // OK is pressed without the state tab ever having been opened: the check for missing pictures
    // must not depend on that visit.
    dlg.okButton()->click();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("请将图片添加完整！")});
    dlg.SelectTab(CWeiAnniuDlg::TabState);
    // A visible bit button with the default function has two states, so two rows with empty names
    // wait for their pictures.
    EXPECT_EQ(dlg.m_pageState.pictureNames(), (QStringList{"", ""}));
}

// -------------------------------------------------------------------- word button

TEST_F(ButtonsTest, WordButtonDataTypeLabelsAndFunctionRule)
{
    CZiAnniuDlg dlg;
    CZiAnniuYibanGongnengDlg &l = dlg.m_pageLook;
    CZiAnniuYibanFanweiDlg &f = dlg.m_pageFunction;
    EXPECT_EQ(f.m_nMax, 127);
    EXPECT_EQ(f.m_nMin, 0);
    EXPECT_EQ(f.m_nStep, 1u);
    EXPECT_EQ(l.m_nDataType, 0);
    l.m_nDataType = 1;
    dlg.show();
    // The function page works on its own copy of the data type, which belongs to the look page.
    // Show brings the copy up to date, and the range labels follow from it.
    EXPECT_EQ(f.m_nDataTypeCopy, 1);
    EXPECT_EQ(f.m_labelMaxRange->text(), QStringLiteral("[Min, 127]"));

    choose(l.m_comboDataType, 2);
    // Selecting the function tab passes the newly chosen type on; the labels are read after that.
    // Type 2 runs from 0 to 65535, and the upper limit is bounded below by whatever Min holds.
    dlg.SelectTab(CZiAnniuDlg::TabFunction);
    EXPECT_EQ(f.m_labelMinRange->text(), QStringLiteral("[0, 65535]"));
    EXPECT_EQ(f.m_labelMaxRange->text(), QStringLiteral("[Min, 65535]"));
    EXPECT_EQ(f.m_labelPressRange->text(), QStringLiteral("[0, 65535]"));
    EXPECT_EQ(f.m_labelReleaseRange->text(), QStringLiteral("[0, 65535]"));

    // Increment: stepping rows on, popup and press rows off, release follows its box.
    EXPECT_TRUE(f.m_editStep->isEnabled());
    EXPECT_TRUE(f.m_groupRange->isEnabled());
    EXPECT_FALSE(f.m_editPopup->isEnabled());
    EXPECT_FALSE(f.m_editPress->isEnabled());
    EXPECT_FALSE(f.m_editRelease->isEnabled());
    f.m_checkRelease->click();
    EXPECT_TRUE(f.m_editRelease->isEnabled());
    // Switched on before the function changes, so that the check below can tell a box that is
    // merely disabled from one that is cleared.
    f.m_checkReturn->click();
    ASSERT_TRUE(f.m_bReturnPort);

    choose(f.m_comboFunction, WordPopup);
    // The two boxes are treated differently by popup: release is cleared and disabled, while the
    // return box is disabled and keeps its value.
    EXPECT_FALSE(f.m_bRelease);
    EXPECT_FALSE(f.m_checkRelease->isEnabled() || f.m_checkRelease->isChecked());
    EXPECT_FALSE(f.m_checkReturn->isEnabled());
    EXPECT_TRUE(f.m_bReturnPort); // disabled, not changed
    EXPECT_TRUE(f.m_editPopup->isEnabled());
    EXPECT_FALSE(f.m_groupRange->isEnabled());

    // A fixed value opens the press field and closes the step field; release may be chosen again,
    // but the tick that popup removed is not expected back.
    choose(f.m_comboFunction, WordFixed);
    EXPECT_TRUE(f.m_editPress->isEnabled());
    EXPECT_FALSE(f.m_editStep->isEnabled());
    EXPECT_TRUE(f.m_checkRelease->isEnabled());
}

TEST_F(ButtonsTest, WordButtonOkFocusAndRoundTrip)
{
    runOkCases<CZiAnniuDlg>([](CZiAnniuDlg &d, std::vector<OkCase> &c) {
        d.m_pageName.m_strName = QStringLiteral("字按钮");
        d.m_pageState.m_arrState = rows({"a.bmp"});
        CZiAnniuYibanGongnengDlg &l = d.m_pageLook;
        CZiAnniuYibanFanweiDlg &f = d.m_pageFunction;
        // Type 1 is the signed byte, -128 to 127. The cases below go just past its ends with 128
        // and -129, and 200 for the release value is refused by the same range.
        l.m_nDataType = 1;
        c = {
            {"passes", [] {}, nullptr, nullptr},
            {"width 70000",
             [&l] {
                 l.m_checkSameSize->click();
                 l.m_editWidth->setText("70000");
             },
             "请填写1-65535之间的正整数！", l.m_editWidth},
            {"max 128", [&f] { f.m_editMax->setText("128"); }, "请填写Min-127之间的整数！", f.m_editMax},
            {"min -129", [&f] { f.m_editMin->setText("-129"); }, "请填写-128-127之间的整数！", f.m_editMin},
            {"step 300", [&f] { f.m_editStep->setText("300"); }, "请填写1-255之间的正整数！", f.m_editStep},
            {"release 200",
             [&f] {
                 // The release field is disabled until its box is ticked, so the tick comes before
                 // the value.
                 f.m_checkRelease->click();
                 f.m_editRelease->setText("200");
             },
             "请填写-128-127之间的整数！", f.m_editRelease},
            {"press effect needs two", [&l] { l.m_checkPress->click(); }, "请将图片添加完整！", nullptr},
        };
    });

    CZiAnniuDlg dlg;
    dlg.m_pageName.m_strName = QStringLiteral("字");
    dlg.m_pageLook.m_nDataType = 3;
    dlg.m_pageLook.m_nAddress = 0x1F;
    dlg.m_pageFunction.m_nFunction = WordFixed;
    // -300 does not fit the byte range of type 1; it passes here because type 3 is set above.
    dlg.m_pageFunction.m_nPressValue = -300;
    dlg.m_pageFunction.m_bRelease = true;
    dlg.m_pageFunction.m_nReleaseValue = -2;
    // Min and Max differ from the defaults of 0 and 127, so a reset to those would show up after
    // OK.
    dlg.m_pageFunction.m_nMin = -5;
    dlg.m_pageFunction.m_nMax = 4000;
    dlg.m_pageState.m_arrState = rows({"a.bmp"});
    dlg.show();
    EXPECT_EQ(dlg.m_pageFunction.m_editPress->text(), QStringLiteral("-300"));
    dlg.okButton()->click();
    ASSERT_EQ(dlg.result(), QDialog::Accepted) << ui.messageTexts().join("|").toStdString();
    EXPECT_EQ(dlg.m_pageFunction.m_nPressValue, -300);
    EXPECT_EQ(dlg.m_pageFunction.m_nReleaseValue, -2);
    EXPECT_EQ(dlg.m_pageFunction.m_nMin, -5); // not read for a fixed value
    EXPECT_EQ(dlg.m_pageLook.m_nAddress, 0x1Fu);
}

// -------------------------------------------------------------------- function button

TEST_F(ButtonsTest, FunctionButtonInnerPagesAndCompletionRules)
{
    CGongnengAnniuDlg dlg;
    CGongnengAnniuGongnengDlg &f = dlg.m_pageFunction;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("功能按钮设置"));
    EXPECT_EQ(f.m_nFunction, FnOpenPage);
    EXPECT_EQ(f.m_comboFunction->count(), 12);
    f.m_nFunction = FnSendVariables;
    dlg.show();
    // The function set before show decides which inner page is in front; the tab itself is never
    // chosen by the test at this point.
    EXPECT_EQ(f.m_tabInner->currentIndex(), CGongnengAnniuGongnengDlg::InnerSendBack);
    EXPECT_EQ(f.m_pageSendBack.m_labelStart->text(), QStringLiteral("起始变量寄存器地址"));
    EXPECT_EQ(f.m_pageSendBack.m_labelEndRange->text(), QStringLiteral("[起始地址--0x1fff]"));
    EXPECT_EQ(f.m_pageSendBack.m_completion->m_labelWordRange->text(), QStringLiteral("[0x0000--0x0fff]"));

    // A click on another inner tab snaps back to the function's page.
    f.m_tabInner->setCurrentIndex(CGongnengAnniuGongnengDlg::InnerSave);
    EXPECT_EQ(f.m_tabInner->currentIndex(), CGongnengAnniuGongnengDlg::InnerSendBack);

    // Strings use the same inner page as variables, with other labels and a smaller range, so the
    // page has to be relabelled when the function changes.
    choose(f.m_comboFunction, FnSendStrings);
    EXPECT_EQ(f.m_pageSendBack.m_labelStartRange->text(), QStringLiteral("[0x0000--0x017f]"));
    EXPECT_EQ(f.m_pageSendBack.m_labelEnd->text(), QStringLiteral("终止字符串寄存器地址"));
    choose(f.m_comboFunction, FnClock);
    EXPECT_EQ(f.m_tabInner->currentIndex(), CGongnengAnniuGongnengDlg::InnerNone);

    // Completion: switching off clears the word write and its serial return.
    CompletionFields &c = *f.m_pageSave.m_completion;
    EXPECT_FALSE(c.m_editPage->isEnabled());
    // The boxes depend on one another in steps: the switch opens the page number, the word write
    // opens its address, and the serial return belongs to the word write.
    c.m_checkSwitch->click();
    EXPECT_TRUE(c.m_editPage->isEnabled());
    EXPECT_FALSE(c.m_editWordAddress->isEnabled());
    c.m_checkWriteWord->click();
    c.m_checkWordReturn->click();
    EXPECT_TRUE(f.m_pageSave.m_bWordReturn);
    EXPECT_TRUE(c.m_editWordAddress->isEnabled());
    c.m_checkSwitch->click();
    EXPECT_FALSE(f.m_pageSave.m_bWriteWord);
    EXPECT_FALSE(f.m_pageSave.m_bWordReturn);
    EXPECT_FALSE(c.m_checkWriteWord->isChecked() || c.m_checkWordReturn->isChecked());
    // The byte write does not depend on the switch, which is off by now. Its own box opens the
    // value field, and taking the tick away clears the serial return as well.
    c.m_checkWriteByte->click();
    c.m_checkByteReturn->click();
    EXPECT_TRUE(c.m_editByteValue->isEnabled());
    c.m_checkWriteByte->click();
    EXPECT_FALSE(f.m_pageSave.m_bByteReturn);
    EXPECT_FALSE(c.m_editByteValue->isEnabled());

    // Open-page word rule: off forces 串口 to 0 and disables it.
    CGongnengAnniuGongnengHuamianDlg &o = f.m_pageOpen;
    EXPECT_FALSE(o.m_comboSerial->isEnabled());
    o.m_checkWriteWord->click();
    choose(o.m_comboSerial, 1);
    o.m_checkWriteWord->click();
    EXPECT_EQ(o.m_nSerial, 0);
    EXPECT_FALSE(o.m_editWordAddress->isEnabled());
}

TEST_F(ButtonsTest, FunctionButtonOkFocus)
{
    runOkCases<CGongnengAnniuDlg>([](CGongnengAnniuDlg &d, std::vector<OkCase> &c) {
        d.m_pageName.m_strName = QStringLiteral("功能按钮");
        d.m_pageState.m_arrState = rows({"a.bmp"});
        CGongnengAnniuGongnengDlg &f = d.m_pageFunction;
        CompletionFields &s = *f.m_pageSendBack.m_completion;
        f.m_nFunction = FnSendVariables;
        // 0x1FFF is the highest address allowed for variables, so the unchanged dialog passes and
        // 2000, read as hexadecimal, is one too many.
        f.m_pageSendBack.m_nEndAddress = 0x1FFF;
        c = {
            {"passes", [] {}, nullptr, nullptr},
            {"end 2000", [&f] { f.m_pageSendBack.m_editEnd->setText("2000"); }, "终止地址超范围！",
             f.m_pageSendBack.m_editEnd},
            {"start above end",
             [&f] {
                 // Both addresses are inside the range; it is their order that is refused, and the
                 // focus goes to the end address.
                 f.m_pageSendBack.m_editStart->setText("1FFF");
                 f.m_pageSendBack.m_editEnd->setText("1");
             },
             "终止地址超范围！", f.m_pageSendBack.m_editEnd},
            {"start empty", [&f] { f.m_pageSendBack.m_editStart->clear(); }, "起始地址不能为空！", nullptr},
            {"byte value 100",
             [&s] {
                 // The field is hexadecimal: 100 means 256, one more than a byte holds.
                 s.m_checkWriteByte->click();
                 s.m_editByteValue->setText("100");
             },
             "完成后写入字节寄存器值超范围！", s.m_editByteValue},
            {"switch word 1000",
             [&s] {
                 // Both boxes are needed, in this order, before the word address counts. 1000 is
                 // hexadecimal too, one above the 0x0fff given as the limit.
                 s.m_checkSwitch->click();
                 s.m_checkWriteWord->click();
                 s.m_editWordAddress->setText("1000");
             },
             "换画面写入寄存器地址超范围！", s.m_editWordAddress},
            {"open page 1024",
             [&f] {
                 choose(f.m_comboFunction, FnOpenPage);
                 f.m_pageOpen.m_editPage->setText("1024");
             },
             "请填写0-1023之间的正整数！", f.m_pageOpen.m_editPage},
        };
    });
}

// -------------------------------------------------------------------- key

TEST_F(ButtonsTest, KeyDefaultsFloatAndSwitchRule)
{
    CAnjianAnniuDlg dlg;
    CAnjianAnniuYibanGongnengDlg &f = dlg.m_pageGeneral.m_pageFunction;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("按键"));
    EXPECT_EQ(f.m_nStyle, StyleInvisible);
    EXPECT_EQ(dlg.m_pageGeneral.m_tabInner->tabText(0), QStringLiteral("功能"));
    dlg.m_pageName.m_strName = QStringLiteral("按键按钮");
    // Set against the rule on purpose: show is expected to turn floating on and lock its box.
    dlg.m_pageState.m_bFloat = false;
    dlg.m_pageState.m_arrState.clear();
    f.m_nKeyValue = 0x41;
    dlg.show();
    EXPECT_EQ(f.m_editKey->text(), QStringLiteral("0041"));
    EXPECT_TRUE(dlg.m_pageState.m_bFloat);
    EXPECT_FALSE(dlg.m_pageState.floatCheck()->isEnabled());
    EXPECT_FALSE(f.m_checkSameSize->isEnabled()); // invisible

    EXPECT_FALSE(f.m_checkBack->isEnabled());
    EXPECT_FALSE(f.m_editPage->isEnabled());
    f.m_checkSwitch->click();
    EXPECT_TRUE(f.m_checkBack->isEnabled());
    EXPECT_TRUE(f.m_editPage->isEnabled());
    // Going back to the previous page needs no page number, so the field closes even though the
    // switch is still on.
    f.m_checkBack->click();
    EXPECT_FALSE(f.m_editPage->isEnabled());
    // The page number is still refused while 回原画面 disables it.
    f.m_editPage->setText(QStringLiteral("1024"));
    dlg.okButton()->click();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("请填写0-1023之间的正整数！")});
    f.m_checkSwitch->click();
    EXPECT_FALSE(f.m_bBack);
    EXPECT_FALSE(f.m_checkBack->isChecked() || f.m_checkBack->isEnabled());

    // A new, invisible key closes without pictures.
    ui.messages.clear();
    // The page field still holds 1024, which was refused a moment ago; with the switch off the
    // range no longer matters.
    dlg.okButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted) << ui.messageTexts().join("|").toStdString();
    EXPECT_EQ(f.m_nKeyValue, 0x41u);
    EXPECT_EQ(f.m_nPage, 1024u); // stored in any case
}

TEST_F(ButtonsTest, KeyOkFocusAndStates)
{
    runOkCases<CAnjianAnniuDlg>([](CAnjianAnniuDlg &d, std::vector<OkCase> &c) {
        // No pictures are set here. A key is invisible by default and passes without them, until
        // the last case makes it visible.
        d.m_pageName.m_strName = QStringLiteral("按键按钮");
        CAnjianAnniuYibanGongnengDlg &f = d.m_pageGeneral.m_pageFunction;
        c = {
            {"passes", [] {}, nullptr, nullptr},
            {"key empty", [&f] { f.m_editKey->clear(); }, "键值不能为空！", nullptr},
            {"key 10000", [&f] { f.m_editKey->setText("10000"); }, "请填写在0x0000-0xFFFF范围的十六进制数！",
             f.m_editKey},
            {"visible needs a picture", [&f] { choose(f.m_comboStyle, StyleVisible); }, "请将图片添加完整！",
             nullptr},
        };
    });

    // The series is changed before the dialog is built and shown, because the floating rule
    // depends on it.
    setSeries(3, 0);
    CAnjianAnniuDlg dlg;
    dlg.m_pageGeneral.m_pageFunction.m_nStyle = StyleVisible;
    // A visible key with the press effect has two states, so a.bmp is kept and an empty row is
    // added.
    dlg.m_pageGeneral.m_pageFunction.m_bPress = true;
    dlg.m_pageState.m_arrState = rows({"a.bmp"});
    dlg.show();
    EXPECT_FALSE(dlg.m_pageState.m_bFloat); // K7700V: off and disabled
    dlg.SelectTab(CAnjianAnniuDlg::TabState);
    EXPECT_EQ(dlg.m_pageState.pictureNames(), (QStringList{"a.bmp", ""}));
}

TEST_F(ButtonsTest, DialogsRunThroughTheUiSeam)
{
    // The editor's road: fill the members, run modally, read back after OK; Cancel hands back nothing.
    CWeiAnniuDlg dlg;
    dlg.m_pageName.m_strName = QStringLiteral("位按钮");
    // Invisible, so OK needs no pictures.
    dlg.m_pageGeneral.m_nStyle = StyleInvisible;
    // The handler plays the user and has to be queued before the modal run. The cast holds because
    // the dialog run next is a CWeiAnniuDlg; another dialog run first would make it invalid.
    ui.dialogHandlers.push_back([](QDialog *d) {
        auto *bit = static_cast<CWeiAnniuDlg *>(d);
        d->show();
        bit->m_pageGeneral.m_editX->setText(QStringLiteral("300"));
        bit->okButton()->click();
        return d->result();
    });
    ASSERT_EQ(platform::ui::RunModal(&dlg), QDialog::Accepted) << ui.messageTexts().join("|").toStdString();
    EXPECT_EQ(ui.dialogsRun, QList<QString>{QStringLiteral("CWeiAnniuDlg")});
    EXPECT_EQ(dlg.m_pageGeneral.m_nX, 300u);

    CAnjianAnniuDlg key;
    // The one queued handler was meant for the first dialog. This run has nobody to press OK and
    // ends as if cancelled.
    EXPECT_EQ(platform::ui::RunModal(&key), QDialog::Rejected);
}
