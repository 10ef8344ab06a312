// A project download paced at line speed, through the download dialog as the user runs it, through
// the state machine alone, and through a bare loop that writes the same units from memory on the
// same pseudo-terminal (the floor: what the kernel's pseudo-terminal and two thread wake-ups per
// unit cost, with no work on the host at all). A terminal thread on the far side takes the stream
// unit by unit and answers each frame and unit with 0x55 exactly when the unit would have crossed
// a 1228800-baud line, its clock started by the unit's first byte and the answer's own byte
// crossing the line back before the host sees it. The terminal reads without blocking while a
// unit is due and sleeps only up to shortly before an answer is due, then waits actively, so its
// own wake-ups add nothing a real terminal would not; how late it answered in all is reported.
// Reported: the gap from each 0x55 to the first byte of the next unit (p50, p99, max), the whole
// download against the wire time of every byte on the line, and the handshake wait (the first
// request goes out at the timer's first tick).

#include "link/downloadframe.h"
#include "link/downloadlink.h"
#include "link/downloadsections.h"
#include "link/projectdownload.h"
#include "link/xiazaigongchengdlg.h"
#include "platform/serial.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kBaud = 1228800.0;
constexpr int kPages = 120;        // two blocks each
constexpr int kPictures = 12;      // 200 x 150 at 16-bit colour: 30 packets each
constexpr int kPictureWidth = 200;
constexpr int kPictureHeight = 150;

double wireSeconds(qint64 bytes) { return double(bytes) * 10.0 / kBaud; }

QByteArray filled(int size, int salt)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 7 + salt * 13) & 0xFF);
    return b;
}

QByteArray u16(unsigned v) { return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char((v >> 8) & 0xFF)); }

// A download image: properties, page registry, kPages pages of two blocks, a picture registry and
// kPictures pictures padded to whole packets; with it the units the download puts on the line for
// it (project and pictures, no registers), in order.
struct Image {
    QByteArray bytes;
    std::vector<QByteArray> units;

    void add(const QByteArray &unit) { bytes += unit, units.push_back(unit); }
    void addBlocks(const QByteArray &data)
    {
        bytes += data;
        for (qsizetype at = 0; at < data.size(); at += devicelink::kBlockSize)
            units.push_back(data.mid(at, devicelink::kBlockSize));
    }
};

Image buildImage()
{
    using namespace devicelink;
    Image image;
    image.add(DownloadFrame(CmdProjectProperties));
    image.addBlocks(filled(2048, 1));
    image.add(DownloadFrame(CmdPageRegistry, QByteArray("\x01\x00", 2)));
    image.addBlocks(filled(2048, 2));
    for (int p = 0; p < kPages; ++p) {
        image.add(DownloadFrame(CmdPage, u16(2 + 2 * p) + QByteArray("\x02\x00", 2) + u16(p)));
        image.addBlocks(filled(4096, 3 + p));
    }
    const unsigned registryUnits = 72;
    image.add(DownloadFrame(CmdPictureRegistry, u16(registryUnits)));
    image.addBlocks(filled(int(registryUnits) * 32, 4));
    const int bytes = kPictureWidth * kPictureHeight * 2;
    const int padded = (bytes + 2047) / 2048 * 2048;
    for (int n = 0; n < kPictures; ++n) {
        image.add(DownloadFrame(CmdPicture, u16(n) + u16(n * 64) + u16(kPictureWidth) + u16(kPictureHeight)));
        image.addBlocks(filled(bytes, 50 + n));
        image.bytes += QByteArray(padded - bytes, '\0'); // padding stays in the file, off the line
    }
    return image;
}

// The far side of the line, on its own thread.
class PacedTerminal
{
public:
    explicit PacedTerminal(int masterFd) : m_fd(masterFd) {}
    ~PacedTerminal() { stop(); }

    void start() { m_thread = std::thread([this] { run(); }); }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    std::atomic<bool> done{false};
    std::function<void()> onDone; // called on the terminal's thread when the soft reset came
    Clock::time_point handshakeAt{};
    Clock::time_point doneAt{};
    qint64 lineBytes = 0;       // every byte on the line, both ways
    std::vector<double> gapsMs; // 0x55 -> first byte of the next unit

private:
    void run()
    {
        // Sleeps end when asked, not up to 50 µs later.
        ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
        QByteArray buffer;
        bool unitStarted = false;
        Clock::time_point unitStart{};
        Clock::time_point lastAck{};
        Clock::time_point dueSince{}; // since when bytes are due at once (an answer went out)
        bool due = false;
        bool awaitingNext = false;
        std::vector<qint64> pending; // sizes of the data units announced and not yet received
        char chunk[8192];
        while (!m_stop && !done) {
            const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
            if (n <= 0) {
                // Bytes due now (the next unit after an answer, the rest of a unit) are read as
                // they come, giving the processor up between reads (the kernel worker that
                // carries the answer to the host, or the host itself, may be waiting for this
                // very processor). Otherwise (before the handshake, a host that stopped) wait
                // blocked.
                const bool spin = unitStarted || (due && Clock::now() - dueSince < std::chrono::milliseconds(200));
                if (spin) {
                    ::sched_yield();
                } else {
                    pollfd p{m_fd, POLLIN, 0};
                    ::poll(&p, 1, 20);
                }
                continue;
            }
            const Clock::time_point now = Clock::now();
            if (buffer.isEmpty() && !unitStarted) {
                unitStarted = true;
                unitStart = now;
                if (awaitingNext) {
                    gapsMs.push_back(std::chrono::duration<double, std::milli>(now - lastAck).count());
                    awaitingNext = false;
                }
            }
            buffer.append(chunk, n);
            for (;;) {
                qint64 unit = 0;
                bool frame = false;
                if (!pending.empty()) {
                    unit = pending.front();
                    if (buffer.size() < unit)
                        break;
                } else {
                    if (buffer.size() >= 1 && uint8_t(buffer[0]) == 0x1B) {
                        if (buffer.size() < 9)
                            break;
                        lineBytes += 9;
                        answerAt(unitStart + wireDuration(9));
                        doneAt = Clock::now();
                        done = true;
                        if (onDone)
                            onDone();
                        return;
                    }
                    if (buffer.size() < 4)
                        break;
                    unit = uint8_t(buffer[2]) + 5;
                    if (buffer.size() < unit)
                        break;
                    frame = true;
                }
                const QByteArray bytes = buffer.left(unit);
                buffer.remove(0, unit);
                lineBytes += unit;
                if (frame)
                    announce(bytes, pending);
                else
                    pending.erase(pending.begin());
                const bool handshake = frame && uint8_t(bytes[3]) == devicelink::CmdHandshake;
                const QByteArray answer = handshake ? QByteArray("\x7F\x7F\x00\x00\x31\x07", 6) : QByteArray(1, 'U');
                // The answer goes out once the unit has crossed the line and is with the host once
                // its own bytes have crossed back.
                answerAt(unitStart + wireDuration(unit) + wireDuration(answer.size()));
                ::write(m_fd, answer.constData(), size_t(answer.size()));
                lineBytes += answer.size();
                lastAck = Clock::now();
                if (handshake)
                    handshakeAt = lastAck;
                awaitingNext = !handshake;
                due = true;
                dueSince = lastAck;
                unitStarted = !buffer.isEmpty();
                unitStart = lastAck;
            }
        }
    }

    static void announce(const QByteArray &f, std::vector<qint64> &pending)
    {
        auto le = [&](int at) { return qint64(uint8_t(f[at]) | (uint8_t(f[at + 1]) << 8)); };
        switch (uint8_t(f[3])) {
        case devicelink::CmdProjectProperties:
            pending.push_back(2048);
            break;
        case devicelink::CmdPageRegistry:
            for (int i = 0; i < uint8_t(f[4]); ++i)
                pending.push_back(2048);
            break;
        case devicelink::CmdPage:
            for (int i = 0; i < uint8_t(f[6]); ++i)
                pending.push_back(2048);
            break;
        case devicelink::CmdPictureRegistry: {
            const qint64 units = le(4);
            for (qint64 i = 0; i < units / 64; ++i)
                pending.push_back(2048);
            if (units % 64)
                pending.push_back(32 * (units % 64));
            break;
        }
        case devicelink::CmdPicture: {
            qint64 bytes = le(8) * le(10) * 2;
            for (; bytes > 0; bytes -= 2048)
                pending.push_back(std::min<qint64>(bytes, 2048));
            break;
        }
        default:
            break;
        }
    }

    static Clock::duration wireDuration(qint64 bytes)
    {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wireSeconds(bytes)));
    }

    // Sleeps up to shortly before t (a wake-up may come late), then waits actively until t,
    // giving the processor up to whatever else wants it meanwhile.
    void answerAt(Clock::time_point t)
    {
        const auto early = t - std::chrono::microseconds(kActiveWaitUs);
        if (Clock::now() < early) {
            timespec ts{};
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(early.time_since_epoch()).count();
            ts.tv_sec = time_t(ns / 1000000000);
            ts.tv_nsec = long(ns % 1000000000);
            while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
            }
        }
        while (Clock::now() < t)
            ::sched_yield();
        lateUs += std::chrono::duration<double, std::micro>(Clock::now() - t).count();
    }

public:
    double lateUs = 0; // how much later than due the terminal answered, in all

private:
    static constexpr int kActiveWaitUs = 1000;
    int m_fd;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

struct Line {
    int master = -1;
    int slaveKeep = -1;
    QString slave;
    QTemporaryDir ports;

    Line()
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ::grantpt(master);
        ::unlockpt(master);
        slave = QString::fromLocal8Bit(::ptsname(master));
        slaveKeep = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
        termios tio{};
        ::tcgetattr(slaveKeep, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(slaveKeep, TCSANOW, &tio);
        QFile::link(slave, ports.filePath(QStringLiteral("com5")));
        qputenv(platform::kPortDirEnv, ports.path().toLocal8Bit());
    }
    ~Line()
    {
        ::close(master);
        ::close(slaveKeep);
    }
};

double percentile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

void report(benchmark::State &state, const PacedTerminal &terminal, Clock::time_point start, int periodMs)
{
    const double total = std::chrono::duration<double>(terminal.doneAt - start).count();
    const double handshake = std::chrono::duration<double>(terminal.handshakeAt - start).count();
    const double wire = wireSeconds(terminal.lineBytes);
    state.counters["units"] = double(terminal.gapsMs.size());
    state.counters["gap_p50_ms"] = percentile(terminal.gapsMs, 0.50);
    state.counters["gap_p99_ms"] = percentile(terminal.gapsMs, 0.99);
    state.counters["gap_max_ms"] = percentile(terminal.gapsMs, 1.0);
    state.counters["wire_s"] = wire;
    state.counters["total_s"] = total;
    state.counters["handshake_wait_s"] = handshake;
    state.counters["terminal_late_ms"] = terminal.lateUs / 1000.0;
    // The whole download against the goal: wire time and the handshake timer's first tick.
    state.counters["after_handshake_vs_wire"] = (total - handshake) / wire;
    if (periodMs > 0)
        state.counters["total_minus_tick_vs_wire"] = (total - periodMs / 1000.0) / wire;
}

// The image file of a project in a temporary folder.
struct Project {
    QTemporaryDir dir;
    Image image = buildImage();

    Project()
    {
        QFile f(QDir(dir.path()).filePath(QStringLiteral("HuamianBianyi.byp")));
        f.open(QIODevice::WriteOnly);
        f.write(image.bytes);
    }
};

void BM_DownloadThroughTheDialog(benchmark::State &state)
{
    Project project;
    for (auto _ : state) {
        Line line;
        devicelink::CXiazaiGongchengDlg dlg(project.dir.path(), devicelink::DownloadSizes::forSeries(0, 0));
        dlg.registersBox()->setChecked(false);
        dlg.show();
        PacedTerminal terminal(line.master);
        QEventLoop loop;
        terminal.onDone = [&loop] { QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection); };
        terminal.start();
        const Clock::time_point start = Clock::now();
        dlg.downloadButton()->click();
        loop.exec();
        terminal.stop();
        report(state, terminal, start, dlg.download().link().timerPeriod());
    }
}
BENCHMARK(BM_DownloadThroughTheDialog)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_DownloadStateMachine(benchmark::State &state)
{
    Project project;
    for (auto _ : state) {
        Line line;
        devicelink::ProjectDownload download;
        download.setProject(project.dir.path(), devicelink::DownloadSizes::forSeries(0, 0));
        download.registers = false;
        PacedTerminal terminal(line.master);
        QEventLoop loop;
        terminal.onDone = [&loop] { QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection); };
        terminal.start();
        const Clock::time_point start = Clock::now();
        download.OnBnClickedDownload(5, 0, QStringLiteral("0"));
        loop.exec();
        terminal.stop();
        report(state, terminal, start, download.link().timerPeriod());
    }
}
BENCHMARK(BM_DownloadStateMachine)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The floor: the same units from memory, one write each, the host blocked in poll until each
// answer, on the same kind of line against the same terminal. No event loop, no file, no checks.
void BM_DownloadBarePseudoTerminal(benchmark::State &state)
{
    const Image image = buildImage();
    for (auto _ : state) {
        Line line;
        const int fd = ::open(line.slave.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        PacedTerminal terminal(line.master);
        terminal.start();
        auto put = [fd](const QByteArray &bytes) {
            for (qsizetype at = 0; at < bytes.size();) {
                const ssize_t n = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
                if (n > 0)
                    at += n;
            }
        };
        auto take = [fd](qsizetype count) {
            char answer[64];
            for (qsizetype got = 0; got < count;) {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 5000) <= 0)
                    return false;
                const ssize_t n = ::read(fd, answer, sizeof answer);
                if (n > 0)
                    got += n;
            }
            return true;
        };
        const Clock::time_point start = Clock::now();
        put(devicelink::HandshakeRequest());
        bool ok = take(devicelink::kHandshakeReplySize);
        for (const QByteArray &unit : image.units) {
            if (!ok)
                break;
            put(unit);
            ok = take(1);
        }
        put(devicelink::SoftResetFrame());
        while (ok && !terminal.done)
            std::this_thread::yield();
        terminal.stop();
        ::close(fd);
        if (!ok)
            state.SkipWithError("the terminal stopped answering");
        report(state, terminal, start, 0);
    }
}
BENCHMARK(BM_DownloadBarePseudoTerminal)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
