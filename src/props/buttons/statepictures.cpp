#include "props/buttons/statepictures.h"

#include "platform/binio.h"
#include "platform/filename.h"
#include "platform/gbk.h"
#include "platform/picturefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace props::buttons
{

QStringList StatePicturesValues::pictureNames() const
{
    QStringList names;
    for (const auto &row : m_arrState)
        names << (row ? row->m_strText : QString());
    return names;
}

QString StatePicturesValues::pictureName(unsigned row) const
{
    if (row >= unsigned(m_arrState.size()) || !m_arrState[int(row)])
        return QString();
    return m_arrState[int(row)]->m_strText;
}

void StatePicturesValues::ensureRow(unsigned row)
{
    while (unsigned(m_arrState.size()) <= row)
        m_arrState.append(std::make_shared<CKongjianZhuangtaiGraph>(0, QString()));
    if (!m_arrState[int(row)])
        m_arrState[int(row)] = std::make_shared<CKongjianZhuangtaiGraph>(0, QString());
}

void StatePicturesValues::SetStateCount(unsigned n)
{
    m_nStateCount = n;
    if (unsigned(m_arrState.size()) > n)
        m_arrState.erase(m_arrState.begin() + int(n), m_arrState.end());
    if (n > 0)
        ensureRow(n - 1);
}

void StatePicturesValues::SwapRows(unsigned a, unsigned b)
{
    ensureRow(std::max(a, b));
    std::swap(m_arrState[int(a)]->m_strText, m_arrState[int(b)]->m_strText);
}

void StatePicturesValues::ReverseOrder()
{
    for (unsigned i = 0; i < m_nStateCount / 2; ++i)
        SwapRows(i, m_nStateCount - 1 - i);
}

std::optional<unsigned> StatePicturesValues::MoveUp(unsigned firstSelected)
{
    m_nCurState = firstSelected;
    if (firstSelected == 0 || firstSelected >= m_nStateCount)
        return std::nullopt;
    SwapRows(firstSelected, firstSelected - 1);
    m_nCurState = firstSelected - 1;
    return m_nCurState;
}

std::optional<unsigned> StatePicturesValues::MoveDown(unsigned firstSelected)
{
    m_nCurState = firstSelected;
    if (firstSelected + 1 >= m_nStateCount)
        return std::nullopt;
    SwapRows(firstSelected, firstSelected + 1);
    m_nCurState = firstSelected + 1;
    return m_nCurState;
}

namespace
{

// True when path names the file target (by its resolved location, so that a file chosen
// inside the picture folder through another spelling of its path is never deleted as the
// "old copy" of itself).
bool sameFile(const QString &path, const QString &target)
{
    if (path == target)
        return true;
    const QFileInfo a(path), b(target);
    if (!a.exists() || !b.exists())
        return false;
    return a.canonicalFilePath() == b.canonicalFilePath();
}

} // namespace

QList<unsigned> StatePicturesValues::AddPictures(const QStringList &paths, const QString &pictureDir,
                                                 QString *message)
{
    QList<unsigned> changed;
    if (m_nStateCount == 0)
        return changed;
    // A resize may have left the current state beyond the last one: the add starts at the last.
    if (m_nCurState >= m_nStateCount)
        m_nCurState = m_nStateCount - 1;
    for (const QString &path : paths) {
        const QString name = QFileInfo(path).fileName();
        if (platform::gbk::byteLength(name) > kPictureNameMaxBytes) {
            *message = QStringLiteral("位图名称过长，请更改");
            return changed;
        }
        // The name goes into a name slot as GBK and comes back from it: it must survive that.
        if (const QString problem = platform::fileNameProblem(name); !problem.isEmpty()) {
            *message = problem;
            return changed;
        }
        const QString target = QDir(pictureDir).filePath(name);
        if (!sameFile(path, target)) {
            // The copy is written beside the old one and takes its place only when complete, so
            // a source that cannot be read never costs the picture already in the folder. A copy
            // that fails is not reported; the state still takes the name.
            const bool existed = QFileInfo::exists(target);
            QDir().mkpath(pictureDir);
            if (const auto bytes = platform::readPictureFile(path)) {
                if (!platform::binio::replaceFile(target, *bytes) && existed) {
                    *message = QStringLiteral("无法替换 %1").arg(QDir::toNativeSeparators(target));
                    return changed;
                }
            }
        }
        ensureRow(m_nCurState);
        m_arrState[int(m_nCurState)]->m_strText = name;
        changed.append(m_nCurState);
        ++m_nCurState;
        if (m_nCurState >= m_nStateCount) {
            m_nCurState = m_nStateCount - 1;
            break;
        }
    }
    return changed;
}

QStringList picturesInFolder(const QString &folder)
{
    QStringList files;
    const QDir dir(folder);
    const QStringList entries =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &entry : entries) {
        const QString path = dir.filePath(entry);
        const QString tail = path.right(4);
        if (tail == QLatin1String(".bmp") || tail == QLatin1String(".jpg") || tail == QLatin1String(".png"))
            files << path;
    }
    return files;
}

QString pictureFileFilter()
{
    return QStringLiteral("图片文件(*.bmp *.jpg *.jpeg *.png)");
}

} // namespace props::buttons
