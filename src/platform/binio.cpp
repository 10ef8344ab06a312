#include "platform/binio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

std::optional<QByteArray> readFile(const QString &path, qsizetype maxSize)
{
    QFile f(path);
    if (maxSize < 0 || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = f.size();
    if (size > maxSize)
        return std::nullopt;
    QByteArray data;
    if (!f.isSequential()) {
        // A regular file: exactly what it holds. Reading one byte more tells a file that grew
        // meanwhile beyond its reported size.
        data.resize(qsizetype(size));
        qsizetype got = 0;
        while (got < data.size()) {
            const qint64 n = f.read(data.data() + got, data.size() - got);
            if (n <= 0)
                break;
            got += qsizetype(n);
        }
        if (f.error() != QFileDevice::NoError)
            return std::nullopt;
        data.truncate(got);
        if (got < size)
            return data;
    }
    // A device or pipe reports no size (and a regular file may have grown): read in chunks,
    // stopping one byte past the limit, so the buffer grows with what arrives.
    constexpr qsizetype kChunk = 64 * 1024;
    char chunk[kChunk];
    for (;;) {
        const qsizetype room = maxSize + 1 - data.size();
        if (room <= 0)
            break;
        const qint64 n = f.read(chunk, qMin(room, kChunk));
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        data.append(chunk, qsizetype(n));
    }
    if (f.error() != QFileDevice::NoError || data.size() > maxSize)
        return std::nullopt;
    return data;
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
        m_error = error;
    m_failed = true;
    cancel();
    return false;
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
    if (m_impl->file.write(data) != data.size())
        return fail(m_impl->file.errorString());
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
    if (!f.flush() || f.error() != QFileDevice::NoError)
        return fail(f.errorString());
    if (!f.commit())
        return fail(f.errorString());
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

bool copyFile(const QString &source, const QString &target, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = in.errorString();
        return false;
    }
    FileReplacer out(target);
    bool ok = out.open();
    while (ok && !in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            if (error)
                *error = in.errorString();
            return false; // the replacer drops its temporary file when it goes out of scope
        }
        ok = out.write(chunk);
    }
    if (ok && in.error() == QFileDevice::NoError && out.commit())
        return true;
    if (error)
        *error = out.errorString().isEmpty() ? in.errorString() : out.errorString();
    return false;
}

QString writeFailedMessage(const QString &path, const QString &error)
{
    QString text = QStringLiteral("无法写入文件 %1").arg(QDir::toNativeSeparators(path));
    if (!error.isEmpty())
        text += QLatin1Char('\n') + error;
    return text;
}

} // namespace platform::binio
