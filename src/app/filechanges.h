#pragma once
// A change that rewrites several files, all or nothing: what each file held is kept before any
// of them is written, and when one write fails every file already written gets its old bytes
// back (a file that did not exist before is removed again). A page save (page file and register
// files), renumbering a page and deleting a page (project file and register files) write
// through it. It shows nothing: each command tells the user in its own words, and
// ChangedFilesNote names the files that could not be put back.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace filechanges
{

// One file of the change.
struct Replacement {
    QString path;
    std::optional<QByteArray> before; // what it held; nothing when it did not exist
    QByteArray after;                 // what it is to hold
};

// What writing the files left on disk.
struct Outcome {
    bool ok = true;
    // After a failure: the file whose write failed and why.
    QString failed;
    QString error;
    // The files written before it that could not be put back, and so hold the change, in the
    // order they were written; and why each could not.
    QStringList changed;
    QStringList changeErrors;
};

// Called when a write fails, before anything is put back: the file and why.
using FailureHandler = std::function<void(const QString &path, const QString &error)>;

// Writes the files in order through the safe writer. When one cannot be written, onFailure (when
// given) runs, and then the files already written are put back, the last written first.
Outcome ReplaceAll(const QList<Replacement> &files, const FailureHandler &onFailure = {});

// Reads what a file holds now so that it can be put back: *before is left empty when the file
// does not exist. False when it exists but cannot be read within maxSize bytes.
bool Keep(const QString &path, qsizetype maxSize, std::optional<QByteArray> *before);

// "以下文件已更改，无法恢复原状：" and the files, one path a line.
QString ChangedFilesNote(const QStringList &changed);

} // namespace filechanges
