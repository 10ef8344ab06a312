#pragma once
// The project file (.kvgc): header size H, the terminal's system configuration block (file
// offsets 2..H-1), the page-slot table (S flags, then S names of 10 bytes) and the picture
// table (capacity P, then P records of 100 bytes). Everything lies at fixed offsets and is
// read and written in place; H, S and P are taken from the file and checked before use.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace projectfile {

constexpr unsigned kHeaderSize = 2048;
constexpr unsigned kPageSlots = 1024;
constexpr int kPageNameSize = 10;
constexpr int kPictureRecordSize = 100;
constexpr int kPictureNameSize = 25;
constexpr unsigned kNewProjectFileSize = 13318;

// File offsets of the configuration block fields the program reads or writes itself.
enum Offset : int {
    OffResolution = 3,
    OffBaudRate = 4,
    OffBrightness = 5,
    OffSaverBrightness = 6,
    OffBuzzer = 7,
    OffTouch = 12,
    OffTouchState = 13,
    OffStartPage = 14,
    OffAutoReply = 16,
    OffStation = 17,
    OffRotation = 18,
    OffSaverTime = 20,
    OffCurrentPage = 21,
    OffRefresh = 23,
    OffWaveIntervals = 25,
    OffSystemMenu = 33,
    OffClock = 34,
    OffVideoMirror = 43,
    OffSerialMode = 66,
    OffStartNotice = 170,
    OffSeries = 171,
    OffFlashSize = 1026,
    OffColorDepth = 1027,
    OffWidth = 1028,
    OffHeight = 1030,
};

// What New Project writes into a fresh project file.
struct NewProjectSettings {
    int resolutionIndex = 3;
    bool rotate180 = false;
    bool portrait = false;
    int series = 0;
    int flashCode = 0;
    int colorDepth = 0;
    unsigned refreshInterval = 1;
    unsigned width = 800;
    unsigned height = 480;
};

// The 13318 bytes of a new project file.
QByteArray NewProjectBytes(const NewProjectSettings &settings);
// Creates (or truncates) the project file with the bytes above.
bool CreateProjectFile(const QString &path, const NewProjectSettings &settings, QString *error = nullptr);

struct Layout {
    unsigned headerSize = kHeaderSize; // H
    unsigned pageSlots = kPageSlots;   // S
    qsizetype flagsOffset() const { return qsizetype(headerSize) + 4; }
    qsizetype namesOffset() const { return flagsOffset() + pageSlots; }
    qsizetype pictureCountOffset() const { return namesOffset() + qsizetype(kPageNameSize) * pageSlots; }
    qsizetype pictureTableOffset() const { return pictureCountOffset() + 2; }
};

enum class Status { Ok, Missing, Unreadable, Damaged };

// The settings Open Project keeps, after the repairs of unset (0xCD) fields.
struct ProjectSettings {
    Layout layout;
    int resolutionIndex = 0;
    bool rotate180 = false;
    bool portrait = false;
    int series = 0;
    int flashCode = 0;
    int colorDepth = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned pictureSlots = 0; // P
    // A repair of unset fields that could not be written back (read-only file or folder): the
    // settings hold it, the file does not.
    bool repairNotSaved = false;
    QString repairError;
};

struct PageSlot {
    int number = 0;
    QByteArray name; // GBK, up to the first zero byte
};

// Reads the header and checks that H, S and P describe a file that holds them: H exactly
// 2048 (the block image of file offsets 2..2049 lies before the slot count), S from 1 to
// 1024, the whole slot table and P inside the file.
Status ReadLayout(const QByteArray &file, Layout *layout);

// Open Project's read: the settings with the 0xCD repairs, which are written back to the file
// (series at 171, flash code at 1026, colour depth at 1027, width and height at 1028..1031)
// when it can be written (repairNotSaved tells otherwise).
Status OpenProject(const QString &path, ProjectSettings *settings);

// The used slots in increasing order.
Status ReadPages(const QString &path, QList<PageSlot> *pages, Layout *layout = nullptr);
// One slot: whether it is used and its name (empty for a free slot).
Status ReadSlot(const QString &path, int number, bool *used, QByteArray *name);
// The project file's bytes with a slot's name and flag (1 used, 0 free) set; nothing when the
// bytes are no project file or the slot lies outside its table.
std::optional<QByteArray> WithSlot(const QByteArray &file, int number, bool used, const QByteArray &name);
// Writes a slot's name and its flag (1 used, 0 free) in one replacement of the file.
bool WriteSlot(const QString &path, int number, bool used, const QByteArray &name, QString *error = nullptr);
// The first free slot, or -1.
int FirstFreeSlot(const QList<PageSlot> &pages, unsigned pageSlots);

// The picture table's records (100 bytes each), from record 0 up to pictureSlots records or as
// many as the file holds in full, whichever is fewer.
Status ReadPictureTable(const QString &path, unsigned pictureSlots, QList<QByteArray> *records);
// The name of a picture record: its 25-byte name field up to the first zero byte.
QByteArray PictureRecordName(const QByteArray &record);
// Overwrites the 25-byte name field of picture record index with name, zero padded, in place;
// no other byte of the record is written. False for a name over 25 bytes or a record the file
// does not hold.
bool WritePictureName(const QString &path, unsigned index, const QByteArray &name);

// "%04d:" followed by the page name, as the page lists show it.
QString PageListEntry(int number, const QByteArray &name);

// Writes bytes at an offset of an existing file (which must hold them), replacing the whole file.
bool WriteAt(const QString &path, qsizetype offset, const QByteArray &bytes, QString *error = nullptr);

} // namespace projectfile
