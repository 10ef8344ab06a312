#pragma once
// Little-endian reads and writes at fixed offsets, bounded reads that fail cleanly on short
// data, and whole-file replacement that never leaves a half-written file behind.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <optional>

namespace platform::binio {

// Reads at an offset; an out-of-range read yields nothing.
std::optional<uint8_t> u8At(const QByteArray &data, qsizetype offset);
std::optional<uint16_t> u16At(const QByteArray &data, qsizetype offset);
std::optional<uint32_t> u32At(const QByteArray &data, qsizetype offset);
std::optional<int32_t> i32At(const QByteArray &data, qsizetype offset);

// Writes at an offset, growing the array with zero bytes when it is too short. A negative
// offset writes nothing.
void putU8(QByteArray &data, qsizetype offset, uint8_t value);
void putU16(QByteArray &data, qsizetype offset, uint16_t value);
void putU32(QByteArray &data, qsizetype offset, uint32_t value);
inline void putI32(QByteArray &data, qsizetype offset, int32_t value) { putU32(data, offset, uint32_t(value)); }

void appendU8(QByteArray &data, uint8_t value);
void appendU16(QByteArray &data, uint16_t value);
void appendU32(QByteArray &data, uint32_t value);
inline void appendI32(QByteArray &data, int32_t value) { appendU32(data, uint32_t(value)); }

// A sequential reader over a byte array. Once a read runs past the end the reader is failed
// for good and every further read returns zero, so a parser checks ok() once at the end.
class Reader {
public:
    explicit Reader(const QByteArray &data, qsizetype pos = 0) : m_data(data), m_pos(pos) {}
    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    int32_t i32() { return int32_t(u32()); }
    QByteArray bytes(qsizetype n);
    bool skip(qsizetype n);
    qsizetype pos() const { return m_pos; }
    qsizetype remaining() const { return m_ok ? m_data.size() - m_pos : 0; }
    bool atEnd() const { return remaining() == 0; }
    bool ok() const { return m_ok; }
    void fail() { m_ok = false; }

private:
    bool need(qsizetype n);
    const QByteArray &m_data;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

// Reads a whole regular file of at most maxSize bytes; every read of a file's bytes goes through
// here. Fails (nullopt) at once when the name is missing or unreadable, names no regular file (a
// pipe, a device, a folder, or a link to one of them) or a file larger than maxSize. The check is
// made on the opened descriptor, opened without blocking, so a name swapped for a pipe between
// the check and the open cannot hold the caller. Only what the file holds is allocated, never the
// limit; a file that grows while it is read is read on up to the limit.
constexpr qsizetype kMaxReadBytes = qsizetype(1) << 30; // the bound of a read that names none
std::optional<QByteArray> readFile(const QString &path, qsizetype maxSize = kMaxReadBytes);

// Opens file (named by its fileName()) for reading in pieces, as readFile opens what it reads:
// false at once, the file left closed, when the name is missing or unreadable or names no
// regular file. mode adds to ReadOnly (Unbuffered, say).
bool openForReading(QFile &file, QIODevice::OpenMode mode = {});

// The one safe writer of whole files. The bytes go to a temporary file beside the target, which
// replaces the target only when every write and the final flush succeeded: a failed write (full
// disk, read-only folder) leaves the old file byte for byte. A target that is a symbolic link
// leading out of the folder that holds it is refused, so nothing outside a project folder is
// ever written through a link inside it.
class FileReplacer {
public:
    explicit FileReplacer(const QString &path);
    ~FileReplacer();
    FileReplacer(const FileReplacer &) = delete;
    FileReplacer &operator=(const FileReplacer &) = delete;

    bool open();
    // Appends bytes; false once anything failed (the replacement is then cancelled).
    bool write(const QByteArray &data);
    // Flushes, checks and renames the temporary file over the target.
    bool commit();
    // Drops the temporary file; the target stays as it was.
    void cancel();
    // The reason of the first failure.
    QString errorString() const { return m_error; }

private:
    bool fail(const QString &error);
    bool failWrite(int systemError);
    QString m_path;
    QString m_error;
    struct Impl;
    Impl *m_impl = nullptr;
    bool m_failed = false;
};

// Replaces the whole file through FileReplacer: on failure the old file stays.
bool replaceFile(const QString &path, const QByteArray &data, QString *error = nullptr);

// Copies source over target through FileReplacer, in pieces: a failed read or write leaves the old
// target byte for byte. A source that is no regular file is refused as readFile refuses it.
bool copyFile(const QString &source, const QString &target, QString *error = nullptr);

// The reason a file operation failed, as the user reads it: the common reasons the system gives
// (no permission, read-only file system, disk full, no such file, I/O error, file too large) in
// Chinese, any other as the system words it. The first takes an errno value; the second the
// reason a QFile, QSaveFile or the safe writer gave (its errorString()), with the system's words
// for a common reason replaced.
QString reasonText(int systemError);
QString reasonText(const QString &errorString);

// The message shown when a file could not be written: "无法写入文件" and the path, with the
// reason on a second line when there is one.
QString writeFailedMessage(const QString &path, const QString &error = QString());

// The reason the safe writer gives for a file it refuses to write through such a link.
QString linkLeavingFolderError();

// True when path is a symbolic link whose chain of links ends outside the folder holding the
// link (in it or a folder below it is inside), or never ends. The safe writer and the safe copy
// refuse such a path.
bool isLinkLeavingFolder(const QString &path);

} // namespace platform::binio
