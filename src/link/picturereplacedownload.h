#pragma once
// The picture replacement's transfer: it streams the picture-frame file BmpXiangsu.byp to the
// terminal without a handshake, one 0x22 frame or picture packet per acknowledgement, and ends
// with the soft reset. The file is opened, positioned and read for every unit. Status lines,
// message boxes and the transfer look of the buttons are signals the dialog shows.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>

namespace devicelink {

class DownloadLink;

class PictureReplaceDownload : public QObject
{
    Q_OBJECT

public:
    enum State { Idle = 0, NextPicture = 2, Packets = 3 };

    explicit PictureReplaceDownload(QObject *parent = nullptr);
    ~PictureReplaceDownload() override;

    DownloadLink &link() { return *m_link; }

    // The file to stream and the packet size (2048 at 16-bit colour, 2112 at 24-bit).
    void setFrameFile(const QString &path, int packetSize);

    // Opens the port and sends the first frame. False when there is nothing to send (a status
    // line says so; the port is not opened) or the port cannot be opened ("串口不存在或被占用!").
    bool Start(unsigned portNumber, int baudIndex);
    // "停止" and the end of a transfer: the soft reset, the file deleted, the controls back.
    // Nothing at all while the port is not open.
    void OnBnClickedStop();

    int state() const { return m_state; }
    bool portOpened() const { return m_portOpened; }
    QString statusText() const { return m_status; }

signals:
    void warning(const QString &text);        // a message box
    void statusChanged(const QString &text);  // the status line
    void transferChanged(bool transferring);  // "停止" enabled; "保存/下载" and the lists disabled

private:
    void onAcknowledged();
    void onAcknowledgementTimedOut();
    void onWrongAcknowledgement();
    void onLineFailed();
    // Reads the frame at the position and sends it; false when the file holds no whole frame.
    bool sendFrame();
    void sendPacket();
    // The frame file holds no whole picture where one must be: the transfer ends (soft reset,
    // file deleted, controls back) and the status line says so.
    void fail();
    void setStatus(const QString &text);
    qint64 position() const;

    DownloadLink *m_link = nullptr;
    QString m_path;
    int m_packetSize = 2048;
    int m_bytesPerPixel = 2;

    int m_state = Idle;
    bool m_portOpened = false;
    qint64 m_frameBytes = 0;     // 14 per frame read so far
    qint64 m_packetsConsumed = 0;
    unsigned m_pictureNumber = 0;
    qint64 m_pictureBytes = 0;
    qint64 m_packetCount = 0;
    qint64 m_packetsSent = 0;
    QString m_status;
};

} // namespace devicelink
