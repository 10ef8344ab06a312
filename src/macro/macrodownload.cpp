/*
 * Runs a download to the controller as a state machine driven by a timer and the link's signals.
 * OnDownload opens the port and starts the timer, which repeats the handshake request until
 * onBatch finds a valid reply. From then on each acknowledgement advances the transfer by one
 * step: configuration, image announcement, image chunks, end. The link's expected input has to
 * change along with m_state: raw bytes during the handshake, acknowledgements during the transfer,
 * nothing when idle.
 */
#include "macro/macrodownload.h"

#include "compiler/devicecolor.h"
#include "link/downloadframe.h"
#include "link/downloadlink.h"
#include "macro/macroprogramdocument.h"
#include "platform/binio.h"
#include "platform/serial.h"

#include <QTimer>

namespace macro
{

namespace
{
constexpr uint8_t kCmdHandshake = 0xAA;
constexpr uint8_t kCmdConfig = 0x3A;
constexpr uint8_t kCmdImage = 0x3B;
} // namespace

MacroDownload::MacroDownload(MacroProgramDocument *doc, QObject *parent) : QObject(parent), m_doc(doc)
{
    m_link = new devicelink::DownloadLink(this);
    m_link->setReceiveCapacity(kMacroReceiveCapacity);
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &MacroDownload::OnTimer);
    connect(m_link, &devicelink::DownloadLink::bytesReceived, this, &MacroDownload::onBatch);
    connect(m_link, &devicelink::DownloadLink::acknowledged, this, &MacroDownload::onAcknowledged);
    connect(m_link, &devicelink::DownloadLink::lineFailed, this, &MacroDownload::onLineFailed);
    connect(m_link, &devicelink::DownloadLink::acknowledgementTimedOut, this,
            &MacroDownload::onAcknowledgementTimedOut);
}

MacroDownload::~MacroDownload() = default;

QByteArray MacroDownload::HandshakeFrame(uint16_t model)
{
    return devicelink::DownloadFrameU16(kCmdHandshake, {model});
}

QByteArray MacroDownload::ConfigAnnouncement(uint16_t chunks)
{
    return devicelink::DownloadFrameU16(kCmdConfig, {chunks});
}

// The length goes out as 32 bits, unlike the 16-bit values of the other two frames.
QByteArray MacroDownload::ImageAnnouncement(uint32_t length)
{
    QByteArray p;
    platform::binio::appendU32(p, length);
    return devicelink::DownloadFrame(kCmdImage, p);
}

bool MacroDownload::isHandshakeReply(const QByteArray &b)
{
    // The size is tested first, which keeps the indexes and the 12-byte CRC below within the
    // array.
    if (b.size() != kMacroReplySize || uint8_t(b[0]) != 0x7F || uint8_t(b[1]) != 0x7F ||
        uint8_t(b[2]) != 0x09 || uint8_t(b[3]) != kCmdHandshake)
        return false;
    // The CRC covers bytes 0 to 11 and follows low byte first: 0x1234 arrives as 0x34, 0x12. Bytes
    // 4 to 11 are checked by nothing else.
    const uint16_t crc = compiler::Crc16(b.constData(), 12);
    return uint8_t(b[12]) == (crc & 0xFF) && uint8_t(b[13]) == (crc >> 8);
}

int MacroDownload::progress(int index, int count)
{
    // A count of 0 gives 0 instead of a division by zero; fractions are cut, so 1 of 3 gives 33.
    return count > 0 ? int(100.0 * index / count) : 0;
}

bool MacroDownload::timerRunning() const
{
    return m_timer->isActive();
}

void MacroDownload::setStatus(const QString &text)
{
    m_status = text;
    emit statusChanged(text);
}

void MacroDownload::send(const QByteArray &bytes)
{
    m_link->send(bytes);
}

bool MacroDownload::OnDownload(unsigned portNumber)
{
    // If the open fails while the earlier port is still open, only the warning is given and the
    // state of a running download stays as it is.
    if (!m_link->open(portNumber, kMacroBaudRate, true)) {
        // The port of an earlier download went with the close request: that download is over,
        // and the port list is given back so that another port can be chosen.
        if (m_portOpened && !m_link->isOpen()) {
            m_timer->stop();
            m_link->setExpect(devicelink::DownloadLink::Expect::Nothing);
            m_portOpened = false;
            m_state = MacroIdle;
            m_image.clear();
            emit portListEnabled(true);
        }
        emit warning(QString::fromUtf8(platform::kPortOpenFailed));
        return false;
    }
    m_portOpened = true;
    m_state = MacroHandshake;
    emit portListEnabled(false);
    m_chunkIndex = 0;
    m_chunkCount = 0;
    setStatus(QStringLiteral("开始下载..."));
    m_link->clearReceived();
    m_link->setExpect(devicelink::DownloadLink::Expect::Raw);
    m_tail.clear();
    m_image.clear();
    m_ticks = 0;
    m_timer->start(m_periodMs);
    return true;
}

void MacroDownload::OnTimer()
{
    // Requests go out on ticks 0 to kHandshakeRequests - 1; later ticks only wait for the reply
    // until the timeout tick.
    if (m_ticks < devicelink::DownloadLink::kHandshakeRequests)
        send(HandshakeFrame(uint16_t(m_doc->model)));
    if (m_ticks == devicelink::DownloadLink::kHandshakeTimeoutTick) {
        setStatus(QStringLiteral("串口连接不上!"));
        m_state = MacroIdle;
        m_link->setExpect(devicelink::DownloadLink::Expect::Nothing);
        m_ticks = 0;
        m_timer->stop();
        // The port stays open for the next Download, but the list is given back: a wrong port
        // can be corrected without another window.
        emit portListEnabled(true);
        emit warning(QStringLiteral("串口连接失败，可能是波特率设置错误或者下位机连接不正确。"));
    }
    ++m_ticks;
}

void MacroDownload::onBatch(const QByteArray &batch)
{
    if (m_state != MacroHandshake)
        return;
    // The reply is looked for in the last 14 bytes, whatever came before it.
    m_tail += batch;
    // Keeping the tail across batches finds a reply that arrives in pieces: 10 bytes held plus a
    // batch of 9 make 19, and the oldest 5 are removed.
    if (m_tail.size() > kMacroReplySize)
        m_tail.remove(0, m_tail.size() - kMacroReplySize);
    // Emptying the full receive array loses nothing for the search, since m_tail holds its own
    // bytes.
    if (m_link->receiveCount() >= kMacroReceiveCapacity)
        m_link->clearReceived();
    if (!isHandshakeReply(m_tail))
        return;
    // The timer stops before the announcement is sent, so that no further handshake request falls
    // into the transfer.
    m_timer->stop();
    m_link->clearReceived();
    m_tail.clear();
    m_link->emptyBuffers();
    send(ConfigAnnouncement(1));
    // Must agree with the number of chunks just announced; the last-chunk test in onAcknowledged
    // relies on it.
    m_chunkCount = 1;
    m_chunkIndex = 0;
    m_state = MacroSendingConfig;
    m_link->setExpect(devicelink::DownloadLink::Expect::Acknowledgement);
}

void MacroDownload::onAcknowledged()
{
    // The link has already emptied the receive array and both buffers.
    switch (m_state) {
    case MacroSendingConfig: {
        MacroProgram p;
        if (const QString m = m_doc->readForArea(kMacroChunkSize * (m_chunkIndex + 1), p); !m.isEmpty()) {
            emit warning(m);
            return;
        }
        send(p.area.mid(qsizetype(kMacroChunkSize) * m_chunkIndex, kMacroChunkSize));
        // With one chunk, index 0 is already the last, so the first acknowledgement sends the
        // configuration and the next one moves on to the image.
        if (m_chunkIndex == m_chunkCount - 1)
            m_state = MacroConfigSent;
        ++m_chunkIndex;
        setStatus(QStringLiteral("下载配置..."));
        break;
    }
    case MacroConfigSent: {
        MacroProgram p;
        // The program is read afresh for the image, and its blocks replace those of the document.
        if (const QString m = m_doc->readForArea(0, p); !m.isEmpty()) {
            emit warning(m);
            return;
        }
        m_doc->blocks = p.blocks;
        // Without an image the download ends normally after the configuration.
        if (p.image.isEmpty()) {
            StopDownload();
            return;
        }
        m_image = p.image;
        // Rounds up, so one byte more than two full chunks counts as 3.
        m_chunkCount = int((m_image.size() + kMacroChunkSize - 1) / kMacroChunkSize);
        send(ImageAnnouncement(uint32_t(m_image.size())));
        m_state = MacroSendingImage;
        m_chunkIndex = 0;
        break;
    }
    case MacroSendingImage:
        // mid() shortens the last chunk to the bytes that remain.
        send(m_image.mid(qsizetype(kMacroChunkSize) * m_chunkIndex, kMacroChunkSize));
        // The last chunk still needs its own acknowledgement, which MacroImageSent waits for
        // before the port is closed.
        if (m_chunkIndex >= m_chunkCount - 1)
            m_state = MacroImageSent;
        ++m_chunkIndex;
        // The index has already been raised, so the last chunk shows 100%.
        setStatus(QStringLiteral("下载...%1%").arg(progress(m_chunkIndex, m_chunkCount)));
        break;
    case MacroImageSent:
        StopDownload();
        break;
    default:
        break;
    }
}

void MacroDownload::onLineFailed()
{
    // The line went away: no acknowledgement can come, so the transfer ends and says so.
    if (!m_portOpened || m_state == MacroIdle)
        return;
    m_timer->stop();
    m_link->close();
    m_link->setExpect(devicelink::DownloadLink::Expect::Nothing);
    m_portOpened = false;
    m_state = MacroIdle;
    emit portListEnabled(true);
    setStatus(QStringLiteral("串口连接不上!"));
    emit warning(QStringLiteral("串口连接失败，可能是波特率设置错误或者下位机连接不正确。"));
}

// The comparison relies on the order of the enumerators: states placed before MacroSendingConfig
// ignore the timeout.
void MacroDownload::onAcknowledgementTimedOut()
{
    // The controller stopped answering in mid-transfer: the download ends, the port is released
    // and the next Download can start at once.
    if (m_state < MacroSendingConfig)
        return;
    // StopDownload sets its own end status, so the timeout text has to be set after it to remain
    // visible.
    StopDownload();
    setStatus(QString::fromUtf8(devicelink::kAckTimeoutMessage));
    emit warning(QString::fromUtf8(devicelink::kAckTimeoutMessage));
}

// Releases the port and the image and gives the port list back, for a finished transfer as well as
// a broken one.
void MacroDownload::StopDownload()
{
    m_link->close();
    m_link->setExpect(devicelink::DownloadLink::Expect::Nothing);
    m_portOpened = false;
    m_state = MacroIdle;
    m_image.clear();
    emit portListEnabled(true);
    setStatus(QStringLiteral("下载结束..."));
}

} // namespace macro
