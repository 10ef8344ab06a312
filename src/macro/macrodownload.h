#pragma once
// The macro download, apart from the widgets: over the shared download link at 115200 baud it
// repeats the handshake 7F 7F 03 AA <model> CRC at the timer's first three ticks until the
// controller answers 7F 7F 09 AA, 8 bytes, CRC; then announces one configuration chunk (0x3A),
// sends area bytes 0 to 1023, announces the image (0x3B, its length) and sends it in chunks of
// 1024 bytes, each step on the controller's 0x55. The program file is read at each step.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>

class QTimer;

namespace devicelink
{
class DownloadLink;
}

namespace macro
{

class MacroProgramDocument;

inline constexpr int kMacroBaudRate = 115200;
inline constexpr int kMacroChunkSize = 1024;
inline constexpr int kMacroReceiveCapacity = 5000;
inline constexpr int kMacroReplySize = 14;

enum MacroDownloadState {
    MacroIdle = 0,
    MacroHandshake = 1,
    MacroSendingConfig = 2,
    MacroConfigSent = 3,
    MacroSendingImage = 4,
    MacroImageSent = 5,
};

class MacroDownload : public QObject
{
    Q_OBJECT

  public:
    // doc: the window's program (path, model, block count); not owned.
    explicit MacroDownload(MacroProgramDocument *doc, QObject *parent = nullptr);
    ~MacroDownload() override;

    devicelink::DownloadLink &link() { return *m_link; }
    // The handshake timer's period (3000 ms); tests shorten it.
    void setTimerPeriod(int ms) { m_periodMs = ms; }

    // Download: opens the port and starts the handshake timer. False: "串口不存在或被占用!" shown.
    bool OnDownload(unsigned portNumber);
    // One tick of the handshake timer (timer 1).
    void OnTimer();
    // Closes the port and ends the download ("下载结束...").
    void StopDownload();

    int state() const { return m_state; }
    bool portOpened() const { return m_portOpened; }
    int tickCount() const { return m_ticks; }
    int chunkCount() const { return m_chunkCount; }
    int chunkIndex() const { return m_chunkIndex; }
    QString status() const { return m_status; }
    bool timerRunning() const;

    static QByteArray HandshakeFrame(uint16_t model);
    static QByteArray ConfigAnnouncement(uint16_t chunks = 1);
    static QByteArray ImageAnnouncement(uint32_t length);
    // The last 14 bytes received form a handshake reply: 7F 7F 09 AA, 8 bytes, a matching CRC.
    static bool isHandshakeReply(const QByteArray &last14);
    // The integer part of 100 × index ÷ count.
    static int progress(int index, int count);

  signals:
    void warning(const QString &text);
    void statusChanged(const QString &text);
    void portListEnabled(bool enabled);

  private:
    void onBatch(const QByteArray &batch);
    void onAcknowledged();
    void onAcknowledgementTimedOut();
    void onLineFailed();
    void setStatus(const QString &text);
    void send(const QByteArray &bytes);

    MacroProgramDocument *m_doc;
    devicelink::DownloadLink *m_link = nullptr;
    QTimer *m_timer = nullptr;
    int m_periodMs = 3000;
    int m_state = MacroIdle;
    bool m_portOpened = false;
    int m_ticks = 0;
    int m_chunkCount = 0;
    int m_chunkIndex = 0;
    QByteArray m_tail;  // the last bytes received while waiting for the reply
    QByteArray m_image; // read once, in state 3
    QString m_status;
};

} // namespace macro
