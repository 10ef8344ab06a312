#pragma once
// The serial control every terminal dialog hosts: port number, settings string, binary input,
// open and close, input of all waiting bytes, output of a byte array and a receive event. It sits
// on QSerialPort; the COM-port list maps "COM%d" numbers to the devices of this machine.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QSerialPort;

namespace platform {

// Environment variable that overrides the port folder (tests point COM5 at a pseudo-terminal).
inline constexpr const char *kPortDirEnv = "QK7700_PORT_DIR";
// Settings key of the port folder.
inline constexpr const char *kPortDirKey = "Serial/PortDir";

// The folder whose comN links name the devices of COM1..COM255.
QString portDirectory();

// Device path of COMn on this machine, or an empty string when there is none.
QString comPortDevice(unsigned portNumber);

// Rebuilds the list of port numbers (at most 10) shown as "COM%d". With comN links in the port
// folder those are the ports, in ascending number; otherwise the serial devices found on the
// machine are numbered 1, 2, ... in the order of their system location.
QList<unsigned> EnumComPorts();
QString comPortName(unsigned portNumber); // "COM%d"

// The settings string of the control: "%d,n,8,1".
QString serialSettings(int baudRate);

class CMscomm1 : public QObject
{
    Q_OBJECT

public:
    // EventLineFailed: the device reported that the line went away or cannot be read or written.
    enum CommEvent : short { EventNone = 0, EventSend = 1, EventReceive = 2, EventLineFailed = 1000 };

    explicit CMscomm1(QObject *parent = nullptr);
    ~CMscomm1() override;

    void put_CommPort(short port) { m_commPort = port; }
    short get_CommPort() const { return m_commPort; }
    // Only "<baud>,n,8,1" is understood; anything else leaves the settings unchanged and
    // returns false.
    bool put_Settings(const QString &settings);
    QString get_Settings() const;
    void put_InputMode(long mode) { m_inputMode = mode; }
    void put_InputLen(short len) { m_inputLen = len; }
    void put_RThreshold(short n) { m_rThreshold = n; }
    void put_SThreshold(short n) { m_sThreshold = n; }

    bool get_PortOpen() const;
    // TRUE opens the port with the current settings and empty buffers and returns false when
    // the port does not exist or is held by another program; FALSE sends what is still queued
    // and closes.
    bool put_PortOpen(bool open);

    void put_InBufferCount(short n);  // 0 discards received bytes not yet read
    void put_OutBufferCount(short n); // 0 discards bytes not yet transmitted
    void emptyBuffers();              // both of the above at once
    QByteArray get_Input();           // every waiting byte (possibly none)
    void put_Output(const QByteArray &bytes);
    short get_CommEvent() const { return m_commEvent; }

    // The line speed the device really runs at (0 when closed or unknown).
    int actualBaudRate() const;
    // True when the device reported a failure (a line that went away) since it was opened.
    bool lineFailed() const { return m_lineFailed; }

signals:
    void OnComm();

private:
    void onReadyRead();
    void onError();

    QSerialPort *m_port = nullptr;
    short m_commPort = 0;
    int m_baud = 9600;
    long m_inputMode = 0;
    short m_inputLen = 0;
    short m_rThreshold = 0;
    short m_sThreshold = 0;
    short m_commEvent = EventNone;
    bool m_lineFailed = false;
    bool m_dispatching = false;
    quint64 m_reads = 0; // reads of the input, so a dispatch sees whether its handler took bytes
};

// The port-open sequence every serial dialog runs before a transfer. closeFirst selects the
// order of the first two steps (close, then set the number; or the other way round); the
// effect is the same. Returns false when the port cannot be opened ("串口不存在或被占用!").
bool openPortSequence(CMscomm1 &comm, unsigned portNumber, int baudRate, bool closeFirst);
inline constexpr const char *kPortOpenFailed = "串口不存在或被占用!";

} // namespace platform
