/*
 * Plays the terminal end of a register-command line for tests. Bytes arriving on the pty master
 * collect in m_buffer, are cut into frames by their LEN byte and go one at a time to takeFrame,
 * which works on byte arrays that tests can preset and inspect. Replies leave through answer,
 * which may spread them over timers, and end in inject. Problems are collected as text in m_errors
 * and do not stop the peer.
 */
#include "support/simregister.h"

#include "support/pty.h"
#include "support/simterminal.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <unistd.h>

namespace testsupport {

SimRegisterPeer::SimRegisterPeer(PtyPair &pty, int stringRegLength, QObject *parent)
    : QObject(parent), stringRegs(QByteArray(1024 * stringRegLength, '\0')), m_pty(pty),
      m_stringRegLength(stringRegLength)
{
    m_notifier = new QSocketNotifier(qintptr(pty.masterFd()), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SimRegisterPeer::onReadable);
}

SimRegisterPeer::~SimRegisterPeer() = default;

void SimRegisterPeer::onReadable()
{
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(m_pty.masterFd(), buf, sizeof buf);
        if (n > 0) {
            m_buffer.append(buf, qsizetype(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            break;
        // A result of 0 or another error can leave the descriptor ready, and the notifier would
        // then fire without pause, so it rests for 5 ms. Bytes already read are still parsed
        // below.
        m_notifier->setEnabled(false);
        QTimer::singleShot(5, this, [this] { m_notifier->setEnabled(true); });
        break;
    }
    while (!m_buffer.isEmpty()) {
        if (uint8_t(m_buffer[0]) != 0x1B) {
            m_errors << QStringLiteral("stray byte %1").arg(uint8_t(m_buffer[0]), 2, 16, QLatin1Char('0'));
            m_buffer.remove(0, 1);
            continue;
        }
        if (m_buffer.size() < 3)
            return;
        // LEN counts from the function byte on; the other 5 bytes are start, station, LEN and the
        // CRC. A register read has LEN 4 (function, two address bytes, count), so 9 bytes. An
        // incomplete frame stays buffered until more bytes arrive.
        const int total = uint8_t(m_buffer[2]) + 5;
        if (total > 256)
            m_errors << QStringLiteral("frame of %1 bytes").arg(total);
        if (m_buffer.size() < total)
            return;
        const QByteArray frame = m_buffer.left(total);
        m_buffer.remove(0, total);
        takeFrame(frame);
    }
}

QByteArray SimRegisterPeer::readReply(uint8_t function, uint16_t address, const QByteArray &data) const
{
    QByteArray r;
    r.append(char(0x1B));
    r.append(char(station));
    r.append(char(uint8_t(3 + data.size()))); // LEN: function, 2 address bytes, data
    r.append(char(function));
    r.append(char(address & 0xFF));
    r.append(char(address >> 8));
    r.append(data);
    return withCrc(r);
}

void SimRegisterPeer::takeFrame(const QByteArray &frame)
{
    m_frames << frame;
    const QByteArray body = frame.left(frame.size() - 2);
    if (withCrc(body) != frame) {
        m_errors << QStringLiteral("bad CRC in %1").arg(QString::fromLatin1(frame.toHex(' ')));
        return;
    }
    // Silence starts after the frame has been recorded and its CRC checked, so tests can still
    // examine what a silent peer received.
    if (silent || frame.size() < 5)
        return;
    const uint8_t fn = uint8_t(frame[3]);
    const auto u16at = [&frame](int i) { return uint16_t(uint8_t(frame[i]) | uint8_t(frame[i + 1]) << 8); };
    const QByteArray params = body.mid(4);
    // Bytes that would fall past the end of the memory are dropped, so a write cannot change the
    // array's size.
    auto store = [&](QByteArray &memory, int address, const QByteArray &data) {
        for (int i = 0; i < data.size() && address + i < memory.size(); ++i)
            memory[address + i] = data[i];
    };
    switch (fn) {
    case 0x1B:
    case 0x1D: {
        if (params.size() != 3) {
            m_errors << QStringLiteral("read of %1 parameter bytes").arg(params.size());
            return;
        }
        const uint16_t address = u16at(4);
        const int count = uint8_t(frame[6]);
        const QByteArray &memory = fn == 0x1B ? systemRegs : variableRegs;
        answer(readReply(fn, address, memory.mid(address, count)));
        return;
    }
    case 0x1F: {
        if (params.size() != 4) {
            m_errors << QStringLiteral("string read of %1 parameter bytes").arg(params.size());
            return;
        }
        const uint16_t address = u16at(4);
        const int count = u16at(6);
        // Addresses and counts are in registers: with 64-byte registers, address 2 and count 4
        // select 256 bytes from offset 128. The reply keeps the first 246, giving LEN 249 and a
        // frame of 254 bytes.
        QByteArray data = stringRegs.mid(qsizetype(address) * m_stringRegLength, qsizetype(count) * m_stringRegLength);
        answer(readReply(fn, address, data.left(246)));
        return;
    }
    case 0x1A:
    case 0x1C:
    case 0x1E: {
        if (params.size() < 2) {
            m_errors << QStringLiteral("write without address");
            return;
        }
        const uint16_t address = u16at(4);
        const QByteArray data = params.mid(2);
        if (fn == 0x1A)
            store(systemRegs, address, data);
        else if (fn == 0x1C)
            store(variableRegs, address, data);
        else
            store(stringRegs, address * m_stringRegLength, data);
        if (ackWrites)
            answer(readReply(fn, address, {}));
        return;
    }
    default:
        // Drawing commands and waveform data: taken as they are; acknowledged with the function
        // alone when asked to.
        if (ackCommands) {
            QByteArray ack;
            ack.append(char(0x1B));
            ack.append(char(station));
            ack.append(char(0x01));
            ack.append(char(fn));
            answer(withCrc(ack));
        }
        return;
    }
}

void SimRegisterPeer::inject(const QByteArray &bytes)
{
    // Loops until all is written, since one write may take just a part. A full line is retried at
    // once, which holds up the event loop meanwhile.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_pty.masterFd(), bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        else {
            m_errors << QStringLiteral("write to the line failed");
            return;
        }
    }
}

void SimRegisterPeer::answer(const QByteArray &bytes)
{
    if (splitReplies <= 1) {
        inject(bytes);
        return;
    }
    // Rounded up so that the pieces cover the whole reply: 11 bytes in 4 pieces go as 3, 3, 3 and
    // 2. With 9 bytes the fourth piece is empty and writes nothing.
    const qsizetype piece = (bytes.size() + splitReplies - 1) / splitReplies;
    for (int i = 0; i < splitReplies; ++i) {
        const QByteArray part = bytes.mid(i * piece, piece);
        // The lambda holds its own copy of the piece because bytes may be gone when the timer
        // fires.
        QTimer::singleShot(30 * i, this, [this, part] { inject(part); });
    }
}

} // namespace testsupport
