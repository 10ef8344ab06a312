#pragma once
// One recognised source line of a macro program as the assembler keeps it, and the encoder that
// turns a line's operand text into the three operand bytes. A bad operand costs one error and
// the line "1>error: %d行，代码错误" in the output and is encoded as 0; encoding goes on.

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>

namespace macro
{

struct MacroLineRecord {
    int mnemonic = 0;                 // 0..40, or LabelLine (255)
    std::array<uint8_t, 3> operand{}; // operand bytes 1..3
    int jumpKind = 0;                 // MacroJumpKind
    int line = 0;                     // source line number, 0-based
    QByteArray label;                 // the label naming this instruction (or of a label line)
    QByteArray target;                // the jump target of kinds 1 and 2
    QByteArray source;                // the line without its comment, label included
};

class MacroLineEncoder
{
  public:
    // Splits the operand text into at most three operands, converts them and appends a record.
    void EncodeLine(int mnemonic, const QByteArray &operands, int jumpKind, int line,
                    const QByteArray &source);
    // The value of a number operand (decimal, 0x.. or ..H); a code error gives 0.
    int32_t ParseNumber(const QByteArray &text, int line);
    // The value of a register or port name; a code error gives 0.
    int32_t ParseOperandName(const QByteArray &text, int line);
    // 0..15 for a hexadecimal digit, 16 for any other character.
    static int HexDigitValue(char c);

    // Counts one error and appends its line to the output (the first kMaxListedErrors of them).
    void reportError(const QString &text);
    static constexpr int kMaxListedErrors = 1000;
    void codeError(int line);

    void clear();

    QList<MacroLineRecord> records;
    int errors = 0;
    QString output; // lines ending in CR LF
};

} // namespace macro
