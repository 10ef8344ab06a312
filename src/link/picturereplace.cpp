/*
 * Carries a picture replacement from a list of old and new names into the project and into a file
 * for sending. SetReplacement fills the list, and FindReplacement is the lookup behind the
 * renaming and behind BuildReplacements. SavePictureReplacements renames in the picture table
 * first, then in the page records, and compiles last. PictureFrameFileBuilder reads the table
 * through begin(), which also empties the frame file, and ExtractPicture then appends an entry for
 * each matching record. A picture that fails is counted and reported, and the build goes on with
 * the next.
 */
#include "link/picturereplace.h"

#include "app/drawtypegraph.h"
#include "app/projectfile.h"
#include "compiler/devicecolor.h"
#include "compiler/picturetable.h"
#include "platform/binio.h"
#include "platform/filename.h"
#include "platform/gbk.h"
#include "platform/picturefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace devicelink {

namespace {

namespace binio = platform::binio;
using compiler::PictureTable;

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// A field that cannot be read counts as 0, so callers need no check of their own.
unsigned recordU16(const QByteArray &record, int offset)
{
    return binio::u16At(record, offset).value_or(0);
}

unsigned recordU8(const QByteArray &record, int offset)
{
    return binio::u8At(record, offset).value_or(0);
}

} // namespace

QString PictureProject::pictureDir() const
{
    return QDir(projectDir).filePath(QStringLiteral("图片文件"));
}

QString PictureProject::frameFilePath() const
{
    return QDir(projectDir).filePath(QLatin1String(kFrameFileName));
}

QList<QByteArray> DistinctPictureNames(const QList<QByteArray> &records)
{
    QList<QByteArray> names;
    for (const QByteArray &record : records) {
        const QByteArray name = projectfile::PictureRecordName(record);
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    return names;
}

// The limit counts GBK bytes, not characters: twelve Chinese characters take 24 bytes and leave
// room for one ASCII character. The length is tested first, so an overlong name gets that warning
// even when it equals the old one.
QString CheckNewPictureName(const QByteArray &oldName, const QByteArray &newName)
{
    if (newName.size() > kPictureNameBytes)
        return u(kNameTooLong);
    if (newName == oldName)
        return u(kSameName);
    return {};
}

bool CopyPictureIntoProject(const QString &chosen, const QString &destination)
{
    if (chosen == destination)
        return true;
    const QString from = QFileInfo(chosen).canonicalFilePath();
    // canonicalFilePath() is empty for a file that does not exist, so without the isEmpty() test
    // two missing files would compare as the same one.
    if (!from.isEmpty() && from == QFileInfo(destination).canonicalFilePath())
        return true;
    // The source is read whole before the destination is touched, so an unreadable file ends here
    // with the old picture still in place.
    const auto bytes = platform::readPictureFile(chosen);
    if (!bytes)
        return false;
    QDir().mkpath(QFileInfo(destination).absolutePath());
    return binio::replaceFile(destination, *bytes);
}

// Keeps one entry per old name, which makes a lookup by old name unambiguous. Two entries may
// still share a new name, and a lookup by new name then finds the earlier one.
void SetReplacement(QList<PictureReplacement> &list, const QByteArray &oldName, const QByteArray &newName)
{
    for (PictureReplacement &entry : list) {
        if (entry.oldName == oldName) {
            entry.newName = newName;
            return;
        }
    }
    list.append({oldName, newName});
}

// The pointer leads into the caller's list and is valid only while that list lives and is not
// changed.
const PictureReplacement *FindReplacement(const QList<PictureReplacement> &list, const QByteArray &name,
                                          bool byNewName)
{
    for (const PictureReplacement &entry : list)
        if ((byNewName ? entry.newName : entry.oldName) == name)
            return &entry;
    return nullptr;
}

int RenamePicturesInRecords(const QList<std::shared_ptr<CDrawTypeGraph>> &records,
                            const QList<PictureReplacement> &list)
{
    int changed = 0;
    for (const auto &record : records) {
        if (!record)
            continue;
        for (int slot = 0; slot < record->NameCount(); ++slot) {
            // Each slot is looked up once, so replacements do not chain within a run: with A to B
            // and B to C in the list, a slot holding A ends as B. A second run over the same
            // records would turn it into C.
            const PictureReplacement *entry = FindReplacement(list, record->NameSlot(slot), false);
            if (!entry)
                continue;
            record->SetNameSlot(slot, entry->newName);
            ++changed;
        }
    }
    return changed;
}

bool RenamePicturesInTable(const PictureProject &project, const QList<PictureReplacement> &list)
{
    QList<QByteArray> records;
    if (projectfile::ReadPictureTable(project.projectFile, project.pictureSlots, &records) != projectfile::Status::Ok)
        return false;
    bool ok = true;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QByteArray name = projectfile::PictureRecordName(records[i]);
        if (name.isEmpty())
            continue;
        // The write stands before "&& ok" so that it still runs after an earlier one has failed.
        // The index i counts blank records too, because it is the record's place in the table.
        if (const PictureReplacement *entry = FindReplacement(list, name, false))
            ok = projectfile::WritePictureName(project.projectFile, unsigned(i), entry->newName) && ok;
    }
    return ok;
}

// On the early return compiled is left untouched. Otherwise the result is true even when pages
// were skipped or the compile reported errors, so a caller who needs the outcome must pass
// compiled.
bool SavePictureReplacements(const PictureProject &project, const QList<PictureReplacement> &list,
                             PictureReplaceHost &host, bool *compiled)
{
    if (!QFileInfo::exists(project.projectFile)) {
        host.MessageBox(u(kNotFound) + project.projectFile);
        return false;
    }
    RenamePicturesInTable(project, list);

    QList<projectfile::PageSlot> pages;
    projectfile::ReadPages(project.projectFile, &pages);
    for (const projectfile::PageSlot &slot : pages) {
        const QString pageName = platform::gbk::toUnicode(slot.name);
        // A page name that is no bare file name gives an empty path and is reported below like a
        // missing file. The number is padded to four digits, so page 7 shows as 0007.
        const QString path = platform::isBareFileName(pageName)
            ? QDir(project.projectDir).filePath(pageName + QStringLiteral(".kvx"))
            : QString();
        if (path.isEmpty() || !QFileInfo(path).isFile()) {
            host.MessageBox(u(kPageMissing).arg(slot.number, 4, 10, QLatin1Char('0')));
            continue;
        }
        QList<std::shared_ptr<CDrawTypeGraph>> *records = host.OpenAndSavePage(path);
        if (!records)
            continue;
        // The host hears only of pages in which at least one slot changed.
        if (RenamePicturesInRecords(*records, list) > 0)
            host.PageChanged(path);
    }

    const bool ok = host.Compile();
    if (compiled)
        *compiled = ok;
    return true;
}

QByteArray PictureFrameFileBuilder::PictureFrame(unsigned index, const QByteArray &record) const
{
    const unsigned width = recordU16(record, PictureTable::OffWidth);
    const unsigned height = recordU16(record, PictureTable::OffHeight);
    const bool turn = m_project.columnOrder();
    QByteArray frame;
    frame.append(char(0x7F));
    frame.append(char(0x7F));
    // The length 9 covers the command byte and the four 16-bit values after it. The download code
    // adds 5 for the two 7F bytes, the length byte and the CRC, which gives the 14 bytes of
    // kPictureFrameSize.
    frame.append(char(0x09));
    frame.append(char(0x22));
    binio::appendU16(frame, uint16_t(index));
    binio::appendU16(frame, uint16_t(recordU16(record, PictureTable::OffStartUnit)));
    // A 320 x 240 picture goes out as 240, 320 on a column-order terminal. The receiver of the
    // file works out the pixel bytes from the product, which the swap does not change.
    binio::appendU16(frame, uint16_t(turn ? height : width));
    binio::appendU16(frame, uint16_t(turn ? width : height));
    compiler::AppendCrc(frame);
    return frame;
}

bool PictureFrameFileBuilder::ExtractPicture(unsigned index, const QByteArray &record)
{
    const QByteArray name = projectfile::PictureRecordName(record);
    const QString nameText = platform::gbk::toUnicode(name);
    const unsigned width = recordU16(record, PictureTable::OffWidth);
    const unsigned height = recordU16(record, PictureTable::OffHeight);
    const unsigned kind = recordU8(record, PictureTable::OffKind);

    compiler::PreparedPicture prepared;
    if (platform::isBareFileName(nameText)) {
        // Angles and centre offsets are signed: frames start as low as -360 degrees and the
        // centre may lie left of or above the picture.
        const compiler::PointerFrame frame{int(int16_t(recordU16(record, PictureTable::OffAngle))),
                                           int(int16_t(recordU16(record, PictureTable::OffCentreX))),
                                           int(int16_t(recordU16(record, PictureTable::OffCentreY))),
                                           recordU8(record, PictureTable::OffSemi)};
        // A frame of angle 0 is not turned, and opaque black stays opaque through the turn.
        const compiler::PointerFrameVariant variant{false, true};
        // The kind goes in the high byte and the column order in bit 0: kind 2 on a column-order
        // terminal gives 0x0201.
        prepared = compiler::RotatePicture(m_project.pixelMode(), QDir(m_project.pictureDir()).filePath(nameText),
                                           width, height, (kind & 0xFF) << 8 | (m_project.columnOrder() ? 1u : 0u),
                                           &frame, variant);
    } else {
        // No file is looked up for such a name; the error takes the common failure path below.
        prepared.error = compiler::PrepareError::MissingFile;
    }
    if (prepared.error == compiler::PrepareError::SideFileFailed && message)
        message(u(kRotateFailed));
    if (!prepared.ok()) {
        ++m_failed;
        if (status)
            status(u(kExtractFailed).arg(nameText));
        return false;
    }
    QFile file(m_project.frameFilePath());
    // Append mode adds to what earlier calls wrote, so begin() must have emptied the file once
    // before the first picture.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        ++m_failed;
        if (status)
            status(u(kExtractFailed).arg(nameText));
        return false;
    }
    const QByteArray entry = PictureFrame(index, record) + prepared.data;
    // The write is checked through to the disk: buffered bytes that cannot be flushed are lost.
    if (file.write(entry) != entry.size() || !file.flush()) {
        file.close();
        ++m_failed;
        if (status)
            status(u(kExtractFailed).arg(nameText));
        return false;
    }
    ++m_written;
    return true;
}

// The counters are cleared before the first check, so a build that stops here does not show the
// figures of the previous one. The old frame file is removed before the table is read, so pictures
// of an earlier build cannot be sent by mistake.
bool PictureFrameFileBuilder::begin(QList<QByteArray> *records)
{
    m_written = 0;
    m_failed = 0;
    if (!QFileInfo::exists(m_project.projectFile)) {
        if (message)
            message(u(kNotFound) + m_project.projectFile);
        return false;
    }
    const QString path = m_project.frameFilePath();
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.close();
    return projectfile::ReadPictureTable(m_project.projectFile, m_project.pictureSlots, records)
           == projectfile::Status::Ok;
}

// saved must match the state of the table: once the renaming has been written, the records hold
// the new names and are found by these. True means the table was gone through; failed() tells
// whether pictures were left out.
bool PictureFrameFileBuilder::BuildReplacements(const QList<PictureReplacement> &list, bool saved)
{
    QList<QByteArray> records;
    if (!begin(&records))
        return false;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QByteArray name = projectfile::PictureRecordName(records[i]);
        if (name.isEmpty())
            continue;
        const PictureReplacement *entry = FindReplacement(list, name, saved);
        if (!entry)
            continue;
        QByteArray record = records[i];
        // Only this copy of the record gets the new name, not the project file. Padding to the
        // full 25 bytes keeps the fields behind the name at their offsets.
        record.replace(0, kPictureNameBytes, platform::gbk::zeroPadded(entry->newName, kPictureNameBytes));
        ExtractPicture(unsigned(i), record);
    }
    return true;
}

bool PictureFrameFileBuilder::BuildSingle(const QByteArray &name)
{
    QList<QByteArray> records;
    if (!begin(&records))
        return false;
    // Blank records have an empty name as well, so an empty request must be kept from matching
    // them.
    for (qsizetype i = 0; i < records.size(); ++i)
        if (!name.isEmpty() && projectfile::PictureRecordName(records[i]) == name)
            ExtractPicture(unsigned(i), records[i]);
    return true;
}

// The extension matters later, since ProductionDownload takes its bytes per pixel and packet size
// from it. An ending already there wins over colorDepth. With depth 0, "a.KVT" becomes
// "a.KVT.kvt".
QString DownloadFileTarget(const QString &chosen, int colorDepth)
{
    if (chosen.endsWith(QLatin1String(".kvt"), Qt::CaseSensitive)
        || chosen.endsWith(QLatin1String(".kvn"), Qt::CaseSensitive))
        return chosen;
    return chosen + (colorDepth == 0 ? QStringLiteral(".kvt") : QStringLiteral(".kvn"));
}

} // namespace devicelink
