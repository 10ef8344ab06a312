// The checks of "确定" in the button, picture and gauge dialogs: order, messages, the field
// that gets the focus, and what is stored while reading.

#include "props/buttons/buttonchecks.h"

#include <gtest/gtest.h>

#include <functional>

using namespace props::buttons;

namespace
{

// Stands in for a field in rows that expect a pass. expectFailure returns before comparing fields
// there, so the value only has to differ from the real field ids; a failing row that forgets its
// field then mismatches instead of matching by accident.
constexpr int kNone = -100; // no failure expected

// One row of a check table. The change takes an untyped pointer so that one struct serves tests
// with different fixtures. The price is that nothing checks the cast: a row must cast to the very
// fixture type whose address its test's loop passes in.
struct Case {
    const char *what;
    std::function<void(void *)> change; // edits the fixture's texts and members
    const char *message;                // nullptr: passes
    // Compared only when a message is expected, so a row that passes can leave this and the focus
    // flag out.
    int field = kNone;
    // Whether the result asks for the focus to move to the field. In the tables below, rows about
    // the name, an empty required text or missing pictures expect false; rows about a value out of
    // range keep the default true.
    bool focus = true;
};

// Compares one result with its row. A null message means the check must pass; otherwise the
// message, field and focus flag must all match. Messages are compared as whole strings, so even
// the choice between "-" and "~" in a range counts.
void expectFailure(const CheckResult &r, const Case &c)
{
    // Adds the row's name to each failure below, which would otherwise point at the same few lines
    // whichever row broke.
    SCOPED_TRACE(c.what);
    if (!c.message) {
        // On an unexpected failure this prints the message that was returned. The conditional
        // keeps the result from being dereferenced when it is empty.
        EXPECT_FALSE(r.has_value()) << (r ? r->message.toStdString() : std::string());
        return;
    }
    // Stops here when no failure came back, because the lines below dereference the result. The
    // return leaves only this helper, so the calling loop goes on with its next row.
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->message, QString::fromUtf8(c.message));
    EXPECT_EQ(r->field, c.field);
    EXPECT_EQ(r->focus, c.focus);
}

// Every BitFixture starts with its own copy, so a row that shortens or clears its pictures does
// not affect the rows after it.
const QStringList kTwoPictures{QStringLiteral("a.bmp"), QStringLiteral("b.bmp")};

} // namespace

// -------------------------------------------------------------------- bit button

struct BitFixture {
    // The texts are given by position: name, X, Y, width, height, popup page, address. A member
    // added in the middle of the struct would silently shift the later values.
    WeiAnniuTexts t{QStringLiteral("位按钮"), "0", "0", "100", "50", "0", "0"};
    WeiAnniuWaixingValues v;
    QStringList pictures = kTwoPictures;
};

// Each row spoils a baseline that passes on its own. Where a row spoils two things at once, the
// single failure expected tells which check must come first, so reordering the checks breaks such
// rows even if each check stays right.
TEST(BitButtonChecks, OrderMessagesAndFocus)
{
    const char *hex = "请填写在0x0000-0xFFFF范围的十六进制数！";
    // The name rows fix the limit at 20 bytes with two bytes counted for a Chinese character: ten
    // of them make 20 and pass, and one more ASCII letter makes 21 and fails. Counting characters,
    // or UTF-8 bytes at three each, would give other results.
    const std::vector<Case> cases = {
        {"all good", [](void *) {}, nullptr},
        {"empty name",
         [](void *p) {
             // Name and X are both bad here, and the name must be the one reported.
             auto *f = static_cast<BitFixture *>(p);
             f->t.name.clear();
             f->t.x = "-1";
         },
         "控件名称不能为空！", WeiName, false},
        {"21-byte name",
         [](void *p) { static_cast<BitFixture *>(p)->t.name = QStringLiteral("一二三四五六七八九十A"); },
         "控件名称超长！", WeiName, false},
        {"20-byte name passes",
         [](void *p) { static_cast<BitFixture *>(p)->t.name = QStringLiteral("一二三四五六七八九十"); },
         nullptr},
        {"X -1 before Y",
         [](void *p) {
             // Both coordinates are out of range. The message is the same for either, so only the
             // expected field shows that X is checked before Y.
             auto *f = static_cast<BitFixture *>(p);
             f->t.x = "-1";
             f->t.y = "70000";
         },
         "请填写0-65535之间的正整数！", WeiX},
        {"Y 65536", [](void *p) { static_cast<BitFixture *>(p)->t.y = "65536"; },
         "请填写0-65535之间的正整数！", WeiY},
        {"width 0", [](void *p) { static_cast<BitFixture *>(p)->t.width = "0"; },
         "请填写1-65535之间的正整数！", WeiWidth},
        {"width 70000", [](void *p) { static_cast<BitFixture *>(p)->t.width = "70000"; },
         "请填写1-65535之间的正整数！", WeiWidth},
        {"height empty reads 0", [](void *p) { static_cast<BitFixture *>(p)->t.height = ""; },
         "请填写1-65535之间的正整数！", WeiHeight},
        {"popup 5000 without popup function",
         [](void *p) { static_cast<BitFixture *>(p)->t.popupPage = "5000"; }, nullptr},
        {"popup 1024 with popup function",
         [](void *p) {
             // The popup page is limited to 0-1023 only when the function is BitPopup; the row
             // above passes 5000 with the default function. 1024 is the first value past the
             // limit.
             auto *f = static_cast<BitFixture *>(p);
             f->v.m_nFunction = BitPopup;
             f->t.popupPage = "1024";
         },
         "请填写0-1023之间的正整数！", WeiPopupPage},
        {"address empty", [](void *p) { static_cast<BitFixture *>(p)->t.address = ""; }, "写入地址不能为空！",
         WeiAddress, false},
        {"address 1FFFF", [](void *p) { static_cast<BitFixture *>(p)->t.address = "1FFFF"; }, hex,
         WeiAddress},
        {"address ffff", [](void *p) { static_cast<BitFixture *>(p)->t.address = "ffff"; }, nullptr},
        {"second picture missing",
         [](void *p) { static_cast<BitFixture *>(p)->pictures = {QStringLiteral("a.bmp")}; },
         "请将图片添加完整！", WeiStates, false},
        {"popup without press needs one",
         [](void *p) {
             // An empty string counts as a missing picture, just as a list that is too short does.
             // A popup button without the press effect gets by with the first picture alone,
             // whereas the default function in the row above needs both.
             auto *f = static_cast<BitFixture *>(p);
             f->v.m_nFunction = BitPopup;
             f->pictures = {QStringLiteral("a.bmp"), QString()};
         },
         nullptr},
        {"popup with press needs two",
         [](void *p) {
             // The same pictures as in the row before, but the press effect adds a second required
             // state, so the empty entry now fails.
             auto *f = static_cast<BitFixture *>(p);
             f->v.m_nFunction = BitPopup;
             f->v.m_bPress = true;
             f->pictures = {QStringLiteral("a.bmp"), QString()};
         },
         "请将图片添加完整！", WeiStates, false},
        {"invisible needs none",
         [](void *p) {
             // With the invisible style even an empty list passes, so the style has to be looked
             // at before the pictures are counted.
             auto *f = static_cast<BitFixture *>(p);
             f->v.m_nStyle = StyleInvisible;
             f->pictures.clear();
         },
         nullptr},
    };
    // A new fixture is built for each row because both the row and the check write into it;
    // sharing one would let values from an earlier row decide a later one.
    for (const Case &c : cases) {
        BitFixture f;
        c.change(&f);
        QString name;
        expectFailure(checkWeiAnniu(f.t, f.pictures, &name, &f.v), c);
    }
}

// The checks are also the readers: they fill the output members while going through the texts.
// This test fixes what is left in those members after a pass and after a failure.
TEST(BitButtonChecks, StoresValuesAsItReads)
{
    BitFixture f;
    // The page 5000 is beyond 1023 but passes, since the default function is not a popup, and it
    // must still be stored. The address mixes upper and lower case to show that hex digits are
    // read in either.
    f.t = {QStringLiteral("12按钮"), "10", "20", "30", "40", "5000", "1a2B"};
    QString name;
    ASSERT_FALSE(checkWeiAnniu(f.t, f.pictures, &name, &f.v));
    EXPECT_EQ(name, QStringLiteral("12按钮"));
    EXPECT_EQ(f.v.m_nX, 10u);
    EXPECT_EQ(f.v.m_nY, 20u);
    EXPECT_EQ(f.v.m_nWidth, 30u);
    EXPECT_EQ(f.v.m_nHeight, 40u);
    EXPECT_EQ(f.v.m_nPopupPage, 5000u);
    EXPECT_EQ(f.v.m_nAddress, 0x1A2Bu);

    // A failing value stays in its member; the name is kept only once it passes.
    f.t.width = "0";
    // The empty name fails first, so the caller's previous name must survive. The width text is
    // already "0" at this point, but its turn comes only in the next call.
    QString kept = QStringLiteral("old");
    f.t.name = QString();
    ASSERT_TRUE(checkWeiAnniu(f.t, f.pictures, &kept, &f.v));
    EXPECT_EQ(kept, QStringLiteral("old"));
    // With a valid name the check gets as far as the width, stores 0 and then refuses it. After a
    // failure the members may therefore hold values out of range, and a caller must not take them
    // as accepted.
    f.t.name = QStringLiteral("n");
    ASSERT_TRUE(checkWeiAnniu(f.t, f.pictures, &kept, &f.v));
    EXPECT_EQ(f.v.m_nWidth, 0u);
}

// -------------------------------------------------------------------- word button

struct WordFixture {
    // The baseline for the default data type, again filled by position. Rows that choose another
    // type inherit these texts, so a change here has to suit those rows too.
    ZiAnniuTexts t{QStringLiteral("字按钮"), "0", "0", "100", "50", "0", "1", "0", "127", "0", "0", "0"};
    ZiAnniuYibanGongnengValues look;
    ZiAnniuYibanFanweiValues fn;
    QStringList pictures = {QStringLiteral("a.bmp")};
};

// The limits of step, Min, Max and the fixed values follow the data type, and the function decides
// which of these texts are looked at. The rows therefore combine a type or a function with one
// text just inside or just outside its range.
TEST(WordButtonChecks, OrderMessagesAndFocus)
{
    // Builds a row's change that first selects the data type and then applies the rest. As the
    // rows show, the types are 0 for U8, 1 for S8, 2 for U16 and 3 for S16. The inner function is
    // captured by value because it is called long after this call has returned.
    const auto typeAnd = [](int type, std::function<void(WordFixture *)> more) {
        return [type, more](void *p) {
            auto *f = static_cast<WordFixture *>(p);
            f->look.m_nDataType = type;
            more(f);
        };
    };
    // A step may not be 0 and is capped by the type's width: 300 is refused for U8, where 255 is
    // the top, but passes for U16. The upper limit is checked against Min as well as the type,
    // which is why its messages read "Min-127" or "Min-255" instead of giving two numbers.
    const std::vector<Case> cases = {
        {"all good", [](void *) {}, nullptr},
        {"empty name", [](void *p) { static_cast<WordFixture *>(p)->t.name.clear(); }, "控件名称不能为空！",
         ZiName, false},
        {"X -1", [](void *p) { static_cast<WordFixture *>(p)->t.x = "-1"; }, "请填写0-65535之间的正整数！",
         ZiX},
        {"height 0", [](void *p) { static_cast<WordFixture *>(p)->t.height = "0"; },
         "请填写1-65535之间的正整数！", ZiHeight},
        {"address empty", [](void *p) { static_cast<WordFixture *>(p)->t.address = ""; },
         "写入地址不能为空！", ZiAddress, false},
        {"address 10000", [](void *p) { static_cast<WordFixture *>(p)->t.address = "10000"; },
         "请填写在0x0000-0xFFFF范围的十六进制数！", ZiAddress},
        {"S8 -128..127",
         typeAnd(1,
                 [](WordFixture *f) {
                     // Both ends of the signed byte range are allowed; the two rows after this one
                     // go one step beyond each end, to 128 and -129.
                     f->t.min = "-128";
                     f->t.max = "127";
                 }),
         nullptr},
        {"S8 max 128", typeAnd(1, [](WordFixture *f) { f->t.max = "128"; }), "请填写Min-127之间的整数！",
         ZiMax},
        {"S8 min -129", typeAnd(1, [](WordFixture *f) { f->t.min = "-129"; }), "请填写-128-127之间的整数！",
         ZiMin},
        {"U8 min 10 max 5",
         typeAnd(0,
                 [](WordFixture *f) {
                     // 10 and 5 both fit into U8, so the failure comes only from Max being below
                     // Min. It is reported on the Max field, with the same message as a Max above
                     // 255.
                     f->t.min = "10";
                     f->t.max = "5";
                 }),
         "请填写Min-255之间的正整数！", ZiMax},
        {"U8 min -1", typeAnd(0, [](WordFixture *f) { f->t.min = "-1"; }), "请填写0-255之间的正整数！",
         ZiMin},
        {"U16 max 65536", typeAnd(2, [](WordFixture *f) { f->t.max = "65536"; }),
         "请填写Min-65535之间的正整数！", ZiMax},
        {"S16 min -32769", typeAnd(3, [](WordFixture *f) { f->t.min = "-32769"; }),
         "请填写-32768-32767之间的整数！", ZiMin},
        {"S16 max 32768", typeAnd(3, [](WordFixture *f) { f->t.max = "32768"; }),
         "请填写Min-32767之间的整数！", ZiMax},
        {"U8 step 300", typeAnd(0, [](WordFixture *f) { f->t.step = "300"; }), "请填写1-255之间的正整数！",
         ZiStep},
        {"U16 step 300", typeAnd(2, [](WordFixture *f) { f->t.step = "300"; }), nullptr},
        {"U16 step 0", typeAnd(2, [](WordFixture *f) { f->t.step = "0"; }), "请填写1-65535之间的正整数！",
         ZiStep},
        {"step before limits",
         typeAnd(0,
                 [](WordFixture *f) {
                     // Step and Min are both bad, and the step must be reported first.
                     f->t.step = "0";
                     f->t.min = "-5";
                 }),
         "请填写1-255之间的正整数！", ZiStep},
        {"popup 1024",
         [](void *p) {
             // For a popup the page is checked; the data type stays at its default and plays no
             // part in the message.
             auto *f = static_cast<WordFixture *>(p);
             f->fn.m_nFunction = WordPopup;
             f->t.popupPage = "1024";
         },
         "请填写0-1023之间的正整数！", ZiPopupPage},
        {"popup skips limits",
         [](void *p) {
             // A popup has no use for the value limits, so a Max of 99999, too large for any of
             // the types, must not block it.
             auto *f = static_cast<WordFixture *>(p);
             f->fn.m_nFunction = WordPopup;
             f->t.max = "99999";
         },
         nullptr},
        {"fixed value 256 in U8",
         [](void *p) {
             // A fixed value must fit the data type. The message names the U8 range 0-255, not the
             // Min and Max typed for stepping, and 256 is the first value past it.
             auto *f = static_cast<WordFixture *>(p);
             f->fn.m_nFunction = WordFixed;
             f->t.pressValue = "256";
         },
         "请填写0-255之间的正整数！", ZiPressValue},
        {"fixed value -1 in S16",
         typeAnd(3,
                 [](WordFixture *f) {
                     // The counterpart for a signed type: -1 is refused for U8 but has to pass for
                     // S16, so the value must be read with its sign.
                     f->fn.m_nFunction = WordFixed;
                     f->t.pressValue = "-1";
                 }),
         nullptr},
        {"release with increment checked",
         [](void *p) {
             // The function is left at its default, so the release value depends on its own flag
             // and not on WordFixed. The next row types the same -1 with the flag off and passes.
             auto *f = static_cast<WordFixture *>(p);
             f->fn.m_bRelease = true;
             f->t.releaseValue = "-1";
         },
         "请填写0-255之间的正整数！", ZiReleaseValue},
        {"release off not checked", [](void *p) { static_cast<WordFixture *>(p)->t.releaseValue = "-1"; },
         nullptr},
        {"release before pictures",
         typeAnd(1,
                 [](WordFixture *f) {
                     // 200 would fit U8 but not S8, and the pictures are missing as well. The
                     // release value must be reported first, which puts the pictures last among
                     // these checks.
                     f->fn.m_bRelease = true;
                     f->t.releaseValue = "200";
                     f->pictures.clear();
                 }),
         "请填写-128-127之间的整数！", ZiReleaseValue},
        {"press effect needs two pictures",
         [](void *p) { static_cast<WordFixture *>(p)->look.m_bPress = true; }, "请将图片添加完整！", ZiStates,
         false},
        {"invisible needs none",
         [](void *p) {
             auto *f = static_cast<WordFixture *>(p);
             f->look.m_nStyle = StyleInvisible;
             f->pictures.clear();
         },
         nullptr},
    };
    // Both value structs go in as outputs and inputs at once: the check reads the type, function
    // and flags from them and writes the numbers back.
    for (const Case &c : cases) {
        WordFixture f;
        c.change(&f);
        QString name;
        expectFailure(checkZiAnniu(f.t, f.pictures, &name, &f.look, &f.fn), c);
    }
}

TEST(WordButtonChecks, FixedValuesAreSignedAndSaturate)
{
    WordFixture f;
    f.look.m_nDataType = 3;
    f.fn.m_nFunction = WordFixed;
    f.t.pressValue = QStringLiteral("-5");
    QString name;
    ASSERT_FALSE(checkZiAnniu(f.t, f.pictures, &name, &f.look, &f.fn));
    EXPECT_EQ(f.fn.m_nPressValue, -5);
    // Too large for 32 bits. The read must stop at 2147483647, which is then refused for S16.
    // Wrapping would give 1215752191 here, and for other inputs could yield a small number that
    // passes.
    f.t.pressValue = QStringLiteral("99999999999");
    ASSERT_TRUE(checkZiAnniu(f.t, f.pictures, &name, &f.look, &f.fn));
    EXPECT_EQ(f.fn.m_nPressValue, 2147483647);
    // The first index is the data type of the call, the second picks the Min label (0) or the Max
    // label (1). The spacing differs between the two forms, and the comparison is exact.
    EXPECT_EQ(dataTypeLabels(0)[1], QStringLiteral("[Min,255]"));
    EXPECT_EQ(dataTypeLabels(3)[0], QStringLiteral("[-32768, 32767]"));
}

// -------------------------------------------------------------------- function button

struct FnFixture {
    GongnengAnniuTexts t;
    GongnengAnniuYibanValues general;
    GongnengAnniuGongnengHuamianValues open;
    GongnengAnniuGongnengHuichuanValues sendBack;
    GongnengAnniuGongnengBaocunValues save;
    QStringList pictures = {QStringLiteral("a.bmp")};
    // The number of variable registers in bytes, then the number of string registers. Addresses
    // start at 0, so the last valid ones are 8192 - 1 = 1FFF and 384 - 1 = 017F in hex.
    RegisterLimits limits{8192, 384};
    // Selects which group of texts and values is checked: opening a page, sending back or saving.
    // Rows for the other groups have to change it, or their texts are never looked at.
    int function = FnOpenPage;
    FnFixture()
    {
        t.name = QStringLiteral("功能按钮");
        t.x = t.y = QStringLiteral("0");
        t.width = QStringLiteral("100");
        t.height = QStringLiteral("50");
        t.openPage = QStringLiteral("0");
        t.openWordAddress = QStringLiteral("0000");
        t.start = t.end = QStringLiteral("0000");
        // Both completion groups get the same valid texts, so a row can spoil one of them and show
        // whether the check reads the group that belongs to the function.
        t.sendBack = t.save = {QStringLiteral("0000"), QStringLiteral("00"), QStringLiteral("0"),
                               QStringLiteral("0000")};
    }
};

TEST(FunctionButtonChecks, OrderMessagesAndFocus)
{
    const auto with = [](std::function<void(FnFixture *)> change) {
        return [change](void *p) { change(static_cast<FnFixture *>(p)); };
    };
    const std::vector<Case> cases = {
        {"all good", with([](FnFixture *) {}), nullptr},
        {"width before pictures", with([](FnFixture *f) {
             // The width is reported although the pictures are gone too: position and size come
             // before pictures.
             f->t.width = "0";
             f->pictures.clear();
         }),
         "请填写1-65535之间的正整数！", GnWidth},
        {"pictures before parameters", with([](FnFixture *f) {
             // The press effect asks for a second picture and the fixture has one. The page 2000
             // is bad as well, so this row puts the pictures before the function's own parameters,
             // unlike the word button, where the release value comes first.
             f->general.m_bPress = true;
             f->t.openPage = "2000";
         }),
         "请将图片添加完整！", GnStates, false},
        {"open page 1024", with([](FnFixture *f) { f->t.openPage = "1024"; }), "请填写0-1023之间的正整数！",
         GnOpenPage},
        {"open word address unchecked while off", with([](FnFixture *f) { f->t.openWordAddress = "FFFFF"; }),
         nullptr},
        {"open word address empty", with([](FnFixture *f) {
             // The address matters once writing a word is switched on; the row before leaves the
             // flag off and passes with FFFFF. An empty text has its own message and does not ask
             // for the focus.
             f->open.m_bWriteWord = true;
             f->t.openWordAddress = "";
         }),
         "写入地址不能为空！", GnOpenWordAddress, false},
        {"open word address 10000", with([](FnFixture *f) {
             f->open.m_bWriteWord = true;
             f->t.openWordAddress = "10000";
         }),
         "请填写在0x0000-0xFFFF范围的十六进制数！", GnOpenWordAddress},
        {"variables 0..1FFF", with([](FnFixture *f) {
             // The highest end address for 8192 bytes. The next row's 2000 equals the register
             // count and is the first one refused.
             f->function = FnSendVariables;
             f->t.end = "1FFF";
         }),
         nullptr},
        {"variables end 2000", with([](FnFixture *f) {
             f->function = FnSendVariables;
             f->t.end = "2000";
         }),
         "终止地址超范围！", GnEnd},
        {"variables end below start", with([](FnFixture *f) {
             // Addresses are hex: start 10 is 16 and end f is 15. Both exist, but an end below the
             // start gets the same message as one past the last register.
             f->function = FnSendVariables;
             f->t.start = "10";
             f->t.end = "f";
         }),
         "终止地址超范围！", GnEnd},
        {"variables start 2000", with([](FnFixture *f) {
             // The end stays at 0000 and so lies below the start, yet the start must be reported:
             // it is judged before the pair is compared.
             f->function = FnSendVariables;
             f->t.start = "2000";
         }),
         "起始地址超范围！", GnStart},
        {"2048 bytes: top 07FF", with([](FnFixture *f) {
             // The limit comes from the limits passed in, not from a constant. With 2048 bytes the
             // last address is 07FF, so 800 is refused although it is fine with the default 8192.
             f->function = FnSendVariables;
             f->limits.varRegBytes = 2048;
             f->t.end = "800";
         }),
         "终止地址超范围！", GnEnd},
        {"start empty", with([](FnFixture *f) {
             // Both texts are empty, and the start must be reported first.
             f->function = FnSendVariables;
             f->t.start = "";
             f->t.end = "";
         }),
         "起始地址不能为空！", GnStart, false},
        {"end empty", with([](FnFixture *f) {
             f->function = FnSendStrings;
             f->t.end = "";
         }),
         "终止地址不能为空！", GnEnd, false},
        {"strings up to 017F", with([](FnFixture *f) {
             // String functions measure the range against the 384 string registers, far fewer than
             // the variable ones: 17F is 383 and passes, 180 is 384 and fails.
             f->function = FnSendStrings;
             f->t.end = "17F";
         }),
         nullptr},
        {"strings 0180", with([](FnFixture *f) {
             f->function = FnSendStrings;
             f->t.end = "180";
         }),
         "终止地址超范围！", GnEnd},
        {"byte register empty", with([](FnFixture *f) {
             f->function = FnSendVariables;
             f->sendBack.m_bWriteByte = true;
             f->t.sendBack.byteAddress = "";
         }),
         "完成后写入字节寄存器不能为空！", GnByteAddress, false},
        {"byte register 2000", with([](FnFixture *f) {
             // Saving takes its completion settings from the save group, and the byte register is
             // bounded by the 8192 variable bytes even though the function itself has no start or
             // end to check.
             f->function = FnSaveAll;
             f->save.m_bWriteByte = true;
             f->t.save.byteAddress = "2000";
         }),
         "完成后写入字节寄存器地址超范围！", GnByteAddress},
        {"byte value empty", with([](FnFixture *f) {
             f->function = FnSaveAll;
             f->save.m_bWriteByte = true;
             f->t.save.byteValue = "";
         }),
         "完成后写入字节寄存器值不能为空！", GnByteValue, false},
        {"byte value 100", with([](FnFixture *f) {
             // The value is read as hex, so 100 means 256 and no longer fits into a byte. Read as
             // decimal it would wrongly pass.
             f->function = FnSaveStrings;
             f->save.m_bWriteByte = true;
             f->t.save.byteValue = "100";
         }),
         "完成后写入字节寄存器值超范围！", GnByteValue},
        {"send-back page's completion only for send-back", with([](FnFixture *f) {
             // The send-back group has its flag on and an empty value, but the function is a save.
             // Looking at it anyway would block the user over a page that does not apply.
             f->function = FnSaveAll;
             f->sendBack.m_bWriteByte = true;
             f->t.sendBack.byteValue = "";
         }),
         nullptr},
        {"switch page 1024", with([](FnFixture *f) {
             f->function = FnSaveAll;
             f->save.m_bSwitchPage = true;
             f->t.save.page = "1024";
         }),
         "请填写0-1023之间的正整数！", GnSwitchPage},
        {"switch word 0FFF passes", with([](FnFixture *f) {
             // Word registers are counted as half the bytes: 8192 / 2 = 4096, so the last word
             // address is 0FFF. The next row's 1000 would still be a valid byte address but is
             // refused here.
             f->function = FnSaveAll;
             f->save.m_bSwitchPage = f->save.m_bWriteWord = true;
             f->t.save.wordAddress = "FFF";
         }),
         nullptr},
        {"switch word 1000", with([](FnFixture *f) {
             f->function = FnSaveAll;
             f->save.m_bSwitchPage = f->save.m_bWriteWord = true;
             f->t.save.wordAddress = "1000";
         }),
         "换画面写入寄存器地址超范围！", GnSwitchWordAddress},
        {"switch word empty", with([](FnFixture *f) {
             f->function = FnSaveAll;
             f->save.m_bSwitchPage = f->save.m_bWriteWord = true;
             f->t.save.wordAddress = "";
         }),
         "写入地址不能为空！", GnSwitchWordAddress, false},
        {"word unchecked without switch", with([](FnFixture *f) {
             // Writing a word belongs to switching the page. Without the switch flag its address
             // is ignored, even with its own flag on and the text empty.
             f->function = FnSaveAll;
             f->save.m_bWriteWord = true;
             f->t.save.wordAddress = "";
         }),
         nullptr},
        {"system functions need nothing", with([](FnFixture *f) {
             // Functions such as the clock take no parameters, so a bad text left over from the
             // open-page group must not fail.
             f->function = FnClock;
             f->t.openPage = "9999";
         }),
         nullptr},
        {"no project: no variable register passes", with([](FnFixture *f) {
             // With no variable registers there is no valid address at all, so even 0000 is
             // refused. A last address worked out as count minus one must not wrap round to a huge
             // number here.
             f->function = FnSendVariables;
             f->limits.varRegBytes = 0;
         }),
         "起始地址超范围！", GnStart},
    };
    for (const Case &c : cases) {
        FnFixture f;
        c.change(&f);
        QString name;
        expectFailure(checkGongnengAnniu(f.t, f.pictures, f.limits, f.function, &name, &f.general, &f.open,
                                         &f.sendBack, &f.save),
                      c);
    }
}

TEST(FunctionButtonChecks, OpenPageWordAddressIsTakenWhileOff)
{
    FnFixture f;
    // The flag for writing the word is off by default, so the address is not checked, but it is
    // still read and stored.
    f.t.openWordAddress = QStringLiteral("12ab");
    QString name;
    ASSERT_FALSE(checkGongnengAnniu(f.t, f.pictures, f.limits, f.function, &name, &f.general, &f.open,
                                    &f.sendBack, &f.save));
    EXPECT_EQ(f.open.m_nWordAddress, 0x12ABu);
    // An empty text passes while the flag is off and reads as 0, replacing the 12AB stored by the
    // call before; the old address is not preserved.
    f.t.openWordAddress.clear();
    ASSERT_FALSE(checkGongnengAnniu(f.t, f.pictures, f.limits, f.function, &name, &f.general, &f.open,
                                    &f.sendBack, &f.save));
    EXPECT_EQ(f.open.m_nWordAddress, 0u);
}

// -------------------------------------------------------------------- key

TEST(KeyChecks, OrderMessagesAndFocus)
{
    // Local to the test because nothing else uses it. The picture list starts empty and the
    // baseline still passes, so the default style of a key needs no picture.
    struct KeyFixture {
        AnjianAnniuTexts t{QStringLiteral("按键按钮"), "0", "0", "100", "50", "0041", "0"};
        AnjianAnniuYibanGongnengValues v;
        QStringList pictures;
    };
    const auto with = [](std::function<void(KeyFixture *)> change) {
        return [change](void *p) { change(static_cast<KeyFixture *>(p)); };
    };
    const std::vector<Case> cases = {
        {"new key passes without picture", with([](KeyFixture *) {}), nullptr},
        {"Y -1", with([](KeyFixture *f) { f->t.y = "-1"; }), "请填写0-65535之间的正整数！", KeyY},
        {"key empty", with([](KeyFixture *f) { f->t.keyValue = ""; }), "键值不能为空！", KeyValue, false},
        {"key 10000", with([](KeyFixture *f) { f->t.keyValue = "10000"; }),
         "请填写在0x0000-0xFFFF范围的十六进制数！", KeyValue},
        {"page unchecked without switch", with([](KeyFixture *f) { f->t.page = "2000"; }), nullptr},
        {"page checked with switch and back", with([](KeyFixture *f) {
             // The page is checked when both flags are set; with both off, the row above lets 2000
             // through.
             f->v.m_bSwitch = f->v.m_bBack = true;
             f->t.page = "1024";
         }),
         "请填写0-1023之间的正整数！", KeyPage},
        {"visible with press needs two", with([](KeyFixture *f) {
             // A visible key follows the usual picture rule: the press effect needs two and only
             // one is given.
             f->v.m_nStyle = StyleVisible;
             f->v.m_bPress = true;
             f->pictures = {QStringLiteral("a.bmp")};
         }),
         "请将图片添加完整！", KeyStates, false},
    };
    for (const Case &c : cases) {
        KeyFixture f;
        c.change(&f);
        QString name;
        expectFailure(checkAnjianAnniu(f.t, f.pictures, &name, &f.v), c);
    }
}

// -------------------------------------------------------------------- picture switch

struct SwitchFixture {
    TupianQiehuanTexts t;
    TupianQiehuanYibanValues general;
    TupianQiehuanJicunqiValues read;
    TupianQihuanZidongValues timed;
    QStringList pictures = {QStringLiteral("a.bmp"), QStringLiteral("b.bmp"), QStringLiteral("c.bmp"),
                            QStringLiteral("d.bmp")};
    // The largest number of states allowed, handed to the check from outside. The count must be
    // from 2 up to this value, so 1441 is one too many.
    unsigned capacity = 1440;
    SwitchFixture()
    {
        t.name = QStringLiteral("图片切换");
        t.x = t.y = QStringLiteral("0");
        t.width = t.height = QStringLiteral("100");
        // Both counts match the four pictures above. A row that raises a count without adding
        // pictures therefore fails on the pictures.
        t.readStateCount = t.timedStateCount = QStringLiteral("4");
        t.address = t.ctrlAddress = QStringLiteral("0000");
        t.lower = QStringLiteral("0");
        t.upper = QStringLiteral("127");
        t.time = t.playCount = QStringLiteral("1");
        // These must fit the default control register, a single bit that accepts only 0 and 1. The
        // states are 0 as well, since states are numbered from 0.
        t.startValue = QStringLiteral("1");
        t.stopValue = t.startState = t.stopState = QStringLiteral("0");
    }
    // Switches from the register mode, the default, to the timed mode. The timed texts are ignored
    // until this is called.
    void timedMode() { general.m_nMode = 1; }
};

// One dialog holds two modes, and only the texts of the chosen mode may fail. Several rows
// therefore put a bad value into a part that is switched off and expect a pass, next to a row that
// switches it on and expects the failure.
TEST(PictureSwitchChecks, OrderMessagesAndFocus)
{
    const auto with = [](std::function<void(SwitchFixture *)> change) {
        return [change](void *p) { change(static_cast<SwitchFixture *>(p)); };
    };
    const std::vector<Case> cases = {
        {"all good", with([](SwitchFixture *) {}), nullptr},
        {"X -1", with([](SwitchFixture *f) { f->t.x = "-1"; }), "请填写0-65535之间的正整数！", TqX},
        {"size skipped while same size", with([](SwitchFixture *f) { f->t.width = "-5"; }), nullptr},
        {"height -1 when size typed", with([](SwitchFixture *f) {
             f->general.m_bSameSize = false;
             f->t.height = "-1";
         }),
         "请填写0-65535之间的正整数！", TqHeight},
        {"width 0 accepted when typed", with([](SwitchFixture *f) {
             // The typed size starts at 0 here, while the button dialogs demand at least 1.
             f->general.m_bSameSize = false;
             f->t.width = "0";
         }),
         nullptr},
        {"count above capacity", with([](SwitchFixture *f) { f->t.readStateCount = "1441"; }),
         "请填写2-1440之间的正整数！", TqStateCount},
        {"count 1", with([](SwitchFixture *f) { f->t.readStateCount = "1"; }), "请填写2-1440之间的正整数！",
         TqStateCount},
        {"timed count read in timed mode", with([](SwitchFixture *f) {
             // The count of the inactive mode is 0 and would fail, but the timed count of 1 is the
             // one that must be read. Both modes report the same field id, so either spoiled text
             // would look alike; the wrapped mode alone decides.
             f->timedMode();
             f->t.readStateCount = "0";
             f->t.timedStateCount = "1";
         }),
         "请填写2-1440之间的正整数！", TqStateCount},
        {"count raised past the rows", with([](SwitchFixture *f) { f->t.readStateCount = "5"; }),
         "请将图片添加完整！", TqStates, false},
        {"count lowered to set pictures", with([](SwitchFixture *f) {
             // Only the first two pictures are needed for a count of 2, so the empty fourth one is
             // not reached. The row above covers the other direction: a count of 5 with four
             // pictures fails.
             f->t.readStateCount = "2";
             f->pictures[3].clear();
         }),
         nullptr},
        {"read address empty", with([](SwitchFixture *f) { f->t.address = ""; }), "写入地址不能为空！",
         TqAddress, false},
        {"read address 10000", with([](SwitchFixture *f) { f->t.address = "10000"; }),
         "请填写在0x0000-0xFFFF范围的十六进制数！", TqAddress},
        {"S8 lower -129", with([](SwitchFixture *f) { f->t.lower = "-129"; }), "请填写-128~127之间的整数！",
         TqLower},
        {"S8 upper 128", with([](SwitchFixture *f) { f->t.upper = "128"; }), "请填写-128~127之间的整数！",
         TqUpper},
        {"S16 upper 32768", with([](SwitchFixture *f) {
             f->read.m_nRegType = SwitchWord;
             f->t.upper = "32768";
         }),
         "请填写-32768~32767之间的整数！", TqUpper},
        {"bit register: limits unchecked", with([](SwitchFixture *f) {
             // A bit register has no use for lower and upper limits, so 99999 passes; the byte and
             // word types check them against their signed ranges.
             f->read.m_nRegType = SwitchBit;
             f->t.upper = "99999";
         }),
         nullptr},
        {"time 0", with([](SwitchFixture *f) {
             f->timedMode();
             f->t.time = "0";
         }),
         "请填写1-255之间的正整数！", TqTime},
        {"time 256", with([](SwitchFixture *f) {
             f->timedMode();
             f->t.time = "256";
         }),
         "请填写1-255之间的正整数！", TqTime},
        {"play count skipped endless", with([](SwitchFixture *f) {
             // Endless play is the default, and the play count of 0 is then ignored. The next row
             // limits the play mode and the same 0 fails.
             f->timedMode();
             f->t.playCount = "0";
         }),
         nullptr},
        {"play count 0 limited", with([](SwitchFixture *f) {
             f->timedMode();
             f->timed.m_nPlayMode = 1;
             f->t.playCount = "0";
         }),
         "请填写1-65535之间的正整数！", TqPlayCount},
        {"control off skips the rest", with([](SwitchFixture *f) {
             // Without the control flag neither the empty address nor the start value 9 is looked
             // at, although both would fail with it on.
             f->timedMode();
             f->t.ctrlAddress = "";
             f->t.startValue = "9";
         }),
         nullptr},
        {"control address empty", with([](SwitchFixture *f) {
             f->timedMode();
             f->timed.m_bControl = true;
             f->t.ctrlAddress = "";
         }),
         "写入地址不能为空！", TqCtrlAddress, false},
        {"bit start value 2", with([](SwitchFixture *f) {
             f->timedMode();
             f->timed.m_bControl = true;
             f->t.startValue = "2";
         }),
         "请填写0~1之间的整数！", TqStartValue},
        {"byte stop value 128", with([](SwitchFixture *f) {
             // The control values follow the register type: 0~1 for a bit, -128~127 for a byte and
             // -32768~32767 for a word.
             f->timedMode();
             f->timed.m_bControl = true;
             f->timed.m_nCtrlRegType = SwitchByte;
             f->t.stopValue = "128";
         }),
         "请填写-128~127之间的整数！", TqStopValue},
        {"word start value -32769", with([](SwitchFixture *f) {
             f->timedMode();
             f->timed.m_bControl = true;
             f->timed.m_nCtrlRegType = SwitchWord;
             f->t.startValue = "-32769";
         }),
         "请填写-32768~32767之间的整数！", TqStartValue},
        {"fixed states off: unchecked", with([](SwitchFixture *f) {
             // The states are checked only when fixed states are on as well as the control flag,
             // so 9 passes here with four states.
             f->timedMode();
             f->timed.m_bControl = true;
             f->t.startState = "9";
         }),
         nullptr},
        {"start state 3 of 4", with([](SwitchFixture *f) {
             // States count from 0, so with four of them 3 is the last valid one. The next row's 4
             // fails, with a message whose upper end is the count less one.
             f->timedMode();
             f->timed.m_bControl = f->timed.m_bFixedStates = true;
             f->t.startState = "3";
         }),
         nullptr},
        {"start state 4 of 4", with([](SwitchFixture *f) {
             f->timedMode();
             f->timed.m_bControl = f->timed.m_bFixedStates = true;
             f->t.startState = "4";
         }),
         "请填写0~3之间的整数！", TqStartState},
        {"stop state -1", with([](SwitchFixture *f) {
             f->timedMode();
             f->timed.m_bControl = f->timed.m_bFixedStates = true;
             f->t.stopState = "-1";
         }),
         "请填写0~3之间的整数！", TqStopState},
    };
    for (const Case &c : cases) {
        SwitchFixture f;
        c.change(&f);
        QString name;
        expectFailure(checkTupianQiehuan(f.t, f.pictures, f.capacity, &name, &f.general, &f.read, &f.timed),
                      c);
    }
}

// -------------------------------------------------------------------- pointer

struct PointerFixture {
    // The end angle is 90 and the start angle 0, which leaves room for the rule that the end must
    // lie above the start. The end value 127 is the top of S8, the default register type.
    ZhizhenTexts t{
        QStringLiteral("指针"), "0", "0", "100", "50", "0", "0", "0", "0", "10", "127", "90", "0000"};
    ZhizhenYibanWaixingValues g;
    ZhizhenJicunqiValues reg;
    QStringList pictures = {QStringLiteral("p.png")};
};

TEST(PointerChecks, OrderMessagesAndFocus)
{
    const auto with = [](std::function<void(PointerFixture *)> change) {
        return [change](void *p) { change(static_cast<PointerFixture *>(p)); };
    };
    // Start and end must differ: with the end at 90, typing 90 as the start is refused on the end
    // angle, not on the start. The step runs from 1 to 360.
    const std::vector<Case> cases = {
        {"all good", with([](PointerFixture *) {}), nullptr},
        {"size skipped while same size", with([](PointerFixture *f) { f->t.height = "-1"; }), nullptr},
        {"height -1", with([](PointerFixture *f) {
             f->g.m_bSameSize = false;
             f->t.height = "-1";
         }),
         "请填写0-65535之间的正整数！", ZzHeight},
        {"centre Y 65536", with([](PointerFixture *f) { f->t.centreY = "65536"; }),
         "请填写0-65535之间的正整数！", ZzCentreY},
        {"S8 start value 200", with([](PointerFixture *f) { f->t.startValue = "200"; }),
         "请填写-128~127之间的整数！", ZzStartValue},
        {"S16 start value 200", with([](PointerFixture *f) {
             // Register type 1 is S16, so the 200 refused in the row above now passes. Start and
             // end values both follow this type.
             f->reg.m_nRegType = 1;
             f->t.startValue = "200";
         }),
         nullptr},
        {"S16 end value 40000", with([](PointerFixture *f) {
             f->reg.m_nRegType = 1;
             f->t.endValue = "40000";
         }),
         "请填写-32768-32767之间的整数！", ZzEndValue},
        {"start angle 359", with([](PointerFixture *f) {
             // The start may go up to 359 and the end up to 360, so there is always room for an
             // end above the start. Here the two sit at their upper limits, one apart.
             f->t.startAngle = "359";
             f->t.endAngle = "360";
         }),
         nullptr},
        {"start angle 360", with([](PointerFixture *f) { f->t.startAngle = "360"; }),
         "请填写-360-359之间的整数！", ZzStartAngle},
        {"step 0", with([](PointerFixture *f) { f->t.angleStep = "0"; }), "请填写1-360之间的正整数！",
         ZzAngleStep},
        {"end angle 361", with([](PointerFixture *f) { f->t.endAngle = "361"; }),
         "请填写-360-360之间的整数！", ZzEndAngle},
        {"end equal start", with([](PointerFixture *f) { f->t.startAngle = "90"; }),
         "终止角度应大于起始角度！", ZzEndAngle},
        {"address empty", with([](PointerFixture *f) { f->t.address = ""; }), "写入地址不能为空！", ZzAddress,
         false},
        {"no picture", with([](PointerFixture *f) {
             // Only the first picture counts for a pointer: an empty first entry fails although
             // the second is set, and a later row passes with an empty second entry.
             f->pictures = {QString(), QStringLiteral("x.png")};
         }),
         "请将图片添加完整！", ZzPicture, false},
        {"no row", with([](PointerFixture *f) { f->pictures.clear(); }), "请将图片添加完整！", ZzPicture,
         false},
        {"second row never looked at", with([](PointerFixture *f) { f->pictures.append(QString()); }),
         nullptr},
    };
    for (const Case &c : cases) {
        PointerFixture f;
        c.change(&f);
        QString name;
        expectFailure(checkZhizhen(f.t, f.pictures, &name, &f.g, &f.reg), c);
    }
}

// -------------------------------------------------------------------- progress bar

struct BarFixture {
    // By position: name, X, Y, width, height, address, lower, upper and offset. The limits 0 and
    // 127 fit both register types, so a row can change the type without touching them.
    ZhuzhuangTuTexts t{QStringLiteral("进度条"), "0", "0", "50", "100", "0000", "0", "127", "10"};
    ZhuzhuangTuYibanGongnengValues fn;
    ZhuzhuangtuYibanWaixingValues look;
    QStringList pictures = {QStringLiteral("bar.bmp")};
};

TEST(ProgressBarChecks, OrderMessagesAndFocus)
{
    const auto with = [](std::function<void(BarFixture *)> change) {
        return [change](void *p) { change(static_cast<BarFixture *>(p)); };
    };
    const std::vector<Case> cases = {
        {"all good", with([](BarFixture *) {}), nullptr},
        {"X -1", with([](BarFixture *f) { f->t.x = "-1"; }), "请填写0-65535之间的正整数！", BarX},
        {"width 0 even with same size", with([](BarFixture *f) {
             // Unlike in the picture switch and the pointer, using the picture's size does not
             // exempt the typed size from the check.
             f->look.m_bSameSize = true;
             f->t.width = "0";
         }),
         "请填写1-65535之间的正整数！", BarWidth},
        {"address empty", with([](BarFixture *f) { f->t.address = ""; }), "寄存器地址不能为空！", BarAddress,
         false},
        {"S16 lower -32769", with([](BarFixture *f) { f->t.lower = "-32769"; }),
         "请填写-32768~32767之间的整数！", BarLower},
        {"S8 upper 128", with([](BarFixture *f) {
             // Type 0 is the signed byte. The default here is S16, as the row above shows by
             // testing -32769 without setting a type.
             f->fn.m_nRegType = 0;
             f->t.upper = "128";
         }),
         "请填写-128~127之间的整数！", BarUpper},
        {"offset 255", with([](BarFixture *f) { f->t.offset = "255"; }), nullptr},
        {"offset 256", with([](BarFixture *f) { f->t.offset = "256"; }), "请填写0-255之间的正整数！",
         BarOffset},
        {"picture style without picture", with([](BarFixture *f) { f->pictures.clear(); }),
         "请将图片添加完整！", BarPictures, false},
        {"colour style needs none", with([](BarFixture *f) {
             // Pictures are needed only by the picture style, which is the default; a bar drawn in
             // a colour passes without any.
             f->look.m_nStyle = BarColour;
             f->pictures.clear();
         }),
         nullptr},
    };
    for (const Case &c : cases) {
        BarFixture f;
        c.change(&f);
        QString name;
        expectFailure(checkZhuzhuangTu(f.t, f.pictures, &name, &f.fn, &f.look), c);
    }
}

// -------------------------------------------------------------------- waveform

TEST(WaveChecks, ChannelSaveAndOkOrder)
{
    // The block is what is stored for a channel, and the other struct is what the page currently
    // shows. Saving copies from the second to the first, as far as the channel's state allows.
    WaveChannelSettings block;
    WaveTongdaoValues shown;
    // Differs from the stored default of 2, as the colour below differs from red, so the
    // comparisons can tell whether a save copied them.
    shown.m_nSampleBits = 5;
    shown.m_crWave = 0x00FF00;

    // A closed channel saves only its flag; its interval is never read.
    block.m_nInterval = 7;
    EXPECT_FALSE(saveWaveChannel(QStringLiteral("999"), shown, &block));
    // The fields are the open flag, interval, sample bits and colour. Only the flag is taken, so
    // 999 raises no failure and the earlier 7 stays.
    EXPECT_EQ(block, (WaveChannelSettings{false, 7, 2, kRed}));

    // An open channel with 256 is refused and keeps the old values (its flag is saved).
    shown.m_bOpen = true;
    const CheckResult r = saveWaveChannel(QStringLiteral("256"), shown, &block);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->message, QStringLiteral("请填写1-255之间的正整数！"));
    EXPECT_EQ(r->field, WaveInterval);
    // The flag is now true while the interval, bits and colour are unchanged: the flag is written
    // before the interval is checked, and the rest only after it passes.
    EXPECT_EQ(block, (WaveChannelSettings{true, 7, 2, kRed}));
    EXPECT_FALSE(saveWaveChannel(QStringLiteral("255"), shown, &block));
    // 255 is the highest interval allowed. This is the first save that gets through with the
    // channel open, so it is the first to copy the bits and the colour.
    EXPECT_EQ(block, (WaveChannelSettings{true, 255, 5, 0x00FF00}));

    struct WaveFixture {
        WaveTexts t{QStringLiteral("波形"), "0", "0", "100", "100", "20", "20"};
        WaveYibanValues v;
    };
    const auto with = [](std::function<void(WaveFixture *)> change) {
        return [change](void *p) { change(static_cast<WaveFixture *>(p)); };
    };
    const std::vector<Case> cases = {
        {"all good", with([](WaveFixture *) {}), nullptr},
        {"name empty", with([](WaveFixture *f) { f->t.name.clear(); }), "控件名称不能为空！", WaveName,
         false},
        {"X 65536", with([](WaveFixture *f) { f->t.x = "65536"; }), "请填写0-65535之间的正整数！", WaveX},
        {"height 0", with([](WaveFixture *f) { f->t.height = "0"; }), "请填写1-65535之间的正整数！",
         WaveHeight},
        {"X spacing 0 with the grid off", with([](WaveFixture *f) {
             // The spacing is checked even when the grid is not drawn, so a hidden 0 still stops
             // the dialog from closing.
             f->v.m_bGrid = false;
             f->t.xSpacing = "0";
         }),
         "请填写1-255之间的正整数！", WaveXSpacing},
        {"Y spacing 256", with([](WaveFixture *f) { f->t.ySpacing = "256"; }), "请填写1-255之间的正整数！",
         WaveYSpacing},
    };
    for (const Case &c : cases) {
        WaveFixture f;
        c.change(&f);
        QString name;
        expectFailure(checkWave(f.t, &name, &f.v), c);
    }
}

// -------------------------------------------------------------------- QR code

TEST(QRCodeChecks, OrderMessagesAndFocus)
{
    // The baseline uses one string register at address 0, with a side of 63. The side must be at
    // least 21, so 20 fails and 21 passes.
    struct QrFixture {
        QRCodeTexts t{QStringLiteral("QR二维码"), "0", "0", "63", "0000", "1"};
        QRCodeWaixingValues look;
        QRCodeJicunqiValues reg;
    };
    const auto with = [](std::function<void(QrFixture *)> change) {
        return [change](void *p) { change(static_cast<QrFixture *>(p)); };
    };
    const std::vector<Case> cases = {
        {"all good", with([](QrFixture *) {}), nullptr},
        {"X -1", with([](QrFixture *f) { f->t.x = "-1"; }), "请填写0-65535之间的正整数！", QrX},
        {"side 20", with([](QrFixture *f) { f->t.side = "20"; }), "请填写21-65535之间的正整数！", QrSide},
        {"side 21", with([](QrFixture *f) { f->t.side = "21"; }), nullptr},
        {"address empty", with([](QrFixture *f) { f->t.address = ""; }), "寄存器地址不能为空！", QrAddress,
         false},
        {"address 017F", with([](QrFixture *f) { f->t.address = "017F"; }), nullptr},
        {"address 0180", with([](QrFixture *f) { f->t.address = "0180"; }),
         "请填写在0x0000-0x017f范围的十六进制数！", QrAddress},
        {"address 0180 with 3 registers", with([](QrFixture *f) {
             // Address and count do not fit together here, but the address is already past the
             // last register, 017F. It must fail the plain address check, whose message does not
             // yet take the count into account.
             f->t.address = "0180";
             f->t.count = "3";
         }),
         "请填写在0x0000-0x017f范围的十六进制数！", QrAddress},
        {"address negative", with([](QrFixture *f) { f->t.address = "FFFFFFFF"; }),
         "请填写在0x0000-0x017f范围的十六进制数！", QrAddress},
        {"count 4", with([](QrFixture *f) { f->t.count = "4"; }), "请填写1-3之间的正整数！", QrCount},
        {"count 0", with([](QrFixture *f) { f->t.count = "0"; }), "请填写1-3之间的正整数！", QrCount},
        // The registers used must exist: the last address is the count less the registers used.
        {"017F with 3 registers", with([](QrFixture *f) {
             // 017F exists, but three registers from there would run to 0181. The highest start is
             // 384 - 3 = 381, or 017D, and the message must name that reduced limit.
             f->t.address = "017F";
             f->t.count = "3";
         }),
         "请填写在0x0000-0x017d范围的十六进制数！", QrAddress},
        {"017D with 3 registers", with([](QrFixture *f) {
             // The registers used are 017D, 017E and 017F, so the last one is just still there.
             f->t.address = "017D";
             f->t.count = "3";
         }),
         nullptr},
    };
    for (const Case &c : cases) {
        QrFixture f;
        c.change(&f);
        QString name;
        // 384 is the number of string registers that the address limits in the rows are worked out
        // from; changing it here would change the expected messages.
        expectFailure(checkQRCode(f.t, 384, &name, &f.look, &f.reg), c);
    }
}
