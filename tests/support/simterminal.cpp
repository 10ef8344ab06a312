/*
 * Plays the terminal end of a download for tests, driven by bytes becoming readable on the pty
 * master. onReadable fills m_buffer and process cuts it up: while m_pending holds sizes, the next
 * bytes are data of the first size, otherwise a frame must start there. takeFrame turns a header
 * frame into the sizes that follow it, and takeUnit numbers and records the unit, compares it with
 * the test's script and picks the answer that mode calls for. Answers go out through writeNow,
 * directly or from a timer.
 */
#include "support/simterminal.h"

#include "support/pty.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <unistd.h>

namespace testsupport {

namespace {
uint16_t le16(const QByteArray &b, int at)
{
    return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8));
}
constexpr int kBlock = 2048;
} // namespace

// The register starts at 0xFFFF and takes each byte lowest bit first, which is why it shifts right
// and uses 0xA001, the bit-reversed form of 0x8005. Empty input gives 0xFFFF.
uint16_t simCrc16(const QByteArray &bytes)
{
    uint16_t crc = 0xFFFF;
    for (char c : bytes) {
        crc ^= uint8_t(c);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    }
    return crc;
}

QByteArray withCrc(QByteArray bytes)
{
    const uint16_t crc = simCrc16(bytes);
    bytes.append(char(crc & 0xFF));
    bytes.append(char(crc >> 8));
    return bytes;
}

QByteArray hexBytes(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

SimTerminal::SimTerminal(PtyPair &pty, QObject *parent) : QObject(parent), m_pty(pty)
{
    m_notifier = new QSocketNotifier(qintptr(pty.masterFd()), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SimTerminal::onReadable);
}

SimTerminal::~SimTerminal() = default;

// Handshake requests are missing here because takeFrame counts them without recording them as
// units.
QList<QByteArray> SimTerminal::frames() const
{
    QList<QByteArray> out;
    for (const Unit &u : m_units)
        if (u.kind == Unit::Frame)
            out.append(u.bytes);
    return out;
}

void SimTerminal::error(const QString &text)
{
    m_errors.append(text);
}

void SimTerminal::onReadable()
{
    if (m_dropped)
        return;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(m_pty.masterFd(), buf, sizeof buf);
        if (n > 0) {
            m_buffer.append(buf, qsizetype(n));
            m_raw.append(buf, qsizetype(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            break;
        // The slave side is gone for now; wait for the next readiness.
        m_notifier->setEnabled(false);
        QTimer::singleShot(5, this, [this] {
            // dropLine may run during the 5 ms, and the notifier must stay off after it.
            if (!m_dropped)
                m_notifier->setEnabled(true);
        });
        break;
    }
    process();
}

void SimTerminal::process()
{
    while (!m_dropped && !m_buffer.isEmpty()) {
        // Announced data is taken before any look at the first byte, since data may itself begin
        // with 7F or 1B.
        if (!m_pending.isEmpty()) {
            const int need = m_pending.first();
            if (m_buffer.size() < need)
                return;
            const QByteArray unit = m_buffer.left(need);
            m_buffer.remove(0, need);
            m_pending.removeFirst();
            takeUnit(Unit::Data, unit);
            continue;
        }
        const uint8_t first = uint8_t(m_buffer[0]);
        if (first == 0x7F) {
            if (m_buffer.size() < 3)
                return;
            if (uint8_t(m_buffer[1]) != 0x7F) {
                error(QStringLiteral("frame start 7F %1").arg(uint8_t(m_buffer[1]), 2, 16, QLatin1Char('0')));
                m_buffer.clear();
                return;
            }
            const int len = uint8_t(m_buffer[2]);
            const int total = len + 5;
            if (len < 1) {
                error(QStringLiteral("frame with LEN 0"));
                m_buffer.clear();
                return;
            }
            if (m_buffer.size() < total)
                return;
            const QByteArray frame = m_buffer.left(total);
            m_buffer.remove(0, total);
            // A bad CRC is recorded, but the frame is then handled like a good one, so the
            // exchange can go on.
            if (simCrc16(frame.left(total - 2)) != le16(frame, total - 2))
                error(QStringLiteral("bad CRC in frame %1").arg(QString::fromLatin1(frame.toHex(' '))));
            takeFrame(frame);
        } else if (first == 0x1B) {
            if (m_buffer.size() < 3)
                return;
            const int total = uint8_t(m_buffer[2]) + 3 + 2;
            if (m_buffer.size() < total)
                return;
            const QByteArray frame = m_buffer.left(total);
            m_buffer.remove(0, total);
            if (simCrc16(frame.left(total - 2)) != le16(frame, total - 2))
                error(QStringLiteral("bad CRC in register command %1").arg(QString::fromLatin1(frame.toHex(' '))));
            // Function 0x1A writing 0xAA to system register 0xAA resets the terminal.
            if (total == 9 && uint8_t(frame[3]) == 0x1A && le16(frame, 4) == 0x00AA && uint8_t(frame[6]) == 0xAA) {
                // Total 9 means LEN 4: function, two address bytes and one value. After the reset
                // the next handshake request is answered again.
                ++m_softResets;
                m_handshakeAnswered = false;
            }
            // Recorded without a unit number, a comparison or a 0x55, so register commands do not
            // shift wrongAckAt, dropAt or silentAt.
            m_units.append({Unit::RegisterCommand, frame});
        } else {
            error(QStringLiteral("unexpected byte %1 between frames").arg(first, 2, 16, QLatin1Char('0')));
            m_buffer.remove(0, 1);
        }
    }
}

void SimTerminal::takeFrame(const QByteArray &frame)
{
    const int len = uint8_t(frame[2]);
    const uint8_t cmd = uint8_t(frame[3]);
    const QByteArray p = frame.mid(4, len - 1);
    // Commands that read parameters do so after this returns true, which keeps p and le16 in
    // range. In the switch below, a wrong length queues no data, but the frame still goes to
    // takeUnit.
    auto needLen = [&](int expectLen) {
        if (len != expectLen)
            error(QStringLiteral("command %1 with LEN %2, expected %3").arg(cmd, 2, 16, QLatin1Char('0')).arg(len).arg(expectLen));
        return len == expectLen;
    };
    if (cmd == 0x00) {
        needLen(1);
        ++m_handshakeRequests;
        // Repeated requests are counted but get no reply until a soft reset.
        if (mode == Mode::Silent || m_handshakeAnswered)
            return;
        m_handshakeAnswered = true;
        // The reply has no CRC: with the defaults it is 7F 7F 01 00 31 07.
        QByteArray reply = hexBytes("7F 7F 00 00");
        reply[2] = char(0x01);
        if (mode == Mode::WrongHandshake)
            reply[3] = char(0x05);
        reply.append(char(version));
        reply.append(char(displaySize));
        answer(reply);
        return;
    }
    if (!m_handshakeAnswered && !m_noHandshake && mode != Mode::Silent)
        error(QStringLiteral("frame %1 before the handshake").arg(cmd, 2, 16, QLatin1Char('0')));
    if (cmd == 0x28) {
        // The font-registry request is answered with the entries and the end mark, not with 0x55.
        needLen(1);
        ++m_fontRequests;
        m_units.append({Unit::Frame, frame});
        // The request takes a unit number here because it bypasses takeUnit, so the script in
        // expected and the WrongAck and DropLine modes do not apply to it. m_unitIndex - 1 below
        // is its own number.
        ++m_unitIndex;
        if (mode == Mode::Silent || (mode == Mode::FallSilent && m_unitIndex - 1 >= silentAt))
            return;
        if (fontAnswerChunk <= 0) {
            answer(fontRegistryAnswer);
            return;
        }
        // Pieces are timed 20 ms apart: 100 bytes in chunks of 32 go as 32, 32, 32 and 4 bytes at
        // 0, 20, 40 and 60 ms after ackDelayMs.
        int delay = ackDelayMs;
        for (qsizetype at = 0; at < fontRegistryAnswer.size(); at += fontAnswerChunk) {
            const QByteArray piece = fontRegistryAnswer.mid(at, fontAnswerChunk);
            QTimer::singleShot(delay, this, [this, piece] { writeNow(piece); });
            delay += 20;
        }
        return;
    }
    switch (cmd) {
    case 0x25:
        if (needLen(1))
            m_pending << kBlock;
        break;
    case 0x21:
        if (needLen(3)) {
            if (uint8_t(p[1]) != 0)
                error(QStringLiteral("0x21 frame with a non-zero second parameter"));
            for (int i = 0; i < uint8_t(p[0]); ++i)
                m_pending << kBlock;
        }
        break;
    case 0x20:
        if (needLen(7)) {
            if (uint8_t(p[3]) != 0)
                error(QStringLiteral("0x20 frame with a non-zero byte after the block count"));
            for (int i = 0; i < uint8_t(p[2]); ++i)
                m_pending << kBlock;
        }
        break;
    case 0x23:
        if (needLen(3)) {
            // Counted in units of 32 bytes, 64 to a block: 130 units are two blocks of 2048 and a
            // last piece of 64 bytes.
            const int units = le16(p, 0);
            for (int i = 0; i < units / 64; ++i)
                m_pending << kBlock;
            if (units % 64)
                m_pending << 32 * (units % 64);
        }
        break;
    case 0x22:
        if (needLen(9)) {
            // Widened to 64 bits before multiplying, because two 16-bit values and bytesPerPixel
            // can exceed an int. 100 by 50 at 2 bytes is 10000 bytes: four packets of 2048 and one
            // of 1808. packetSize must be positive or the loop would not end.
            qint64 bytes = qint64(le16(p, 4)) * le16(p, 6) * bytesPerPixel;
            while (bytes > 0) {
                const int n = int(qMin<qint64>(bytes, packetSize));
                m_pending << n;
                bytes -= n;
            }
        }
        break;
    case 0x29:
    case 0x2A:
        if (needLen(3))
            for (int i = 0; i < le16(p, 0); ++i)
                m_pending << kBlock;
        break;
    case 0x26:
        if (needLen(3)) {
            const int bytes = le16(p, 0) * 32;
            for (int i = 0; i < bytes / kBlock; ++i)
                m_pending << kBlock;
            if (bytes % kBlock)
                error(QStringLiteral("font registry not a whole number of blocks"));
        }
        break;
    case 0x27:
        if (needLen(11)) {
            const int pages = le16(p, 2);
            const int pageSize = le16(p, 6);
            // The last parameter counts groups of 64 pages, rounded up: 65 pages make 2.
            // Mismatches are recorded, and the pages are still awaited at the size the frame
            // gives.
            if (le16(p, 8) != (pages + 63) / 64)
                error(QStringLiteral("0x27 frame block count %1 for %2 pages").arg(le16(p, 8)).arg(pages));
            if (pageSize != 2048 && pageSize != 2112)
                error(QStringLiteral("0x27 frame page size %1").arg(pageSize));
            for (int i = 0; i < pages; ++i)
                m_pending << pageSize;
        }
        break;
    default:
        error(QStringLiteral("unknown command %1").arg(cmd, 2, 16, QLatin1Char('0')));
        break;
    }
    // Sizes are queued before this call, since takeUnit may answer or emit fellSilent at once and
    // idle() must already show the data as outstanding.
    takeUnit(Unit::Frame, frame);
}

void SimTerminal::takeUnit(Unit::Kind kind, const QByteArray &bytes)
{
    const int index = m_unitIndex++;
    m_units.append({kind, bytes});
    if (!expected.isEmpty()) {
        // The script advances even on a mismatch, so one missing unit shifts the comparisons after
        // it. Once it is used up, further units are not compared.
        const QByteArray want = expected.takeFirst();
        if (want != bytes)
            error(QStringLiteral("unit %1 differs: got %2 bytes starting %3, expected %4 bytes starting %5")
                      .arg(index)
                      .arg(bytes.size())
                      .arg(QString::fromLatin1(bytes.left(16).toHex(' ')))
                      .arg(want.size())
                      .arg(QString::fromLatin1(want.left(16).toHex(' '))));
    } else if (kind == Unit::Frame || kind == Unit::Data) {
        // Nothing more expected: a unit beyond the script is reported only when a script was given.
    }
    if (mode == Mode::Silent)
        return;
    if (mode == Mode::FallSilent && index >= silentAt) {
        emit fellSilent(index);
        return;
    }
    if (mode == Mode::DropLine && index == dropAt) {
        dropLine();
        return;
    }
    if (mode == Mode::WrongAck && index == wrongAckAt) {
        answer(wrongAckBytes);
        if (ackAfterWrong) {
            // The wrong bytes leave after ackDelayMs, so the good acknowledgement follows about 50
            // ms later.
            QTimer::singleShot(ackDelayMs + 50, this, [this] { writeNow(QByteArray(1, char(0x55))); });
        }
        return;
    }
    answer(QByteArray(1, char(0x55)));
}

// Data units join the latest 0x22 frame, whatever frames came between, and data before the first
// one is skipped.
QList<SimTerminal::Picture> SimTerminal::pictures() const
{
    QList<Picture> out;
    for (const Unit &unit : m_units) {
        if (unit.kind == Unit::Frame && unit.bytes.size() >= 4 && uint8_t(unit.bytes[3]) == 0x22)
            out.append({unit.bytes, {}});
        else if (unit.kind == Unit::Data && !out.isEmpty())
            out.last().pixels.append(unit.bytes);
    }
    return out;
}

void SimTerminal::dropLine()
{
    // The notifier is switched off before the pty closes, so it does not watch a closed
    // descriptor; answers still waiting on timers are discarded by writeNow.
    m_dropped = true;
    m_notifier->setEnabled(false);
    m_pty.close();
}

void SimTerminal::answer(const QByteArray &bytes)
{
    if (ackDelayMs > 0)
        QTimer::singleShot(ackDelayMs, this, [this, bytes] { writeNow(bytes); });
    else
        writeNow(bytes);
}

void SimTerminal::writeNow(const QByteArray &bytes)
{
    if (m_dropped || m_pty.masterFd() < 0)
        return;
    qsizetype done = 0;
    while (done < bytes.size()) {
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
