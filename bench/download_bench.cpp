// A project download paced at line speed, through the download dialog as the user runs it and
// through the state machine alone (the anchor). A terminal thread on the far side of a
// pseudo-terminal takes the stream unit by unit and answers each frame and unit with 0x55 only
// when the unit would have crossed a 1228800-baud line. Reported: the gap from each 0x55 to the
// first byte of the next unit (p50, p99, max), the whole download against the wire time of every
// byte on the line, and the handshake wait (the first request goes out at the timer's first tick).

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
// kPictures pictures padded to whole packets.
QByteArray buildImage()
{
    using namespace devicelink;
    QByteArray image = DownloadFrame(CmdProjectProperties) + filled(2048, 1);
    image += DownloadFrame(CmdPageRegistry, QByteArray("\x01\x00", 2)) + filled(2048, 2);
    for (int p = 0; p < kPages; ++p)
        image += DownloadFrame(CmdPage, u16(2 + 2 * p) + QByteArray("\x02\x00", 2) + u16(p)) + filled(4096, 3 + p);
    const unsigned registryUnits = 72;
    image += DownloadFrame(CmdPictureRegistry, u16(registryUnits)) + filled(int(registryUnits) * 32, 4);
    const int bytes = kPictureWidth * kPictureHeight * 2;
    const int padded = (bytes + 2047) / 2048 * 2048;
    for (int n = 0; n < kPictures; ++n) {
        image += DownloadFrame(CmdPicture, u16(n) + u16(n * 64) + u16(kPictureWidth) + u16(kPictureHeight));
        image += filled(bytes, 50 + n) + QByteArray(padded - bytes, '\0');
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
        QByteArray buffer;
        bool unitStarted = false;
        Clock::time_point unitStart{};
        Clock::time_point lastAck{};
        bool awaitingNext = false;
        std::vector<qint64> pending; // sizes of the data units announced and not yet received
        char chunk[8192];
        while (!m_stop && !done) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
            if (n <= 0)
                continue;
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
                // The answer leaves once the unit has crossed the line.
                const auto crossed = unitStart + std::chrono::nanoseconds(qint64(wireSeconds(unit) * 1e9));
                sleepUntil(crossed);
                const bool handshake = frame && uint8_t(bytes[3]) == devicelink::CmdHandshake;
                const QByteArray answer = handshake ? QByteArray("\x7F\x7F\x00\x00\x31\x07", 6) : QByteArray(1, 'U');
                if (handshake)
                    handshakeAt = Clock::now();
                ::write(m_fd, answer.constData(), size_t(answer.size()));
                lineBytes += answer.size();
                lastAck = Clock::now();
                awaitingNext = !handshake;
                unitStarted = !buffer.isEmpty();
                unitStart = Clock::now();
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

    static void sleepUntil(Clock::time_point t)
    {
        const auto left = t - Clock::now();
        if (left <= Clock::duration::zero())
            return;
        timespec ts{};
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        ts.tv_sec = time_t(ns / 1000000000);
        ts.tv_nsec = long(ns % 1000000000);
        ::nanosleep(&ts, nullptr);
    }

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
    // The whole download against the goal: wire time and the handshake timer's first tick.
    state.counters["after_handshake_vs_wire"] = (total - handshake) / wire;
    state.counters["total_minus_tick_vs_wire"] = (total - periodMs / 1000.0) / wire;
}

void BM_DownloadThroughTheDialog(benchmark::State &state)
{
    QTemporaryDir project;
    {
        QFile f(QDir(project.path()).filePath(QStringLiteral("HuamianBianyi.byp")));
        f.open(QIODevice::WriteOnly);
        f.write(buildImage());
    }
    for (auto _ : state) {
        Line line;
        devicelink::CXiazaiGongchengDlg dlg(project.path(), devicelink::DownloadSizes::forSeries(0, 0));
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
    QTemporaryDir project;
    {
        QFile f(QDir(project.path()).filePath(QStringLiteral("HuamianBianyi.byp")));
        f.open(QIODevice::WriteOnly);
        f.write(buildImage());
    }
    for (auto _ : state) {
        Line line;
        devicelink::ProjectDownload download;
        download.setProject(project.path(), devicelink::DownloadSizes::forSeries(0, 0));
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

} // namespace
