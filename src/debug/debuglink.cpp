/*
 * Connects the serial control with the frame cutter and the log. Outgoing frames go through
 * send(); incoming bytes arrive by OnCommMscomm(), are cut into frames and leave as signals. The
 * baud index is used for the port speed only in open(), but send() looks at it for every frame.
 */
#include "debug/debuglink.h"

#include "platform/serial.h"

namespace debug {

DebugLink::DebugLink(int capacity, int readAttempts, QObject *parent)
    : QObject(parent), m_comm(new platform::CMscomm1(this)), m_cutter(capacity),
      m_readAttempts(readAttempts < 1 ? 1 : readAttempts)
{
    connect(m_comm, &platform::CMscomm1::OnComm, this, &DebugLink::OnCommMscomm);
}

DebugLink::~DebugLink()
{
    if (m_comm->get_PortOpen())
        m_comm->put_PortOpen(false);
}

bool DebugLink::open(unsigned portNumber)
{
    if (!platform::openPortSequence(*m_comm, portNumber, debugBaudRate(m_baudIndex), false))
        return false;
    // Drops bytes left from an earlier session, which would otherwise be joined to the first new
    // reply.
    m_cutter.clear();
    return true;
}

void DebugLink::close()
{
    if (m_comm->get_PortOpen())
        m_comm->put_PortOpen(false);
}

bool DebugLink::isOpen() const
{
    return m_comm->get_PortOpen();
}

void DebugLink::send(const QByteArray &frame, bool emptyReceive)
{
    if (isOpen()) {
        if (emptyReceive)
            m_cutter.clear();
        if (m_baudIndex == kByteWiseBaudIndex) {
            for (char c : frame)
                m_comm->put_Output(QByteArray(1, c));
        } else {
            m_comm->put_Output(frame);
        }
    }
    m_log.appendSent(frame);
    emit logChanged();
}

void DebugLink::OnCommMscomm()
{
    if (m_comm->get_CommEvent() == platform::CMscomm1::EventLineFailed) {
        // Closes first, so that receivers of lineFailed already find the port closed.
        close();
        emit lineFailed();
        return;
    }
    if (m_comm->get_CommEvent() != platform::CMscomm1::EventReceive)
        return;
    QByteArray batch;
    // An event may find the input still empty, hence the repeated reads; the first batch with data
    // ends them.
    for (int i = 0; i < m_readAttempts && batch.isEmpty(); ++i)
        batch = m_comm->get_Input();
    if (batch.isEmpty())
        return;
    const QList<QByteArray> frames = m_cutter.append(batch);
    // The list is local, so a slot that sends a new request and thereby clears the cutter does not
    // disturb this loop.
    for (const QByteArray &frame : frames) {
        m_log.appendReceived(frame);
        emit logChanged();
        emit frameReceived(frame);
    }
}

} // namespace debug
