#include "link/picturereplacedownload.h"

#include "link/downloadframe.h"
#include "link/downloadlink.h"
#include "link/picturereplace.h"
#include "link/projectdownload.h"
#include "platform/binio.h"
#include "platform/serial.h"

#include <QFile>
#include <QFileInfo>

namespace devicelink {

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Reads at most size bytes at offset; nullopt when the file cannot be opened.
std::optional<QByteArray> readAt(const QString &path, qint64 offset, qint64 size)
{
    QFile file(path);
    if (!platform::binio::openForReading(file) || !file.seek(offset))
        return std::nullopt;
    return file.read(size);
}

// BmpXiangsu.byp changed under the transfer: it holds bytes that are no whole picture.
const char *const kFrameFileDamaged = "下载文件出错!";

bool isPictureFrame(const QByteArray &frame)
{
    return frame.size() == kPictureFrameSize && uint8_t(frame[0]) == 0x7F && uint8_t(frame[1]) == 0x7F
           && uint8_t(frame[2]) == 0x09 && uint8_t(frame[3]) == CmdPicture;
}

} // namespace

PictureReplaceDownload::PictureReplaceDownload(QObject *parent) : QObject(parent)
{
    m_link = new DownloadLink(this);
    connect(m_link, &DownloadLink::acknowledged, this, &PictureReplaceDownload::onAcknowledged);
    connect(m_link, &DownloadLink::acknowledgementTimedOut, this, &PictureReplaceDownload::onAcknowledgementTimedOut);
    connect(m_link, &DownloadLink::wrongAcknowledgement, this, &PictureReplaceDownload::onWrongAcknowledgement);
    connect(m_link, &DownloadLink::lineFailed, this, &PictureReplaceDownload::onLineFailed);
}

PictureReplaceDownload::~PictureReplaceDownload() = default;

void PictureReplaceDownload::setFrameFile(const QString &path, int packetSize)
{
    m_path = path;
    m_packetSize = packetSize;
    m_bytesPerPixel = packetSize == 2112 ? 3 : 2;
}

qint64 PictureReplaceDownload::position() const
{
    return m_frameBytes + m_packetsConsumed * m_packetSize;
}

void PictureReplaceDownload::setStatus(const QString &text)
{
    m_status = text;
    emit statusChanged(text);
}

bool PictureReplaceDownload::Start(unsigned portNumber, int baudIndex)
{
    // A file without a whole first frame has nothing to send: the port is not even opened.
    const auto first = readAt(m_path, 0, kPictureFrameSize);
    if (!first || !isPictureFrame(*first)) {
        setStatus(QStringLiteral("没有要下载的图片"));
        return false;
    }
    const int baud = DownloadBaudTable[(baudIndex == 1) ? 1 : 0];
    if (!m_link->open(portNumber, baud, true)) {
        emit warning(u(platform::kPortOpenFailed));
        return false;
    }
    m_portOpened = true;
    emit transferChanged(true);
    m_link->clearReceived();
    m_link->setExpect(DownloadLink::Expect::Acknowledgement);
    m_frameBytes = 0;
    m_packetsConsumed = 0;
    sendFrame();
    return true;
}

bool PictureReplaceDownload::sendFrame()
{
    const auto frame = readAt(m_path, position(), kPictureFrameSize);
    if (!frame || !isPictureFrame(*frame))
        return false;
    const auto number = platform::binio::u16At(*frame, 4);
    const auto width = platform::binio::u16At(*frame, 8);
    const auto height = platform::binio::u16At(*frame, 10);
    m_pictureNumber = number.value_or(0);
    m_pictureBytes = qint64(width.value_or(0)) * height.value_or(0) * m_bytesPerPixel;
    m_packetCount = (m_pictureBytes + m_packetSize - 1) / m_packetSize;
    m_packetsSent = 0;
    m_frameBytes += kPictureFrameSize;
    m_state = m_packetCount > 0 ? Packets : NextPicture;
    m_link->send(*frame);
    return true;
}

void PictureReplaceDownload::sendPacket()
{
    const bool last = m_packetsSent == m_packetCount - 1;
    const qint64 size = last ? m_pictureBytes - m_packetsSent * m_packetSize : m_packetSize;
    const auto packet = readAt(m_path, position(), size);
    if (!packet || packet->size() != size) {
        // The file was cut short under the transfer: nothing half is sent.
        fail();
        return;
    }
    if (last)
        m_state = NextPicture;
    m_link->send(*packet);
    ++m_packetsConsumed;
    ++m_packetsSent;
    setStatus(QStringLiteral("图片%1...%2%").arg(m_pictureNumber).arg(percent(m_packetsSent, m_packetCount)));
}

void PictureReplaceDownload::onAcknowledged()
{
    if (m_state != Packets && m_state != NextPicture)
        return;
    if (!QFileInfo::exists(m_path)) {
        emit warning(u(kNotFound) + m_path);
        return;
    }
    if (m_state == Packets) {
        sendPacket();
        return;
    }
    if (position() >= QFileInfo(m_path).size()) {
        m_state = Idle;
        OnBnClickedStop();
        setStatus(u("图片替换完成"));
        return;
    }
    // Bytes left that are no picture frame: the end of the file was not reached, so the
    // replacement is not complete.
    if (!sendFrame())
        fail();
}

void PictureReplaceDownload::fail()
{
    m_state = Idle;
    OnBnClickedStop();
    setStatus(u(kFrameFileDamaged));
}

void PictureReplaceDownload::onAcknowledgementTimedOut()
{
    // The terminal stopped answering: the transfer ends as a stop does and says why. Unlike a
    // stop, it also releases the port (the soft reset still goes out first), so that the line
    // is free for another program or another dialog, as after every other download's time-out.
    if (m_state != Packets && m_state != NextPicture)
        return;
    m_state = Idle;
    OnBnClickedStop();
    m_link->close();
    setStatus(QString::fromUtf8(kAckTimeoutMessage));
    emit warning(QString::fromUtf8(kAckTimeoutMessage));
}

void PictureReplaceDownload::onWrongAcknowledgement()
{
    if (m_state == Packets || m_state == NextPicture)
        setStatus(u("串口连接出错"));
}

void PictureReplaceDownload::onLineFailed()
{
    // The line went away: no acknowledgement can come, so the transfer ends and the port is
    // released at once.
    if (!m_portOpened)
        return;
    m_state = Idle;
    QFile::remove(m_path);
    m_portOpened = false;
    m_link->close();
    emit transferChanged(false);
    setStatus(u("串口连接出错"));
}

void PictureReplaceDownload::OnBnClickedStop()
{
    if (!m_link->isOpen())
        return;
    m_link->send(SoftResetFrame());
    m_link->setExpect(DownloadLink::Expect::Nothing);
    QFile::remove(m_path);
    // An acknowledgement that is still on its way meets an idle transfer.
    m_state = Idle;
    m_portOpened = false;
    emit transferChanged(false);
}

} // namespace devicelink
