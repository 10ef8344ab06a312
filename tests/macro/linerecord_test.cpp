// Operand parsing and the line records it produces.
#include "macro/macroinstructions.h"
#include "macro/macrolinerecord.h"

#include <gtest/gtest.h>

using namespace macro;

namespace
{

struct Encoded {
    QByteArray word; // mnemonic and the three operand bytes
    int errors;
    MacroLineRecord record;
};

// Takes a line through matching and encoding with a fresh encoder, so the error count belongs to
// this line alone. It returns a value, which rules out the ASSERT macros here.
Encoded encode(const QByteArray &line)
{
    MacroLineEncoder enc;
    const auto m = matchMnemonic(line);
    EXPECT_TRUE(m.has_value()) << line.constData();
    const MnemonicInfo &info = mnemonicInfo(*m);
    // The operand text starts right after the compared text: "LDWR " has five characters, so "LDWR
    // R8,1000" leaves "R8,1000". The 4 is the line number that the record must carry.
    enc.EncodeLine(*m, line.mid(qsizetype(qstrlen(info.compared))), info.jumpKind, 4, line);
    EXPECT_EQ(enc.records.size(), 1);
    // value(0) gives a default record when the list is empty, so a missing record shows up as a
    // failed expectation instead of an invalid access.
    const MacroLineRecord r = enc.records.value(0);
    QByteArray w;
    w.append(char(r.mnemonic));
    w.append(char(r.operand[0])).append(char(r.operand[1])).append(char(r.operand[2]));
    return {w, enc.errors, r};
}

} // namespace

TEST(MacroOperands, LinesEncodeIntoTheirWords)
{
    struct Case {
        const char *line;
        // Wide operands are stored low byte first. In "LDWR R8,1000" the mnemonic is 19 (13), R8
        // fills one byte, and 1000, which is 0x3E8, fills the other two as e8 03. LDADR spreads
        // one number over three bytes.
        const char *word;
        // Counts failing operands, not lines: "MOV RZ,XY,3" gives 2. A missing last operand is 0
        // without an error, whereas an empty one between two commas is an error.
        int errors;
    } cases[] = {
        {"MOV R1,R2,3", "07 01 02 03", 0},
        {"LDWR R8,1000", "13 08 e8 03", 0},
        {"LDBR R8,0x82,3", "12 08 82 03", 0},
        {"LDBR R8,82H,3", "12 08 82 03", 0},
        {"ADD R1 , R2,  R3", "16 01 02 03", 0},
        {"MOVP R1,X3,0", "08 01 03 00", 0},
        {"MOVP R1,Y3,0", "08 01 03 00", 0},
        {"MOV R0x10,R10H,R", "07 10 10 00", 0},
        {"MOV DR5,VI3,K4", "07 05 02 1b", 0},
        {"MOV RI2,PWM1,I20", "07 05 17 10", 0},
        {"LDADR 0x123456", "14 56 34 12", 0},
        {"LDWR R1,-1", "13 01 ff ff", 0},
        {"MOV R1,R2,+7", "07 01 02 07", 0},
        {"MOV R1,R2,1-2", "07 01 02 01", 0},
        {"MOV R1,R2,3,4", "07 01 02 03", 0},
        {"MOV R1", "07 01 00 00", 0},
        {"MOV R1,R2,", "07 01 02 00", 0},
        {"MOV R1,R2,99999999999", "07 01 02 ff", 0}, // saturated at 2^31 - 1
        {"LDADR 0xFFFFFFFFFF", "14 ff ff ff", 0},
        // Code errors: the operand becomes 0, the rest still converts.
        {"MOV R1,R2,0X10", "07 01 02 00", 1},
        {"MOV R1,R2,10h", "07 01 02 00", 1},
        {"MOV K2,R2,3", "07 00 02 03", 1},
        {"MOV r1,R2,3", "07 00 02 03", 1},
        {"MOV R1,R2\t,3", "07 01 00 03", 1},
        {"MOV R1,R2,0x1FH", "07 01 02 00", 1},
        {"MOV R1,,3", "07 01 00 03", 1},
        {"MOV R1, ,3", "07 01 00 03", 1},
        {"MOV RIX,R2,3", "07 00 02 03", 1},
        {"MOV RZ,XY,3", "07 00 00 03", 2},
        {"JU R1,R2,LOOP", "09 01 02 00", 1},
        {"JU R1,R2,5", "09 01 02 05", 0},
    };
    for (const Case &c : cases) {
        const Encoded e = encode(c.line);
        EXPECT_EQ(e.word.toHex(' '), QByteArray(c.word)) << c.line;
        EXPECT_EQ(e.errors, c.errors) << c.line;
    }
}

TEST(MacroOperands, JumpTargetsAndLabelsAreKeptAsText)
{
    // The label takes no operand byte. It stays in target, and the two operands before it are
    // encoded as usual.
    Encoded jb = encode("JB R1,3,LOOP");
    EXPECT_EQ(jb.errors, 0);
    EXPECT_EQ(jb.record.target, QByteArray("LOOP"));
    EXPECT_EQ(jb.record.operand[0], 1);
    EXPECT_EQ(jb.record.operand[1], 3);
    EXPECT_EQ(jb.record.jumpKind, 1);
    EXPECT_EQ(jb.record.line, 4);

    Encoded go = encode("GOTO  LOOP ");
    EXPECT_EQ(go.errors, 0);
    // The blanks on both sides of the name are dropped; otherwise the target would not equal the
    // label's text.
    EXPECT_EQ(go.record.target, QByteArray("LOOP"));
    EXPECT_EQ(go.record.jumpKind, 2);

    MacroLineEncoder enc;
    // A label line passes the bare name as operand text and the whole line as the last argument.
    // The MOV behind the colon is not encoded by this call: one record results.
    enc.EncodeLine(LabelLine, "START", JumpNone, 2, "START: MOV R1,R2,3");
    ASSERT_EQ(enc.records.size(), 1);
    EXPECT_EQ(enc.records[0].label, QByteArray("START"));
    // 255 lies above the highest mnemonic number, 40, so a label record cannot be taken for an
    // instruction.
    EXPECT_EQ(enc.records[0].mnemonic, 255);
    EXPECT_EQ(enc.errors, 0);
}

TEST(MacroOperands, NumbersAndDigits)
{
    // One encoder serves the whole test, so errors and output accumulate. The second argument is
    // the line number used in a message.
    MacroLineEncoder enc;
    EXPECT_EQ(enc.ParseNumber("", 0), 0);
    EXPECT_EQ(enc.ParseNumber("-", 0), 0);
    // One below the smallest 32-bit value is clamped to it instead of wrapping round.
    EXPECT_EQ(enc.ParseNumber("-2147483649", 0), INT32_MIN);
    EXPECT_EQ(enc.ParseNumber("0x", 0), 0);
    EXPECT_EQ(enc.ParseNumber("H", 0), 0);
    EXPECT_EQ(enc.ParseNumber("0xff", 0), 255);
    EXPECT_EQ(enc.errors, 0);
    EXPECT_EQ(enc.ParseNumber("-0x10", 7), 0);
    EXPECT_EQ(enc.ParseOperandName("Z1", 8), 0);
    EXPECT_EQ(enc.errors, 2);
    EXPECT_EQ(enc.output, QStringLiteral("1>error: 7行，代码错误\r\n1>error: 8行，代码错误\r\n"));
    EXPECT_EQ(MacroLineEncoder::HexDigitValue('a'), 10);
    EXPECT_EQ(MacroLineEncoder::HexDigitValue('F'), 15);
    // 16 is the answer for a character that is no hex digit, one above the largest digit value.
    EXPECT_EQ(MacroLineEncoder::HexDigitValue('g'), 16);
    EXPECT_EQ(MacroLineEncoder::HexDigitValue('x'), 16);
}
