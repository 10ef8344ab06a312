#include "platform/serial.h"

#include "platform/serialbaud.h"
#include "platform/settings.h"
#include "platform/ui.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <poll.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

// Drops what waits in the given directions; dropping input counts as a read of it.
void discard(QSerialPort &port, quint64 &reads, QSerialPort::Directions directions)
{
    if (directions & QSerialPort::Input) {
        ++reads;
        port.skip(port.bytesAvailable());
    }
    port.clear(directions);
}

// True when the device takes output now (or has failed, which a write then reports).
bool deviceTakesOutput(int fd)
{
#if defined(Q_OS_UNIX)
    pollfd p{fd, POLLOUT, 0};
    return ::poll(&p, 1, 0) != 0;
#else
    Q_UNUSED(fd);
    return true;
#endif
}

// How long closing the port may wait for the line to take what is still queued.
constexpr int kCloseDrainMs = 2000;

constexpr int kMaxPorts = 10;
constexpr unsigned kMaxPortNumber = 255;

// Numbers of the comN links in the port folder, ascending.
QList<unsigned> linkedPorts()
{
    QList<unsigned> ports;
    const QString dir = portDirectory();
    if (dir.isEmpty())
        return ports;
    static const QRegularExpression re(QStringLiteral("^com([1-9][0-9]{0,2})$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QFileInfoList entries = QDir(dir).entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &fi : entries) {
        const auto m = re.match(fi.fileName());
        if (!m.hasMatch())
            continue;
        const unsigned n = m.captured(1).toUInt();
        if (n >= 1 && n <= kMaxPortNumber && !ports.contains(n))
            ports.append(n);
    }
    std::sort(ports.begin(), ports.end());
    return ports;
}

// The machine's serial devices, sorted by system location so their numbers stay put.
QStringList machineDevices()
{
    QStringList devices;
#if defined(Q_OS_WIN)
    Q_UNUSED(devices);
#else
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        devices.append(info.systemLocation());
    std::sort(devices.begin(), devices.end());
    devices.removeDuplicates();
#endif
    return devices;
}

} // namespace

QString portDirectory()
{
    const QByteArray env = qgetenv(kPortDirEnv);
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    const QSettings settings = appSettings();
    const QString dir = settings.value(QLatin1String(kPortDirKey)).toString();
    if (!dir.isEmpty())
        return dir;
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return base.isEmpty() ? QString() : base + QStringLiteral("/ports");
}

QString comPortName(unsigned portNumber)
{
    return QStringLiteral("COM%1").arg(portNumber);
}

QString serialSettings(int baudRate)
{
    return QStringLiteral("%1,n,8,1").arg(baudRate);
}

QString comPortDevice(unsigned portNumber)
{
    if (portNumber < 1 || portNumber > kMaxPortNumber)
        return {};
#if defined(Q_OS_WIN)
    return comPortName(portNumber);
#else
    const QList<unsigned> linked = linkedPorts();
    if (!linked.isEmpty()) {
        if (!linked.contains(portNumber))
            return {};
        const QDir dir(portDirectory());
        for (const QString &name : dir.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
            if (name.compare(QStringLiteral("com%1").arg(portNumber), Qt::CaseInsensitive) == 0) {
                const QFileInfo fi(dir.filePath(name));
                // Open the device itself: its own name keys the lock that keeps out a second user.
                const QString target = fi.canonicalFilePath();
                return target.isEmpty() ? fi.absoluteFilePath() : target;
            }
        }
        return {};
    }
    const QStringList devices = machineDevices();
    if (portNumber > unsigned(devices.size()))
        return {};
    return devices.at(int(portNumber) - 1);
#endif
}

QList<unsigned> EnumComPorts()
{
    QList<unsigned> ports;
#if defined(Q_OS_WIN)
    static const QRegularExpression re(QStringLiteral("^COM([0-9]+)$"), QRegularExpression::CaseInsensitiveOption);
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        const auto m = re.match(info.portName());
        const unsigned n = m.hasMatch() ? m.captured(1).toUInt() : 0;
        if (n != 0 && !ports.contains(n) && ports.size() < kMaxPorts)
            ports.append(n);
    }
#else
    const QList<unsigned> linked = linkedPorts();
    if (!linked.isEmpty()) {
        ports = linked.mid(0, kMaxPorts);
    } else {
        const qsizetype count = std::min<qsizetype>(machineDevices().size(), kMaxPorts);
        for (qsizetype i = 0; i < count; ++i)
            ports.append(unsigned(i + 1));
    }
#endif
    return ports;
}

CMscomm1::CMscomm1(QObject *parent) : QObject(parent) {}

CMscomm1::~CMscomm1()
{
    if (m_port && m_port->isOpen())
        m_port->close();
}

bool CMscomm1::put_Settings(const QString &settings)
{
    static const QRegularExpression re(QStringLiteral("^([0-9]{1,8}),n,8,1$"), QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(settings.trimmed());
    if (!m.hasMatch())
        return false;
    const int baud = m.captured(1).toInt();
    if (baud <= 0)
        return false;
    m_baud = baud;
    return true;
}

QString CMscomm1::get_Settings() const
{
    return serialSettings(m_baud);
}

bool CMscomm1::get_PortOpen() const
{
    return m_port && m_port->isOpen();
}

bool CMscomm1::put_PortOpen(bool open)
{
    if (!open) {
        if (m_port && m_port->isOpen()) {
            // The control hands everything queued to the line before it lets the port go, as
            // long as the line takes it, but for no longer than kCloseDrainMs.
            if (!m_lineFailed) {
                const QDeadlineTimer deadline(kCloseDrainMs);
                while (m_port->bytesToWrite() > 0 && !deadline.hasExpired()) {
                    if (!m_port->waitForBytesWritten(int(qBound(qint64(1), deadline.remainingTime(), qint64(100)))))
                        break;
                }
            }
            m_port->close();
        }
        return true;
    }
    if (get_PortOpen())
        return true;
    const QString device = comPortDevice(unsigned(m_commPort < 0 ? 0 : m_commPort));
    if (device.isEmpty())
        return false;
    if (!m_port) {
        m_port = new QSerialPort(this);
        connect(m_port, &QSerialPort::readyRead, this, &CMscomm1::onReadyRead);
        connect(m_port, &QSerialPort::errorOccurred, this, &CMscomm1::onError);
    }
    m_port->setPortName(device);
    m_lineFailed = false;
    if (!m_port->open(QIODevice::ReadWrite))
        return false;
    bool ok = m_port->setDataBits(QSerialPort::Data8) && m_port->setParity(QSerialPort::NoParity)
              && m_port->setStopBits(QSerialPort::OneStop) && m_port->setFlowControl(QSerialPort::NoFlowControl);
    // The speed goes last: the other settings rewrite the whole termios block.
    const bool qtBaud = m_port->setBaudRate(m_baud);
#if defined(Q_OS_LINUX)
    if (ok && detail::readBaud(int(m_port->handle())) != m_baud)
        ok = detail::setArbitraryBaud(int(m_port->handle()), m_baud);
#else
    ok = ok && qtBaud;
#endif
    Q_UNUSED(qtBaud);
    if (!ok) {
        m_port->close();
        return false;
    }
    m_port->clearError();
    // A port opens with empty buffers, as the control's driver buffers are new at every open:
    // bytes the system kept from before (a late acknowledgement of an earlier transfer) would
    // otherwise arrive as a receive event after the sequence's discarding read.
    m_port->clear(QSerialPort::AllDirections);
    return true;
}

void CMscomm1::put_InBufferCount(short n)
{
    if (n == 0 && get_PortOpen())
        discard(*m_port, m_reads, QSerialPort::Input);
}

void CMscomm1::put_OutBufferCount(short n)
{
    if (n == 0 && get_PortOpen())
        m_port->clear(QSerialPort::Output);
}

void CMscomm1::emptyBuffers()
{
    if (get_PortOpen())
        discard(*m_port, m_reads, QSerialPort::AllDirections); // one flush of both directions
}


QByteArray CMscomm1::get_Input()
{
    if (!get_PortOpen())
        return {};
    ++m_reads;
    return m_port->readAll();
}

void CMscomm1::put_Output(const QByteArray &bytes)
{
    if (!get_PortOpen() || bytes.isEmpty())
        return;
    qsizetype sent = 0;
#if defined(Q_OS_UNIX)
    // With nothing queued before them, the bytes go to the device in one call, here and now: the
    // terminal is waiting for them. What the device does not take at once (a full output queue)
    // is queued behind and goes out as the line takes it; a failing device is left to the queued
    // path, which reports the failure.
    if (m_port->bytesToWrite() == 0) {
        const int fd = int(m_port->handle());
        while (sent < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.constData() + sent, size_t(bytes.size() - sent));
            if (n > 0)
                sent += n;
            else if (n < 0 && errno == EINTR)
                continue;
            else
                break;
        }
        if (sent == bytes.size())
            return;
    }
#endif
    m_port->write(bytes.constData() + sent, bytes.size() - sent);
    // Hand the bytes to the line now rather than on the next turn of the event loop, when the
    // device takes any: a write into a full device would be reported as a failed line.
    if (deviceTakesOutput(int(m_port->handle())))
        m_port->flush();
}

int CMscomm1::actualBaudRate() const
{
    if (!get_PortOpen())
        return 0;
#if defined(Q_OS_LINUX)
    return detail::readBaud(int(m_port->handle()));
#else
    return m_port->baudRate();
#endif
}

void CMscomm1::onReadyRead()
{
    if (m_dispatching)
        return; // the running dispatch looks at the waiting bytes again when its handler returns
    // Boxes raised by the handler are shown after it returns (see ui::ReceiveDispatch). After
    // every handler the waiting bytes are looked at again, so bytes that came in while it ran
    // are handled even if the port does not announce them a second time.
    const platform::ui::ReceiveDispatch dispatch;
    const QPointer<CMscomm1> alive(this);
    m_dispatching = true;
    for (int round = 0; round < 64; ++round) {
        if (!m_port || !m_port->isOpen() || m_port->bytesAvailable() <= 0)
            break;
        const quint64 readsBefore = m_reads;
        m_commEvent = EventReceive;
        emit OnComm();
        if (!alive)
            return;
        if (m_reads == readsBefore)
            break; // the handler left the bytes waiting: they wait for the next event
    }
    m_dispatching = false;
}

void CMscomm1::onError()
{
    if (!m_port)
        return;
    const auto error = m_port->error();
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError && error != QSerialPort::WriteError)
        return;
    if (m_lineFailed)
        return;
    m_lineFailed = true;
    m_commEvent = EventLineFailed;
    const platform::ui::ReceiveDispatch dispatch;
    emit OnComm();
}

bool openPortSequence(CMscomm1 &comm, unsigned portNumber, int baudRate, bool closeFirst)
{
    if (closeFirst) {
        if (comm.get_PortOpen())
            comm.put_PortOpen(false);
        comm.put_CommPort(short(portNumber));
    } else {
        comm.put_CommPort(short(portNumber));
        if (comm.get_PortOpen())
            comm.put_PortOpen(false);
    }
    if (comm.get_PortOpen())
        return false;
    comm.put_InputLen(0);
    comm.put_InputMode(1);
    comm.put_RThreshold(1);
    comm.put_SThreshold(1);
    comm.put_Settings(serialSettings(baudRate));
    if (!comm.put_PortOpen(true))
        return false;
    comm.get_Input();
    return true;
}

} // namespace platform
