#include "link/productiondownload.h"

#include "link/downloadframe.h"
#include "link/downloadlink.h"
#include "link/projectdownload.h"
#include "platform/binio.h"
#include "platform/serial.h"

#include <QFile>
#include <QFileInfo>

namespace devicelink {

namespace {

const QString kNotFound = QStringLiteral("无法找到");
// A position in the file that holds no frame this reader knows: the file is damaged or no
// download image file at all. Sending on would feed the terminal bytes it cannot place.
const QString kFileDamaged = QStringLiteral("下载文件出错!");

uint16_t le16(const QByteArray &b, int at)
{
    return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8));
}

// The LEN byte each command's frame carries.
int frameLen(uint8_t command)
{
    switch (command) {
    case CmdProjectProperties:
        return 1;
    case CmdPageRegistry:
    case CmdPictureRegistry:
    case CmdVariableRegisters:
    case CmdStringRegisters:
    case CmdFontRegistry:
        return 3;
    case CmdPage:
        return 7;
    case CmdPicture:
        return 9;
    case CmdFont:
        return 11;
    default:
        return -1;
    }
}

constexpr int kMaxUnit = 3000;

} // namespace

ProductionDownload::ProductionDownload(QObject *parent) : QObject(parent)
{
    m_link = new DownloadLink(this);
    m_link->setReceiveCapacity(kReceiveCapacity);
    connect(m_link, &DownloadLink::handshakeReply, this, &ProductionDownload::onHandshakeReply);
    connect(m_link, &DownloadLink::handshakeRejected, this, &ProductionDownload::onHandshakeRejected);
    connect(m_link, &DownloadLink::handshakeTimedOut, this, &ProductionDownload::onHandshakeTimedOut);
    connect(m_link, &DownloadLink::acknowledged, this, &ProductionDownload::onAcknowledged);
    connect(m_link, &DownloadLink::acknowledgementTimedOut, this, &ProductionDownload::onAcknowledgementTimedOut);
    connect(m_link, &DownloadLink::wrongAcknowledgement, this, &ProductionDownload::onWrongAcknowledgement);
    connect(m_link, &DownloadLink::lineFailed, this, &ProductionDownload::onLineFailed);
}

ProductionDownload::~ProductionDownload() = default;

void ProductionDownload::setLog(const QString &text)
{
    m_log = text;
    emit logChanged(m_log);
}

bool ProductionDownload::fileExists()
{
    if (!m_path.isEmpty() && QFileInfo(m_path).isFile())
        return true;
    emit warning(kNotFound + m_path);
    return false;
}

QByteArray ProductionDownload::readUnit(qint64 size)
{
    QByteArray unit;
    QFile file(m_path);
    if (platform::binio::openForReading(file) && m_position < file.size() && file.seek(m_position))
        unit = file.read(size);
    unit.append(QByteArray(size - unit.size(), '\0')); // bytes past the end read as zeros
    return unit;
}

void ProductionDownload::send(const QByteArray &bytes)
{
    m_link->send(bytes);
}

bool ProductionDownload::OnBnClickedDownload(unsigned portNumber, int baudIndex)
{
    const int baud = DownloadBaudTable[(baudIndex == 1) ? 1 : 0];
    if (!m_link->open(portNumber, baud, false)) {
        emit warning(QString::fromUtf8(platform::kPortOpenFailed));
        return false;
    }
    m_portOpened = true;
    m_state = Handshake;
    emit transferChanged(true);
    // The kind by the extension; any other name keeps what the previous transfer took
    // (16-bit colour before the first).
    if (m_path.endsWith(QStringLiteral("kvt"))) {
        m_bytesPerPixel = 2;
        m_picturePacket = 2048;
    } else if (m_path.endsWith(QStringLiteral("kvn"))) {
        m_bytesPerPixel = 3;
        m_picturePacket = 2112;
    }
    m_count = m_sent = 0;
    setLog(QStringLiteral("开始下载..."));
    m_link->startHandshake();
    return true;
}

void ProductionDownload::OnBnClickedStop()
{
    if (!m_link->isOpen())
        return;
    m_link->close();
    m_link->clearReceived();
    m_link->setExpect(DownloadLink::Expect::Nothing);
    setLog(QStringLiteral("停止下载..."));
    m_portOpened = false;
    emit transferChanged(false);
}

void ProductionDownload::finish()
{
    send(SoftResetFrame());
    m_link->close();
    m_link->setExpect(DownloadLink::Expect::Nothing);
    m_portOpened = false;
    emit transferChanged(false);
    emit transferEnded();
}

void ProductionDownload::halt(const QString &logLine)
{
    m_link->setExpect(DownloadLink::Expect::Nothing);
    setLog(logLine);
}

void ProductionDownload::onHandshakeTimedOut()
{
    setLog(QStringLiteral("串口连接不上!"));
    m_state = Idle;
    m_link->setExpect(DownloadLink::Expect::Nothing);
    emit warning(QStringLiteral("串口连接失败，可能是波特率设置错误或者下位机连接不正确。"));
}

void ProductionDownload::onHandshakeRejected()
{
    if (m_state != Handshake)
        return;
    halt(QStringLiteral("串口握手出错!"));
}

void ProductionDownload::onAcknowledgementTimedOut()
{
    // The terminal stopped answering in mid-transfer: the transfer ends (soft reset, port
    // released) and the next "下载" can start on the same port.
    if (m_state < Blocks || m_state > PicturePackets)
        return;
    send(SoftResetFrame());
    m_link->close();
    m_link->clearReceived();
    m_link->setExpect(DownloadLink::Expect::Nothing);
    m_state = Idle;
    m_portOpened = false;
    setLog(QString::fromUtf8(kAckTimeoutMessage));
    emit transferChanged(false);
    emit warning(QString::fromUtf8(kAckTimeoutMessage));
}

void ProductionDownload::onWrongAcknowledgement()
{
    if (m_state >= Blocks && m_state <= PicturePackets)
        emit warning(QStringLiteral("串口连接出错%1").arg(m_state));
}

void ProductionDownload::onLineFailed()
{
    // A line that went away leaves the transfer waiting for an acknowledgement that cannot come.
    if (m_portOpened && m_state >= Blocks && m_state <= PicturePackets)
        emit warning(QStringLiteral("串口连接出错%1").arg(m_state));
}

void ProductionDownload::onHandshakeReply()
{
    if (m_state != Handshake)
        return;
    m_link->clearReceived();
    m_position = 0;
    if (!fileExists()) {
        m_link->setExpect(DownloadLink::Expect::Nothing);
        return;
    }
    sendNextFrame();
}

void ProductionDownload::sendNextFrame()
{
    m_length = QFileInfo(m_path).size();
    if (m_position >= m_length) {
        finish();
        return;
    }
    const QByteArray head = readUnit(4);
    const int len = uint8_t(head[2]) + 5;
    if (uint8_t(head[0]) != 0x7F || uint8_t(head[1]) != 0x7F || len > kMaxFrame || m_position + len > m_length
        || frameLen(uint8_t(head[3])) != uint8_t(head[2])) {
        halt(kFileDamaged);
        return;
    }
    const QByteArray frame = readUnit(len);
    int next = Blocks;
    m_packet = kBlockSize;
    switch (uint8_t(frame[3])) {
    case CmdProjectProperties:
        m_count = 1;
        break;
    case CmdPageRegistry:
        m_count = uint8_t(frame[4]);
        break;
    case CmdPage:
        m_count = uint8_t(frame[6]);
        break;
    case CmdPictureRegistry:
        m_registryUnits = le16(frame, 4);
        m_count = m_registryUnits;
        next = PictureRegistry;
        break;
    case CmdPicture:
        m_pictureSize = qint64(le16(frame, 8)) * le16(frame, 10) * m_bytesPerPixel;
        m_packet = m_picturePacket;
        m_count = (m_pictureSize + m_picturePacket - 1) / m_picturePacket;
        next = PicturePackets;
        break;
    case CmdVariableRegisters:
    case CmdStringRegisters:
        m_count = le16(frame, 4);
        break;
    case CmdFontRegistry:
        m_count = qint64(le16(frame, 4)) * 32 / kBlockSize;
        break;
    case CmdFont:
        m_count = le16(frame, 6);
        m_packet = le16(frame, 10);
        if (m_packet <= 0 || m_packet > kMaxUnit) {
            halt(kFileDamaged);
            return;
        }
        break;
    }
    // The data the frame announces must be in the file: a file cut short would otherwise feed
    // the terminal zeros in place of pages, pictures or fonts. The padding after a picture's
    // last pixel is not needed.
    qint64 announced = m_count * m_packet;
    if (next == PictureRegistry)
        announced = m_registryUnits * 32;
    else if (next == PicturePackets)
        announced = m_pictureSize;
    if (m_position + len + announced > m_length) {
        halt(kFileDamaged);
        return;
    }
    // A frame that announces nothing is followed by the next frame on its acknowledgement.
    if (m_count == 0)
        next = NextFrame;
    send(frame);
    m_sent = 0;
    m_position += len;
    m_state = next;
    m_link->setExpect(DownloadLink::Expect::Acknowledgement);
    setLog(QStringLiteral("下载...%1%").arg(m_length ? m_position * 100 / m_length : 0));
}

void ProductionDownload::onAcknowledged()
{
    if (m_state < Blocks || m_state > PicturePackets)
        return;
    m_link->clearReceived();
    if (!fileExists())
        return;
    m_length = QFileInfo(m_path).size();
    switch (m_state) {
    case Blocks:
        send(readUnit(m_packet));
        if (m_sent >= m_count - 1)
            m_state = NextFrame;
        m_position += m_packet;
        m_sent += 1;
        break;
    case NextFrame:
        sendNextFrame();
        return;
    case PictureRegistry: {
        const qint64 whole = m_registryUnits >> 6;
        if (m_sent < whole) {
            send(readUnit(kBlockSize));
            m_position += kBlockSize;
        } else {
            const qint64 rest = m_registryUnits * 32 - kBlockSize * whole;
            m_state = NextFrame;
            m_sent += 1;
            if (rest == 0) {
                // The registry ended with a whole block: nothing more to send for it.
                sendNextFrame();
                return;
            }
            send(readUnit(rest));
            m_position += rest;
            break;
        }
        m_sent += 1;
        break;
    }
    case PicturePackets: {
        const QByteArray data = readUnit(m_picturePacket);
        if (m_sent < m_count - 1) {
            send(data);
        } else {
            send(data.left(m_pictureSize - m_sent * m_picturePacket));
            m_state = NextFrame;
        }
        m_position += m_picturePacket; // the file's zero fill after the last pixel is skipped
        m_sent += 1;
        break;
    }
    }
    setLog(QStringLiteral("下载...%1%").arg(m_length ? m_position * 100 / m_length : 0));
}

} // namespace devicelink
