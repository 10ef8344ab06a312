#pragma once
// A simulated terminal answering register commands on the master side of a pseudo-terminal,
// written from the register-command protocol: frames 0x1B, station, LEN, function, address,
// count or data, CRC-16/MODBUS (low byte first), LEN + 5 bytes in all, at most 256. It checks the
// start byte, the length and the CRC of every frame it receives, keeps system, variable and
// string register memories, answers reads with the function, the address and the data read,
// stores writes (acknowledging them with their own head when asked to) and records every frame.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>

#include <cstdint>

class QSocketNotifier;

namespace testsupport {

class PtyPair;

class SimRegisterPeer : public QObject
{
    Q_OBJECT

public:
    explicit SimRegisterPeer(PtyPair &pty, int stringRegLength = 64, QObject *parent = nullptr);
    ~SimRegisterPeer() override;

    uint8_t station = 0;        // replies carry this station
    bool ackWrites = false;     // answer a write with 1B st 03 fn addr-lo addr-hi CRC
    int splitReplies = 1;       // write each reply in this many pieces, 30 ms apart
    bool silent = false;        // answer nothing
    bool ackCommands = false;   // answer drawing commands and waveform data with 1B st 01 fn CRC

    QByteArray systemRegs = QByteArray(256, '\0');
    QByteArray variableRegs = QByteArray(8192, '\0');
    QByteArray stringRegs;      // stringRegLength bytes per register

    const QList<QByteArray> &frames() const { return m_frames; }
    QStringList errors() const { return m_errors; }
    // Sends bytes to the program as they are (stray bytes, two replies in one write...).
    void inject(const QByteArray &bytes);
    // A read reply built the way the terminal builds it.
    QByteArray readReply(uint8_t function, uint16_t address, const QByteArray &data) const;

private:
    void onReadable();
    void takeFrame(const QByteArray &frame);
    void answer(const QByteArray &bytes);

    PtyPair &m_pty;
    int m_stringRegLength;
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_buffer;
    QList<QByteArray> m_frames;
    QStringList m_errors;
};

} // namespace testsupport
