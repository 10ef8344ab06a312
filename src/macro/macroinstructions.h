#pragma once
// The vocabulary of the macro language: the 41 mnemonics with their numbers, the text the
// assembler compares with the start of a line, their help category and jump kind; the port
// names; the seven interrupt labels; the nine help categories and the help text of each entry.
// Everything here is plain data; the assembler and the macro window share it.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace macro
{

// How the assembler encodes a line's jump target.
enum MacroJumpKind { JumpNone = 0, JumpConditional = 1, JumpDirect = 2 };

enum MacroMnemonic : int {
    MOVRX = 0,
    MOVXR,
    MOVRZ,
    MOVZR,
    MOVXL,
    MOVA,
    MOVC,
    MOV,
    MOVP,
    JU,
    JB,
    CJNE,
    JS,
    IJNE,
    GOTO,
    CALL,
    RET,
    RDXDAT,
    LDBR,
    LDWR,
    LDADR,
    ERASE,
    ADD,
    SUB,
    MAC,
    DIV,
    EXP,
    SMAC,
    INC,
    DEC,
    SHL,
    SHR,
    AND,
    OR,
    XOR,
    ROOTLE,
    BITS,
    BITI,
    HEXASC,
    ASCHEX,
    END,
    MnemonicCount,
    LabelLine = 255, // a label line; never reaches the image
};

struct MnemonicInfo {
    int number;
    const char *name;     // the mnemonic as the help lists show it
    const char *compared; // what the assembler compares with the start of a line
    int category;
    int jumpKind;
};

// The table in number order (index = number).
const MnemonicInfo &mnemonicInfo(int number);

// The mnemonic whose compared text starts the line, if any.
std::optional<int> matchMnemonic(const QByteArray &line);

// The value of a port name ("VI1" ... "K4"), if the text is one.
std::optional<int> portCode(const QByteArray &name);

// The interrupt labels in header order (HMI_IRQ is header word 1).
inline constexpr int kInterruptCount = 7;
const char *interruptLabel(int index);
// Index 0..6 of an interrupt label, if the text is one.
std::optional<int> interruptIndex(const QByteArray &label);

// The help panel: the nine category names, the entries of a category (empty outside 0..8) and
// the help text of an entry (lines joined with CR LF; empty outside the tables).
inline constexpr int kCategoryCount = 9;
QStringList categoryNames();
QStringList categoryEntries(int category);
QString instructionHelp(int category, int entry);

} // namespace macro
