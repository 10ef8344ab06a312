#pragma once
// The port side every debugging dialog shares: the serial control, the chosen baud index, the
// reply cutter and the communication log. Sending writes a frame when the port is open (the
// receive buffer emptied first; one byte per write at 2400 baud) and logs it either way.
// Received bytes are cut into frames by their LEN byte; each is logged and announced. No reply
// is awaited, matched or retried.

#include "debug/commlog.h"
#include "debug/registercommand.h"

#include <QObject>

namespace platform {
class CMscomm1;
}

namespace debug {

class DebugLink : public QObject
{
    Q_OBJECT

public:
    // capacity: bytes the receive buffer holds; readAttempts: reads of an empty input per event.
    DebugLink(int capacity, int readAttempts, QObject *parent = nullptr);
    ~DebugLink() override;

    platform::CMscomm1 &comm() { return *m_comm; }
    CommLog &log() { return m_log; }
    const CommLog &log() const { return m_log; }
    FrameCutter &cutter() { return m_cutter; }

    void setBaudIndex(int index) { m_baudIndex = index; }
    int baudIndex() const { return m_baudIndex; }

    // The port-open sequence at DebugBaudTable[baud index]; false: "串口不存在或被占用!".
    bool open(unsigned portNumber);
    void close();
    bool isOpen() const;

    // Writes the frame when the port is open and logs it as sent. A request empties the receive
    // buffer first; a frame sent in answer to a reply (emptyReceive false) leaves the bytes that
    // followed that reply in place.
    void send(const QByteArray &frame, bool emptyReceive = true);

    // The serial control's events: received bytes, or a line that went away.
    void OnCommMscomm();

signals:
    void logChanged();
    void frameReceived(const QByteArray &frame);
    // The device reported that the line went away; the port has been closed.
    void lineFailed();

private:
    platform::CMscomm1 *m_comm = nullptr;
    CommLog m_log;
    FrameCutter m_cutter;
    int m_readAttempts = 1;
    int m_baudIndex = 0;
};

} // namespace debug
