#include "app/filechanges.h"

#include "platform/binio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace filechanges
{

namespace
{

// Gives a written file its old bytes back, or removes it when it did not exist before.
bool putBack(const Replacement &file, QString *error)
{
    if (file.before)
        return platform::binio::replaceFile(file.path, *file.before, error);
    // The writer made the file at the end of the path's links: that file goes, the links stay.
    const QString made = QFileInfo(file.path).canonicalFilePath();
    if (made.isEmpty())
        return true; // gone already
    QFile f(made);
    if (f.remove())
        return true;
    *error = platform::binio::reasonText(f.errorString());
    return false;
}

Group *g_active = nullptr;

} // namespace

Outcome ReplaceAll(const QList<Replacement> &files, const FailureHandler &onFailure)
{
    Outcome outcome;
    for (qsizetype i = 0; i < files.size(); ++i) {
        QString error;
        if (platform::binio::replaceFile(files[i].path, files[i].after, &error))
            continue;
        outcome.ok = false;
        outcome.failed = files[i].path;
        outcome.error = error;
        if (onFailure)
            onFailure(outcome.failed, outcome.error);
        for (qsizetype j = i - 1; j >= 0; --j) {
            QString undoError;
            if (putBack(files[j], &undoError))
                continue;
            outcome.changed.prepend(files[j].path);
            outcome.changeErrors.prepend(undoError);
        }
        return outcome;
    }
    return outcome;
}

bool Keep(const QString &path, qsizetype maxSize, std::optional<QByteArray> *before)
{
    before->reset();
    if (!QFileInfo::exists(path))
        return true;
    *before = platform::binio::readFile(path, maxSize);
    return before->has_value();
}

QString ChangedFilesNote(const QStringList &changed)
{
    QString text = QStringLiteral("以下文件已更改，无法恢复原状：");
    for (const QString &path : changed)
        text += QLatin1Char('\n') + QDir::toNativeSeparators(path);
    return text;
}

QString NotSavedMessage(const QStringList &pages, const Outcome &written)
{
    // The page file itself failed: the writer's message names it. Any other file: the pages are
    // named first, so that nobody takes them for saved.
    QString text = QStringLiteral("保存文档失败。\n");
    if (!pages.isEmpty() && !pages.contains(written.failed)) {
        constexpr qsizetype kNamed = 10;
        if (pages.size() == 1) {
            text += QStringLiteral("画面文件 %1 未保存。\n").arg(QDir::toNativeSeparators(pages.first()));
        } else {
            text += QStringLiteral("以下画面文件未保存：\n");
            for (qsizetype i = 0; i < pages.size() && i < kNamed; ++i)
                text += QDir::toNativeSeparators(pages[i]) + QLatin1Char('\n');
            if (pages.size() > kNamed)
                text += QStringLiteral("……（共 %1 个）\n").arg(pages.size());
        }
    }
    text += written.failed.isEmpty() ? written.error : platform::binio::writeFailedMessage(written.failed, written.error);
    if (!written.changed.isEmpty())
        text += QLatin1Char('\n') + ChangedFilesNote(written.changed);
    return text;
}

Group::Group()
{
    if (!g_active) {
        g_active = this;
        m_active = true;
    }
}

Group::~Group()
{
    if (m_active)
        g_active = nullptr;
    for (const Member &m : std::exchange(m_joined, {}))
        if (m.settle)
            m.settle(true);
}

Group *Group::Active()
{
    return g_active;
}

void Group::Join(Replacement written, Settle settle)
{
    m_joined.append({std::move(written), std::move(settle)});
}

QStringList Group::Joined() const
{
    QStringList paths;
    for (const Member &m : m_joined)
        paths << m.file.path;
    return paths;
}

void Group::Fail(const QString &reason)
{
    if (!m_failure)
        m_failure = reason;
}

Outcome Group::Finish(const QList<Replacement> &last)
{
    if (m_active) {
        g_active = nullptr;
        m_active = false;
    }
    Outcome outcome;
    if (m_failure) {
        outcome.ok = false;
        outcome.error = *std::exchange(m_failure, std::nullopt);
    } else {
        outcome = ReplaceAll(last);
    }
    // Taken out first: what a settling runs meanwhile finds nothing joined.
    const QList<Member> joined = std::exchange(m_joined, {});
    if (!outcome.ok) {
        // Written before the last files: put back after them, the last written first, and named
        // before them when they stay changed.
        for (qsizetype j = joined.size() - 1; j >= 0; --j) {
            QString error;
            if (putBack(joined[j].file, &error))
                continue;
            outcome.changed.prepend(joined[j].file.path);
            outcome.changeErrors.prepend(error);
        }
    }
    for (const Member &m : joined)
        if (m.settle)
            m.settle(outcome.ok);
    return outcome;
}

} // namespace filechanges
