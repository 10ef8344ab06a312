#pragma once
// A pseudo-terminal pair for serial tests and a temporary port folder whose comN link names the
// pair's slave, so the program reaches the pair as a COM port.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace testsupport {

class PtyPair
{
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    bool ok() const { return m_master >= 0; }
    int masterFd() const { return m_master; }
    QString slavePath() const { return m_slavePath; }
    // Hangs the line up: the master and the helper's own slave handle are closed.
    void close();

private:
    int m_master = -1;
    int m_slaveKeep = -1; // keeps the slave side alive while the program has it closed
    QString m_slavePath;
};

// A temporary folder with a link "com<n>" to the given device; while it lives the program's
// port folder (QK7700_PORT_DIR) points at it.
class PortFolder
{
public:
    PortFolder();
    ~PortFolder();
    bool ok() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    bool link(unsigned portNumber, const QString &device);

private:
    QTemporaryDir m_dir;
    QByteArray m_oldValue;
    bool m_hadOld = false;
};

// Runs the event loop until done() holds or timeoutMs passes; returns done().
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 10000);
// Runs the event loop for ms milliseconds.
void spin(int ms);

} // namespace testsupport
