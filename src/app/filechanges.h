#pragma once
// A change that rewrites several files, all or nothing: what each file held is kept before any
// of them is written, and when one write fails every file already written gets its old bytes
// back (a file that did not exist before is removed again). A page save (page file and register
// files), renumbering a page and deleting a page (project file and register files) write
// through it, and the Compile command's page saves and register writes stand or fall as one
// Group. It shows nothing: each command tells the user in its own words, and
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

// The box of a page save that did not stand: "保存文档失败。", the pages not saved when the
// file that failed is not one of them, the writer's message for that file (or, when no file's
// write failed, the reason the save was stopped, Outcome::error), and the files that could not
// be put back.
QString NotSavedMessage(const QStringList &pages, const Outcome &written);

// A run of saves that stands or falls as one (the Compile command saves every page of the
// project, then writes the register files those saves changed). Each save of the run writes its
// file at once and joins the run with what the file held and what to do once the run is settled.
// Finish writes the run's last files; when one cannot be written, every file of the run gets its
// old bytes back, the last written first, and each save learns that it did not stand.
class Group
{
  public:
    // What a joined save does once the run is settled: true when its file keeps the change.
    using Settle = std::function<void(bool stands)>;

    // The saves made while it lives join it (unless another group is in effect already).
    Group();
    // A run that never finished stands as written.
    ~Group();
    Group(const Group &) = delete;
    Group &operator=(const Group &) = delete;

    // The group in effect, or null.
    static Group *Active();

    // A file written by a save of the run: what it held and holds now, and its settling.
    void Join(Replacement written, Settle settle);
    // The files joined so far, in the order they were written.
    QStringList Joined() const;
    // A save of the run could not do its whole part (a register file it must update cannot be
    // read): the run cannot stand. Finish then writes nothing and puts every joined file back;
    // the first reason given is the outcome's error.
    void Fail(const QString &reason);
    // Writes the last files through ReplaceAll. When one cannot be written, the files joined are
    // put back as well, after those of last; Outcome::changed then lists every file of the run
    // that could not be put back. Every joined save is settled, and no save joins any more.
    Outcome Finish(const QList<Replacement> &last);

  private:
    struct Member {
        Replacement file;
        Settle settle;
    };
    QList<Member> m_joined;
    bool m_active = false;
    std::optional<QString> m_failure;
};

} // namespace filechanges
