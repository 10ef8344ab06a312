// Conversions of typed fields, the name rules, and the font-library lists.
#include "propstextfixture.h"

#include "props/text/allkongjianname.h"
#include "props/text/asciishurudlg.h"
#include "props/text/fontliblists.h"
#include "props/text/propertycheck.h"

#include <QCheckBox>
#include <climits>
#include <QComboBox>
#include <QLineEdit>

using namespace props::sheet;
using propstest::font;

// Both readers skip leading blanks, stop at the first character that does not fit and give 0 when
// no digit is found. Decimal reading of "0x1F" therefore ends at the x with 0, while hexadecimal
// reading accepts the prefix.
TEST(PropertyConversions, DecimalAndHexadecimalTextReadLikeTheCRuntime)
{
    struct Case { const char *text; int atoi; unsigned hex; };
    // Values out of range stick at the limits. As hexadecimal, "-1" wraps to 0xFFFFFFFF, while
    // "-99999999999" gives the same result because it overflows. The lowest int is written as
    // -2147483647 - 1 since 2147483648 does not fit an int literal.
    const Case cases[] = {
        {"", 0, 0},           {"abc", 0, 0xABC},       {"  42x", 42, 0x42},     {"-1", -1, 0xFFFFFFFFu},
        {"+7", 7, 7},         {"0x1F", 0, 0x1F},        {"99999999999", 2147483647, 0xFFFFFFFFu},
        {"-99999999999", -2147483647 - 1, 0xFFFFFFFFu}, {"17F", 17, 0x17F},      {"0xg", 0, 0},
        {"ffff", 0, 0xFFFF},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(atoiText(QString::fromLatin1(c.text)), c.atoi) << c.text;
        EXPECT_EQ(strtoulHex(QString::fromLatin1(c.text)), c.hex) << c.text;
    }
    EXPECT_EQ(atoiUnsigned(QStringLiteral("-1")), 0xFFFFFFFFu);
    // The leading number of a list entry is read as decimal; the zero in front does not make it
    // octal, which would give 10.
    EXPECT_EQ(fontLibNumber(QStringLiteral("012 我的字库")), 12);
    EXPECT_EQ(fontLibNumber(QString()), 0);
}

TEST(PropertyConversions, NameIsTestedForEmptinessThenTwentyGbkBytes)
{
    // An absent failure means that the name is accepted.
    struct Case { QString text; std::optional<Failure> failure; };
    // The limit counts GBK bytes, not characters: ten Chinese characters take 20 bytes and pass,
    // one more letter makes 21 and fails, and twenty digits pass again.
    const Case cases[] = {
        {QString(), Failure{QStringLiteral("控件名称不能为空！"), kNoFocus}},
        {QStringLiteral("一二三四五六七八九十"), std::nullopt},
        {QStringLiteral("一二三四五六七八九十a"), Failure{QStringLiteral("控件名称超长！"), kNoFocus}},
        {QStringLiteral("12345678901234567890"), std::nullopt},
    };
    for (const Case &c : cases) {
        // New for each name, because a Checks object that has failed once refuses whatever
        // follows.
        Checks checks;
        QString member = QStringLiteral("old");
        checks.name(c.text, member);
        EXPECT_EQ(checks.failure(), c.failure) << c.text.toStdString();
        // A refused name leaves the member as it was; only an accepted one is stored.
        EXPECT_EQ(member, c.failure ? QStringLiteral("old") : c.text);
    }
}

TEST(PropertyConversions, ChecksStopAtTheFirstFailureAndKeepTheReadValue)
{
    Checks c;
    unsigned x = 5, y = 5;
    // Unlike the name check, a number out of range is still stored: -1 reads as 0xFFFFFFFF and
    // stays in x although the call fails.
    EXPECT_FALSE(c.unsignedIn(QStringLiteral("-1"), x, 0, 65535, msgPosition(), 3));
    // 7 lies in the range, yet the call returns false and leaves y at 5, because the earlier
    // failure ends the checking.
    EXPECT_FALSE(c.unsignedIn(QStringLiteral("7"), y, 0, 65535, msgPosition(), 4));
    EXPECT_EQ(x, 0xFFFFFFFFu);
    EXPECT_EQ(y, 5u);
    // The first failure is kept with its own field number 3, not replaced by the 4 of the second
    // call.
    EXPECT_EQ(c.failure(), (Failure{QStringLiteral("请填写0-65535之间的正整数！"), 3}));
    // The upper limit is shown in lower-case hexadecimal, padded to four digits.
    EXPECT_EQ(msgAddressRange(0x17F), QStringLiteral("请填写在0x0000-0x017f范围的十六进制数！"));
    EXPECT_EQ(msgTextLength(64), QStringLiteral("请填写在1-64范围的正整数！"));
}

// Adds nothing to the base fixture but a suite name; each test writes the font registry it needs.
class FontListsTest : public propstest::PropsTest {};

TEST_F(FontListsTest, OneLibraryListCountsThePositionOfTheStoredNumber)
{
    // The arguments are number, file name, width, height and character set, where 0 is ASCII, 1
    // GB2312, 2 GBK and 3 WordArt.
    setFonts({font(4, "a4.dzk", 8, 16, 0), font(5, "c5.hzk", 16, 16, 1), font(6, "a6.dzk", 12, 24, 0),
              font(7, "w7.yzk", 24, 48, 3)});
    // Loaded after setFonts(), since the object reflects the registry file at the time of loading.
    const FontRegistry registry = FontRegistry::load();
    ASSERT_TRUE(registry.present);

    // Asks for library 6 among ASCII fonts. The system font 000 comes first and font 5 is left
    // out, so number 6 stands at position 2: the position is an index into the list, not the
    // library number.
    FontList list = singleLibraryList(registry, 6, {0});
    EXPECT_EQ(list.items, (QStringList{QStringLiteral("000 系统ASCII"), QStringLiteral("004 a4"), QStringLiteral("006 a6")}));
    EXPECT_EQ(list.position, 2);
    EXPECT_TRUE(list.complete);

    // 5 is not an ASCII font: the next listed font above it is chosen.
    EXPECT_EQ(singleLibraryList(registry, 5, {0}).position, 2);
    // Above every ASCII font but not above the file's last number: the last item.
    list = singleLibraryList(registry, 7, {0});
    EXPECT_EQ(list.position, 2);
    EXPECT_TRUE(list.complete);
    // Above the file's last number.
    list = singleLibraryList(registry, 9, {0});
    // The number 9 exceeds the last one in the file, 7, so the list reports itself incomplete and
    // asks for the fonts to be configured.
    EXPECT_FALSE(list.complete);
    EXPECT_EQ(list.messages, QStringList{QStringLiteral("请先配置用户字库！")});
    // The number page lists WordArt fonts too.
    EXPECT_EQ(singleLibraryList(registry, 7, {0, 3}).items.last(), QStringLiteral("007 w7"));
}

TEST_F(FontListsTest, SizeListsAndTwoListForms)
{
    // Sizes and character sets are mixed on purpose: two fonts of height 20 and two of height 16,
    // so the lists by height have something to leave out.
    setFonts({font(4, "g20.hzk", 20, 20, 1), font(5, "a20.dzk", 10, 20, 0), font(6, "k16.hzk", 16, 16, 2),
              font(8, "a16.dzk", 8, 16, 0)});
    const FontRegistry registry = FontRegistry::load();

    // Library 0 offers five fixed sizes, and width 12 is the second of them. Width 10 is not among
    // them and gives position -1, so a caller must expect no selection.
    SizeLists sizes = sizeListsByWidth(registry, 0, 12);
    EXPECT_EQ(sizes.widths, (QStringList{"8", "12", "16", "24", "32"}));
    EXPECT_EQ(sizes.heights, (QStringList{"16", "24", "32", "48", "64"}));
    EXPECT_EQ(sizes.position, 1);
    EXPECT_EQ(sizeListsByWidth(registry, 0, 10).position, -1);
    // A library from the registry has just its own size, here 10 x 20.
    sizes = sizeListsByWidth(registry, 5, 8);
    EXPECT_EQ(sizes.widths, QStringList{"10"});
    EXPECT_EQ(sizes.heights, QStringList{"20"});
    EXPECT_EQ(sizes.position, 0);

    // Three system fonts come before the user's, so library 4 stands at position 3. With GBK
    // allowed as well, library 6 follows it at position 4.
    FontList chinese = nonAsciiLibraryList(registry, 4, {1});
    EXPECT_EQ(chinese.items, (QStringList{"001 系统16点阵", "002 系统24点阵", "003 系统32点阵", "004 g20"}));
    EXPECT_EQ(chinese.position, 3);
    EXPECT_EQ(nonAsciiLibraryList(registry, 6, {1, 2}).position, 4);
    // Number 7 fails here although the file goes up to 8, whereas singleLibraryList accepts a
    // number above its listed fonts as long as the file reaches it.
    EXPECT_FALSE(nonAsciiLibraryList(registry, 7, {1, 2}).complete);

    // The height comes from the registry for library 4 and is fixed at 24 for system font 2.
    EXPECT_EQ(heightList(registry, 4).items, QStringList{"20"});
    EXPECT_EQ(heightList(registry, 2).items, QStringList{"24"});
    // Height 20: no terminal ASCII font.
    FontList ascii = asciiListForHeight(registry, 20, 5);
    EXPECT_EQ(ascii.items, QStringList{"005 a20"});
    EXPECT_EQ(ascii.position, 0);
    // At height 16 the system font is listed too, so library 8 moves to position 1. An unknown
    // number such as 9 falls back to position 0.
    ascii = asciiListForHeight(registry, 16, 8);
    EXPECT_EQ(ascii.items, (QStringList{"000 系统ASCII", "008 a16"}));
    EXPECT_EQ(ascii.position, 1);
    EXPECT_EQ(asciiListForHeight(registry, 16, 9).position, 0);

    // The same rule for Chinese fonts: system font 1 and the GBK font 6 share height 16, while
    // height 48 has neither and gives an empty list.
    FontList time = chineseListForHeight(registry, 16, 6);
    EXPECT_EQ(time.items, (QStringList{"001 系统16点阵", "006 k16"}));
    EXPECT_EQ(time.position, 1);
    EXPECT_TRUE(chineseListForHeight(registry, 48, 1).items.isEmpty());
}

TEST_F(FontListsTest, MissingOrDamagedRegistryReportsItself)
{
    // Without a registry file the system font is still offered, but the list is marked incomplete
    // and carries a message.
    removeFonts();
    FontList list = singleLibraryList(FontRegistry::load(), 0, {0});
    EXPECT_EQ(list.items, QStringList{"000 系统ASCII"});
    EXPECT_EQ(list.messages, QStringList{"用户字库配置文件丢失！"});
    EXPECT_FALSE(list.complete);

    QFile file(registryPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The length is given because the data contains zero bytes, which would otherwise end the
    // string early.
    file.write(QByteArray("\x00\x01\x3c\x00", 4)); // short header
    // Closed before loading, so that the four bytes have reached the file.
    file.close();
    EXPECT_FALSE(FontRegistry::load().present);
    // A header-only registry lists only the terminal font and opens normally on library 0.
    setFonts({});
    list = singleLibraryList(FontRegistry::load(), 0, {0});
    EXPECT_TRUE(list.complete);
    EXPECT_EQ(list.position, 0);
    // One damaged record does not hide the valid ones from the lists.
    setFonts({font(4, "gbk.hzk", 24, 24, 2)});
    // One 60-byte record, made by hand. The number takes the first two bytes with the low one
    // first: 0x2C and 0x01 give 0x012C = 300. The file name begins at byte 2 and overwrites five
    // zeros, so the length stays 60.
    QByteArray bad(60, '\0');
    bad[0] = char(0x2C), bad[1] = 0x01; // font 300
    bad.replace(2, 5, "x.hzk");
    // Appending keeps the valid record of font 4 in front of the damaged one.
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(bad);
    file.close();
    const FontRegistry damaged = FontRegistry::load();
    EXPECT_TRUE(damaged.present);
    // An ASSERT, because the next line dereferences the result and a null pointer would end the
    // whole test run.
    ASSERT_NE(damaged.find(4), nullptr);
    EXPECT_EQ(damaged.find(4)->name, QStringLiteral("gbk"));
}

// Suite for the page classes and the spin button, again without anything of its own.
class SharedPagesTest : public propstest::PropsTest {};

TEST_F(SharedPagesTest, InputPageGroupFollowsInputAndTheHostFlags)
{
    // Members are set before OnInitDialog(), which carries them into the controls. With input off,
    // the return and keyboard fields are disabled but still show their stored values.
    CASCIIShuruDlg page;
    page.m_bReturnToPort = true;
    page.m_bDirectShow = true;
    page.m_nKeyboardPage = 12;
    page.OnInitDialog();
    EXPECT_FALSE(page.inputCheck()->isChecked());
    EXPECT_FALSE(page.returnCheck()->isEnabled());
    EXPECT_FALSE(page.keyboardEdit()->isEnabled());
    EXPECT_EQ(page.keyboardEdit()->text(), "12");
    EXPECT_EQ(page.displayCombo()->currentIndex(), 0);

    page.inputCheck()->click();
    EXPECT_TRUE(page.m_bInputEnabled);
    EXPECT_TRUE(page.returnCheck()->isEnabled());
    EXPECT_TRUE(page.directShowCheck()->isEnabled());
    // Switching input off again treats the two options differently: return-to-port is cleared,
    // direct show keeps its value.
    page.inputCheck()->click();
    EXPECT_FALSE(page.m_bInputEnabled);
    EXPECT_FALSE(page.m_bReturnToPort);
    EXPECT_FALSE(page.returnCheck()->isChecked());
    EXPECT_TRUE(page.m_bDirectShow); // kept, only disabled

    // A table host withholds direct show; a forbidding host switches input off.
    page.m_bTableHost = true;
    page.m_bInputEnabled = true;
    // Setting the host members changes nothing by itself; ApplyHostFlags() brings the page and its
    // members into line. For a table host it clears direct show and leaves return-to-port usable.
    page.ApplyHostFlags();
    EXPECT_FALSE(page.m_bDirectShow);
    EXPECT_FALSE(page.directShowCheck()->isEnabled());
    EXPECT_TRUE(page.returnCheck()->isEnabled());
    // The stronger flag: it turns input off and disables the check box itself, so the user cannot
    // turn it back on.
    page.m_bInputForbidden = true;
    page.ApplyHostFlags();
    EXPECT_FALSE(page.m_bInputEnabled);
    EXPECT_FALSE(page.inputCheck()->isEnabled());
    EXPECT_FALSE(page.returnCheck()->isEnabled());
}

TEST_F(SharedPagesTest, NamePageShowsThePresetNameAndRefusesTypingPastTwentyBytes)
{
    CAllKongjianName page;
    page.m_strName = QStringLiteral("一二三四五六七八九十a");
    page.OnInitDialog();
    EXPECT_EQ(page.nameEdit()->text(), page.m_strName); // shown as preset; OK reports it
    page.nameEdit()->clear();
    // insert() validates the resulting text as typing does, so it can test the limit. Ten
    // characters fill the 20 bytes, and the letter tried next is refused while the text stays.
    page.nameEdit()->insert(QStringLiteral("一二三四五六七八九十"));
    EXPECT_EQ(page.nameEdit()->text(), QStringLiteral("一二三四五六七八九十"));
    page.nameEdit()->insert(QStringLiteral("a"));
    EXPECT_EQ(page.nameEdit()->text(), QStringLiteral("一二三四五六七八九十"));
}

#include "props/text/asciiyibandlg.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>

TEST_F(SharedPagesTest, TabOrderFollowsTheFieldsAndLabelsAreBuddies)
{
    CASCIIYibanDlg page;
    page.OnInitDialog();
    const std::vector<QWidget *> order{page.m_editX, page.m_editY, page.m_checkOwnSize, page.m_editWidth,
                                       page.m_editHeight, page.m_editLength, page.m_editAddr, page.m_comboAlign};
    // Starts each step from the expected widget instead of the one found, so one wrong link does
    // not make the following ones fail as well.
    for (size_t i = 1; i < order.size(); ++i) {
        QWidget *next = order[i - 1]->nextInFocusChain();
        // The focus chain also holds widgets that cannot take focus; Tab skips them, so the test
        // does too.
        while (next && next->focusPolicy() == Qt::NoFocus)
            next = next->nextInFocusChain();
        EXPECT_EQ(next, order[i]) << i;
    }
    QStringList labelled;
    for (QLabel *label : page.findChildren<QLabel *>())
        if (label->buddy())
            labelled << label->text();
    // Labels are matched by their complete text, so a change of wording, spacing or punctuation on
    // the page must be repeated here.
    for (const char *text : {"X:", "Y:", "宽:", "高:", "文本长度:", "寄存器地址： (0x)", "控件对齐:"})
        EXPECT_TRUE(labelled.contains(QString::fromUtf8(text))) << text;
}

TEST_F(SharedPagesTest, SpinMovesWithTheArrowKeysInsideItsRange)
{
    QLineEdit edit;
    SpinButton spin(&edit);
    spin.SetRange(1, 3);
    spin.SetPos(2);
    int moved = 0;
    QObject::connect(&spin, &SpinButton::moved, [&](int pos) { moved = pos; });
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    // Sent straight to the edit field, so no window or focus is needed. The first Up goes from 2
    // to 3, the second stays at the upper limit 3.
    QCoreApplication::sendEvent(&edit, &up);
    QCoreApplication::sendEvent(&edit, &up);
    EXPECT_EQ(spin.GetPos(), 3);
    EXPECT_EQ(edit.text(), "3");
    EXPECT_EQ(moved, 3);
    // In base 16 the field shows four digits: Down takes 3 to 2, which appears as "0002".
    spin.SetBase(16);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(&edit, &down);
    EXPECT_EQ(edit.text(), "0002");
}

// The spin starts a step from a whole number typed into its buddy when it lies in the range, and
// from its last position otherwise.
TEST_F(SharedPagesTest, SpinStepsFromTheNumberTypedIntoItsBuddy)
{
    struct Case {
        const char *typed;
        // pos is the position before the key press and the fallback when the typed text cannot be
        // used.
        int base, lower, upper, pos, delta;
        const char *shown;
        int expected;
    };
    // "20" is usable and steps to 21 or 19. "70" exceeds 64, so the step starts from position 10
    // and gives 11. In base 16, "01FF" steps to 0200, while "2000" is above 0x1FFF and falls back
    // to 5, giving 6.
    const Case cases[] = {
        {"20", 10, 1, 64, 10, 1, "21", 21},
        {"20", 10, 1, 64, 10, -1, "19", 19},
        {"12abc", 10, 1, 64, 10, 1, "11", 11}, // not a whole number
        {"70", 10, 1, 64, 10, 1, "11", 11},    // outside the range
        {"-3", 10, 1, 64, 10, -1, "9", 9},
        {"", 10, 0, 255, 7, 1, "1", 1},        // an empty buddy reads 0
        {"", 10, 1, 255, 7, 1, "8", 8},        // ...which lies outside 1..255
        {"01FF", 16, 0, 0x1FFF, 0, 1, "0200", 0x200},
        {"2000", 16, 0, 0x1FFF, 5, 1, "0006", 6},
        {" 64", 10, 1, 64, 3, 1, "64", 64},    // leading blanks, stops at the top
        // The ends of the int range: a step from them never overflows.
        {"-2147483649", 10, INT_MIN, INT_MAX, INT_MIN, -1, "-2147483648", INT_MIN},
        {"-2147483648", 10, INT_MIN, INT_MAX, 0, 1, "-2147483647", INT_MIN + 1},
        {"2147483648", 10, INT_MIN, INT_MAX, INT_MAX, 1, "2147483647", INT_MAX},
    };
    for (const Case &c : cases) {
        QLineEdit edit;
        SpinButton spin(&edit);
        spin.SetBase(c.base);
        spin.SetRange(c.lower, c.upper);
        spin.SetPos(c.pos);
        // Typed last, so nothing the spin writes to the field during its setup can replace the
        // text.
        edit.setText(QString::fromUtf8(c.typed));
        // No case expects -1, so a signal that did not arrive is noticed. It is expected even when
        // the position cannot move, as at INT_MIN.
        int moved = -1;
        QObject::connect(&spin, &SpinButton::moved, [&](int pos) { moved = pos; });
        // Only the sign of delta counts; it chooses the key, and one press moves by one.
        QKeyEvent key(QEvent::KeyPress, c.delta > 0 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(&edit, &key);
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_EQ(spin.GetPos(), c.expected) << c.typed;
        EXPECT_EQ(moved, c.expected) << c.typed;
    }
}
