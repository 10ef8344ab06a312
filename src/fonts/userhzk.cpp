/*
 * Keeps a project's table of user fonts in step with the registry file UserHZK.hex and the font
 * files beside it in the Configuration folder. The registry is a short header followed by
 * fixed-size records, whose layout depends on sizes stored in that header. UserFontLibrary loads
 * it through parseUserHZK in open, edits rows in memory and writes them through buildUserHZK in
 * save. Font files are copied as soon as a row is changed, whereas the registry changes only on
 * save or when it is missing. Problems come back as notices or empty optionals.
 */
#include "fonts/userhzk.h"

#include "fonts/yzk.h"
#include "platform/binio.h"
#include "platform/filename.h"
#include "platform/gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace fonts
{

const char *const kUserHZKFileName = "UserHZK.hex";
const char *const kMsgRecreateOnOpen = "重新生成 UserHZK.hex 文件，请重新配置！";
const char *const kMsgRecreateOnSave = "重新生成 UserHZK.hex 文件！";
const char *const kMsgBudgetExceeded = "字库空间超出，保存 UserHZK.hex 文件失败！";
const char *const kMsgSaved = "保存 UserHZK.hex 文件成功！";
const char *const kMsgRegistryDamaged = "UserHZK.hex 文件已损坏，请重新配置！";
const char *const kMsgCannotOpen = "无法打开";
const char *const kMsgCannotFind = "无法找到";
const char *const kMsgArtFontDamaged = "艺术字文件已损坏：";
const char *const kMsgFontNameTooLong = "字库名称不得超过20个字节，请更改";

namespace
{

// Offsets inside a record after the name field.
int pageSizeOffset(const UserHZKHeader &h)
{
    // The two bytes in front of the name hold the font number. With a 20-byte name field the page
    // size starts at 22.
    return 2 + h.nameFieldSize;
}
int minimumRecordSize(int nameFieldSize)
{
    // The 7 bytes after the name are page size (2), page count (2), width, height and encoding (1
    // each). A 20-byte name field therefore needs records of at least 29 bytes.
    return 2 + nameFieldSize + 7;
}

} // namespace

// Any encoding without a case of its own is shown as ASCII.
QString fontEncodingName(int encoding)
{
    switch (encoding) {
    case FontEncodingGB2312:
        return QStringLiteral("GB2312");
    case FontEncodingGBK:
        return QStringLiteral("GBK");
    case FontEncodingWordArt:
        return QStringLiteral("WordArt");
    default:
        return QStringLiteral("ASCII");
    }
}

// Writes 2 + 2 + 2 + 4 = 10 bytes, in the order parse reads them.
QByteArray UserHZKHeader::toBytes() const
{
    QByteArray out;
    platform::binio::appendU16(out, capacity);
    platform::binio::appendU16(out, recordSize);
    platform::binio::appendU16(out, nameFieldSize);
    // These four bytes are written as zero and skipped by parse, so a value found there is not
    // carried over.
    platform::binio::appendU32(out, 0);
    return out;
}

std::optional<UserHZKHeader> UserHZKHeader::parse(const QByteArray &data)
{
    platform::binio::Reader r(data);
    UserHZKHeader h;
    h.capacity = r.u16();
    h.recordSize = r.u16();
    h.nameFieldSize = r.u16();
    r.skip(4);
    // Later code takes offsets from these sizes without checking again, so a record must be able
    // to hold the number, the name field and the 7 bytes behind it. The upper limits bound the
    // sizes a file can ask for. Capacity is accepted as it stands.
    if (!r.ok() || h.nameFieldSize == 0 || h.nameFieldSize > 255 ||
        h.recordSize < minimumRecordSize(h.nameFieldSize) || h.recordSize > kMaxUserHZKRecordSize)
        return std::nullopt;
    return h;
}

// Gives nothing only when the header is unusable. A bad record is listed in damaged with its
// position and reason, and reading goes on with the next; an incomplete record or one too many
// ends the loop. fontSlots must not exceed 256, the size of seen; UserFontLibrary clamps it to
// that.
std::optional<UserHZKContents> parseUserHZK(const QByteArray &data, unsigned fontSlots)
{
    const auto header = UserHZKHeader::parse(data);
    if (!header)
        return std::nullopt;
    UserHZKContents out;
    out.header = *header;
    const int ps = pageSizeOffset(*header);
    std::vector<bool> seen(256, false);
    int index = 0;
    for (qsizetype pos = kUserHZKHeaderSize; pos < data.size(); pos += header->recordSize, ++index) {
        const auto number = platform::binio::u16At(data, pos);
        // -1 when fewer than two bytes are left, so that even a cut-off record can be reported.
        const int n = number ? int(*number) : -1;
        auto damaged = [&](const char *reason) {
            out.damaged.push_back({index, n, QString::fromUtf8(reason)});
        };
        if (data.size() - pos < header->recordSize) {
            damaged("记录不完整");
            break;
        }
        // Index 255 is the last one read; a 257th record stops the parse.
        if (index >= 256) {
            damaged("记录过多");
            break;
        }
        UserFontRow row;
        row.number = n;
        if (row.number < kFirstUserFont || row.number >= int(fontSlots)) {
            damaged("字库编号超出范围");
            continue;
        }
        // The first sound record for a number wins.
        if (seen[size_t(row.number)]) {
            damaged("字库编号重复");
            continue;
        }
        const QByteArray name =
            platform::gbk::readZeroPadded(data.constData() + pos + 2, header->nameFieldSize);
        row.fileName = platform::gbk::toUnicode(name);
        // The name must be a plain file name, since it is appended to the Configuration path, and
        // must turn back into the same GBK bytes, so that saving writes what was read.
        if (!platform::isBareFileName(row.fileName) || platform::gbk::fromUnicode(row.fileName) != name) {
            damaged("字库文件名无效");
            continue;
        }
        // Reading without a check is fine from here on: the whole record is present, and the
        // header guarantees room for these fields.
        row.pageSize = *platform::binio::u16At(data, pos + ps);
        if (!isFontPageSize(row.pageSize)) {
            damaged("字库页大小无效");
            continue;
        }
        row.pageCount = *platform::binio::u16At(data, pos + ps + 2);
        row.width = *platform::binio::u8At(data, pos + ps + 4);
        row.height = *platform::binio::u8At(data, pos + ps + 5);
        row.encoding = *platform::binio::u8At(data, pos + ps + 6);
        // Marked only after all checks, so a damaged record does not block a later sound one with
        // the same number.
        seen[size_t(row.number)] = true;
        out.records.push_back(row);
    }
    return out;
}

QString damagedRecordsMessage(const std::vector<DamagedUserFontRecord> &damaged)
{
    QString text = QString::fromUtf8(kMsgRegistryDamaged);
    // Positions are shown counting from one: index 0 is reported as record 1.
    for (const DamagedUserFontRecord &d : damaged)
        text += QStringLiteral("\n第%1条记录（字库编号%2）：%3").arg(d.index + 1).arg(d.number).arg(d.reason);
    return text;
}

// Lays out the whole registry in memory and gives nothing if the fonts need more blocks than there
// are slots. rows is a copy, so sorting leaves the caller's order alone. The header's record size
// must be at least what minimumRecordSize gives, or the fields would not fit.
std::optional<QByteArray> buildUserHZK(const UserHZKHeader &header, std::vector<UserFontRow> rows,
                                       unsigned fontSlots)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [](const UserFontRow &a, const UserFontRow &b) { return a.number < b.number; });
    QByteArray out = header.toBytes();
    const int ps = pageSizeOffset(header);
    qint64 blocks = 0;
    for (const UserFontRow &row : rows) {
        // Unbound rows take no space, so the file holds fewer records than the table has rows.
        if (!row.bound())
            continue;
        // Starts as zeros, so a record size larger than needed leaves zero bytes at the end.
        QByteArray rec(header.recordSize, '\0');
        platform::binio::putU16(rec, 0, uint16_t(row.number));
        const QByteArray name =
            platform::gbk::zeroPadded(platform::gbk::fromUnicode(row.fileName), header.nameFieldSize);
        // Replaces as many bytes as it inserts, which keeps the record's length and the offsets
        // after the name.
        rec.replace(2, name.size(), name);
        platform::binio::putU16(rec, ps, uint16_t(row.pageSize));
        platform::binio::putU16(rec, ps + 2, uint16_t(row.pageCount));
        // Width and height have one byte each: larger art fonts keep the low byte.
        platform::binio::putU8(rec, ps + 4, uint8_t(row.width));
        platform::binio::putU8(rec, ps + 5, uint8_t(row.height));
        platform::binio::putU8(rec, ps + 6, uint8_t(row.encoding));
        out.append(rec);
        blocks += fontBlocks(row.pageCount);
        // Using exactly fontSlots blocks is still allowed.
        if (blocks > qint64(fontSlots))
            return std::nullopt;
    }
    return out;
}

// Works out page size and page count from a font file's length. For an art font the header is
// taken off first, since only the glyph data counts. message may be null; it is set only on
// failure.
std::optional<FontPages> fontPageInfo(const QString &path, QString *message)
{
    QFile f(path);
    if (!platform::binio::openForReading(f)) {
        if (message)
            *message = QString::fromUtf8(kMsgCannotOpen) + path;
        return std::nullopt;
    }
    FontPages pages;
    qint64 length = f.size();
    if (path.endsWith(QLatin1String(".yzk"))) {
        const auto header = ArtFontHeader::parse(f.read(kArtHeaderSize));
        const qint64 headerBytes = header ? header->dataOffset() : 0;
        // A file shorter than the header it declares is refused, which also keeps the length below
        // from going negative.
        if (!header || length < headerBytes) {
            if (message)
                *message = QString::fromUtf8(kMsgArtFontDamaged) + path;
            return std::nullopt;
        }
        length -= headerBytes;
        if (header->colourFormat == ArtFormatR8G8B8)
            pages.pageSize = kFontPageSize24;
    }
    // Rounds up: with a page size of 100, 250 bytes give 3 pages, 200 give 2 and an empty file
    // gives 0.
    pages.pageCount = length / pages.pageSize + (length % pages.pageSize ? 1 : 0);
    return pages;
}

// The slot count is held between 4 and 256, so 0 becomes 4 and 300 becomes 256. Row i stands for
// font number kFirstUserFont + i, and this mapping must stay fixed because open finds rows by it.
UserFontLibrary::UserFontLibrary(QString projectDir, unsigned fontSlots)
    : m_strProjectDir(std::move(projectDir)), m_nFontSlots(std::clamp(fontSlots, 4u, 256u))
{
    for (unsigned n = kFirstUserFont; n < m_nFontSlots; ++n) {
        UserFontRow row;
        row.number = int(n);
        m_arrRows.push_back(row);
    }
}

QString UserFontLibrary::configDir() const
{
    return m_strProjectDir + QStringLiteral("/Configuration/");
}

QString UserFontLibrary::registryPath() const
{
    return configDir() + QString::fromUtf8(kUserHZKFileName);
}

// The folder is made first, as a new project may not have one yet.
bool UserFontLibrary::createHeaderOnly()
{
    QDir().mkpath(configDir());
    return platform::binio::replaceFile(registryPath(), UserHZKHeader().toBytes());
}

// Reads the registry into the rows. A missing file is replaced by an empty one, with a notice; an
// unreadable file or a bad header leaves both the rows and the file as they are.
FontNotices UserFontLibrary::open()
{
    FontNotices notices;
    if (!QFileInfo::exists(registryPath())) {
        notices.push_back(plainNotice(QString::fromUtf8(kMsgRecreateOnOpen)));
        if (!createHeaderOnly())
            notices.push_back(plainNotice(QString::fromUtf8(kMsgCannotOpen) + registryPath()));
        return notices;
    }
    const auto data = platform::binio::readFile(registryPath(), kMaxUserHZKFileSize);
    if (!data) {
        notices.push_back(plainNotice(QString::fromUtf8(kMsgCannotOpen) + registryPath()));
        return notices;
    }
    const auto contents = parseUserHZK(*data, m_nFontSlots);
    if (!contents) {
        notices.push_back(warningNotice(QString::fromUtf8(kMsgRegistryDamaged)));
        return notices;
    }
    // The usable records stay bound (and are written back by the next save); the damaged ones
    // are named.
    m_header = contents->header;
    // The parser accepts only numbers from kFirstUserFont up to the slot count, so this index
    // stays inside the table.
    for (const UserFontRow &rec : contents->records)
        m_arrRows[size_t(rec.number - kFirstUserFont)] = rec;
    if (!contents->damaged.empty())
        notices.push_back(warningNotice(damagedRecordsMessage(contents->damaged)));
    return notices;
}

// Binds a font file to a row. The row is written only after the file is in place and its pages are
// known, so a failure leaves the old binding; a file already copied stays in the folder. A row
// outside the table is ignored without a notice.
std::optional<FontNotice> UserFontLibrary::addOrChange(int row, const Binding &binding)
{
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    const QString destination = configDir() + binding.fileName;
    const QString cannotOpen = QString::fromUtf8(kMsgCannotOpen) + destination;
    if (!platform::isBareFileName(binding.fileName))
        return plainNotice(cannotOpen);
    // An empty filePath means the font is already in the Configuration folder. Copying is also
    // skipped when source and destination are the same file, which would otherwise be copied onto
    // itself.
    if (!binding.filePath.isEmpty() && !isSameFile(binding.filePath, destination)) {
        QDir().mkpath(configDir());
        if (!platform::binio::copyFile(binding.filePath, destination))
            return plainNotice(cannotOpen);
    }
    if (!QFileInfo::exists(destination))
        return plainNotice(cannotOpen);
    QString message;
    const auto pages = fontPageInfo(destination, &message);
    if (!pages)
        return plainNotice(message);
    UserFontRow &r = m_arrRows[size_t(row)];
    r.pageSize = pages->pageSize;
    r.pageCount = pages->pageCount;
    r.width = binding.width;
    r.height = binding.height;
    r.encoding = binding.encoding;
    r.fileName = binding.fileName;
    return std::nullopt;
}

// Clears the binding in memory; the font number, the page size and the file on disk stay.
void UserFontLibrary::remove(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    UserFontRow &r = m_arrRows[size_t(row)];
    r.pageCount = 0;
    r.width = 0;
    r.height = 0;
    r.encoding = 0;
    r.fileName.clear();
}

void UserFontLibrary::clear()
{
    for (int i = 0; i < rowCount(); ++i)
        remove(i);
}

// Writes the bound rows to the registry. Everything is built in memory first, so going over the
// block limit leaves the existing records on disk untouched.
FontNotices UserFontLibrary::save()
{
    FontNotices notices;
    if (!QFileInfo::exists(registryPath())) {
        notices.push_back(plainNotice(QString::fromUtf8(kMsgRecreateOnSave)));
        createHeaderOnly();
    }
    // Records are laid out by the file's own header when it is sound and holds our names;
    // otherwise the registry is rewritten with the standard header.
    UserHZKHeader header;
    if (const auto data = platform::binio::readFile(registryPath(), kMaxUserHZKFileSize)) {
        // A file with a longer name field keeps its own layout. One with a shorter field could not
        // hold every name, so the standard header replaces it.
        if (const auto h = UserHZKHeader::parse(*data); h && h->nameFieldSize >= header.nameFieldSize)
            header = *h;
    }
    const auto bytes = buildUserHZK(header, m_arrRows, m_nFontSlots);
    if (!bytes) {
        notices.push_back(plainNotice(QString::fromUtf8(kMsgBudgetExceeded)));
        return notices;
    }
    if (!platform::binio::replaceFile(registryPath(), *bytes)) {
        notices.push_back(plainNotice(QString::fromUtf8(kMsgCannotOpen) + registryPath()));
        return notices;
    }
    // Taken over only once the file has been written, so m_header does not run ahead of the disk.
    m_header = header;
    notices.push_back(plainNotice(QString::fromUtf8(kMsgSaved)));
    return notices;
}

} // namespace fonts
