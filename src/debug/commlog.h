#pragma once
// The communication log every debugging dialog keeps: one block per frame sent or received,
// a time line ("%d-%d-%d %d:%d:%d 发送 " or "... 收到 ") and a byte line ("%02x " per byte),
// each ended by CR LF. Saving appends the log, GBK-encoded, to serialNote.txt.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>

namespace debug {

class CommLog
{
public:
    using Clock = std::function<QDateTime()>;

    CommLog();
    void setClock(Clock clock) { m_clock = std::move(clock); }

    void appendSent(const QByteArray &frame) { append(frame, true); }
    void appendReceived(const QByteArray &frame) { append(frame, false); }
    void append(const QByteArray &frame, bool sent);
    void clear() { m_text.clear(); }
    const QString &text() const { return m_text; }

    // The block of one frame.
    static QString block(const QByteArray &frame, bool sent, const QDateTime &when);

    struct SaveResult {
        bool ok = false;
        QString path;
        QString message; // what to show the user
    };
    // Appends the log to the file (created when missing) without touching what is there.
    SaveResult save(const QString &path) const;

private:
    QString m_text;
    Clock m_clock;
};

// Where serialNote.txt lives: beside the program, as engineers expect to find it; when the
// program's folder (or the file there) cannot be written, as in a system-wide install, the
// per-user application data folder, created when missing.
QString serialNotePath();
// The same choice for a given program folder.
QString serialNotePath(const QString &programDir);

} // namespace debug
