#pragma once
// The register configuration files of a project's Configuration folder: 变量寄存器配置.hex
// (variable registers), 字符串寄存器配置.hex (string registers) and 波形寄存器配置.hex (waveform
// registers). Each file is a plain sequence of blocks: a 6-byte header (u16 page number or
// 0xFFFF, u16 record count, u16 record size) followed by count x size bytes of records.
//
// Saving a page of the project rebuilds that page's two blocks from its control records,
// carrying the initial values and texts of the old blocks over (UpdatePageRegisters). Every
// file is rewritten whole through a temporary file and rename, so a failure in the middle
// leaves the old file, and the initial values in it, as they were. A run of saves may gather
// its writes and make each file's write once (DeferredWrites).

#include "app/filechanges.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class CDrawTypeGraph;

namespace registerconfig {

constexpr int kBlockHeaderSize = 6;
constexpr int kVarRecordSize = 50;
constexpr int kStringRecordSize = 400;
constexpr uint16_t kNoPage = 0xFFFF;

// Fields of a variable (and waveform) record.
constexpr int kVarNameOffset = 10;
constexpr int kVarNameSize = 20;
constexpr int kVarCommentSize = 19;
// Fields of a string record.
constexpr int kStringTextOffset = 7;
constexpr int kStringTextSize = 256;
constexpr int kStringNameOffset = 263;
constexpr int kStringNameSize = 24;
constexpr int kStringCommentSize = 112;
// Control names carried into the records are cut to this many bytes.
constexpr int kControlNameBytes = 20;

// The standard waveform block: page 0xFFFF, 25 records of 50 bytes.
constexpr int kWaveformRecords = 25;
constexpr int kWaveformFileSize = kBlockHeaderSize + kWaveformRecords * kVarRecordSize; // 1256
constexpr uint32_t kChannelSwitchAddress = 0x1FCD;
constexpr uint32_t kFirstChannelWordAddress = 0xFE7;
// File offset of the channel switch's initial value.
constexpr int kChannelSwitchOffset = 12;

// A register configuration file is never larger than this (1024 pages of 65535 records of
// 400 bytes would not fit anyway); larger files are refused as damaged.
constexpr qsizetype kMaxFileSize = qsizetype(256) << 20;
// The records one control may produce for a table or a text edit: no series has more string
// registers than this.
constexpr int kMaxStringRecordsPerControl = 1024;
// A block's record count is a 16-bit field.
constexpr int kMaxRecordsPerBlock = 0xFFFF;

enum RegisterType : uint8_t { BitRegister = 0, ByteRegister = 1, WordRegister = 2, DWordRegister = 3,
                              FloatRegister = 4 };
enum StringRecordType : uint8_t { PlainString = 0, TextEditString = 1, QrText = 2 };
enum RegisterControlKind : uint8_t {
    NoControlKind = 0,
    KindBitButton = 160,
    KindWordButton = 161,
    KindFunctionButton = 162,
    KindPictureSwitch = 163,
    KindPointer = 164,
    KindProgressBar = 165,
    KindAsciiText = 166,
    KindNumber = 167,
    KindDynamicText = 168,
    KindTable = 170,
    KindWaveform = 171,
    KindQrCode = 174,
    KindTextEdit = 175,
};

// File names inside the Configuration folder, and their paths.
QString VariableFileName();
QString StringFileName();
QString WaveformFileName();
QString VariableFilePath(const QString &configDir);
QString StringFilePath(const QString &configDir);
QString WaveformFilePath(const QString &configDir);

// One block of a register configuration file.
struct Block {
    uint16_t page = 0;
    uint16_t count = 0;
    uint16_t size = 0;
    qsizetype offset = 0; // of the header in the file
    QByteArray records;   // count x size bytes
    QByteArray record(int index) const { return records.mid(qsizetype(index) * size, size); }
};

// Splits a file into its blocks. A block whose header or records run past the end of the data
// is damaged: parsing stops there, blocks holds the whole blocks before it and the result is
// false. *validLength (when given) is the length of the whole blocks.
bool ParseBlocks(const QByteArray &file, QList<Block> *blocks, qsizetype *validLength = nullptr);
// The same walk without a list: visit sees each whole block in order (its records left empty;
// they lie at offset + 6 in the file) and returns false to stop. Readers that look for one block
// or skip blocks without records use it, so a file of countless empty blocks costs no memory.
bool ForEachBlock(const QByteArray &file, const std::function<bool(const Block &)> &visit,
                  qsizetype *validLength = nullptr);

enum class ReadStatus { Ok, Missing, Damaged };
// Reads a file's blocks (bounded in size); a damaged file yields the whole blocks before the damage.
ReadStatus ReadBlocks(const QString &path, QList<Block> *blocks);

QByteArray BlockHeader(uint16_t page, uint16_t count, uint16_t size);

// A variable (or waveform) register record.
struct VariableRecord {
    uint8_t type = 0;
    uint32_t address = 0;
    uint8_t kind = 0;
    uint32_t initial = 0;
    QByteArray name;    // GBK, at most 20 bytes
    QByteArray comment; // GBK, at most 19 bytes
    // The record in size bytes (50 normally); fields that do not fit are cut.
    QByteArray Pack(int size = kVarRecordSize) const;
    // Reads a record of any size; fields beyond its end read as zero.
    static VariableRecord Parse(const QByteArray &record);
};

// A string register record.
struct StringRecord {
    uint8_t type = 0;
    uint32_t number = 0;
    uint8_t kind = 0;
    uint8_t textLength = 0;
    QByteArray text;    // the initial text field up to its first zero byte (at most 256 bytes)
    QByteArray name;    // GBK, at most 24 bytes
    QByteArray comment; // GBK, at most 112 bytes
    QByteArray Pack(int size = kStringRecordSize) const;
    static StringRecord Parse(const QByteArray &record);
};

// The whole standard waveform file (1256 bytes).
QByteArray StandardWaveformBlock();

// The first block of a page taken out of a file's content. Blocks after it move up. A damaged
// tail (a block running past the end, which no reader can step over) is dropped with it.
struct TakenBlock {
    bool found = false;
    bool damaged = false;
    int count = 0;
    int size = 0;
    QByteArray records; // the old records
};
TakenBlock TakePageBlock(QByteArray &file, int page);

// The old records a page's new records inherit their initial values and texts from. The first
// old record of each key is looked up through an index built on first use, so a page of many
// records is matched in linear time.
struct OldRecords {
    OldRecords() = default;
    OldRecords(int count, int size, QByteArray records) : count(count), size(size), records(std::move(records)) {}

    int count = 0;
    int size = 0;
    QByteArray records;

    // The offset of the first whole old record whose type, address and kind (bytes 0..5) are
    // these, or -1.
    qsizetype FindVariable(uint8_t type, uint32_t address, uint8_t kind) const;
    // The offset of the first whole old record whose register number (bytes 1..4) is number, or -1.
    qsizetype FindString(uint32_t number) const;

    struct Index; // first offset of each key

private:
    mutable std::shared_ptr<const Index> m_variables;
    mutable std::shared_ptr<const Index> m_strings;
};

// Builds one variable record of recordSize bytes and appends it to collector. The initial
// value comes from the first old record with the same type, address and kind.
void AppendVariableRecord(QByteArray &collector, int recordSize, const OldRecords &old, uint8_t type,
                          uint32_t address, uint8_t kind, const QByteArray &name, const QByteArray &comment);
// Builds one string record and appends it. The initial text comes from the first old record
// with the same register number (type and kind not compared), as many bytes as it declares.
void AppendStringRecord(QByteArray &collector, int recordSize, const OldRecords &old, uint8_t type,
                        uint32_t number, uint8_t kind, uint8_t textLength, const QByteArray &name,
                        const QByteArray &comment);

// Removes the first block of a page from one file (missing file or no block: unchanged).
// False when the file exists but cannot be read or rewritten.
bool RemovePageBlock(const QString &path, int page, QString *error = nullptr);
// Delete Page: the page's block out of the variable file, then out of the string file.
bool RemovePageBlocks(const QString &configDir, int page, QString *error = nullptr);

// What the page register update needs to know about the project.
struct UpdateContext {
    QString configDir;
    int page = 0;
    unsigned varRecordSize = kVarRecordSize;
    unsigned stringRecordSize = kStringRecordSize;
    unsigned stringRegLength = 64; // bytes of one string register
    // When set, why a register file could not be read or written is added here (a line each)
    // instead of being shown: the caller tells the user in its own box, naming what it gave up.
    QString *failure = nullptr;
};

struct UpdateResult {
    int variableRecords = 0;
    int stringRecords = 0;
    uint8_t channelMask = 0; // channels the page's waveform controls opened
    bool ok = true;          // every file was written
};

// Gathers the register-file writes of a run of page saves (the Compile command saves every page):
// while one is alive, the page register updates read and change the files in memory, and
// Commit writes each changed file once through the safe writer. A file that cannot be written
// keeps its old bytes and the user is told, as a save would tell. Only one gathers at a time;
// a second one started meanwhile leaves the writes to the first.
class DeferredWrites {
public:
    DeferredWrites();
    ~DeferredWrites(); // commits what is still pending
    DeferredWrites(const DeferredWrites &) = delete;
    DeferredWrites &operator=(const DeferredWrites &) = delete;

    // Writes every changed file; false when one could not be written.
    bool Commit();
    // The files waiting to be written.
    QStringList Pending() const;
    // Hands the changed files over to be written by the caller, each with what it held when it
    // was first read (nothing for a file made again); nothing is left to commit.
    QList<filechanges::Replacement> TakeChanges();

    // The gathering in effect, or null.
    static DeferredWrites *Active();

private:
    friend struct FileAccess;
    struct File {
        QByteArray content;
        bool changed = false;
        std::optional<QByteArray> original; // as read; nothing when the file did not exist
    };
    QList<std::pair<QString, File>> m_files; // in the order first touched
    bool m_active = false;
};

// Decides whether a control record stays in the page (and may tidy it); false removes it.
using KeepRule = std::function<bool(CDrawTypeGraph &)>;

// The register update of a page save: re-creates missing files (with their messages), takes
// the page's old blocks out, passes once over the control list (records the rule removes are
// taken out of the list and contribute nothing), patches the waveform channel switch and
// appends the page's new blocks at the end of the variable and string files.
UpdateResult UpdatePageRegisters(const UpdateContext &context, QList<std::shared_ptr<CDrawTypeGraph>> &graph,
                                 const KeepRule &keep);

} // namespace registerconfig
