// The language's tables as the help panel and the assembler see them.
#include "macro/macroinstructions.h"

#include <gtest/gtest.h>

using namespace macro;

// matchMnemonic gives an optional index and mnemonicInfo turns that index into the table entry, so
// the cases check both steps together. The ASSERT has to come before the optional is dereferenced.
TEST(MacroInstructionSet, MnemonicNumbersComparedTextsAndJumpKinds)
{
    struct Case {
        QByteArray line;
        int number;
        // 1 means the last operand is a label kept as text beside two encoded operands, 2 that the
        // label is the sole operand, 0 that no label is expected. JU has 0 although its sample
        // line ends in L: its third operand is parsed like any other, so a name there counts as a
        // code error.
        int jumpKind;
    } cases[] = {
        {"MOVRX R1,0,2", 0, 0}, {"MOVA", 5, 0},       {"MOV R1,R2,3", 7, 0},     {"MOVP R1,X3,0", 8, 0},
        {"JU R1,R2,L", 9, 0},   {"JB R1,3,L", 10, 1}, {"IJNE R1,5,L", 13, 1},    {"GOTO L", 14, 2},
        {"CALL F", 15, 2},      {"RET", 16, 0},       {"LDBR R8,1,2", 18, 0},    {"LDADR 5", 20, 0},
        {"ERASE R1,2", 21, 0},  {"ROOTLE", 35, 0},    {"ASCHEX R1,R2,3", 39, 0}, {"END", 40, 0},
    };
    for (const Case &c : cases) {
        const auto m = matchMnemonic(c.line);
        ASSERT_TRUE(m.has_value()) << c.line.constData();
        EXPECT_EQ(*m, c.number) << c.line.constData();
        EXPECT_EQ(mnemonicInfo(*m).jumpKind, c.jumpKind) << c.line.constData();
    }
    // Case matters, a tab is no blank, and a mnemonic needs its blank.
    for (const char *bad : {"mov r1,r2,3", "MOV\tR1", "\tMOV R1,R2,3", "MOVX R1", "GOTO"})
        EXPECT_FALSE(matchMnemonic(bad).has_value()) << bad;
}

TEST(MacroInstructionSet, PortNamesAndInterruptLabels)
{
    EXPECT_EQ(portCode("VI1"), 0);
    // The codes run on from one family of names to the next: RI4 is 7, DI8 is 15 and I20 follows
    // with 16.
    EXPECT_EQ(portCode("RI4"), 7);
    EXPECT_EQ(portCode("DI8"), 15);
    EXPECT_EQ(portCode("I20"), 16);
    EXPECT_EQ(portCode("M6"), 22);
    EXPECT_EQ(portCode("PWM2"), 24);
    EXPECT_EQ(portCode("K1"), 25);
    EXPECT_EQ(portCode("K3"), 26);
    EXPECT_EQ(portCode("K4"), 27);
    // K2 has no code, and K3 follows K1 directly (25, 26). A K code therefore cannot be computed
    // by adding the digit to a base.
    EXPECT_FALSE(portCode("K2").has_value());
    EXPECT_FALSE(portCode("vi1").has_value());
    EXPECT_EQ(interruptIndex("HMI_IRQ"), 0);
    EXPECT_EQ(interruptIndex("CNT_IRQ"), 6);
    EXPECT_FALSE(interruptIndex("hmi_irq").has_value());
}

TEST(MacroInstructionSet, CategoriesListTheirEntriesInPanelOrder)
{
    EXPECT_EQ(categoryNames(), (QStringList{"数据交换", "进程控制", "串口操作", "数学运算", "逻辑运算",
                                            "数据处理", "外设操作", "中断程序", "程序结束"}));
    const QStringList data = categoryEntries(0);
    ASSERT_EQ(data.size(), 12);
    // A position in a panel list is not a mnemonic number: LDBR is entry 9 here but number 18 in
    // the table.
    EXPECT_EQ(data.mid(8), (QStringList{"MOVP", "LDBR", "LDWR", "LDADR"}));
    // Panel order differs from table order too: AND comes first here, while SHL (30) stands before
    // AND (32) in the table.
    EXPECT_EQ(categoryEntries(4), (QStringList{"AND", "OR", "XOR", "SHL", "SHR"}));
    EXPECT_EQ(categoryEntries(7).size(), 7);
    EXPECT_EQ(categoryEntries(8), QStringList{"END"});
    // An index past either end gives an empty list, so a caller may pass a combo box's -1 for no
    // selection.
    EXPECT_TRUE(categoryEntries(9).isEmpty());
    EXPECT_TRUE(categoryEntries(-1).isEmpty());
}

TEST(MacroInstructionSet, HelpTexts)
{
    // Category 7 holds interrupt routines, and no row of the mnemonic table carries that category.
    // Entry 6 shows CNT_IRQ, the label for which interruptIndex also gives 6.
    EXPECT_EQ(instructionHelp(7, 6), QStringLiteral(";计数器中断\r\nCNT_IRQ:\r\n\r\nRET\r\n"));
    const QString movrx = instructionHelp(0, 0);
    EXPECT_TRUE(movrx.startsWith(QStringLiteral("MOVRX R#,0,<NUM>;直接写K7700\r\nMOVRX R#,1,<NUM>;")));
    EXPECT_TRUE(movrx.endsWith(QStringLiteral(";K7700寄存器地址由R0:R1寄存器定义")));
    EXPECT_EQ(instructionHelp(8, 0), QStringLiteral("END\r\n;主程序结束\r\n"));
    EXPECT_EQ(instructionHelp(4, 0).section(QStringLiteral("\r\n"), 0, 0),
              QStringLiteral("AND R#A,R#B,<NUM> ;与运算"));
    // The blank at the end belongs to the stored text, so trimming the help texts would break this
    // comparison.
    EXPECT_EQ(instructionHelp(3, 4).section(QStringLiteral("\r\n"), 0, 0), QStringLiteral("EXP R#S,R#T,0 "));
    // Every entry of every category has a help text that ends with a line break, MOVRX aside.
    for (int c = 0; c < kCategoryCount; ++c)
        for (int e = 0; e < categoryEntries(c).size(); ++e) {
            const QString h = instructionHelp(c, e);
            ASSERT_FALSE(h.isEmpty()) << c << "." << e;
            EXPECT_EQ(h.endsWith(QStringLiteral("\r\n")), !(c == 0 && e == 0)) << c << "." << e;
        }
    // Entry 1 lies past the end of category 2, and category 9 lies past the last one, 8. Both give
    // an empty text.
    EXPECT_TRUE(instructionHelp(2, 1).isEmpty());
    EXPECT_TRUE(instructionHelp(9, 0).isEmpty());
}

TEST(MacroInstructionSet, TheWholeMnemonicTable)
{
    // Number (the index), compared text, help category and jump kind of every mnemonic.
    struct Row {
        // The trailing blank is part of the key. It keeps "MOV " from matching a line that starts
        // with MOVRX. MOVA, RET, ROOTLE and END carry no blank, so they match whatever follows
        // them.
        const char *compared;
        int category;
        int jumpKind;
    } rows[] = {
        {"MOVRX ", 0, 0}, {"MOVXR ", 0, 0}, {"MOVRZ ", 0, 0},  {"MOVZR ", 0, 0}, {"MOVXL ", 0, 0},
        {"MOVA", 0, 0},   {"MOVC ", 0, 0},  {"MOV ", 0, 0},    {"MOVP ", 0, 0},  {"JU ", 1, 0},
        {"JB ", 1, 1},    {"CJNE ", 1, 1},  {"JS ", 1, 1},     {"IJNE ", 1, 1},  {"GOTO ", 1, 2},
        {"CALL ", 1, 2},  {"RET", 1, 0},    {"RDXDAT ", 2, 0}, {"LDBR ", 0, 0},  {"LDWR ", 0, 0},
        {"LDADR ", 0, 0}, {"ERASE ", 6, 0}, {"ADD ", 3, 0},    {"SUB ", 3, 0},   {"MAC ", 3, 0},
        {"DIV ", 3, 0},   {"EXP ", 3, 0},   {"SMAC ", 3, 0},   {"INC ", 3, 0},   {"DEC ", 3, 0},
        {"SHL ", 4, 0},   {"SHR ", 4, 0},   {"AND ", 4, 0},    {"OR ", 4, 0},    {"XOR ", 4, 0},
        {"ROOTLE", 5, 0}, {"BITS ", 5, 0},  {"BITI ", 5, 0},   {"HEXASC ", 6, 0}, {"ASCHEX ", 6, 0},
        {"END", 8, 0},
    };
    // The loop indexes rows by mnemonic number, so a table of another length must stop the test
    // here.
    ASSERT_EQ(std::size(rows), size_t(MnemonicCount));
    for (int n = 0; n < MnemonicCount; ++n) {
        const MnemonicInfo &m = mnemonicInfo(n);
        EXPECT_EQ(m.number, n);
        EXPECT_STREQ(m.compared, rows[n].compared) << n;
        EXPECT_EQ(m.category, rows[n].category) << n;
        EXPECT_EQ(m.jumpKind, rows[n].jumpKind) << n;
        // A line made of the compared text and an operand finds exactly this mnemonic.
        EXPECT_EQ(matchMnemonic(QByteArray(rows[n].compared) + "R1"), n) << n;
        // The help list of its category names it.
        EXPECT_TRUE(categoryEntries(rows[n].category).contains(QString::fromLatin1(rows[n].compared).trimmed()))
            << n;
    }
}
