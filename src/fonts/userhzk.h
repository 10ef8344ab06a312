#pragma once
// The user font registry Configuration/UserHZK.hex: a 10-byte header (font-number capacity,
// record size, name field size, four zero bytes) followed by one record per bound font number
// in ascending number order. Reading, writing, the page arithmetic of font files and the block
// budget live here, apart from the dialog.

#include "fonts/fontnotice.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace fonts
{

enum FontEncoding {
    FontEncodingASCII = 0,
    FontEncodingGB2312 = 1,
    FontEncodingGBK = 2,
    FontEncodingWordArt = 3
};

// "ASCII", "GB2312", "GBK", "WordArt"; any other value shows as "ASCII".
QString fontEncodingName(int encoding);

constexpr int kUserHZKHeaderSize = 10;
constexpr int kFirstUserFont = 4;
constexpr int kPagesPerBlock = 64;
constexpr int kFontPageSize = 2048;
constexpr int kFontPageSize24 = 2112;
// Upper bounds a reader accepts for the header's sizes; records beyond them are damage.
constexpr int kMaxUserHZKRecordSize = 4096;
constexpr qint64 kMaxUserHZKFileSize = kUserHZKHeaderSize + 256 * qint64(kMaxUserHZKRecordSize);

extern const char *const kUserHZKFileName;    // "UserHZK.hex"
extern const char *const kMsgRecreateOnOpen;  // shown when the dialog opens without a registry
extern const char *const kMsgRecreateOnSave;  // shown when saving without a registry
extern const char *const kMsgBudgetExceeded;  // the block budget is exceeded
extern const char *const kMsgSaved;           // the registry was written
extern const char *const kMsgRegistryDamaged; // the registry cannot be read
extern const char *const kMsgCannotOpen;      // "无法打开" + path
extern const char *const kMsgCannotFind;      // "无法找到" + path
extern const char *const kMsgArtFontDamaged;  // + path
extern const char *const kMsgFontNameTooLong; // a font name over 20 bytes

struct UserHZKHeader {
    uint16_t capacity = 256;
    uint16_t recordSize = 60;
    uint16_t nameFieldSize = 25;

    QByteArray toBytes() const;
    // The header of a registry, or nothing when its sizes cannot describe a record holding
    // number, name, page size, page count, width, height and encoding.
    static std::optional<UserHZKHeader> parse(const QByteArray &data);
};

// One font number's binding; an empty file name means the number is not bound.
struct UserFontRow {
    int number = 0;
    int pageSize = kFontPageSize;
    qint64 pageCount = 0;
    unsigned width = 0;
    unsigned height = 0;
    int encoding = 0;
    QString fileName;

    bool bound() const { return !fileName.isEmpty(); }
    bool operator==(const UserFontRow &) const = default;
};

// True for the font page sizes the terminal takes (2048, and 2112 for 24-bit art fonts).
inline bool isFontPageSize(int pageSize)
{
    return pageSize == kFontPageSize || pageSize == kFontPageSize24;
}

// A record of the registry that cannot be used: its place in the file (0 = first record), the
// number it carries and what is wrong with it.
struct DamagedUserFontRecord {
    int index = 0;
    int number = 0;
    QString reason;
};

// The records of a registry file, in file order. A file whose header cannot describe a record
// yields nothing. Records that cannot be used (a partial record, a number outside
// 4..fontSlots-1 or bound twice, a name that is not a bare file name, a page size the terminal
// does not take) are listed in damaged; the other records are kept.
struct UserHZKContents {
    UserHZKHeader header;
    std::vector<UserFontRow> records;
    std::vector<DamagedUserFontRecord> damaged;
};
// The damaged-registry message followed by one line per damaged record.
QString damagedRecordsMessage(const std::vector<DamagedUserFontRecord> &damaged);
std::optional<UserHZKContents> parseUserHZK(const QByteArray &data, unsigned fontSlots = 256);

// Blocks of 64 pages a font occupies.
inline qint64 fontBlocks(qint64 pageCount)
{
    return (pageCount + kPagesPerBlock - 1) / kPagesPerBlock;
}

// Builds the whole registry for the bound rows in ascending number order. Fails (nothing) when
// the running block total exceeds fontSlots; then nothing should be written.
std::optional<QByteArray> buildUserHZK(const UserHZKHeader &header, std::vector<UserFontRow> rows,
                                       unsigned fontSlots = 256);

// Page size and count of a font file. For a .yzk file the header and glyph-name records are
// not font pages, and colour format 3 uses 2112-byte pages. Fails for a missing file or a .yzk
// file shorter than its own header.
struct FontPages {
    int pageSize = kFontPageSize;
    qint64 pageCount = 0;
};
std::optional<FontPages> fontPageInfo(const QString &path, QString *message = nullptr);

// The library as the dialog edits it: one row per user font number, loaded from and saved to
// the project's registry. All paths derive from the project folder given at construction.
class UserFontLibrary
{
  public:
    explicit UserFontLibrary(QString projectDir, unsigned fontSlots = 256);

    QString configDir() const;
    QString registryPath() const;

    // Reads the registry (recreating a missing one). Returns the messages to show, in order.
    FontNotices open();

    const std::vector<UserFontRow> &rows() const { return m_arrRows; }
    int rowCount() const { return int(m_arrRows.size()); }

    // Binds a row: copies filePath (when given and not already the destination) into the
    // Configuration folder under fileName and measures it. On failure the row and any font file
    // already there stay as they were; the message to show is returned.
    struct Binding {
        QString filePath; // chosen file, empty to keep the one in the Configuration folder
        QString fileName;
        unsigned width = 24;
        unsigned height = 24;
        int encoding = 0;
    };
    std::optional<FontNotice> addOrChange(int row, const Binding &binding);
    void remove(int row);
    void clear();

    // Writes the registry. Over budget, nothing is written and the old file stays as it was.
    FontNotices save();

    UserHZKHeader header() const { return m_header; }

  private:
    bool createHeaderOnly();

    QString m_strProjectDir;
    unsigned m_nFontSlots;
    UserHZKHeader m_header;
    std::vector<UserFontRow> m_arrRows;
};

} // namespace fonts
