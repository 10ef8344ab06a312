#pragma once
// The two-pass assembler of the macro language. The first pass cuts the source (GBK, lines
// separated by CR LF) into lines, drops comments, recognises labels and mnemonics and encodes
// each line into a line record; then labels move onto the instructions they name and the seven
// interrupt entries are taken; the second pass resolves jumps into instruction words. The image
// is a 60-byte header of 15 words and one 4-byte word per instruction. Errors never stop a run:
// they are counted and written to the output, which ends with the summary.

#include "macro/macroinstructions.h"
#include "macro/macrolinerecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>

namespace macro
{

inline constexpr uint32_t kNoEntry = 0x00FFFFFF;
inline constexpr int kHeaderWords = 15;
inline constexpr int kHeaderSize = kHeaderWords * 4;

struct MacroCompileResult {
    QByteArray image;   // header and instruction words
    QByteArray listing; // the ".h" listing (GBK, CR LF)
    QString output;     // the output box's text, from "输出: \r\n" to the summary
    int errors = 0;
    int successes = 0;
    int warnings = 0;
    QList<MacroLineRecord> records; // the instructions, labels moved onto them
    std::array<uint32_t, kHeaderWords> header{};
};

class MacroAssembler
{
  public:
    // Program space in units of 1024 bytes (the controller model's, 20).
    explicit MacroAssembler(int programSpaceK = 20) : m_programSpaceK(programSpaceK) {}

    // Assembles the source; now fills the output's "1>时间" line.
    MacroCompileResult Assemble(const QByteArray &source,
                                const QDateTime &now = QDateTime::currentDateTime());

    // The listing of a header and its instruction records.
    static QByteArray Listing(const std::array<uint32_t, kHeaderWords> &header,
                              const QList<MacroLineRecord> &records);

    // The source cut into lines as the first pass sees them (leading blanks dropped).
    static QList<QByteArray> SplitLines(const QByteArray &source);

  private:
    void firstPass(const QByteArray &source);
    void handleLine(QByteArray line, int lineNumber);
    void resolveLabels();
    void secondPass();

    int m_programSpaceK;
    MacroLineEncoder m_enc;
    std::array<uint32_t, kInterruptCount> m_entries{};
    int m_interrupts = 0;
    uint32_t m_endPosition = kNoEntry;
    int m_rets = 0;
    QByteArray m_words;
};

} // namespace macro
