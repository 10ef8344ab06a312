#pragma once
// A simulated K7700 terminal on the master side of a pseudo-terminal, written from the download
// protocol as the terminal sees it: it takes a handshake request and answers it once, then
// takes header frames (7F 7F, LEN, CMD, parameters, CRC-16/MODBUS low byte first), works out
// from each frame what data follows, takes that data unit by unit and acknowledges every frame
// and unit with 0x55. Every frame's start, length and CRC are checked; when the test gives it the
// units it expects, each received unit is compared with the next one. It also recognises the
// register-command soft reset (0x1B ...). It runs on the test's event loop.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>

#include <cstdint>

class QSocketNotifier;

namespace testsupport {

class PtyPair;

// CRC-16/MODBUS computed bit by bit, independent of the program's table-driven one.
uint16_t simCrc16(const QByteArray &bytes);
// bytes followed by their CRC, low byte first.
QByteArray withCrc(QByteArray bytes);
// Parses "7F 7F 01 00" style hex text.
QByteArray hexBytes(const char *text);

class SimTerminal : public QObject
{
    Q_OBJECT

public:
    enum class Mode {
        Normal,        // answers the handshake, acknowledges every frame and unit
        Silent,        // answers nothing
        WrongHandshake,// answers the handshake with a reply whose byte 3 is not 0
        WrongAck,      // acknowledges the unit numbered wrongAckAt with wrongAckBytes, then goes on
        DropLine,      // hangs the line up when the unit numbered dropAt has arrived
        FallSilent,    // answers the handshake, then stops answering from the unit numbered silentAt
    };

    struct Unit {
        enum Kind { Frame, Data, RegisterCommand } kind;
        QByteArray bytes;
    };

    explicit SimTerminal(PtyPair &pty, QObject *parent = nullptr);
    ~SimTerminal() override;

    Mode mode = Mode::Normal;
    uint8_t version = 0x31;      // handshake reply byte 4
    uint8_t displaySize = 0x07;  // handshake reply byte 5
    int packetSize = 2048;       // picture packets: 2048 (16-bit colour) or 2112 (24-bit)
    int bytesPerPixel = 2;
    int ackDelayMs = 0;          // delay before each answer
    int wrongAckAt = -1;         // unit index (0 = first unit after the handshake)
    QByteArray wrongAckBytes = QByteArray(1, '\0');
    bool ackAfterWrong = true;   // send a good 0x55 batch after the wrong one
    int dropAt = -1;
    int silentAt = 0;
    // The answer to the font-registry request (0x28): 32-byte entries and the end mark
    // FF FF EE FF, as the test builds it. Sent in pieces of fontAnswerChunk bytes when that is
    // positive (each piece a separate write), else at once. The request gets no 0x55.
    QByteArray fontRegistryAnswer = QByteArray("\xFF\xFF\xEE\xFF", 4);
    int fontAnswerChunk = 0;

    // Units the test expects, in order (frames with their CRC, data units). Empty: no comparison.
    QList<QByteArray> expected;

    int handshakeRequests() const { return m_handshakeRequests; }
    int softResets() const { return m_softResets; }
    int fontRegistryRequests() const { return m_fontRequests; }
    const QList<Unit> &units() const { return m_units; } // after the handshake, in order
    QList<QByteArray> frames() const;
    QStringList errors() const { return m_errors; }
    QByteArray received() const { return m_raw; }
    bool lineDropped() const { return m_dropped; }
    // Hangs the line up now.
    void dropLine();

    // Picture replacement: the tool streams 0x22 frames and their packets without a handshake,
    // so frames are taken without one from now on.
    void acceptFramesWithoutHandshake() { m_noHandshake = true; }
    // The pictures received so far: each 0x22 frame with its packets joined.
    struct Picture {
        QByteArray frame;
        QByteArray pixels;
    };
    QList<Picture> pictures() const;
    // True once the stream announced by the frames so far has fully arrived.
    bool idle() const { return m_pending.isEmpty() && m_buffer.isEmpty(); }

signals:
    // FallSilent: the unit numbered index (0 = first unit after the handshake) has arrived and
    // gets no answer. Emitted as it arrives, so a test sees the sender in the state it waits in.
    void fellSilent(int index);

private:
    void onReadable();
    void process();
    void takeFrame(const QByteArray &frame);
    void takeUnit(Unit::Kind kind, const QByteArray &bytes);
    void answer(const QByteArray &bytes);
    void writeNow(const QByteArray &bytes);
    void error(const QString &text);

    PtyPair &m_pty;
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_buffer;
    QByteArray m_raw;
    QList<int> m_pending; // sizes of the data units announced and not yet received
    QList<Unit> m_units;
    QStringList m_errors;
    int m_handshakeRequests = 0;
    bool m_handshakeAnswered = false;
    int m_softResets = 0;
    int m_fontRequests = 0;
    int m_unitIndex = 0;
    bool m_dropped = false;
    bool m_noHandshake = false;
};

} // namespace testsupport
