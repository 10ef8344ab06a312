#pragma once
// The handshake and acknowledgement machinery every serial transfer dialog shares: it owns the
// serial control, the receive array and the 3000 ms handshake timer. The handshake sends a
// request at the first three ticks (3, 6 and 9 s) and gives up at the eleventh (33 s); a reply
// is examined when exactly 6 bytes have come. In a transfer only the last byte of each batch
// counts: 0x55 moves on (receive count and both buffers emptied), anything else is reported and
// changes nothing. A unit that gets no 0x55 within the acknowledgement period (the terminal
// answers within milliseconds) ends the wait: the link stops expecting and reports it once.
// The owner's state machine reacts to the signals.

#include <QByteArray>
#include <QObject>

#include <cstdint>

class QTimer;

namespace platform {
class CMscomm1;
}

namespace devicelink {

// What the transfers report when the terminal stops acknowledging in mid-transfer.
inline constexpr const char *kAckTimeoutMessage = "下位机无应答，下载中止！";

class DownloadLink : public QObject
{
    Q_OBJECT

public:
    enum class Expect { Nothing, HandshakeReply, Acknowledgement, Raw };

    static constexpr int kDefaultTimerPeriodMs = 3000;
    static constexpr int kHandshakeRequests = 3; // ticks 0..2 send a request
    static constexpr int kHandshakeTimeoutTick = 10;
    static constexpr int kDefaultAckTimeoutMs = 5000;

    explicit DownloadLink(QObject *parent = nullptr);
    ~DownloadLink() override;

    platform::CMscomm1 &comm() { return *m_comm; }

    // The handshake timer's period (3000 ms); tests shorten it.
    void setTimerPeriod(int ms) { m_periodMs = ms; }
    int timerPeriod() const { return m_periodMs; }
    void setReceiveCapacity(int bytes) { m_capacity = bytes; }
    // How long a sent unit waits for its acknowledgement (5000 ms); tests shorten it.
    void setAckTimeout(int ms) { m_ackTimeoutMs = ms; }
    int ackTimeout() const { return m_ackTimeoutMs; }
    bool ackTimerRunning() const;

    // The port-open sequence; false means "串口不存在或被占用!" and nothing changed.
    bool open(unsigned portNumber, int baudRate, bool closeFirst);
    bool isOpen() const;
    // PortOpen := FALSE and the timer stopped; nothing else changes.
    void close();

    void send(const QByteArray &bytes);
    void emptyBuffers();        // InBufferCount := 0, OutBufferCount := 0
    void emptyReceiveBuffer();  // InBufferCount := 0

    // Receive count := 0, tick count := 0, expect the reply, start the timer.
    void startHandshake();
    void stopTimer();
    bool timerRunning() const;
    int tickCount() const { return m_ticks; }

    // Expecting an acknowledgement starts its wait; anything else ends it.
    void setExpect(Expect e);
    Expect expect() const { return m_expect; }

    // The receive array (bounded by the capacity) and its count.
    const QByteArray &received() const { return m_received; }
    int receiveCount() const { return int(m_received.size()); }
    void clearReceived() { m_received.clear(); }

    // One tick of the handshake timer (the timer calls it; tests may too).
    void onTimer();
    // The receive event of the serial control.
    void OnCommMscomm();

signals:
    void handshakeReply(const QByteArray &reply);     // good reply: timer stopped, buffers emptied
    void handshakeRejected(const QByteArray &reply);  // 6 bytes that are no reply: timer stopped
    void handshakeTimedOut();                         // eleventh tick without a reply
    void acknowledged();                              // batch ended in 0x55
    void acknowledgementTimedOut();                   // no 0x55 within the period: expects nothing now
    void wrongAcknowledgement(uint8_t lastByte);      // batch ended in anything else
    void bytesReceived(const QByteArray &batch);      // Expect::Raw: the batch, array already appended
    void lineFailed();                                // the device reported that the line is gone

private:
    platform::CMscomm1 *m_comm = nullptr;
    QTimer *m_timer = nullptr;
    QTimer *m_ackTimer = nullptr;
    int m_periodMs = kDefaultTimerPeriodMs;
    int m_ackTimeoutMs = kDefaultAckTimeoutMs;
    int m_capacity = 8196;
    int m_ticks = 0;
    Expect m_expect = Expect::Nothing;
    QByteArray m_received;
};

} // namespace devicelink
