// The production download against the simulated terminal on a pseudo-terminal: download image
// files built here byte by byte are streamed frame by frame, each unit checked by the terminal.
#include "link/downloadimagefile.h"
#include "link/downloadlink.h"
#include "link/productiondownload.h"
#include "link/xiazaizidingyidlg.h"

#include "support/handshaketimer.h"
#include "support/pty.h"
#include "support/simterminal.h"
#include "support/simuser.h"

#include <QComboBox>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace testsupport;
using namespace devicelink;

namespace {

QByteArray pattern(int size, int salt)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 5 + salt * 31 + i / 512) & 0xFF);
    return b;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QList<QByteArray> split(const QByteArray &data, int unit)
{
    QList<QByteArray> out;
    for (int at = 0; at < data.size(); at += unit)
        out.append(data.mid(at, unit));
    return out;
}

} // namespace

class ProductionDownloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.ok());
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(folder.link(5, pty.slavePath()));
        download.link().setTimerPeriod(kHandshakePeriodNeverDue);
        QObject::connect(&download, &ProductionDownload::warning, [this](const QString &t) { warnings.append(t); });
    }

    QString file(const char *name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }

    // Download on COM5 and the handshake timer's first tick: one request goes out.
    bool start(int baudIndex = 0)
    {
        if (!download.OnBnClickedDownload(5, baudIndex))
            return false;
        download.link().onTimer();
        return true;
    }

    void run(SimTerminal &terminal, const QString &path)
    {
        download.setFilePath(path);
        ASSERT_TRUE(start());
        ASSERT_TRUE(waitUntil([&] { return !download.portOpened(); }, 20000)) << download.logText().toStdString();
        ASSERT_TRUE(waitUntil([&] { return terminal.softResets() == 1; }, 3000));
        spin(20);
        EXPECT_TRUE(terminal.errors().isEmpty()) << terminal.errors().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(terminal.expected.isEmpty()) << terminal.expected.size() << " units not sent";
        EXPECT_EQ(terminal.handshakeRequests(), 1);
        EXPECT_EQ(terminal.softResets(), 1);
        EXPECT_EQ(terminal.units().last().bytes, hexBytes("1B 00 04 1A AA 00 AA E6 86"));
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    }

    PtyPair pty;
    PortFolder folder;
    QTemporaryDir dir;
    ProductionDownload download;
    QStringList warnings;
};

// One frame of every kind with the unit sizes the file format gives: a picture registry of 400
// units (six blocks and 512 bytes), a 100 × 30 picture (2048, 2048, 1904), a register image, the
// font registry (four blocks) and a font of three 2112-byte pages.
TEST_F(ProductionDownloadTest, SixteenBitFileIsStreamedUnitByUnit)
{
    const QByteArray properties = pattern(2048, 1), registry = pattern(400 * 32, 2), pixels = pattern(6000, 3);
    const QByteArray variables = pattern(2048, 4), fonts = pattern(8192, 5), pages = pattern(3 * 2112, 6);
    const QByteArray registryFrame = withCrc(hexBytes("7F 7F 03 23 90 01"));
    const QByteArray pictureFrame = withCrc(hexBytes("7F 7F 09 22 07 00 10 00 64 00 1E 00"));
    const QByteArray fontFrame = withCrc(hexBytes("7F 7F 0B 27 00 00 03 00 04 00 40 08 01 00"));
    const QByteArray bytes = hexBytes("7F 7F 01 25 E8 63") + properties + registryFrame + registry + pictureFrame + pixels
                             + QByteArray(144, '\0') + hexBytes("7F 7F 03 29 01 00 CE 02") + variables
                             + hexBytes("7F 7F 03 26 00 01 3E 51") + fonts + fontFrame + pages;
    SimTerminal terminal(pty);
    terminal.expected = QList<QByteArray>{hexBytes("7F 7F 01 25 E8 63"), properties, registryFrame} + split(registry, 2048)
                        + QList<QByteArray>{pictureFrame, pixels.left(2048), pixels.mid(2048, 2048), pixels.mid(4096),
                                            hexBytes("7F 7F 03 29 01 00 CE 02"), variables,
                                            hexBytes("7F 7F 03 26 00 01 3E 51")}
                        + split(fonts, 2048) + QList<QByteArray>{fontFrame} + split(pages, 2112);
    ASSERT_EQ(split(registry, 2048).last().size(), 512);
    ASSERT_EQ(pixels.mid(4096).size(), 1904);
    run(terminal, file("a.kvt", bytes));
    EXPECT_EQ(download.position(), bytes.size());
    EXPECT_EQ(download.logText(), QStringLiteral("下载...100%"));
}

TEST_F(ProductionDownloadTest, TwentyFourBitFileSendsPicturesInPacketsOf2112)
{
    const QByteArray pixels = pattern(9000, 7);
    const QByteArray pictureFrame = withCrc(hexBytes("7F 7F 09 22 00 00 00 00 64 00 1E 00"));
    const QByteArray bytes = pictureFrame + pixels + QByteArray(5 * 2112 - 9000, '\0') + pictureFrame + pixels
                             + QByteArray(5 * 2112 - 9000, '\0');
    SimTerminal terminal(pty);
    terminal.packetSize = 2112;
    terminal.bytesPerPixel = 3;
    const QList<QByteArray> picture{pictureFrame, pixels.left(2112), pixels.mid(2112, 2112), pixels.mid(4224, 2112),
                                    pixels.mid(6336, 2112), pixels.mid(8448)};
    ASSERT_EQ(picture.last().size(), 552);
    terminal.expected = picture + picture;
    run(terminal, file("p.kvn", bytes));
}

// Only the padding after a picture's last pixel may be missing at the end of a file: the picture
// still goes out whole (2048, 2048, 1904) and the soft reset follows.
TEST_F(ProductionDownloadTest, LastPictureWithoutItsZeroFillStillGoesOutWhole)
{
    const QByteArray pixels = pattern(6000, 11);
    const QByteArray pictureFrame = withCrc(hexBytes("7F 7F 09 22 07 00 10 00 64 00 1E 00"));
    SimTerminal terminal(pty);
    terminal.expected = {pictureFrame, pixels.left(2048), pixels.mid(2048, 2048), pixels.mid(4096)};
    run(terminal, file("n.kvt", pictureFrame + pixels));
}

// Joined files are streamed as one: one handshake, the frames of the second right after those of
// the first, one soft reset at the end. A registry of 64 units ends with a whole block and goes
// straight on to the next frame.
TEST_F(ProductionDownloadTest, JoinedFilesAreStreamedAsOne)
{
    const QByteArray first = hexBytes("7F 7F 01 25 E8 63") + pattern(2048, 8);
    const QByteArray registryFrame = withCrc(hexBytes("7F 7F 03 23 40 00"));
    const QByteArray second = registryFrame + pattern(2048, 9) + hexBytes("7F 7F 03 29 01 00 CE 02") + pattern(2048, 10);
    const QString a = file("a.kvt", first), b = file("b.kvt", second), joined = dir.filePath(QStringLiteral("j.kvt"));
    ASSERT_EQ(DownloadImageFile::Join({a, b}, joined), QString());
    SimTerminal terminal(pty);
    terminal.expected = {first.left(6), first.mid(6), registryFrame, pattern(2048, 9), hexBytes("7F 7F 03 29 01 00 CE 02"),
                         pattern(2048, 10)};
    run(terminal, joined);
}

TEST_F(ProductionDownloadTest, DamagedFileHaltsWithoutSendingGarbage)
{
    const struct {
        const char *name;
        QByteArray bytes;
        int framesSent;
    } cases[] = {
        {"no frame start", QByteArray("not an image file at all"), 0},
        {"unknown command after a good frame", hexBytes("7F 7F 01 25 E8 63") + pattern(2048, 1) + withCrc(hexBytes("7F 7F 01 31")), 1},
        {"frame longer than any frame", withCrc(hexBytes("7F 7F 14 22") + QByteArray(19, '\1')), 0},
        {"frame cut off by the end of the file", hexBytes("7F 7F 09 22 00 00"), 0},
        // Files cut short inside the data a frame announces: the frame is not even sent.
        {"properties block cut short", hexBytes("7F 7F 01 25 E8 63") + pattern(1000, 2), 0},
        {"picture registry of 400 units with 12000 of its 12800 bytes",
         withCrc(hexBytes("7F 7F 03 23 90 01")) + pattern(12000, 3), 0},
        {"100 x 30 picture with 5999 of its 6000 pixel bytes",
         withCrc(hexBytes("7F 7F 09 22 07 00 10 00 64 00 1E 00")) + pattern(5999, 4), 0},
        {"font of three 2112-byte pages with two of them, after a good frame",
         hexBytes("7F 7F 01 25 E8 63") + pattern(2048, 5) + withCrc(hexBytes("7F 7F 0B 27 00 00 03 00 04 00 40 08 01 00"))
             + pattern(2 * 2112, 6),
         1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SimTerminal terminal(pty);
        download.setFilePath(file("d.kvt", c.bytes));
        ASSERT_TRUE(start());
        ASSERT_TRUE(waitUntil([&] { return download.logText() == QStringLiteral("下载文件出错!"); }, 5000))
            << download.logText().toStdString();
        spin(50);
        EXPECT_EQ(terminal.frames().size(), c.framesSent);
        EXPECT_TRUE(download.portOpened());
        download.OnBnClickedStop();
        EXPECT_EQ(download.logText(), QStringLiteral("停止下载..."));
        spin(50);
        EXPECT_EQ(terminal.softResets(), 0); // a stop sends no soft reset
        EXPECT_FALSE(download.portOpened());
    }
}

TEST_F(ProductionDownloadTest, HandshakeFailuresAndMissingFile)
{
    {
        SimTerminal terminal(pty);
        terminal.mode = SimTerminal::Mode::Silent;
        download.setFilePath(file("s.kvt", hexBytes("7F 7F 01 25 E8 63") + pattern(2048, 1)));
        ASSERT_TRUE(start(1));
        while (download.link().timerRunning()) // the ticks up to the eleventh, which gives up
            download.link().onTimer();
        ASSERT_TRUE(waitUntil([&] { return terminal.handshakeRequests() == 3 && !warnings.isEmpty(); }, 5000));
        EXPECT_EQ(warnings.takeFirst(), QStringLiteral("串口连接失败，可能是波特率设置错误或者下位机连接不正确。"));
        EXPECT_EQ(download.logText(), QStringLiteral("串口连接不上!"));
        EXPECT_EQ(download.state(), 0);
        EXPECT_EQ(terminal.handshakeRequests(), 3);
        EXPECT_TRUE(download.portOpened());
        download.OnBnClickedStop();
    }
    {
        SimTerminal terminal(pty);
        terminal.mode = SimTerminal::Mode::WrongHandshake;
        ASSERT_TRUE(start());
        ASSERT_TRUE(waitUntil([&] { return download.logText() == QStringLiteral("串口握手出错!"); }, 5000));
        EXPECT_EQ(download.state(), 1);
        EXPECT_TRUE(terminal.units().isEmpty());
        download.OnBnClickedStop();
    }
    {
        SimTerminal terminal(pty);
        const QString gone = dir.filePath(QStringLiteral("gone.kvt"));
        download.setFilePath(gone);
        ASSERT_TRUE(start());
        ASSERT_TRUE(waitUntil([&] { return !warnings.isEmpty(); }, 5000));
        EXPECT_EQ(warnings.takeFirst(), QStringLiteral("无法找到") + gone);
        EXPECT_EQ(download.state(), 1);
        download.OnBnClickedStop();
    }
    // No port behind COM4.
    EXPECT_FALSE(download.OnBnClickedDownload(4, 0));
    EXPECT_EQ(warnings, QStringList{QStringLiteral("串口不存在或被占用!")});
    EXPECT_FALSE(download.portOpened());
}

// A terminal that answers the handshake and then falls silent: there is no time-out after the
// handshake, nothing is sent twice, and "停止" releases the port without a soft reset.
TEST_F(ProductionDownloadTest, TerminalFallingSilentLeavesTheTransferWaitingForStop)
{
    SimTerminal terminal(pty);
    terminal.mode = SimTerminal::Mode::FallSilent;
    terminal.silentAt = 1; // the properties block gets no acknowledgement
    const QByteArray bytes = hexBytes("7F 7F 01 25 E8 63") + pattern(2048, 1) + hexBytes("7F 7F 03 29 01 00 CE 02")
                             + pattern(2048, 2);
    download.setFilePath(file("q.kvt", bytes));
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitUntil([&] { return terminal.units().size() == 2; }, 5000));
    EXPECT_FALSE(download.link().timerRunning()); // the handshake's time-out is over with its answer
    spin(300);
    EXPECT_EQ(terminal.units().size(), 2);
    EXPECT_EQ(terminal.handshakeRequests(), 1);
    EXPECT_EQ(download.state(), ProductionDownload::NextFrame);
    EXPECT_EQ(download.logText(), QStringLiteral("下载...%1%").arg((6 + 2048) * 100 / bytes.size()));
    EXPECT_TRUE(download.portOpened());
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    download.OnBnClickedStop();
    EXPECT_FALSE(download.portOpened());
    EXPECT_FALSE(download.link().isOpen());
    EXPECT_EQ(download.logText(), QStringLiteral("停止下载..."));
    spin(50);
    EXPECT_EQ(terminal.softResets(), 0);
    EXPECT_EQ(terminal.received().size(), 6 + 6 + 2048);
}

TEST_F(ProductionDownloadTest, WrongAcknowledgementIsReportedAndTheNextGoodOneContinues)
{
    const QByteArray properties = pattern(2048, 1);
    SimTerminal terminal(pty);
    terminal.mode = SimTerminal::Mode::WrongAck;
    terminal.wrongAckAt = 0; // the 0x25 frame
    terminal.wrongAckBytes = hexBytes("55 00");
    terminal.expected = {hexBytes("7F 7F 01 25 E8 63"), properties};
    download.setFilePath(file("w.kvt", hexBytes("7F 7F 01 25 E8 63") + properties));
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitUntil([&] { return !download.portOpened(); }, 10000));
    EXPECT_EQ(warnings, QStringList{QStringLiteral("串口连接出错2")});
    EXPECT_TRUE(terminal.expected.isEmpty());
    EXPECT_TRUE(terminal.errors().isEmpty()) << terminal.errors().join(QLatin1Char('\n')).toStdString();
}

// A terminal that stops answering in mid-transfer: after the acknowledgement period the transfer
// ends with its message, the port is released, and the next download on the same port runs
// through without "停止".
TEST_F(ProductionDownloadTest, ATerminalThatFallsSilentEndsTheTransferAfterTheAcknowledgementPeriod)
{
    const QByteArray properties = pattern(2048, 1), variables = pattern(2048, 2);
    const QByteArray bytes = hexBytes("7F 7F 01 25 E8 63") + properties + hexBytes("7F 7F 03 29 01 00 CE 02") + variables;
    const QString path = file("s.kvt", bytes);
    download.link().setAckTimeout(300);
    {
        SimTerminal terminal(pty);
        terminal.mode = SimTerminal::Mode::FallSilent;
        terminal.silentAt = 1;
        download.setFilePath(path);
        ASSERT_TRUE(start());
        ASSERT_TRUE(waitUntil([&] { return !download.portOpened(); }, 5000));
        EXPECT_EQ(warnings, QStringList{QString::fromUtf8(kAckTimeoutMessage)});
        EXPECT_EQ(download.logText(), QString::fromUtf8(kAckTimeoutMessage));
        EXPECT_EQ(download.state(), ProductionDownload::Idle);
        EXPECT_FALSE(download.link().isOpen());
        ASSERT_TRUE(waitUntil([&] { return terminal.softResets() == 1; }, 3000));
    }
    warnings.clear();
    download.link().setAckTimeout(DownloadLink::kDefaultAckTimeoutMs); // the whole next download: no late answer ends it
    SimTerminal terminal(pty);
    terminal.expected = {hexBytes("7F 7F 01 25 E8 63"), properties, hexBytes("7F 7F 03 29 01 00 CE 02"), variables};
    run(terminal, path);
}

// The dialog with the real message box: "串口连接出错2" opens on a wrong acknowledgement, and the
// good 0x55 that arrives while it is open moves the transfer on to its end.
TEST_F(ProductionDownloadTest, DialogWrongAcknowledgementBoxLosesNoByteThatArrivesWhileItIsOpen)
{
    const QByteArray properties = pattern(2048, 1), variables = pattern(2048, 2);
    const QByteArray bytes = hexBytes("7F 7F 01 25 E8 63") + properties + hexBytes("7F 7F 03 29 01 00 CE 02") + variables;
    CXiazaiZidingyiDlg dlg;
    dlg.download().link().setTimerPeriod(kHandshakePeriodNeverDue);
    dlg.download().setFilePath(file("d.kvt", bytes));
    dlg.show();
    SimTerminal terminal(pty);
    terminal.mode = SimTerminal::Mode::WrongAck;
    terminal.wrongAckAt = 0; // the 0x25 frame
    terminal.wrongAckBytes = hexBytes("00");
    terminal.expected = {hexBytes("7F 7F 01 25 E8 63"), properties, hexBytes("7F 7F 03 29 01 00 CE 02"), variables};
    SimUser user(600);
    bool endedWhileOpen = false;
    user.beforeClose = [&](QMessageBox *) { endedWhileOpen = !dlg.download().portOpened(); };
    ASSERT_EQ(dlg.portList()->currentText(), QStringLiteral("COM5"));
    dlg.downloadButton()->click();
    dlg.download().link().onTimer();
    ASSERT_TRUE(waitUntil([&] { return !dlg.download().portOpened() && !user.boxOpen(); }, 10000))
        << dlg.download().logText().toStdString();
    EXPECT_EQ(user.texts(), QStringList{QStringLiteral("串口连接出错2")});
    EXPECT_TRUE(endedWhileOpen);
    ASSERT_TRUE(waitUntil([&] { return terminal.softResets() == 1; }, 3000));
    EXPECT_TRUE(terminal.expected.isEmpty());
    EXPECT_TRUE(terminal.errors().isEmpty()) << terminal.errors().join(QLatin1Char('\n')).toStdString();
}
