/*
 * Keeps the picture slots as fixed-size records in one byte array and checks a picture before a
 * command uses it. Each accessor turns a slot number into a byte offset in that array; a slot
 * outside the table reads as 0 or empty, and a write to it is dropped. FindOrAddPicture claims a
 * slot and clears its record, so pointer-frame values and the start unit have to be set after it.
 * It reports failure by returning the capacity, which CheckPicture in mode 1 then catches as a
 * number out of range.
 */
#include "compiler/picturetable.h"

#include "compiler/buildlog.h"
#include "platform/binio.h"
#include "platform/filename.h"
#include "platform/gbk.h"

#include <QDir>
#include <QFileInfo>

namespace compiler {

PictureTable::PictureTable(unsigned capacity)
    : m_nCapacity(capacity), m_records(qsizetype(capacity) * kRecordSize, '\0')
{
}

// Bytes after the last whole record are dropped: 250 bytes give capacity 2 and keep 200.
PictureTable PictureTable::FromBytes(const QByteArray &records)
{
    PictureTable t;
    t.m_nCapacity = unsigned(records.size() / kRecordSize);
    t.m_records = records.left(qsizetype(t.m_nCapacity) * kRecordSize);
    return t;
}

unsigned PictureTable::u16(unsigned slot, int offset) const
{
    if (slot >= m_nCapacity)
        return 0;
    return platform::binio::u16At(m_records, qsizetype(slot) * kRecordSize + offset).value_or(0);
}

void PictureTable::setU16(unsigned slot, int offset, unsigned value)
{
    if (slot < m_nCapacity)
        platform::binio::putU16(m_records, qsizetype(slot) * kRecordSize + offset, uint16_t(value));
}

QByteArray PictureTable::Record(unsigned slot) const
{
    if (slot >= m_nCapacity)
        return {};
    return m_records.mid(qsizetype(slot) * kRecordSize, kRecordSize);
}

QByteArray PictureTable::Name(unsigned slot) const
{
    if (slot >= m_nCapacity)
        return {};
    return platform::gbk::readZeroPadded(m_records.constData() + qsizetype(slot) * kRecordSize, kNameSize);
}

unsigned PictureTable::Width(unsigned slot) const { return u16(slot, OffWidth); }
unsigned PictureTable::Height(unsigned slot) const { return u16(slot, OffHeight); }
unsigned PictureTable::Kind(unsigned slot) const
{
    return slot < m_nCapacity ? uint8_t(m_records[qsizetype(slot) * kRecordSize + OffKind]) : 0;
}
// Stricter than the free-slot test in FindOrAddPicture: an entry with a name but a zero width or
// height still occupies its slot, yet is not used.
bool PictureTable::IsUsed(unsigned slot) const
{
    return !Name(slot).isEmpty() && Width(slot) != 0 && Height(slot) != 0;
}
// The cast restores the sign: -360 is stored as 0xFE98, read as 65176 and turned back into -360.
int PictureTable::Angle(unsigned slot) const { return int16_t(u16(slot, OffAngle)); }
int PictureTable::CentreX(unsigned slot) const { return int16_t(u16(slot, OffCentreX)); }
int PictureTable::CentreY(unsigned slot) const { return int16_t(u16(slot, OffCentreY)); }
unsigned PictureTable::Semi(unsigned slot) const
{
    return slot < m_nCapacity ? uint8_t(m_records[qsizetype(slot) * kRecordSize + OffSemi]) : 0;
}
unsigned PictureTable::StartUnit(unsigned slot) const { return u16(slot, OffStartUnit); }

void PictureTable::SetPointerFrame(unsigned slot, int angle, int centreX, int centreY, unsigned semi)
{
    // setU16 checks the slot itself, but the direct write of the semi byte below does not.
    if (slot >= m_nCapacity)
        return;
    setU16(slot, OffAngle, unsigned(angle) & 0xFFFFu);
    setU16(slot, OffCentreX, unsigned(centreX) & 0xFFFFu);
    setU16(slot, OffCentreY, unsigned(centreY) & 0xFFFFu);
    m_records[qsizetype(slot) * kRecordSize + OffSemi] = char(semi);
}

void PictureTable::SetStartUnit(unsigned slot, unsigned unit) { setU16(slot, OffStartUnit, unit); }

unsigned PictureTable::FindOrAddPicture(const QByteArray &name, unsigned width, unsigned height,
                                        unsigned kind, unsigned mode)
{
    // The name takes the same trip through the fixed-size field as stored names do, so key
    // compares equal to what Name returns.
    const QByteArray stored = platform::gbk::zeroPadded(name, kNameSize);
    const QByteArray key = platform::gbk::readZeroPadded(stored.constData(), kNameSize);
    // An empty name would leave its entry looking free, and the next picture would take it.
    if (key.isEmpty())
        return m_nCapacity;
    for (unsigned i = 0; i < m_nCapacity; ++i) {
        char *rec = m_records.data() + qsizetype(i) * kRecordSize;
        // The search ends at the first free slot, so entries behind a gap would not be found for
        // reuse. Slots therefore have to fill from the front without holes.
        if (rec[0] == '\0') {
            std::fill(rec, rec + kRecordSize, '\0');
            std::copy(stored.constBegin(), stored.constEnd(), rec);
            setU16(i, OffWidth, width);
            setU16(i, OffHeight, height);
            rec[OffKind] = char(kind);
            return i;
        }
        // The arguments are masked to their stored widths: a width of 65546 is kept as 10, and
        // unmasked it would never match its own entry.
        if (mode == kReuse && Name(i) == key && Width(i) == (width & 0xFFFF) && Height(i) == (height & 0xFFFF)
            && Kind(i) == (kind & 0xFF))
            return i;
    }
    return m_nCapacity;
}

bool CheckPicture(BuildLog &log, const QString &pictureDir, const PictureTable &table, unsigned mode,
                  unsigned page, unsigned number, const QByteArray &name)
{
    const QString text = platform::gbk::toUnicode(name);
    if (mode == 0) {
        // A name that is not a bare file name never reaches the file system: it counts as missing.
        const bool present = platform::isBareFileName(text) && QFileInfo(QDir(pictureDir).filePath(text)).isFile();
        if (!present) {
            log.Error(QString::fromUtf8("1>error: 画面%1 图片%2丢失！\r\n").arg(page).arg(text));
            return true;
        }
    } else if (mode == 1) {
        // This has to come before IsUsed, which is also false outside the table and would give the
        // wrong message.
        if (number >= table.Capacity()) {
            log.Error(QString::fromUtf8("1>error: 画面%1 编号%2 图片%3编号超出！图片总个数超出！\r\n")
                          .arg(page)
                          .arg(number)
                          .arg(text));
            return true;
        }
        // A picture registered without a size (its file did not decode, or the control has no
        // area) is left out of the picture section: a command naming it would point at nothing.
        if (!table.IsUsed(number)) {
            log.Error(QString::fromUtf8("1>error: 画面%1 编号%2 图片%3无法读取或大小为0！\r\n")
                          .arg(page)
                          .arg(number)
                          .arg(text));
            return true;
        }
    }
    return false;
}

} // namespace compiler
