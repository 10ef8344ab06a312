// The two-pass assembler: images, listings, messages and the summary.
#include "macro/macroassembler.h"
#include "macro/macroprogramfile.h"

#include "platform/gbk.h"

#include <QRandomGenerator>
#include <QSet>

#include <gtest/gtest.h>

using namespace macro;

namespace
{

const QDateTime kNow(QDate(2026, 3, 7), QTime(9, 5, 4));

// Runs one source through a fresh assembler, so nothing carries over from one compile to the next;
// k is the program space in K, and 20 K is 20480 bytes.
MacroCompileResult compile(const QByteArray &source, int k = 20)
{
    MacroAssembler a(k);
    return a.Assemble(source, kNow);
}

// The instruction words of an image, as hex text, one word per entry.
QList<QByteArray> words(const MacroCompileResult &r)
{
    QList<QByteArray> out;
    // Starts behind the header, so entry i of the list is instruction i of the program; a tail
    // shorter than four bytes would be left out.
    for (qsizetype at = kHeaderSize; at + 4 <= r.image.size(); at += 4)
        out.append(r.image.mid(at, 4).toHex(' '));
    return out;
}

// The messages between the time line and the summary.
QStringList errorLines(const MacroCompileResult &r)
{
    QStringList lines = r.output.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Three lines come before the messages and the summary after them, hence size - 4 entries from
    // index 3: five lines give one message, four lines give an empty list.
    return lines.mid(3, lines.size() - 4);
}

QByteArray lines(std::initializer_list<const char *> l)
{
    QByteArray out;
    for (const char *s : l)
        out += QByteArray(s) + "\r\n";
    return out;
}

// Header of a program without interrupt labels: 60 bytes, or fifteen little-endian words. An
// HMI_IRQ label replaces word 1, here ff ff ff 00, with its entry.
const char *kHeaderHexNone =
    "0f 00 00 00 ff ff ff 00 ff ff ff 00 ff ff ff 00 ff ff ff 00 ff ff ff 00 ff ff ff 00 "
    "ff ff ff 00 ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff "
    "ff ff ff ff";

} // namespace

TEST(MacroAssembler, EmptyTextGivesTheHeaderAloneAndMissesEnd)
{
    const MacroCompileResult r = compile({});
    EXPECT_EQ(r.image.toHex(' '), QByteArray(kHeaderHexNone));
    EXPECT_EQ(r.output, QStringLiteral("输出: \r\n1>正在编译...\r\n1>时间 2026-3-7 9:5:4\r\n"
                                       "1>error: 程序缺少END结束符\r\n"
                                       "1>编译完毕! 成功0个，错误1个，警告0个\r\n"));
    EXPECT_EQ(r.listing.count("\r\n"), 15);
    EXPECT_TRUE(r.listing.startsWith("0x0f,0x00,0x00,0x00,  \r\n0xff,0xff,0xff,0x00,  \r\n"));
}

TEST(MacroAssembler, NewProgramTemplateCompilesIntoEnd)
{
    const MacroCompileResult r = compile(NewProgramText());
    EXPECT_EQ(r.image.toHex(' '), QByteArray(kHeaderHexNone) + " 28 00 00 00");
    EXPECT_EQ(r.errors, 0);
    EXPECT_TRUE(r.output.endsWith(QStringLiteral("1>编译完毕! 成功1个，错误0个，警告0个\r\n")));
    QByteArray expected;
    expected += "0x0f,0x00,0x00,0x00,  \r\n";
    for (int i = 0; i < 7; ++i)
        expected += "0xff,0xff,0xff,0x00,  \r\n";
    for (int i = 0; i < 7; ++i)
        expected += "0xff,0xff,0xff,0xff,  \r\n";
    expected += "0x28,0x00,0x00,0x00  //END\r\n";
    EXPECT_EQ(r.listing, expected);
}

// An offset is target instruction minus jumping instruction, in two's complement. JB and IJNE keep
// it in their last byte, GOTO and CALL in three bytes, low byte first: GOTO at 4 to L at 1 gives
// -3, fd ff ff. The nearest label wins and a tie goes backward: with X at 1 and 3, the GOTO at 2
// takes -1.
TEST(MacroAssembler, JumpOffsets)
{
    struct Case {
        const char *name;
        QByteArray source;
        // Counts instructions, not source lines: a line holding a label alone, such as NEXT:,
        // takes no number, and its label passes to the next instruction.
        int index; // the jumping instruction
        const char *word;
    } cases[] = {
        {"JB back one", lines({"MOV R1,R2,3", "LOOP: MOV R1,R2,3", "JB R1,0,LOOP", "END"}), 2, "0a 01 00 ff"},
        {"GOTO back three", lines({"MOVA", "L: MOVA", "MOVA", "MOVA", "GOTO L", "END"}), 4, "0e fd ff ff"},
        {"GOTO ahead two", lines({"MOVA", "GOTO L", "MOVA", "L: END"}), 1, "0e 02 00 00"},
        {"IJNE ahead", lines({"IJNE R3,0x41,NEXT", "MOVA", "NEXT:", "  END"}), 0, "0d 03 41 02"},
        {"backward wins", lines({"MOVA", "X: MOVA", "GOTO X", "X: MOVA", "END"}), 2, "0e ff ff ff"},
        {"CALL ahead", lines({"CALL F", "END", "F: RET"}), 0, "0f 02 00 00"},
        {"own label skipped", lines({"MOVA", "X: MOVA", "MOVA", "X: GOTO X", "MOVA", "X: MOVA", "END"}), 3,
         "0e fe ff ff"},
        {"nearer ahead", lines({"MOVA", "X: MOVA", "MOVA", "MOVA", "GOTO X", "X: MOVA", "END"}), 4,
         "0e 01 00 00"},
    };
    for (const Case &c : cases) {
        const MacroCompileResult r = compile(c.source);
        ASSERT_GT(words(r).size(), c.index) << c.name;
        EXPECT_EQ(words(r)[c.index], QByteArray(c.word)) << c.name;
    }
}

// The sources for JB start with a MOVA because a label on instruction 0 is not found by a jump
// back to it, as ErrorCases shows; T therefore stands at 1.
TEST(MacroAssembler, SearchLimits)
{
    // JB reaches 127 instructions, not 128; CALL reaches far.
    const auto near = compile(QByteArray("MOVA\r\n") + "T: MOVA\r\n" + QByteArray("MOVA\r\n").repeated(126) +
                              "JB R1,0,T\r\nEND\r\n");
    // The 126 fillers take 2 to 127, so JB stands at 128 and the offset is 1 - 128 = -127, byte
    // 81.
    EXPECT_EQ(words(near)[128], QByteArray("0a 01 00 81"));
    EXPECT_EQ(near.errors, 0);
    const auto far = compile(QByteArray("MOVA\r\n") + "T: MOVA\r\n" + QByteArray("MOVA\r\n").repeated(127) +
                             "JB R1,0,T\r\nEND\r\n");
    // One filler more makes the distance -128. That would still fit a signed byte, but the search
    // stops at 127, and the word keeps a zero offset.
    EXPECT_EQ(words(far)[129], QByteArray("0a 01 00 00"));
    EXPECT_EQ(errorLines(far), QStringList{QStringLiteral("1>error: 129行，找不到跳转行")});

    // CALL stands at 0, the fillers at 1 to 3000, END at 3001 and F at 3002, which is 0x0bba and
    // needs more than one offset byte.
    QByteArray call = "CALL F\r\n" + QByteArray("MOVA\r\n").repeated(3000) + "END\r\nF: RET\r\n";
    const auto c = compile(call);
    EXPECT_EQ(words(c)[0], QByteArray("0f ba 0b 00")); // +3002
    EXPECT_EQ(errorLines(c), QStringList{QStringLiteral("1>error: 程序缺少中断RET")});
}

TEST(MacroAssembler, InterruptEntriesAndLabels)
{
    const auto r = compile(lines({"END", "HMI_IRQ:", "MOV R1,R2,1", "RET"}));
    // The entry counts words from the start of the image: fifteen header words plus instruction 1
    // gives 16.
    EXPECT_EQ(r.header[1], 16u);
    EXPECT_EQ(r.errors, 0);
    EXPECT_EQ(r.image.mid(4, 4).toHex(' '), QByteArray("10 00 00 00"));

    // Two labels in a row: the instruction carries the first; a repeated interrupt label is refused.
    const auto two = compile(lines({"END", "HMI_IRQ:", "OTHER:", "RET", "GOTO OTHER", "HMI_IRQ: RET"}));
    EXPECT_EQ(two.header[1], 16u);
    EXPECT_EQ(two.records[1].label, QByteArray("HMI_IRQ"));
    EXPECT_EQ(errorLines(two), (QStringList{
                                   QStringLiteral("1>error: 2行，不能有多个HMI_IRQ程序"),
                                   QStringLiteral("1>error: 5行，不能有多个HMI_IRQ程序"),
                                   QStringLiteral("1>error: 4行，找不到跳转行"),
                                   QStringLiteral("1>error: 程序缺少中断RET"),
                               }));
}

TEST(MacroAssembler, ErrorCases)
{
    // Line numbers in the messages start at 0 and count source lines. Mnemonics are
    // case-sensitive, and a leading tab is not skipped although leading spaces are. A comment is
    // cut off before labels are looked for, so the colon in ;x: y names nothing. Blank lines and
    // comment lines yield neither code nor errors.
    struct Case {
        const char *name;
        QByteArray source;
        QStringList errors;
    } cases[] = {
        {"unknown mnemonic",
         lines({"mov r1,r2,3", "\tMOV R1,R2,3", "END"}),
         {"1>error: 0行，指令不存在", "1>error: 1行，指令不存在"}},
        {"code error", lines({"MOV R1,K2,3", "END"}), {"1>error: 0行，代码错误"}},
        {"RET before END", lines({"HMI_IRQ: RET", "END"}), {"1>error: 0行，子程序必须在主程序后面"}},
        {"call an interrupt", lines({"CALL HMI_IRQ", "END", "HMI_IRQ: RET"}), {"1>error: 0行，不能调用中断"}},
        {"label on the first instruction",
         lines({"TOP: MOVA", "GOTO TOP", "END"}),
         {"1>error: 1行，找不到跳转行"}},
        {"missing target", lines({"GOTO NOWHERE", "END"}), {"1>error: 0行，找不到跳转行"}},
        {"empty target", lines({"MOVA", "JB R1,3", "MOVA", "END"}), {"1>error: 1行，找不到跳转行"}},
        {"subroutine without interrupt",
         lines({"CALL F", "END", "F: MOVA", "RET"}),
         {"1>error: 程序缺少中断RET"}},
        {"label names nothing", lines({"END", "DANGLING:"}), {"1>error: 1行，代码错误"}},
        {"empty label", lines({": MOVA", "END"}), {"1>error: 0行，代码错误"}},
        {"no END", lines({"MOVA"}), {"1>error: 程序缺少END结束符"}},
        {"comment only and blanks", lines({"   ;x: y", "", "  ", "END ;done"}), {}},
    };
    for (const Case &c : cases) {
        const auto r = compile(c.source);
        EXPECT_EQ(errorLines(r), c.errors) << c.name;
        EXPECT_EQ(r.errors, c.errors.size()) << c.name;
        EXPECT_EQ(r.successes, c.errors.isEmpty() ? 1 : 0) << c.name;
    }
}

TEST(MacroAssembler, SourceTextAndCommentsInTheListing)
{
    const auto r = compile(lines({"L1: MOV R1,R2,3 ;copy", "END"}));
    ASSERT_EQ(r.records.size(), 2);
    EXPECT_EQ(r.records[0].label, QByteArray("L1"));
    EXPECT_TRUE(
        r.listing.contains("0x07,0x01,0x02,0x03,  //L1: MOV R1,R2,3 \r\n0x28,0x00,0x00,0x00  //END\r\n"));

    // A ';' at position 255 or later is no comment: the line keeps it and fails as an operand.
    const QByteArray longLine = "MOV R1,R2," + QByteArray(245, '0') + ";c";
    // The text before the zeros has 10 characters, and 10 + 245 = 255 puts the semicolon at the
    // first position where it no longer starts a comment.
    ASSERT_EQ(longLine.indexOf(';'), 255);
    const auto l = compile(longLine + "\r\nEND\r\n");
    EXPECT_EQ(errorLines(l), QStringList{QStringLiteral("1>error: 0行，代码错误")});
    EXPECT_TRUE(l.records[0].source.endsWith(";c"));

    // A CR or LF on its own ends a line as CR LF does (as the editor shows it); a last line
    // without a line end is still a line.
    const auto cr = compile("MOVA\rEND");
    EXPECT_EQ(cr.errors, 0);
    EXPECT_EQ(cr.records.size(), 2);
    // Leading spaces go, but blank lines stay as empty entries, since dropping them would shift
    // the line numbers in the messages. The CR at the very end adds no further line.
    EXPECT_EQ(MacroAssembler::SplitLines("  A\r\n\r\n B\rC\r"), (QList<QByteArray>{"A", "", "B", "C"}));
    // LF CR is not a pair: LF ends A and CR ends an empty line. In the CR CR LF after B, the first
    // CR ends B and the CR LF an empty line.
    EXPECT_EQ(MacroAssembler::SplitLines("A\n\rB\r\r\nC"), (QList<QByteArray>{"A", "", "B", "", "C"}));
}

TEST(MacroAssembler, ProgramSpace)
{
    // 5103 fillers and END make 5104 words: 60 + 20416 = 20476 bytes, four below 20480.
    const auto fits = compile(QByteArray("MOVA\r\n").repeated(5103) + "END\r\n");
    EXPECT_EQ(fits.errors, 0);
    EXPECT_EQ(fits.image.size(), 60 + 4 * 5104);
    // One word more gives 60 + 4 * 5105 = 20480 bytes. An image that exactly fills the space is
    // already refused, so the limit is strict.
    const auto over = compile(QByteArray("MOVA\r\n").repeated(5104) + "END\r\n");
    EXPECT_EQ(errorLines(over),
              QStringList{QStringLiteral("1>error: 程序空间为 20K，编译信息超出空间范围！")});
    EXPECT_EQ(over.image.size(), 20480);
}

TEST(MacroAssembler, GbkLabelsInMessages)
{
    // Source bytes are GBK while messages are Unicode, hence the conversion. The HMI_IRQ routine
    // keeps the missing-interrupt error away, which leaves the failed jump.
    const QByteArray src =
        platform::gbk::fromUnicode(QStringLiteral("END\r\nHMI_IRQ: RET\r\n跳转: GOTO 跳转\r\n"));
    const auto r = compile(src);
    // The label stands on the GOTO itself, and a jump does not find its own line, so there is no
    // target.
    EXPECT_EQ(errorLines(r), (QStringList{QStringLiteral("1>error: 2行，找不到跳转行")}));
}

TEST(MacroAssembler, EveryInstructionEncodesIntoItsWord)
{
    // One line per mnemonic, in a program that assembles without errors; the words are written
    // out by hand from the instruction set (mnemonic number, then the operand bytes or the jump
    // offset). L is instruction 5, N instruction 17, F instruction 41.
    struct Line {
        const char *source;
        const char *word;
    } program[] = {
        {"MOVRX R3,1,8", "00 03 01 08"},
        {"MOVXR R0,R10,4", "01 00 0a 04"},
        {"MOVRZ R4,R6,2", "02 04 06 02"},
        {"MOVZR R6,R8,0", "03 06 08 00"},
        {"MOVXL 1,100", "04 01 64 00"},
        {"L: MOVA", "05 00 00 00"},
        {"MOVC R20,16", "06 14 10 00"},
        {"MOV R1,R2,3", "07 01 02 03"},
        {"MOVP R1,Y3,1", "08 01 03 01"},
        {"JU R1,R2,7", "09 01 02 07"},
        {"JB R1,15,L", "0a 01 0f fb"},     // -5
        {"CJNE R1,R2,N", "0b 01 02 06"},   // +6
        {"JS R1,R2,L", "0c 01 02 f9"},     // -7
        {"IJNE R3,0x41,N", "0d 03 41 04"}, // +4
        {"GOTO L", "0e f7 ff ff"},         // -9
        {"CALL F", "0f 1a 00 00"},         // +26
        {"RDXDAT R1,R2,R6", "11 01 02 06"},
        {"N: LDBR R8,0x82,0", "12 08 82 00"},
        {"LDWR R8,1000", "13 08 e8 03"},
        {"LDADR 0x123456", "14 56 34 12"},
        {"ERASE R2,5", "15 02 05 00"},
        {"ADD R1,R2,R3", "16 01 02 03"},
        {"SUB R1,R2,R4", "17 01 02 04"},
        {"MAC R1,R2,R4", "18 01 02 04"},
        {"DIV R4,R8,1", "19 04 08 01"},
        {"EXP R1,R4,3", "1a 01 04 03"},
        {"SMAC R1,R2,R4", "1b 01 02 04"},
        {"INC R1,1,2", "1c 01 01 02"},
        {"DEC R1,0,255", "1d 01 00 ff"},
        {"SHL R1,4,3", "1e 01 04 03"},
        {"SHR R1,2,0x0F", "1f 01 02 0f"},
        {"AND R1,R5,2", "20 01 05 02"},
        {"OR R1,R5,2", "21 01 05 02"},
        {"XOR R1,R5,2", "22 01 05 02"},
        {"ROOTLE", "23 00 00 00"},
        {"BITS R1,R16", "24 01 10 00"},
        {"BITI R16,R1", "25 10 01 00"},
        {"HEXASC R1,R10,0x52", "26 01 0a 52"},
        {"ASCHEX R10,R1,15H", "27 0a 01 15"},
        {"END", "28 00 00 00"},
        {"HMI_IRQ: MOVA", "05 00 00 00"},
        {"F: RET", "10 00 00 00"},
    };
    QByteArray source;
    // Header word 1 is 0x37 = 55: fifteen header words plus instruction 40, the line labelled
    // HMI_IRQ.
    QByteArray image =
        "0f 00 00 00 37 00 00 00 ff ff ff 00 ff ff ff 00 ff ff ff 00 ff ff ff 00 ff ff ff 00 "
        "ff ff ff 00 ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff "
        "ff ff ff ff";
    for (const Line &l : program) {
        source += QByteArray(l.source) + "\r\n";
        image += QByteArray(" ") + l.word;
    }
    const MacroCompileResult r = compile(source);
    EXPECT_EQ(errorLines(r), QStringList{});
    EXPECT_EQ(r.successes, 1);
    EXPECT_EQ(r.image.toHex(' '), image);
    ASSERT_EQ(r.records.size(), qsizetype(std::size(program)));
    // The program uses every mnemonic, and each record keeps its line as the listing shows it.
    QSet<int> used;
    for (qsizetype i = 0; i < r.records.size(); ++i) {
        used.insert(r.records[i].mnemonic);
        EXPECT_EQ(r.records[i].source, QByteArray(program[i].source)) << i;
    }
    // The 42 rows use mnemonic numbers 00 to 28 hex; MOVA occurs twice, which leaves 41 distinct
    // ones.
    EXPECT_EQ(used.size(), 41);
    EXPECT_TRUE(r.listing.contains("0x0b,0x01,0x02,0x06,  //CJNE R1,R2,N\r\n"));
    EXPECT_TRUE(r.listing.contains("0x0f,0x1a,0x00,0x00,  //CALL F\r\n"));
    EXPECT_TRUE(r.listing.endsWith("0x05,0x00,0x00,0x00,  //HMI_IRQ: MOVA\r\n0x10,0x00,0x00,0x00  //F: RET\r\n"));
}

TEST(MacroAssembler, AnyBytesAssembleIntoAConsistentImage)
{
    // Random sources built from the language's own pieces and stray bytes: the run always ends
    // with the summary, and image, records and listing agree.
    const char *pieces[] = {"MOV R1,R2,3", "L1:", "GOTO L1", "JB R1,0,L1", "CALL L1", "HMI_IRQ:", "RET",
                            "END", ";c", ":", ",", " ", "\r\n", "\r", "\n", "\t", "0x", "H", "R",
                            "\xB3\xCC", "\xFF", ";", "LDADR -0x", "IJNE R1,", "MOVA"};
    // A fixed seed gives the same 300 sources in each run, so a failure can be repeated; the
    // sources are printed in hex because they hold bytes that are not text.
    QRandomGenerator rng(11);
    for (int round = 0; round < 300; ++round) {
        QByteArray source;
        for (int k = rng.bounded(40); k > 0; --k)
            source += pieces[rng.bounded(int(std::size(pieces)))];
        const MacroCompileResult r = compile(source);
        EXPECT_EQ(r.image.size(), kHeaderSize + 4 * r.records.size()) << source.toHex().constData();
        // A line never holds CR LF, so the listing has one CR LF per header word and record.
        EXPECT_EQ(r.listing.count("\r\n"), 15 + r.records.size()) << source.toHex().constData();
        EXPECT_TRUE(r.output.endsWith(QStringLiteral("1>编译完毕! 成功%1个，错误%2个，警告0个\r\n")
                                          .arg(r.successes)
                                          .arg(r.errors)));
        EXPECT_EQ(r.successes, r.errors == 0 ? 1 : 0);
        // A line with a label alone must not survive as a record, since it has no instruction word
        // in the image.
        for (const MacroLineRecord &rec : r.records)
            EXPECT_NE(rec.mnemonic, int(LabelLine));
    }
}

// A source of nothing but errors: every error counts, only the first ones are listed, so the
// output stays bounded whatever the size of the source.
TEST(MacroAssembler, ErrorOutputIsBounded)
{
    const QByteArray bad = QByteArray("XYZ 1,2,3\r\n").repeated(200000); // 2.2 MB
    const auto r = compile(bad);
    EXPECT_EQ(r.errors, 200000 + 1); // and no END
    const QStringList lines = errorLines(r);
    // The listed errors are followed by one closing line saying that the rest is left out, hence
    // the + 1.
    ASSERT_EQ(lines.size(), MacroLineEncoder::kMaxListedErrors + 1);
    EXPECT_EQ(lines[0], QStringLiteral("1>error: 0行，指令不存在"));
    EXPECT_EQ(lines.back(), QStringLiteral("1>error: 错误过多，其余错误不再列出"));
    EXPECT_LT(r.output.size(), 64 * 1024);
    EXPECT_TRUE(r.output.endsWith(QStringLiteral("1>编译完毕! 成功0个，错误200001个，警告0个\r\n")));
}
