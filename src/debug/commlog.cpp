/*
 * Keeps a text log of the frames sent and received and appends it to a file on request. Each frame
 * becomes one block, stamped by the clock and added to m_text, which stays Unicode until save()
 * encodes it. serialNotePath() picks the file, and the caller passes that path to save().
 */
#include "debug/commlog.h"

#include "platform/gbk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace debug {

CommLog::CommLog() : m_clock([] { return QDateTime::currentDateTime(); }) {}

QString CommLog::block(const QByteArray &frame, bool sent, const QDateTime &when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    QString text = QStringLiteral("%1-%2-%3 %4:%5:%6 ")
                       .arg(d.year())
                       .arg(d.month())
                       .arg(d.day())
                       .arg(t.hour())
                       .arg(t.minute())
                       .arg(t.second());
    text += sent ? QStringLiteral("发送 \r\n") : QStringLiteral("收到 \r\n");
    static const char digits[] = "0123456789abcdef";
    QString bytes;
    bytes.reserve(frame.size() * 3 + 2);
    for (char c : frame) {
        // char may be signed; without the cast a byte such as 0xF5 could give a negative index
        // instead of the digits "f5".
        const uint8_t b = uint8_t(c);
        bytes += QChar(digits[b >> 4]);
        bytes += QChar(digits[b & 15]);
        bytes += u' ';
    }
    return text + bytes + QStringLiteral("\r\n");
}

void CommLog::append(const QByteArray &frame, bool sent)
{
    m_text += block(frame, sent, m_clock());
}

CommLog::SaveResult CommLog::save(const QString &path) const
{
    SaveResult result;
    result.path = path;
    QFile file(path);
    // ReadWrite creates a missing file and does not truncate an existing one; the seek to the end
    // then makes the write an append.
    if (!file.open(QIODevice::ReadWrite)) {
        result.message = QStringLiteral("无法打开") + path;
        return result;
    }
    const QByteArray bytes = platform::gbk::fromUnicode(m_text);
    // The flush brings out errors of buffered data before success is reported.
    if (!file.seek(file.size()) || file.write(bytes) != bytes.size() || !file.flush()) {
        result.message = QStringLiteral("记录保存失败，路径为") + path;
        return result;
    }
    result.ok = true;
    result.message = QStringLiteral("记录保存完毕，路径为") + path;
    return result;
}

QString serialNotePath()
{
    return serialNotePath(QCoreApplication::applicationDirPath());
}

QString serialNotePath(const QString &programDir)
{
    if (!programDir.isEmpty()) {
        const QString beside = QDir(programDir).filePath(QStringLiteral("serialNote.txt"));
        const QFileInfo file(beside);
        // An existing file decides for itself: if it is read-only, the fallback is used even in a
        // writable folder. The folder's own rights count only while the file does not exist.
        if (file.exists() ? (file.isFile() && file.isWritable()) : QFileInfo(programDir).isWritable())
            return beside;
    }
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath();
    QDir().mkpath(dir);
    return QDir(dir).filePath(QStringLiteral("serialNote.txt"));
}

} // namespace debug
