/*
 * Runs the serial side of a transfer: a repeating timer sends handshake requests, a single-shot
 * timer limits the wait for an acknowledgement, and OnCommMscomm judges incoming bytes by the
 * current expectation. A handshake reply is gathered over several batches in the receive array,
 * while an acknowledgement is read from the newest batch alone. The expectation stays at
 * HandshakeReply after a reply, so the owner must call setExpect before it sends a unit, or send
 * starts no wait.
 */
#include "link/downloadlink.h"

#include "link/downloadframe.h"
#include "platform/serial.h"

#include <QTimer>

namespace devicelink {

DownloadLink::DownloadLink(QObject *parent) : QObject(parent)
{
    m_comm = new platform::CMscomm1(this);
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &DownloadLink::onTimer);
    m_ackTimer = new QTimer(this);
    m_ackTimer->setSingleShot(true);
    connect(m_ackTimer, &QTimer::timeout, this, [this] {
        if (m_expect != Expect::Acknowledgement)
            return;
        // Cleared before the signal, so an expectation set by a slot stays in force; a 0x55 that
        // comes later is stored but not reported.
        m_expect = Expect::Nothing;
        emit acknowledgementTimedOut();
    });
    connect(m_comm, &platform::CMscomm1::OnComm, this, &DownloadLink::OnCommMscomm);
}

DownloadLink::~DownloadLink() = default;

bool DownloadLink::open(unsigned portNumber, int baudRate, bool closeFirst)
{
    return platform::openPortSequence(*m_comm, portNumber, baudRate, closeFirst);
}

bool DownloadLink::isOpen() const
{
    return m_comm->get_PortOpen();
}

void DownloadLink::close()
{
    m_comm->put_PortOpen(false);
    stopTimer();
    m_ackTimer->stop();
}

void DownloadLink::send(const QByteArray &bytes)
{
    m_comm->put_Output(bytes);
    // Each unit sent in a transfer waits for its own acknowledgement.
    if (m_expect == Expect::Acknowledgement)
        m_ackTimer->start(m_ackTimeoutMs);
}

void DownloadLink::setExpect(Expect e)
{
    m_expect = e;
    if (e == Expect::Acknowledgement)
        m_ackTimer->start(m_ackTimeoutMs);
    else
        m_ackTimer->stop();
}

bool DownloadLink::ackTimerRunning() const
{
    return m_ackTimer->isActive();
}

void DownloadLink::emptyBuffers()
{
    m_comm->emptyBuffers();
}

void DownloadLink::emptyReceiveBuffer()
{
    m_comm->put_InBufferCount(0);
}

void DownloadLink::startHandshake()
{
    // Left-over bytes would spoil the count by which the reply is recognised.
    m_received.clear();
    m_ticks = 0;
    setExpect(Expect::HandshakeReply);
    m_timer->start(m_periodMs);
}

void DownloadLink::stopTimer()
{
    m_timer->stop();
}

bool DownloadLink::timerRunning() const
{
    return m_timer->isActive();
}

void DownloadLink::onTimer()
{
    if (m_ticks < kHandshakeRequests)
        send(HandshakeRequest());
    // Ticks 3 to 9 send nothing and only wait for a late reply.
    if (m_ticks == kHandshakeTimeoutTick) {
        m_ticks = 0;
        stopTimer();
        emit handshakeTimedOut();
        return;
    }
    ++m_ticks;
}

void DownloadLink::OnCommMscomm()
{
    const short event = m_comm->get_CommEvent();
    if (event == platform::CMscomm1::EventLineFailed) {
        emit lineFailed();
        return;
    }
    if (event != platform::CMscomm1::EventReceive)
        return;
    QByteArray batch = m_comm->get_Input();
    if (batch.isEmpty())
        batch = m_comm->get_Input();
    // The acknowledgement branch reads batch.back(), which needs at least one byte.
    if (batch.isEmpty())
        return;
    // The array never grows past its capacity; what does not fit is dropped.
    const qsizetype room = qMax<qsizetype>(0, m_capacity - m_received.size());
    m_received.append(batch.left(room));

    switch (m_expect) {
    case Expect::Nothing:
        break;
    case Expect::HandshakeReply:
        if (m_received.size() == kHandshakeReplySize) {
            stopTimer();
            const QByteArray reply = m_received;
            m_received.clear();
            if (isGoodHandshakeReply(reply)) {
                emptyBuffers();
                emit handshakeReply(reply);
            } else {
                emit handshakeRejected(reply);
            }
        }
        break;
    case Expect::Acknowledgement:
        if (isAcknowledgement(batch)) {
            // All of this comes before the signal: a slot may send the next unit at once, and
            // clearing up afterwards would end its wait and discard its answer.
            m_ackTimer->stop();
            m_received.clear();
            emptyBuffers();
            emit acknowledged();
        } else {
            // The acknowledgement timer keeps running here, so a later 0x55 within the period
            // still counts.
            emit wrongAcknowledgement(uint8_t(batch.back()));
        }
        break;
    case Expect::Raw:
        emit bytesReceived(batch);
        break;
    }
}

} // namespace devicelink
