#include "app/filechanges.h"

#include "platform/binio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    *error = f.errorString();
    return false;
}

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

} // namespace filechanges
