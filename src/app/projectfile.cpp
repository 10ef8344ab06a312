/*
 * Builds new project files as byte images, and reads or patches existing ones. Readers load the
 * whole file afresh and check its layout before using an offset from it; writers change a copy in
 * memory and put it in place of the file. Nothing is cached between calls, so the file is the only
 * shared state and each change starts from its current bytes. Readers answer with a Status,
 * writers with a bool and, where offered, an error text.
 */
#include "app/projectfile.h"

#include "app/velm.h"
#include "platform/binio.h"
#include "platform/gbk.h"

#include <QFile>

namespace projectfile {

using namespace platform;

namespace {

// No project file the program writes is larger than the header, the slot table and the
// largest picture table; anything far beyond that is not a project file.
constexpr qsizetype kMaxFileSize = 64 * 1024 * 1024;

constexpr uint8_t kUnset = 0xCD;

} // namespace

// The fixed size ends right after the picture capacity: with 1024 slots the flags start at 2052,
// the names at 3076 and the capacity at 13316, whose two bytes end at 13318. A new file therefore
// holds no picture records.
QByteArray NewProjectBytes(const NewProjectSettings &s)
{
    QByteArray d(kNewProjectFileSize, '\0');
    binio::putU16(d, 0, kHeaderSize);
    d[2 + 0x00] = 0;                                   // terminal version
    d[OffResolution] = char(s.resolutionIndex);
    d[OffBaudRate] = 6;                                // 115200
    d[OffBrightness] = 0x3F;
    d[OffSaverBrightness] = 0x1E;
    d[OffBuzzer] = 0;
    d[OffTouch] = 0;
    d[OffTouchState] = 2;
    binio::putU16(d, OffStartPage, 0);
    d[OffAutoReply] = 0;
    d[OffStation] = 0x1B;
    // Bit 0 is the 180 degree turn and bit 1 portrait, so both together give 3; OpenProject takes
    // them apart the same way.
    d[OffRotation] = char((s.rotate180 ? 1 : 0) | (s.portrait ? 2 : 0));
    d[OffSaverTime] = 6;
    binio::putU16(d, OffCurrentPage, 0);
    binio::putU16(d, OffRefresh, uint16_t(s.refreshInterval));
    for (int i = 0; i < 8; ++i)
        d[OffWaveIntervals + i] = 1;
    d[OffSystemMenu] = 3;
    // Clock: year 0, month 1, day 1, then zeros.
    d[OffClock + 1] = 1;
    d[OffClock + 2] = 1;
    d[OffSeries] = char(s.series);
    d[OffFlashSize] = char(s.flashCode);
    d[OffColorDepth] = char(s.colorDepth);
    binio::putU16(d, OffWidth, uint16_t(s.width));
    binio::putU16(d, OffHeight, uint16_t(s.height));
    // H, reserved, S, flags and names all zero, then P.
    binio::putU16(d, kHeaderSize + 2, kPageSlots);
    const Layout layout;
    binio::putU16(d, layout.pictureCountOffset(), uint16_t(CVELMApp::PictureCapacity(s.flashCode)));
    return d;
}

bool CreateProjectFile(const QString &path, const NewProjectSettings &settings, QString *error)
{
    return binio::replaceFile(path, NewProjectBytes(settings), error);
}

// Fills the layout only when it returns Ok. A file too short to hold H or S yields no value there
// and counts as damaged.
Status ReadLayout(const QByteArray &file, Layout *layout)
{
    const auto h = binio::u16At(file, 0);
    // Every writer and the compiler's frames assume the 2048-byte header (the block sent to the
    // terminal is file offsets 2..2049); a file with another size is not one of ours.
    if (!h || *h != kHeaderSize)
        return Status::Damaged;
    const auto s = binio::u16At(file, qsizetype(*h) + 2);
    if (!s || *s == 0 || *s > kPageSlots)
        return Status::Damaged;
    Layout l;
    l.headerSize = *h;
    l.pageSlots = *s;
    // This covers the header, flags, names and P, which is why callers index them without further
    // bounds checks. Picture records are not covered and need their own check.
    if (file.size() < l.pictureTableOffset())
        return Status::Damaged;
    *layout = l;
    return Status::Ok;
}

static Status readWhole(const QString &path, QByteArray *data)
{
    if (!QFile::exists(path))
        return Status::Missing;
    const auto bytes = binio::readFile(path, kMaxFileSize);
    if (!bytes)
        return Status::Unreadable;
    *data = *bytes;
    return Status::Ok;
}

Status OpenProject(const QString &path, ProjectSettings *out)
{
    QByteArray d;
    if (const Status st = readWhole(path, &d); st != Status::Ok)
        return st;
    ProjectSettings s;
    if (const Status st = ReadLayout(d, &s.layout); st != Status::Ok)
        return st;

    s.resolutionIndex = uint8_t(d[OffResolution]);
    const uint8_t rotation = uint8_t(d[OffRotation]);
    s.rotate180 = rotation & 1;
    s.portrait = rotation & 2;

    // Fields an older writer left unset (0xCD) read as 0 and are written back repaired; when
    // the file cannot be written the repair holds in memory only.
    QList<std::pair<qsizetype, QByteArray>> repairs;
    // Notes a one-byte repair and returns 0 for an unset field. The bytes themselves stay
    // unchanged until all fields are read, so one write carries every repair.
    auto byteField = [&](int offset) {
        const uint8_t v = uint8_t(d[offset]);
        if (v == kUnset) {
            repairs.append({offset, QByteArray(1, '\0')});
            return 0;
        }
        return int(v);
    };
    s.series = byteField(OffSeries);
    s.flashCode = byteField(OffFlashSize);
    s.colorDepth = byteField(OffColorDepth);
    s.width = *binio::u16At(d, OffWidth);
    s.height = *binio::u16At(d, OffHeight);
    // One bad dimension replaces both, so the pair comes from a single table entry. If the table
    // has no such index, both stay as read.
    if (s.width == 0xCDCD || s.width == 0 || s.height == 0xCDCD || s.height == 0) {
        unsigned w = 0, h = 0;
        if (CVELMApp::ResolutionSize(s.resolutionIndex, &w, &h)) {
            // Portrait swaps the table's sides: 800 by 480 becomes 480 wide and 800 high.
            s.width = s.portrait ? h : w;
            s.height = s.portrait ? w : h;
            QByteArray size;
            binio::appendU16(size, uint16_t(s.width));
            binio::appendU16(size, uint16_t(s.height));
            repairs.append({OffWidth, size});
        }
    }
    s.pictureSlots = *binio::u16At(d, s.layout.pictureCountOffset());
    if (!repairs.isEmpty()) {
        for (const auto &[offset, bytes] : repairs)
            d.replace(offset, bytes.size(), bytes);
        // A failed write does not fail the open; the caller still gets Ok with the repaired
        // settings and learns of the failure from the flag and text.
        s.repairNotSaved = !binio::replaceFile(path, d, &s.repairError);
    }
    *out = s;
    return Status::Ok;
}

// Reads the whole file and checks its layout.
static Status readChecked(const QString &path, QByteArray *data, Layout *layout)
{
    if (const Status st = readWhole(path, data); st != Status::Ok)
        return st;
    return ReadLayout(*data, layout);
}

Status ReadPages(const QString &path, QList<PageSlot> *pages, Layout *layoutOut)
{
    QByteArray d;
    Layout layout;
    if (const Status st = readChecked(path, &d, &layout); st != Status::Ok)
        return st;
    pages->clear();
    // Walking the slots upwards gives the increasing order that FirstFreeSlot and the start page
    // list rely on.
    for (unsigned n = 0; n < layout.pageSlots; ++n) {
        if (d[layout.flagsOffset() + n] == 0)
            continue;
        // A name of ten bytes fills its field and has no closing zero, so the field size has to
        // bound the read.
        pages->append(PageSlot{int(n), gbk::readZeroPadded(d.constData() + layout.namesOffset() + kPageNameSize * n,
                                                           kPageNameSize)});
    }
    if (layoutOut)
        *layoutOut = layout;
    return Status::Ok;
}

Status ReadSlot(const QString &path, int number, bool *used, QByteArray *name)
{
    QByteArray d;
    Layout layout;
    if (const Status st = readChecked(path, &d, &layout); st != Status::Ok)
        return st;
    *used = false;
    name->clear();
    // A number outside the table is no error: it reads as a free slot with an empty name.
    if (number < 0 || unsigned(number) >= layout.pageSlots)
        return Status::Ok;
    *used = d[layout.flagsOffset() + number] != 0;
    if (*used)
        *name = gbk::readZeroPadded(d.constData() + layout.namesOffset() + kPageNameSize * number, kPageNameSize);
    return Status::Ok;
}

std::optional<QByteArray> WithSlot(const QByteArray &file, int number, bool used, const QByteArray &name)
{
    Layout layout;
    if (ReadLayout(file, &layout) != Status::Ok || number < 0 || unsigned(number) >= layout.pageSlots)
        return std::nullopt;
    QByteArray d = file;
    // The name field is rewritten for a freed slot too, so passing an empty name clears the old
    // one.
    d.replace(layout.namesOffset() + qsizetype(kPageNameSize) * number, kPageNameSize,
              gbk::zeroPadded(name, kPageNameSize));
    d[layout.flagsOffset() + number] = used ? '\1' : '\0';
    return d;
}

bool WriteSlot(const QString &path, int number, bool used, const QByteArray &name, QString *error)
{
    QByteArray d;
    // A missing, unreadable or damaged file and a slot outside the table all end in the one
    // message below; only a failed replacement reports its own text.
    if (readWhole(path, &d) == Status::Ok) {
        if (const auto changed = WithSlot(d, number, used, name))
            return binio::replaceFile(path, *changed, error);
    }
    if (error)
        *error = QStringLiteral("意外的文件格式。");
    return false;
}

// Follows the numbers until the first gap: 0, 1, 3 gives 2, and an empty list gives 0. The list
// must be ascending without duplicates, as ReadPages returns it. With all slots used the count
// reaches pageSlots and the result is -1.
int FirstFreeSlot(const QList<PageSlot> &pages, unsigned pageSlots)
{
    int expected = 0;
    for (const PageSlot &p : pages) {
        if (p.number != expected)
            break;
        ++expected;
    }
    return unsigned(expected) < pageSlots ? expected : -1;
}

Status ReadPictureTable(const QString &path, unsigned pictureSlots, QList<QByteArray> *records)
{
    QByteArray d;
    Layout layout;
    if (const Status st = readChecked(path, &d, &layout); st != Status::Ok)
        return st;
    records->clear();
    const qsizetype table = layout.pictureTableOffset();
    // The division drops an incomplete last record: 250 bytes after the table's start hold two.
    // The caller can thus get fewer records than it asked for.
    const qsizetype held = (d.size() - table) / kPictureRecordSize;
    const qsizetype count = qMin<qsizetype>(held, qsizetype(pictureSlots));
    for (qsizetype i = 0; i < count; ++i)
        records->append(d.mid(table + i * kPictureRecordSize, kPictureRecordSize));
    return Status::Ok;
}

QByteArray PictureRecordName(const QByteArray &record)
{
    // The smaller of the two sizes keeps the read inside a record shorter than its name field.
    return gbk::readZeroPadded(record.constData(), int(qMin<qsizetype>(record.size(), kPictureNameSize)));
}

bool WritePictureName(const QString &path, unsigned index, const QByteArray &name)
{
    QByteArray d;
    Layout layout;
    if (name.size() > kPictureNameSize || readChecked(path, &d, &layout) != Status::Ok)
        return false;
    const qsizetype offset = layout.pictureTableOffset() + qsizetype(index) * kPictureRecordSize;
    // The whole record must be present, not just its name. In a new 13318-byte file even index 0
    // is refused, since 13318 + 100 lies past the end.
    if (offset + kPictureRecordSize > d.size())
        return false;
    return WriteAt(path, offset, gbk::zeroPadded(name, kPictureNameSize));
}

QString PageListEntry(int number, const QByteArray &name)
{
    // Page 7 becomes "0007:" and its name. The name is appended after the number is filled in, so
    // a percent sign in it is not taken for a placeholder.
    return QStringLiteral("%1:").arg(number, 4, 10, QLatin1Char('0')) + gbk::toUnicode(name);
}

bool WriteAt(const QString &path, qsizetype offset, const QByteArray &bytes, QString *error)
{
    // The whole file is replaced: a failed write leaves every byte of the old one.
    if (!QFile::exists(path) || offset < 0)
        return false;
    auto d = binio::readFile(path, kMaxFileSize);
    // Bytes running past the end are refused, so a write here cannot change the file's length.
    if (!d || offset + bytes.size() > d->size()) {
        if (error)
            *error = QStringLiteral("意外的文件格式。");
        return false;
    }
    d->replace(offset, bytes.size(), bytes);
    return binio::replaceFile(path, *d, error);
}

} // namespace projectfile
