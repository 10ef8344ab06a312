#include "platform/binio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform::binio {

std::optional<uint8_t> u8At(const QByteArray &data, qsizetype offset)
{
    if (offset < 0 || offset + 1 > data.size())
        return std::nullopt;
    return uint8_t(data[offset]);
}

std::optional<uint16_t> u16At(const QByteArray &data, qsizetype offset)
{
    if (offset < 0 || offset + 2 > data.size())
        return std::nullopt;
    const auto *p = reinterpret_cast<const uint8_t *>(data.constData() + offset);
    return uint16_t(p[0] | (p[1] << 8));
}

std::optional<uint32_t> u32At(const QByteArray &data, qsizetype offset)
{
    if (offset < 0 || offset + 4 > data.size())
        return std::nullopt;
    const auto *p = reinterpret_cast<const uint8_t *>(data.constData() + offset);
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

std::optional<int32_t> i32At(const QByteArray &data, qsizetype offset)
{
    const auto v = u32At(data, offset);
    if (!v)
        return std::nullopt;
    return int32_t(*v);
}

// False for a negative offset (a write there is dropped); otherwise grows the array to size.
static bool ensureSize(QByteArray &data, qsizetype offset, qsizetype width)
{
    if (offset < 0)
        return false;
    if (data.size() < offset + width)
        data.append(QByteArray(offset + width - data.size(), '\0'));
    return true;
}

void putU8(QByteArray &data, qsizetype offset, uint8_t value)
{
    if (!ensureSize(data, offset, 1))
        return;
    data[offset] = char(value);
}

void putU16(QByteArray &data, qsizetype offset, uint16_t value)
{
    if (!ensureSize(data, offset, 2))
        return;
    data[offset] = char(value & 0xFF);
    data[offset + 1] = char(value >> 8);
}

void putU32(QByteArray &data, qsizetype offset, uint32_t value)
{
    if (!ensureSize(data, offset, 4))
        return;
    for (int i = 0; i < 4; ++i)
        data[offset + i] = char((value >> (8 * i)) & 0xFF);
}

void appendU8(QByteArray &data, uint8_t value) { data.append(char(value)); }

void appendU16(QByteArray &data, uint16_t value)
{
    const char bytes[2] = {char(value & 0xFF), char(value >> 8)};
    data.append(bytes, 2);
}

void appendU32(QByteArray &data, uint32_t value)
{
    const char bytes[4] = {char(value & 0xFF), char((value >> 8) & 0xFF), char((value >> 16) & 0xFF),
                           char(value >> 24)};
    data.append(bytes, 4);
}

bool Reader::need(qsizetype n)
{
    if (!m_ok || n < 0 || m_pos + n > m_data.size()) {
        m_ok = false;
        return false;
    }
    return true;
}

uint8_t Reader::u8()
{
    if (!need(1))
        return 0;
    return uint8_t(m_data[m_pos++]);
}

uint16_t Reader::u16()
{
    if (!need(2))
        return 0;
    const auto v = *u16At(m_data, m_pos);
    m_pos += 2;
    return v;
}

uint32_t Reader::u32()
{
    if (!need(4))
        return 0;
    const auto v = *u32At(m_data, m_pos);
    m_pos += 4;
    return v;
}

QByteArray Reader::bytes(qsizetype n)
{
    if (!need(n))
        return {};
    QByteArray out = m_data.mid(m_pos, n);
    m_pos += n;
    return out;
}

bool Reader::skip(qsizetype n)
{
    if (!need(n))
        return false;
    m_pos += n;
    return true;
}

namespace {

// The whole of a file already open, of `size` bytes as the file system reported it, when that
// fits maxSize. One byte more than reported is asked for: a file that gives it holds more than its
// size tells (a /proc file that reports nothing and reads on without end, a file growing while it
// is read) and is refused at once, unread beyond that byte, as a file that cannot be read. One that
// holds fewer bytes than reported (a sysfs file, a file cut while it is read) gives exactly what
// it holds.
template <typename ReadSome>
std::optional<QByteArray> readOpened(qint64 size, qsizetype maxSize, ReadSome readSome)
{
    if (size < 0 || size > maxSize)
        return std::nullopt;
    QByteArray data(qsizetype(size), Qt::Uninitialized);
    for (qsizetype got = 0; got < data.size();) {
        const qint64 n = readSome(data.data() + got, data.size() - got);
        if (n < 0)
            return std::nullopt;
        if (n == 0) {
            data.truncate(got);
            return data;
        }
        got += qsizetype(n);
    }
    char beyond;
    if (readSome(&beyond, 1) != 0)
        return std::nullopt;
    return data;
}

} // namespace

#ifdef Q_OS_UNIX
namespace {

// The descriptor of path opened for reading, when path names a regular file; -1 otherwise. The
// name is asked first, so that a device is not even opened (opening one may act on it, as a
// serial line raises its control lines); then the opened descriptor is asked again, because that
// is what is read: a name swapped meanwhile for a pipe or a device is refused all the same.
// Opening without blocking keeps a pipe with no writer from holding the caller in open().
int openRegularFile(const QString &path, qint64 *size)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    if (name.isEmpty() || ::stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    int fd;
    do
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0
        || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    if (size)
        *size = qint64(info.st_size);
    return fd;
}

} // namespace
#endif

std::optional<QByteArray> readFile(const QString &path, qsizetype maxSize)
{
    if (maxSize < 0)
        return std::nullopt;
#ifdef Q_OS_UNIX
    qint64 size = -1;
    const int fd = openRegularFile(path, &size);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> data = readOpened(size, maxSize, [fd](char *to, qsizetype room) -> qint64 {
        for (;;) {
            const ssize_t n = ::read(fd, to, size_t(room));
            if (n >= 0 || errno != EINTR)
                return qint64(n);
        }
    });
    ::close(fd);
    return data;
#else
    // Elsewhere the name is asked and the file opened through Qt: a name that is no regular file
    // is refused before it is opened.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.isSequential())
        return std::nullopt;
    return readOpened(f.size(), maxSize, [&f](char *to, qsizetype room) { return f.read(to, room); });
#endif
}

namespace {

// Links a chain may hold before it counts as a loop (as many as the system itself follows).
constexpr int kMaxLinkHops = 40;

// The name a write to a symbolic link ends at: its chain of links followed as the safe writer
// (QSaveFile) follows them, to the first name that is no link, whether a file of that name exists
// yet or not. Nothing for a loop of links.
std::optional<QString> linkFinalTarget(const QString &path)
{
    QFileInfo at(path);
    // A relative link text counts from the folder of the link that holds it.
    for (int hops = 0; at.isSymLink(); ++hops) {
        if (hops == kMaxLinkHops)
            return std::nullopt; // a loop, or a chain longer than any the system follows
        at.setFile(at.symLinkTarget());
    }
    return QDir::cleanPath(at.absoluteFilePath());
}

} // namespace

QString linkLeavingFolderError()
{
    return QStringLiteral("该文件是指向文件夹以外的链接，不能写入");
}

bool isLinkLeavingFolder(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return false;
    const QString folder = info.absoluteDir().canonicalPath();
    const std::optional<QString> target = linkFinalTarget(path);
    if (folder.isEmpty() || !target)
        return true;
    // The end's folder as the file system resolves it: a project reached through a linked folder
    // (a home folder linked to a data disk) names its files by another path than the canonical
    // one, and a folder on the way may itself be a link leading elsewhere. The end's own name
    // needs no resolving: it is no link. A folder that does not exist resolves to nothing, and
    // its end counts as outside.
    const QFileInfo end(*target);
    const QString resolved = end.absoluteDir().canonicalPath() + QLatin1Char('/') + end.fileName();
    return !resolved.startsWith(folder + QLatin1Char('/'));
}

struct FileReplacer::Impl {
    explicit Impl(const QString &path) : file(path) {}
    QSaveFile file;
};

FileReplacer::FileReplacer(const QString &path) : m_path(path) {}

FileReplacer::~FileReplacer()
{
    cancel();
}

bool FileReplacer::fail(const QString &error)
{
    if (!m_failed)
        m_error = reasonText(error);
    m_failed = true;
    cancel();
    return false;
}

bool FileReplacer::failWrite(int systemError)
{
    // Qt keeps no reason for a write cut short (a disk that fills up midway: the last write()
    // fails after others went through) and says "Unknown error"; the system's, taken right after
    // the call, tells why.
    const QFileDevice &f = m_impl->file;
    if (systemError != 0 && f.errorString() == QFile().errorString())
        return fail(reasonText(systemError));
    return fail(f.errorString());
}

bool FileReplacer::open()
{
    if (m_impl || m_failed)
        return fail(QStringLiteral("文件已打开"));
    if (isLinkLeavingFolder(m_path))
        return fail(linkLeavingFolderError());
    m_impl = new Impl(m_path);
    if (!m_impl->file.open(QIODevice::WriteOnly))
        return fail(m_impl->file.errorString());
    return true;
}

bool FileReplacer::write(const QByteArray &data)
{
    if (m_failed || !m_impl)
        return false;
    errno = 0;
    if (m_impl->file.write(data) != data.size())
        return failWrite(errno);
    return true;
}

bool FileReplacer::commit()
{
    if (m_failed || !m_impl)
        return false;
    // Data that fits the write buffer reaches the disk only here. QSaveFile::commit() in some
    // Qt versions ignores a failure of this last flush and renames a short file over the old
    // one, so the flush is made and checked first.
    QSaveFile &f = m_impl->file;
    errno = 0;
    if (!f.flush() || f.error() != QFileDevice::NoError)
        return failWrite(errno);
    errno = 0;
    if (!f.commit())
        return failWrite(errno);
    delete m_impl;
    m_impl = nullptr;
    return true;
}

void FileReplacer::cancel()
{
    if (!m_impl)
        return;
    if (m_impl->file.isOpen())
        m_impl->file.cancelWriting();
    delete m_impl; // an uncommitted QSaveFile removes its temporary file
    m_impl = nullptr;
}

bool replaceFile(const QString &path, const QByteArray &data, QString *error)
{
    FileReplacer out(path);
    if (out.open() && out.write(data) && out.commit())
        return true;
    if (error)
        *error = out.errorString();
    return false;
}

bool openForReading(QFile &file, QIODevice::OpenMode mode)
{
    if (file.isOpen())
        return false;
#ifdef Q_OS_UNIX
    const int fd = openRegularFile(file.fileName(), nullptr);
    if (fd < 0)
        return false;
    if (!file.open(fd, QIODevice::ReadOnly | mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
#else
    return QFileInfo(file.fileName()).isFile() && file.open(QIODevice::ReadOnly | mode) && !file.isSequential();
#endif
}

bool copyFile(const QString &source, const QString &target, QString *error)
{
    // Only a regular file is copied, opened as readFile opens it: a pipe or a device never holds
    // the copy. The source is read as readFile reads: its reported size and one byte more, which
    // refuses a file that holds more than it tells.
    QFile in(source);
    if (!openForReading(in, QIODevice::Unbuffered)) {
        if (error)
            *error = QStringLiteral("无法读取：不是普通文件或无权读取");
        return false;
    }
    const auto readFailed = [&](const QString &reason) {
        if (error)
            *error = reason;
        return false; // the replacer drops its temporary file when it goes out of scope
    };
    FileReplacer out(target);
    if (!out.open())
        return readFailed(out.errorString());
    constexpr qint64 kPiece = qint64(1) << 20;
    QByteArray chunk(kPiece, Qt::Uninitialized);
    for (qint64 left = in.size();;) {
        // Past the reported size, one byte tells whether the file holds more.
        const qint64 n = in.read(chunk.data(), left > 0 ? qMin(left, kPiece) : 1);
        if (n < 0)
            return readFailed(reasonText(in.errorString()));
        if (n == 0)
            break;
        if (left <= 0)
            return readFailed(QStringLiteral("无法读取：文件大小与所报大小不符"));
        left -= n;
        if (!out.write(QByteArray::fromRawData(chunk.constData(), qsizetype(n))))
            return readFailed(out.errorString());
    }
    if (out.commit())
        return true;
    return readFailed(out.errorString());
}

namespace {

struct SystemReason {
    int error;
    const char *text;
};

// The reasons a user meets when a file cannot be read or written; others keep the system's words.
constexpr SystemReason kReasons[] = {
    {EACCES, "没有权限"},
    {EPERM, "没有权限"},
    {EROFS, "只读文件系统"},
    {ENOSPC, "磁盘已满"},
#ifdef EDQUOT
    {EDQUOT, "磁盘已满（超出配额）"},
#endif
    {ENOENT, "文件或文件夹不存在"},
    {EIO, "输入/输出错误"},
    {EFBIG, "文件过大"},
};

} // namespace

QString reasonText(int systemError)
{
    for (const SystemReason &reason : kReasons)
        if (reason.error == systemError)
            return QString::fromUtf8(reason.text);
    return qt_error_string(systemError);
}

QString reasonText(const QString &errorString)
{
    // Qt words a system failure as the system does (strerror), alone or after a note of its own.
    QString text = errorString;
    for (const SystemReason &reason : kReasons) {
        const QString system = qt_error_string(reason.error);
        if (!system.isEmpty() && text.contains(system))
            text.replace(system, QString::fromUtf8(reason.text));
    }
    return text;
}

QString writeFailedMessage(const QString &path, const QString &error)
{
    QString text = QStringLiteral("无法写入文件 %1").arg(QDir::toNativeSeparators(path));
    if (!error.isEmpty())
        text += QLatin1Char('\n') + error;
    return text;
}

} // namespace platform::binio
