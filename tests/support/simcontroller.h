#pragma once
// A simulated macro controller on the master side of a pseudo-terminal, written from the macro
// download protocol as the controller sees it: frames 7F 7F, LEN, command, parameters and a
// CRC-16/MODBUS (low byte first). It answers a handshake (0xAA, LEN 3, the model) with the
// 14-byte reply 7F 7F 09 AA, 8 bytes, CRC; acknowledges the configuration announcement (0x3A,
// LEN 3, the number of 1024-byte chunks) and the image announcement (0x3B, LEN 5, the image
// length) with 0x55, then takes the raw chunks they announce and acknowledges each. Every frame's
// start, length and CRC is checked; anything unexpected is recorded as an error.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>

#include <cstdint>

class QSocketNotifier;

namespace testsupport
{

class PtyPair;

class SimController : public QObject
{
    Q_OBJECT

  public:
    enum class Reply {
        Normal,      // the reply in one write
        Silent,      // no reply and no acknowledgement at all
        BadCrc,      // the reply with its last byte changed
        WrongLength, // the reply with length byte 0x0A and a correct CRC
        Noisy,       // three stray bytes, then the reply, in one write
        Split,       // the reply in three writes
        Partial,     // only the first 9 bytes of the reply, to every handshake
    };

    explicit SimController(PtyPair &pty, QObject *parent = nullptr);
    ~SimController() override;

    Reply reply = Reply::Normal;
    int answerHandshake = 0; // the handshake (0-based) that gets the reply; earlier ones get none
    int stopAfterAcks = -1;  // stop acknowledging after this many acknowledgements (-1: never)
    int wrongAckAt = -1;     // this acknowledgement (0-based) goes out as 0xAA and the controller
                             // then waits for acknowledge() (-1: never)

    // Sends the acknowledgement 0x55 now (after a wrong one) and goes on acknowledging.
    void acknowledge();

    int handshakes() const { return int(m_models.size()); }
    const QList<uint16_t> &handshakeModels() const { return m_models; }
    const QList<QByteArray> &frames() const { return m_frames; } // after the handshakes
    const QList<QByteArray> &chunks() const { return m_chunks; } // raw chunks in order
    QByteArray configuration() const { return m_config; }
    QByteArray image() const { return m_image; }
    qint64 announcedImageLength() const { return m_imageLength; }
    int acks() const { return m_acks; }
    QStringList errors() const { return m_errors; }
    // Hangs the line up now.
    void hangUp();
    // True when everything announced has arrived.
    bool idle() const { return m_pending.isEmpty() && m_buffer.isEmpty(); }

  signals:
    // stopAfterAcks: the frame or chunk that would have got acknowledgement number ackIndex
    // (0-based) has arrived and gets none. Emitted as it arrives.
    void fellSilent(int ackIndex);

  private:
    enum class Chunk { Config, Image };
    void onReadable();
    void process();
    void takeFrame(const QByteArray &frame);
    void ack();
    void write(const QByteArray &bytes);
    void error(const QString &text) { m_errors.append(text); }

    PtyPair &m_pty;
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_buffer;
    QList<QPair<Chunk, int>> m_pending;
    QList<uint16_t> m_models;
    QList<QByteArray> m_frames;
    QList<QByteArray> m_chunks;
    QByteArray m_config;
    QByteArray m_image;
    qint64 m_imageLength = -1;
    int m_acks = 0;
    bool m_answered = false;
    bool m_hungUp = false;
    bool m_held = false;
    QStringList m_errors;
};

} // namespace testsupport
