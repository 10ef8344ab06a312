#pragma once
// The macro program file (.hzl), little-endian: u16 N (configuration blocks of 2048 bytes), the
// configuration area of N blocks, u64 S (length of the source), the source text (GBK, CR LF, no
// terminator) and the compiled image up to the end of the file. Readers bound every length by
// the file; a file whose lengths do not fit is damaged and is reported like a missing one.
// Every write replaces the whole file, so a failed write leaves the old file intact.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace macro
{

inline constexpr int kConfigBlockSize = 2048;
// No program file of this system comes near this; bigger files are refused as damaged.
inline constexpr qsizetype kMaxProgramFileSize = qsizetype(64) << 20;

// Offsets in the configuration area.
namespace area
{
inline constexpr int Model = 0;
inline constexpr int ProgramSpace = 2;
inline constexpr int Station = 4;
inline constexpr int Timers = 5;
inline constexpr int Com1Baud = 10;
inline constexpr int Com1Station = 11;
inline constexpr int Com1Time = 12;
inline constexpr int Com2Baud = 18;
inline constexpr int Com2Station = 19;
inline constexpr int Com2Time = 20;
inline constexpr int UserBytes = 252;
inline constexpr int InputCodes = 256;
inline constexpr int OutputCodes = 320;
inline constexpr int InputValues = 384;
inline constexpr int OutputOptions = 512;
inline constexpr int GeneralSize = 256;   // what the system and COM configurations handle
inline constexpr int DownloadSize = 1024; // what the interface configuration and the download handle
} // namespace area

// The area of a new file: model 0, program space 20, station 1, timers on, COM1 115200 /
// station 0 / 20 ms, COM2 115200 / station 1 / 20 ms, user bytes 12 34 56 78, all pins "I/O".
QByteArray DefaultConfigArea(uint16_t blocks = 1);

// The text New puts into a program (GBK).
QByteArray NewProgramText();

struct MacroProgram {
    uint16_t blocks = 1; // N
    QByteArray area;     // N × 2048 bytes
    QByteArray source;   // S bytes
    QByteArray image;    // the rest of the file

    uint16_t model() const;
    QByteArray bytes() const;
    // A program of the default area and an empty source.
    static MacroProgram created();
    // nullopt when the stated lengths do not fit the bytes.
    static std::optional<MacroProgram> parse(const QByteArray &bytes);
};

enum class FileResult { Ok, Missing, Damaged, WriteFailed };

FileResult readProgram(const QString &path, MacroProgram &out);
FileResult writeProgram(const QString &path, const MacroProgram &program);

// The message every file failure of the macro window shows: "无法打开" and the path.
QString cannotOpenMessage(const QString &path);

// ".hzl" appended unless the path already ends in exactly ".hzl".
QString withHzlExtension(const QString &path);
// The listing beside the program: ".hzl" replaced by ".h" (other names get ".h" appended, so a
// program never overwrites a file of another kind).
QString listingPath(const QString &programPath);

// Editor text (lines separated by '\n') to source bytes (GBK, CR LF) and back. Bytes that are
// no GBK character come through both ways unchanged.
QByteArray sourceFromEditor(const QString &text);
QString editorFromSource(const QByteArray &source);

} // namespace macro
