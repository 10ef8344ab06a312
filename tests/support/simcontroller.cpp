/*
 * Plays the device's end of a download on the pseudo-terminal's master side. onReadable collects
 * bytes in m_buffer, process cuts them into frames and raw chunks, and takeFrame interprets a
 * frame and queues in m_pending the chunks it announces. While m_pending holds entries, incoming
 * bytes are plain data and are not searched for frames. Departures from the expected exchange are
 * recorded as errors, and the reply settings decide how, or whether, the program is answered.
 */
#include "support/simcontroller.h"

#include "support/pty.h"
#include "support/simterminal.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <unistd.h>

namespace testsupport
{

namespace
{
constexpr int kChunk = 1024;
// Reads n bytes, lowest first, from the top down: 34 12 becomes 0x12, then 0x1234. The caller must
// make sure the bytes exist, and n is at most 4.
uint32_t le(const QByteArray &b, int at, int n)
{
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | uint8_t(b[at + i]);
    return v;
}
} // namespace

SimController::SimController(PtyPair &pty, QObject *parent) : QObject(parent), m_pty(pty)
{
    m_notifier = new QSocketNotifier(qintptr(pty.masterFd()), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SimController::onReadable);
}

SimController::~SimController() = default;

void SimController::hangUp()
{
    // Set first so that a timer still pending does not switch the notifier on again; the notifier
    // is disabled before its descriptor is closed.
    m_hungUp = true;
    m_notifier->setEnabled(false);
    m_pty.close();
}

void SimController::onReadable()
{
    if (m_hungUp)
        return;
    char buf[4096];
    for (;;) {
        // PtyPair makes the master non-blocking, so this drains the line and ends with EAGAIN.
        const ssize_t n = ::read(m_pty.masterFd(), buf, sizeof buf);
        if (n > 0) {
            m_buffer.append(buf, qsizetype(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            break;
        // The program has the port closed for now; look again a little later.
        m_notifier->setEnabled(false);
        // A hung-up line stays readable, so an enabled notifier would fire without pause.
        QTimer::singleShot(5, this, [this] {
            if (!m_hungUp)
                m_notifier->setEnabled(true);
        });
        break;
    }
    process();
}

void SimController::process()
{
    while (!m_buffer.isEmpty()) {
        // Data comes before frame detection because a chunk may itself contain 7F 7F. Nothing is
        // taken until the chunk is whole, and each chunk gets one acknowledgement.
        if (!m_pending.isEmpty()) {
            const auto [kind, size] = m_pending.first();
            if (m_buffer.size() < size)
                return;
            const QByteArray chunk = m_buffer.left(size);
            m_buffer.remove(0, size);
            m_pending.removeFirst();
            m_chunks.append(chunk);
            (kind == Chunk::Config ? m_config : m_image) += chunk;
            ack();
            continue;
        }
        if (uint8_t(m_buffer[0]) != 0x7F) {
            error(
                QStringLiteral("byte %1 outside a frame").arg(uint8_t(m_buffer[0]), 2, 16, QLatin1Char('0')));
            m_buffer.remove(0, 1);
            continue;
        }
        if (m_buffer.size() < 3)
            return;
        if (uint8_t(m_buffer[1]) != 0x7F) {
            error(QStringLiteral("frame start 7F %1").arg(uint8_t(m_buffer[1]), 2, 16, QLatin1Char('0')));
            m_buffer.clear();
            return;
        }
        // LEN leaves out the two start bytes, itself and the two CRC bytes: a handshake with LEN 3
        // is 8 bytes long.
        const int total = uint8_t(m_buffer[2]) + 5;
        if (m_buffer.size() < total)
            return;
        const QByteArray frame = m_buffer.left(total);
        m_buffer.remove(0, total);
        // A mismatch is recorded, yet the frame is still handled like a good one.
        if (withCrc(frame.left(total - 2)) != frame)
            error(QStringLiteral("bad CRC in %1").arg(QString::fromLatin1(frame.toHex(' '))));
        takeFrame(frame);
    }
}

void SimController::takeFrame(const QByteArray &frame)
{
    const int len = uint8_t(frame[2]);
    const uint8_t cmd = uint8_t(frame[3]);
    if (cmd == 0xAA) {
        if (len != 3)
            error(QStringLiteral("handshake with LEN %1").arg(len));
        const int number = int(m_models.size());
        m_models.append(uint16_t(le(frame, 4, 2)));
        if (m_answered)
            error(QStringLiteral("handshake after the reply"));
        // number counts earlier handshakes, so answerHandshake 2 ignores the first two and answers
        // the third.
        if (reply == Reply::Silent || number < answerHandshake)
            return;
        QByteArray r = withCrc(hexBytes("7F 7F 09 AA 01 02 03 04 05 06 07 08"));
        // The reply is 14 bytes long, so index 13 is the last CRC byte; one flipped bit spoils it.
        if (reply == Reply::BadCrc)
            r[13] = char(uint8_t(r[13]) ^ 0x01);
        // LEN claims 10 bytes where 9 follow, while the CRC is computed over the bytes as sent.
        if (reply == Reply::WrongLength)
            r = withCrc(hexBytes("7F 7F 0A AA 01 02 03 04 05 06 07 08"));
        // The damaged replies leave this false, so a program that goes on after one has its next
        // frame recorded as an error.
        if (reply == Reply::Normal || reply == Reply::Noisy || reply == Reply::Split)
            m_answered = true;
        if (reply == Reply::Noisy)
            r.prepend(hexBytes("7F 7F 09"));
        if (reply == Reply::Partial)
            r = r.left(9);
        // The 14 bytes leave as 3, 6 and 5, about 20 ms apart.
        if (reply == Reply::Split) {
            write(r.left(3));
            QTimer::singleShot(20, this, [this, r] { write(r.mid(3, 6)); });
            QTimer::singleShot(40, this, [this, r] { write(r.mid(9)); });
            return;
        }
        write(r);
        return;
    }
    m_frames.append(frame);
    if (!m_answered)
        error(QStringLiteral("frame %1 before the handshake reply").arg(cmd, 2, 16, QLatin1Char('0')));
    // The frame carries a count of 1024-byte chunks: a count of 2 leads to three acknowledgements,
    // one for the frame and one for each chunk.
    if (cmd == 0x3A && len == 3) {
        for (uint32_t i = 0; i < le(frame, 4, 2); ++i)
            m_pending.append({Chunk::Config, kChunk});
        ack();
    } else if (cmd == 0x3B && len == 5) {
        m_imageLength = le(frame, 4, 4);
        // The last chunk may be shorter: 2500 bytes are expected as 1024, 1024 and 452. Length 0
        // queues nothing.
        for (qint64 rest = m_imageLength; rest > 0; rest -= kChunk)
            m_pending.append({Chunk::Image, int(qMin<qint64>(rest, kChunk))});
        ack();
    } else {
        error(QStringLiteral("unexpected frame %1").arg(QString::fromLatin1(frame.toHex(' '))));
    }
}

void SimController::ack()
{
    if (reply == Reply::Silent || m_held)
        return;
    // Checked before sending: with 3, three acknowledgements go out and the fourth occasion emits
    // fellSilent instead. A negative value turns this off.
    if (stopAfterAcks >= 0 && m_acks >= stopAfterAcks) {
        emit fellSilent(m_acks);
        return;
    }
    // Counted from 0, so 2 spoils the third acknowledgement. The wrong byte is not counted, and
    // m_held blocks further ones until acknowledge().
    if (m_acks == wrongAckAt) {
        m_held = true;
        write(QByteArray(1, char(0xAA)));
        return;
    }
    ++m_acks;
    write(QByteArray(1, char(0x55)));
}

void SimController::acknowledge()
{
    m_held = false;
    // Moves the count past wrongAckAt, so the next ack() does not send the wrong byte again.
    ++m_acks;
    write(QByteArray(1, char(0x55)));
}

void SimController::write(const QByteArray &bytes)
{
    // After a hang-up the descriptor is -1, and the delayed parts of a split reply are dropped
    // here.
    if (m_pty.masterFd() < 0)
        return;
    qsizetype done = 0;
    while (done < bytes.size()) {
        // The line may accept only part of the bytes; the rest is retried from done, at once when
        // the line is full.
        const ssize_t n = ::write(m_pty.masterFd(), bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        else {
            error(QStringLiteral("write to the line failed"));
            return;
        }
    }
}

} // namespace testsupport
