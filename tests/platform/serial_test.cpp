// The serial control on pseudo-terminals: the COM-port list, the port-open sequence, line speeds
// and the receive event.
#include "platform/portlist.h"
#include "platform/serial.h"
#include "platform/settings.h"

#include "support/pty.h"


#include <QComboBox>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <thread>

using namespace testsupport;

TEST(SerialPortList, ListsLinkedPortsAscendingAtMostTen)
{
    PortFolder folder;
    ASSERT_TRUE(folder.ok());
    // Twelve links, created out of order; the device behind a link need not exist.
    for (unsigned n : {12u, 3u, 7u, 1u, 9u, 11u, 2u, 5u, 4u, 8u, 6u, 10u})
        ASSERT_TRUE(folder.link(n, QStringLiteral("/nonexistent/tty%1").arg(n)));
    const QList<unsigned> ports = platform::EnumComPorts();
    EXPECT_EQ(ports, (QList<unsigned>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(platform::comPortName(ports.at(4)), QStringLiteral("COM5"));

    // Rebuilt on every call: a removed link disappears.
    QFile::remove(folder.path() + QStringLiteral("/com3"));
    EXPECT_EQ(platform::EnumComPorts().mid(0, 3), (QList<unsigned>{1, 2, 4}));
}

// The lists of the download, debugging and macro windows: COMn items, the device behind each as
// its tooltip, the first selected.
TEST(SerialPortList, EachItemShowsItsDeviceAsTooltip)
{
    PtyPair first, second;
    ASSERT_TRUE(first.ok() && second.ok());
    PortFolder folder;
    ASSERT_TRUE(folder.link(7, second.slavePath()));
    ASSERT_TRUE(folder.link(2, first.slavePath()));
    QComboBox list;
    list.addItem(QStringLiteral("stale"));
    EXPECT_EQ(platform::FillComPortList(&list), (QList<unsigned>{2, 7}));
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.itemText(0), QStringLiteral("COM2"));
    EXPECT_EQ(list.itemText(1), QStringLiteral("COM7"));
    EXPECT_EQ(list.itemData(0, Qt::ToolTipRole).toString(), first.slavePath());
    EXPECT_EQ(list.itemData(1, Qt::ToolTipRole).toString(), second.slavePath());
    EXPECT_EQ(list.currentIndex(), 0);
}

TEST(SerialPortList, SettingsStringAndNames)
{
    EXPECT_EQ(platform::serialSettings(1228800), QStringLiteral("1228800,n,8,1"));
    platform::CMscomm1 comm;
    EXPECT_TRUE(comm.put_Settings(QStringLiteral("115200,n,8,1")));
    EXPECT_EQ(comm.get_Settings(), QStringLiteral("115200,n,8,1"));
    EXPECT_FALSE(comm.put_Settings(QStringLiteral("115200,e,7,2")));
    EXPECT_EQ(comm.get_Settings(), QStringLiteral("115200,n,8,1"));
}

// The port folder may come from the application's settings, the same store (under the same key)
// that keeps the recent files and the window layout.
TEST(SerialPortList, PortFolderSettingLivesInTheApplicationStore)
{
    QTemporaryDir config, ports;
    ASSERT_TRUE(config.isValid() && ports.isValid());
    const QByteArray oldEnv = qgetenv(platform::kPortDirEnv);
    const bool hadEnv = qEnvironmentVariableIsSet(platform::kPortDirEnv);
    qunsetenv(platform::kPortDirEnv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    for (unsigned n : {7u, 2u})
        ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent/tty%1").arg(n), ports.filePath(QStringLiteral("com%1").arg(n))));
    {
        QSettings store(QStringLiteral("应用程序向导生成的本地应用程序"), QStringLiteral("QK7700Builder"));
        store.setValue(QStringLiteral("Serial/PortDir"), ports.path());
    }
    EXPECT_EQ(platform::portDirectory(), ports.path());
    EXPECT_EQ(platform::EnumComPorts(), (QList<unsigned>{2, 7}));
    EXPECT_EQ(platform::comPortDevice(3), QString());
    EXPECT_TRUE(QFile::exists(config.filePath(QStringLiteral("应用程序向导生成的本地应用程序/QK7700Builder.conf"))));
    EXPECT_EQ(platform::appSettings().value(QStringLiteral("Serial/PortDir")).toString(), ports.path());

    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    if (hadEnv)
        qputenv(platform::kPortDirEnv, oldEnv);
}

class SerialOnPty : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.ok());
        ASSERT_TRUE(folder.ok());
        ASSERT_TRUE(folder.link(5, pty.slavePath()));
    }
    PtyPair pty;
    PortFolder folder;
};

TEST_F(SerialOnPty, OpensAtBothDownloadRatesAndTheLineReallyRunsAtThem)
{
    for (int baud : {1228800, 115200}) {
        SCOPED_TRACE(baud);
        platform::CMscomm1 comm;
        ASSERT_TRUE(platform::openPortSequence(comm, 5, baud, false));
        EXPECT_TRUE(comm.get_PortOpen());
        EXPECT_EQ(comm.actualBaudRate(), baud);
        comm.put_PortOpen(false);
        EXPECT_FALSE(comm.get_PortOpen());
    }
}

TEST_F(SerialOnPty, MissingOrBusyPortIsRefused)
{
    platform::CMscomm1 first;
    platform::CMscomm1 second;
    EXPECT_FALSE(platform::openPortSequence(first, 4, 115200, true)); // no com4 link
    EXPECT_FALSE(platform::openPortSequence(first, 0, 115200, true)); // empty list gives 0
    ASSERT_TRUE(platform::openPortSequence(first, 5, 115200, true));
    EXPECT_FALSE(platform::openPortSequence(second, 5, 115200, true));
    EXPECT_FALSE(second.get_PortOpen());
    first.put_PortOpen(false);
    EXPECT_TRUE(platform::openPortSequence(second, 5, 115200, true));
}

TEST_F(SerialOnPty, BytesTravelBothWaysAndArrivalRaisesTheReceiveEvent)
{
    platform::CMscomm1 comm;
    // Bytes waiting before the open are discarded by the sequence's first read.
    ASSERT_TRUE(platform::openPortSequence(comm, 5, 1228800, false));
    int events = 0;
    QObject::connect(&comm, &platform::CMscomm1::OnComm, [&events] { ++events; });

    comm.put_Output(QByteArray::fromHex("7f7f010029b8"));
    QByteArray got;
    ASSERT_TRUE(waitUntil([&] {
        char buf[64];
        const ssize_t n = ::read(pty.masterFd(), buf, sizeof buf);
        if (n > 0)
            got.append(buf, n);
        return got.size() >= 6;
    }));
    EXPECT_EQ(got, QByteArray::fromHex("7f7f010029b8"));

    ASSERT_EQ(::write(pty.masterFd(), "\x55\x00\x55", 3), 3);
    QByteArray in;
    ASSERT_TRUE(waitUntil([&] {
        if (comm.get_CommEvent() == platform::CMscomm1::EventReceive)
            in += comm.get_Input();
        return in.size() >= 3;
    }));
    EXPECT_GE(events, 1);
    EXPECT_EQ(in, QByteArray("\x55\x00\x55", 3));
    EXPECT_TRUE(comm.get_Input().isEmpty());
}

namespace {

QByteArray numbered(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char(i * 7 + i / 251);
    return b;
}

// Reads what the master side has, until `until` bytes are there or nothing more comes.
void readLine(int masterFd, QByteArray &got, qsizetype until)
{
    char buf[4096];
    for (int idle = 0; got.size() < until && idle < 200;) {
        const ssize_t n = ::read(masterFd, buf, sizeof buf);
        if (n > 0) {
            got.append(buf, n);
            idle = 0;
        } else {
            ++idle;
            ::usleep(1000);
        }
    }
}

} // namespace

// A unit larger than the line takes at once: what the device does not take goes out behind it as
// the line takes it, and output given meanwhile follows it, even when the line has room again
// before the program has been back to its event loop.
TEST_F(SerialOnPty, OutputTheLineCannotTakeAtOnceReachesItInOrder)
{
    platform::CMscomm1 comm;
    ASSERT_TRUE(platform::openPortSequence(comm, 5, 1228800, false));
    const QByteArray first = numbered(256 * 1024); // far more than a pseudo-terminal holds
    const QByteArray second(3000, 'b');
    comm.put_Output(first);
    QByteArray got;
    readLine(pty.masterFd(), got, 8192); // room on the line again, no turn of the event loop
    ASSERT_GE(got.size(), 8192);
    ASSERT_LT(got.size(), first.size());
    comm.put_Output(second);
    ASSERT_TRUE(waitUntil([&] {
        readLine(pty.masterFd(), got, got.size() + 1);
        return got.size() >= first.size() + second.size();
    }, 20000)) << got.size();
    EXPECT_TRUE(got == first + second);
}

// Output queued behind output the line has not taken yet goes to the line as soon as the line takes
// it, without the program going back to its event loop: at once when it is given, and the rest while
// the program waits for the port to close (a terminal reading on its own, in small pieces). Output
// given while the line takes none waits its turn; the line has not failed. The test waits for states
// of the line only, never for a time, so a busy machine makes it slower and nothing else.
TEST_F(SerialOnPty, QueuedOutputReachesTheLineWithoutATurnOfTheEventLoop)
{
    // A second handle on the line tells whether it takes output and stops and starts it (opened
    // before the port, which then locks the device).
    const int slave = ::open(pty.slavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(slave, 0);
    const auto lineTakesOutput = [slave] {
        pollfd p{slave, POLLOUT, 0};
        return ::poll(&p, 1, 0) > 0;
    };
    // Reads everything the line has taken so far: a read of the pseudo-terminal that finds nothing
    // has first waited for the bytes still on their way through it.
    const int master = pty.masterFd();
    const auto drain = [master](QByteArray &got) {
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0)
                got.append(buf, n);
            else if (n < 0 && errno == EINTR)
                continue;
            else
                return;
        }
    };
    platform::CMscomm1 comm;
    ASSERT_TRUE(platform::openPortSequence(comm, 5, 1228800, false));
    const QByteArray first = numbered(256 * 1024);
    const QByteArray second(3000, 'b');
    const QByteArray third(2000, 'c');
    comm.put_Output(first);
    // The line stops taking output (it may have room again once the pseudo-terminal has moved the
    // bytes along, which nothing but the event loop would fill).
    ASSERT_EQ(::tcflow(slave, TCOOFF), 0);
    ASSERT_FALSE(lineTakesOutput());
    comm.put_Output(second);
    EXPECT_FALSE(comm.lineFailed());
    ASSERT_EQ(::tcflow(slave, TCOON), 0);

    QByteArray got;
    drain(got); // everything the line took; the rest waits in the port
    ASSERT_TRUE(lineTakesOutput());
    ASSERT_LT(got.size(), first.size());
    const qsizetype taken = got.size();
    comm.put_Output(third);
    drain(got);
    EXPECT_GT(got.size(), taken) << "queued output waited for the event loop";

    const QByteArray all = first + second + third;
    std::atomic<bool> closed{false};
    std::thread terminal([&] {
        // Small reads as the bytes come, until all are there or the port has let the line go:
        // then what is on its way is all there will be.
        char buf[512];
        while (got.size() < all.size()) {
            if (closed) {
                drain(got);
                return;
            }
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0)
                got.append(buf, n);
        }
    });
    comm.put_PortOpen(false);
    closed = true;
    terminal.join();
    ::close(slave);
    EXPECT_EQ(got.size(), all.size());
    EXPECT_TRUE(got == all);
    EXPECT_FALSE(comm.lineFailed());
}

// Emptying the buffers drops bytes received and not read, and output the line has not taken yet.
TEST_F(SerialOnPty, EmptyingTheBuffersDropsUnreadInputAndOutputNotOnTheLine)
{
    platform::CMscomm1 comm;
    ASSERT_TRUE(platform::openPortSequence(comm, 5, 1228800, false));
    ASSERT_EQ(::write(pty.masterFd(), "\x01\x02\x03", 3), 3);
    spin(100);
    const QByteArray first = numbered(256 * 1024);
    comm.put_Output(first);
    comm.emptyBuffers();
    EXPECT_TRUE(comm.get_Input().isEmpty());
    comm.put_Output(QByteArray("END"));
    QByteArray got;
    ASSERT_TRUE(waitUntil([&] {
        readLine(pty.masterFd(), got, got.size() + 1);
        return got.endsWith("END");
    }, 5000)) << got.size();
    spin(100);
    readLine(pty.masterFd(), got, got.size() + 1);
    EXPECT_TRUE(got.endsWith("END"));
    EXPECT_LT(got.size(), first.size());
    EXPECT_TRUE(first.startsWith(got.chopped(3)));

    ASSERT_EQ(::write(pty.masterFd(), "\x04", 1), 1);
    QByteArray in;
    ASSERT_TRUE(waitUntil([&] {
        in += comm.get_Input();
        return !in.isEmpty();
    }));
    spin(50);
    in += comm.get_Input();
    EXPECT_EQ(in, QByteArray("\x04", 1));
}

// Received bytes are dropped by emptying the buffers whether the program has already taken them
// off the device or the system still holds them.
TEST_F(SerialOnPty, EmptyingTheBuffersDropsInputWhereverItWaits)
{
    // A second handle on the receive side shows what the system holds (opened before the port,
    // which then locks the device).
    const int slave = ::open(pty.slavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(slave, 0);
    const auto held = [slave] {
        int n = 0;
        return ::ioctl(slave, FIONREAD, &n) == 0 ? n : -1;
    };
    for (bool takenByProgram : {true, false}) {
        SCOPED_TRACE(takenByProgram);
        platform::CMscomm1 comm;
        ASSERT_TRUE(platform::openPortSequence(comm, 5, 115200, true));
        ASSERT_EQ(::write(pty.masterFd(), "\x01\x02\x03", 3), 3);
        for (int i = 0; i < 5000 && held() < 3; ++i)
            ::usleep(1000);
        ASSERT_EQ(held(), 3);
        if (takenByProgram)
            ASSERT_TRUE(waitUntil([&] { return held() == 0; }));
        comm.emptyBuffers();
        EXPECT_TRUE(comm.get_Input().isEmpty());
        ASSERT_EQ(::write(pty.masterFd(), "\x04", 1), 1);
        QByteArray in;
        ASSERT_TRUE(waitUntil([&] {
            in += comm.get_Input();
            return !in.isEmpty();
        }));
        EXPECT_EQ(in, QByteArray("\x04", 1)); // anything older would have come first
        comm.put_PortOpen(false);
    }
    ::close(slave);
}

TEST_F(SerialOnPty, BytesWaitingBeforeTheOpenAreDiscarded)
{
    // A stale acknowledgement left on the line must not reach the next transfer.
    ASSERT_EQ(::write(pty.masterFd(), "\x55\x55\x55", 3), 3);
    spin(100);
    platform::CMscomm1 comm;
    int events = 0;
    QObject::connect(&comm, &platform::CMscomm1::OnComm, [&events] { ++events; });
    ASSERT_TRUE(platform::openPortSequence(comm, 5, 115200, true));
    spin(300);
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(comm.get_Input().isEmpty());

    // What arrives after the open is delivered.
    ASSERT_EQ(::write(pty.masterFd(), "\x01", 1), 1);
    QByteArray in;
    ASSERT_TRUE(waitUntil([&] {
        in += comm.get_Input();
        return !in.isEmpty();
    }));
    EXPECT_EQ(in, QByteArray("\x01", 1));
}
