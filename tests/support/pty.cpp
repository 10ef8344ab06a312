/*
 * Gives serial tests a pseudo-terminal in place of a real port, and ways to wait while the program
 * works. PtyPair sets m_master as its last step, so ok() is false after any failed one. PortFolder
 * points the program's port folder variable at a temporary directory for its lifetime, and
 * waitUntil and spin keep Qt events flowing, so notifiers and timers of the calling thread go on
 * working.
 */
#include "support/pty.h"

#include "platform/serial.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace testsupport {

PtyPair::PtyPair()
{
    // O_NOCTTY keeps the pair from becoming the controlling terminal of the test process.
    const int fd = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (fd < 0)
        return;
    if (::grantpt(fd) != 0 || ::unlockpt(fd) != 0) {
        ::close(fd);
        return;
    }
    const char *name = ::ptsname(fd);
    if (!name) {
        ::close(fd);
        return;
    }
    m_slavePath = QString::fromLocal8Bit(name);
    m_slaveKeep = ::open(name, O_RDWR | O_NOCTTY);
    if (m_slaveKeep < 0) {
        ::close(fd);
        return;
    }
    // Raw mode stops the terminal layer from echoing bytes or translating line ends and control
    // characters, which would corrupt binary frames.
    struct termios tio {};
    if (::tcgetattr(m_slaveKeep, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(m_slaveKeep, TCSANOW, &tio);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    m_master = fd;
}

PtyPair::~PtyPair()
{
    close();
}

void PtyPair::close()
{
    if (m_master >= 0)
        ::close(m_master);
    if (m_slaveKeep >= 0)
        ::close(m_slaveKeep);
    // With both at -1 a second close(), such as the destructor's, does nothing.
    m_master = -1;
    m_slaveKeep = -1;
}

PortFolder::PortFolder()
{
    // Remembered separately because an unset variable and an empty one both read as an empty
    // value.
    m_hadOld = qEnvironmentVariableIsSet(platform::kPortDirEnv);
    m_oldValue = qgetenv(platform::kPortDirEnv);
    if (m_dir.isValid())
        qputenv(platform::kPortDirEnv, m_dir.path().toLocal8Bit());
}

PortFolder::~PortFolder()
{
    if (m_hadOld)
        qputenv(platform::kPortDirEnv, m_oldValue);
    else
        qunsetenv(platform::kPortDirEnv);
}

bool PortFolder::link(unsigned portNumber, const QString &device)
{
    return QFile::link(device, m_dir.filePath(QStringLiteral("com%1").arg(portNumber)));
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        // done() is tested before the deadline, so even a timeout of 0 gives it one chance.
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return true;
}

void spin(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
}

} // namespace testsupport
