#pragma once
// The production download apart from its widgets: it loads a terminal from a download image file
// (.kvt or .kvn) instead of from a project. After the handshake it walks the file frame by frame,
// sends each frame as it stands and then the blocks, packets or pages the frame announces, one
// unit per acknowledgement, and ends with the soft reset at the end of the file. Joined files are
// streamed as one. The file is opened for every step and one unit is read at a time.

#include <QByteArray>
#include <QObject>
#include <QString>

namespace devicelink {

class DownloadLink;

class ProductionDownload : public QObject
{
    Q_OBJECT

public:
    // 0 idle, 1 handshake, 2 sending blocks, 3 next frame, 4 picture registry, 5 picture packets.
    enum State { Idle = 0, Handshake = 1, Blocks = 2, NextFrame = 3, PictureRegistry = 4, PicturePackets = 5 };
    static constexpr int kReceiveCapacity = 100;
    static constexpr int kMaxFrame = 20;

    explicit ProductionDownload(QObject *parent = nullptr);
    ~ProductionDownload() override;

    DownloadLink &link() { return *m_link; }

    void setFilePath(const QString &path) { m_path = path; }
    QString filePath() const { return m_path; }

    // "下载": false when the port could not be opened ("串口不存在或被占用!").
    bool OnBnClickedDownload(unsigned portNumber, int baudIndex);
    // "停止": closes the port without a soft reset.
    void OnBnClickedStop();

    int state() const { return m_state; }
    bool portOpened() const { return m_portOpened; }
    QString logText() const { return m_log; }
    qint64 position() const { return m_position; }

signals:
    void warning(const QString &text);
    void logChanged(const QString &text);
    void transferChanged(bool transferring);
    // The whole file went out and the port is closed; "停止" stays usable (it then does nothing).
    void transferEnded();

private:
    void onHandshakeReply();
    void onHandshakeRejected();
    void onHandshakeTimedOut();
    void onAcknowledged();
    void onAcknowledgementTimedOut();
    void onWrongAcknowledgement();
    void onLineFailed();

    // Sends the frame at the position and sets what follows it; at the end of the file the
    // transfer ends with the soft reset.
    void sendNextFrame();
    void finish();
    void halt(const QString &logLine);
    QByteArray readUnit(qint64 size);
    void send(const QByteArray &bytes);
    void setLog(const QString &text);
    bool fileExists();

    DownloadLink *m_link = nullptr;
    QString m_path;
    int m_state = Idle;
    bool m_portOpened = false;
    int m_bytesPerPixel = 2;
    int m_picturePacket = 2048;
    qint64 m_packet = 2048;
    qint64 m_count = 0;
    qint64 m_sent = 0;
    qint64 m_pictureSize = 0;
    qint64 m_registryUnits = 0;
    qint64 m_position = 0;
    qint64 m_length = 0;
    QString m_log;
};

} // namespace devicelink
