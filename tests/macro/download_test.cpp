// The macro download against the simulated controller on a pseudo-terminal.
#include "macro/macrodownload.h"
#include "macro/macroprogramdocument.h"

#include "link/downloadlink.h"
#include "platform/binio.h"

#include "support/handshaketimer.h"
#include "support/pty.h"
#include "support/simcontroller.h"
#include "support/simterminal.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace macro;
using namespace testsupport;

// Frames hold 7F 7F, a length, a command, its data and two CRC bytes. The length counts command
// and data: 03 for a command with two data bytes, 05 for one with four. Numbers go low byte first,
// so 1025 = 0x0401 travels as 01 04 00 00.
TEST(MacroDownloadFrames, FixedBytes)
{
    EXPECT_EQ(MacroDownload::HandshakeFrame(0).toHex(' '), hexBytes("7F 7F 03 AA 00 00 3E 7A").toHex(' '));
    EXPECT_EQ(MacroDownload::ConfigAnnouncement(1).toHex(' '),
              hexBytes("7F 7F 03 3A 01 00 3F C7").toHex(' '));
    EXPECT_EQ(MacroDownload::ImageAnnouncement(1025), withCrc(hexBytes("7F 7F 05 3B 01 04 00 00")));
    EXPECT_EQ(MacroDownload::HandshakeFrame(0x0102), withCrc(hexBytes("7F 7F 03 AA 02 01")));

    // A valid reply is 14 bytes: two 7F, length 09, command AA, eight data bytes, two CRC bytes.
    const QByteArray good = withCrc(hexBytes("7F 7F 09 AA 11 22 33 44 55 66 77 88"));
    EXPECT_TRUE(MacroDownload::isHandshakeReply(good));
    QByteArray badCrc = good;
    // Byte 12 is the first of the two CRC bytes, so the data stays intact and the check must fail
    // on the CRC alone.
    badCrc[12] = char(uint8_t(badCrc[12]) ^ 0x80);
    EXPECT_FALSE(MacroDownload::isHandshakeReply(badCrc));
    // Built with a matching CRC, so that the length byte, and in the next line the command, is the
    // sole reason for refusal.
    EXPECT_FALSE(MacroDownload::isHandshakeReply(withCrc(hexBytes("7F 7F 0A AA 11 22 33 44 55 66 77 88"))));
    EXPECT_FALSE(MacroDownload::isHandshakeReply(withCrc(hexBytes("7F 7F 09 AB 11 22 33 44 55 66 77 88"))));
    EXPECT_FALSE(MacroDownload::isHandshakeReply(good.left(13)));

    EXPECT_EQ(MacroDownload::progress(1, 3), 33);
    EXPECT_EQ(MacroDownload::progress(1, 2), 50);
    EXPECT_EQ(MacroDownload::progress(3, 3), 100);
    EXPECT_EQ(MacroDownload::progress(7, 10), 70);
}

// Joins a download to one end of a pseudo-terminal that appears as COM5, while a SimController in
// the test body plays the device on the other end. The signals are collected in statuses, warnings
// and listEnabled, so a test runs the event loop with waitUntil or spin and then looks at these.
class MacroDownloadOnPty : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.ok());
        ASSERT_TRUE(folder.link(5, pty.slavePath()));
        // Sets the path without creating the file; a test that needs a program writes it first,
        // and the missing-file case relies on its absence.
        doc.path = dir.filePath(QStringLiteral("m.hzl"));
        // The timer must not fire on its own here, or extra handshakes would upset the counts;
        // start() ticks by hand instead.
        download.setTimerPeriod(kHandshakePeriodNeverDue);
        QObject::connect(&download, &MacroDownload::statusChanged,
                         [this](const QString &s) { statuses << s; });
        QObject::connect(&download, &MacroDownload::warning, [this](const QString &s) { warnings << s; });
        QObject::connect(&download, &MacroDownload::portListEnabled, [this](bool e) { listEnabled = e; });
    }

    // Searches the whole history, so statuses must be cleared before a second download in the same
    // test, or this is true at once.
    bool finished() { return statuses.contains(QStringLiteral("下载结束...")); }
    // Download on COM5 and the handshake timer's first tick: one request goes out.
    bool start()
    {
        if (!download.OnDownload(5))
            return false;
        download.OnTimer();
        return true;
    }

    QTemporaryDir dir;
    PtyPair pty;
    PortFolder folder;
    MacroProgramDocument doc;
    MacroDownload download{&doc};
    QStringList statuses;
    QStringList warnings;
    bool listEnabled = true;
};

TEST_F(MacroDownloadOnPty, ConfigurationAndImageInChunks)
{
    // 3000 bytes go out as 1024 + 1024 + 952. Progress is reported per image chunk, so 1/3 and 2/3
    // give 33% and 66%; the configuration does not count. A size of exactly 1024 gives one chunk
    // and no empty one after it.
    struct Case {
        qsizetype imageSize;
        QList<int> imageChunks;
        QStringList statuses;
    } cases[] = {
        {1025, {1024, 1}, {"开始下载...", "下载配置...", "下载...50%", "下载...100%", "下载结束..."}},
        {1024, {1024}, {"开始下载...", "下载配置...", "下载...100%", "下载结束..."}},
        {3000,
         {1024, 1024, 952},
         {"开始下载...", "下载配置...", "下载...33%", "下载...66%", "下载...100%", "下载结束..."}},
    };
    for (const Case &c : cases) {
        statuses.clear();
        MacroProgram p = MacroProgram::created();
        for (int i = 0; i < 1024; ++i)
            p.area[i] = char(i * 7);
        p.area[1500] = 9; // beyond the downloaded kilobyte
        p.source = "END\r\n";
        for (qsizetype i = 0; i < c.imageSize; ++i)
            p.image.append(char(i * 13 + 1));
        // The file must exist before the start, since the transfer reads the program from disk and
        // not from p.
        ASSERT_EQ(macro::writeProgram(doc.path, p), FileResult::Ok);

        SimController controller(pty);
        ASSERT_TRUE(start());
        EXPECT_FALSE(listEnabled);
        ASSERT_TRUE(waitUntil([&] { return finished(); }, 5000)) << c.imageSize;
        EXPECT_TRUE(controller.errors().isEmpty()) << controller.errors().join('\n').toStdString();
        EXPECT_EQ(controller.handshakes(), 1);
        EXPECT_EQ(controller.handshakeModels().value(0), 0);
        // Handshakes are counted apart, so two frames remain: the announcements of the
        // configuration and of the image.
        ASSERT_EQ(controller.frames().size(), 2);
        EXPECT_EQ(controller.frames()[0].toHex(' '), hexBytes("7F 7F 03 3A 01 00 3F C7").toHex(' '));
        QByteArray announce = hexBytes("7F 7F 05 3B");
        platform::binio::appendU32(announce, uint32_t(c.imageSize));
        EXPECT_EQ(controller.frames()[1], withCrc(announce));
        EXPECT_EQ(controller.configuration(), p.area.left(1024));
        EXPECT_EQ(controller.image(), p.image);
        QList<int> sizes;
        // chunks()[0] is the configuration block, hence mid(1) for the image.
        for (const QByteArray &chunk : controller.chunks().mid(1))
            sizes << int(chunk.size());
        EXPECT_EQ(sizes, c.imageChunks);
        EXPECT_EQ(statuses, c.statuses);
        EXPECT_TRUE(warnings.isEmpty());
        EXPECT_TRUE(listEnabled);
        EXPECT_FALSE(download.portOpened());
        EXPECT_FALSE(download.link().isOpen());
    }
}

TEST_F(MacroDownloadOnPty, ReplyInPiecesOrAfterNoiseIsAccepted)
{
    MacroProgram p = MacroProgram::created();
    p.image = QByteArray(64, '\x28');
    ASSERT_EQ(macro::writeProgram(doc.path, p), FileResult::Ok);
    doc.model = 0x0102;
    for (SimController::Reply r : {SimController::Reply::Split, SimController::Reply::Noisy}) {
        statuses.clear();
        SimController controller(pty);
        controller.reply = r;
        // The count starts at 0, so 1 lets the controller answer the second request.
        controller.answerHandshake = 1; // the first handshake goes unanswered
        ASSERT_TRUE(start());
        // The first request must have arrived before the next tick, so that the repeat is seen as
        // a request of its own.
        ASSERT_TRUE(waitUntil([&] { return controller.handshakes() == 1; }, 5000));
        download.OnTimer(); // the second tick repeats the request
        ASSERT_TRUE(waitUntil([&] { return finished(); }, 5000));
        EXPECT_TRUE(controller.errors().isEmpty()) << controller.errors().join('\n').toStdString();
        EXPECT_EQ(controller.handshakeModels(), (QList<uint16_t>{0x0102, 0x0102}));
        EXPECT_EQ(controller.image(), p.image);
    }
}

TEST_F(MacroDownloadOnPty, BadRepliesRunIntoTheTimeLimit)
{
    for (SimController::Reply r :
         {SimController::Reply::Silent, SimController::Reply::BadCrc, SimController::Reply::WrongLength,
          SimController::Reply::Partial}) {
        statuses.clear();
        warnings.clear();
        SimController controller(pty);
        controller.reply = r;
        // No good answer comes: the timer ticks by itself, and each reply is examined on arrival.
        download.setTimerPeriod(100);
        ASSERT_TRUE(download.OnDownload(5));
        ASSERT_TRUE(waitUntil([&] { return !warnings.isEmpty(); }, 5000));
        spin(30);
        // After three requests without a good answer the download gives up; no frame follows the
        // handshakes, as these replies never pass the check.
        EXPECT_EQ(controller.handshakes(), 3);
        EXPECT_TRUE(controller.frames().isEmpty());
        EXPECT_EQ(warnings,
                  QStringList{QStringLiteral("串口连接失败，可能是波特率设置错误或者下位机连接不正确。")});
        EXPECT_EQ(statuses.last(), QStringLiteral("串口连接不上!"));
        EXPECT_EQ(download.state(), MacroIdle);
        EXPECT_FALSE(download.timerRunning());
        // Giving up leaves the port open, but gives the list back for another choice.
        EXPECT_TRUE(download.portOpened());
        EXPECT_TRUE(download.link().isOpen());
        EXPECT_TRUE(listEnabled);
    }
    // The next Download on the same port works.
    MacroProgram p = MacroProgram::created();
    ASSERT_EQ(macro::writeProgram(doc.path, p), FileResult::Ok);
    SimController controller(pty);
    download.setTimerPeriod(kHandshakePeriodNeverDue);
    // The port is still open from the last failed round, so this also covers a download that
    // begins on an open port.
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitUntil([&] { return finished(); }, 5000));
    EXPECT_EQ(controller.frames().size(), 1); // never compiled: no image announcement
    EXPECT_EQ(controller.configuration(), p.area.left(1024));
}

TEST_F(MacroDownloadOnPty, WrongAcknowledgementHoldsAndDownloadAgainRestarts)
{
    MacroProgram p = MacroProgram::created();
    // The pattern repeats after 253 bytes, which does not divide 1024: the chunks start with 0, 12
    // and 24, so a repeated or swapped chunk shows up in the image.
    for (int i = 0; i < 3000; ++i)
        p.image.append(char(i % 253));
    ASSERT_EQ(macro::writeProgram(doc.path, p), FileResult::Ok);

    {
        // The image announcement is answered with AA: nothing moves until a 55 comes.
        SimController controller(pty);
        controller.wrongAckAt = 2;
        ASSERT_TRUE(start());
        ASSERT_TRUE(waitUntil([&] { return controller.frames().size() == 2; }, 5000));
        spin(100);
        // The state moves to the image as soon as it is announced; chunkIndex stays 0 until the
        // controller has acknowledged.
        EXPECT_EQ(download.state(), MacroSendingImage);
        EXPECT_EQ(download.chunkIndex(), 0);
        EXPECT_EQ(controller.chunks().size(), 1);
        EXPECT_EQ(statuses.last(), QStringLiteral("下载配置..."));
        EXPECT_TRUE(warnings.isEmpty());
        // Sends the missing 55, from which the waiting transfer goes on without a new handshake.
        controller.acknowledge();
        ASSERT_TRUE(waitUntil([&] { return finished(); }, 5000));
        EXPECT_TRUE(controller.errors().isEmpty()) << controller.errors().join('\n').toStdString();
        EXPECT_EQ(controller.image(), p.image);
    }

    {
        // A controller that stops in the middle of the image; the transfer waits.
        SimController controller(pty);
        controller.stopAfterAcks = 3;
        statuses.clear();
        ASSERT_TRUE(start());
        // Three acknowledgements carry the transfer to the first image chunk, where it waits with
        // index 1.
        ASSERT_TRUE(waitUntil([&] { return download.chunkIndex() == 1 && download.state() == MacroSendingImage; },
                              5000));
        spin(50);
        EXPECT_FALSE(listEnabled);
    }
    // Download again: the port is opened anew and the whole transfer runs from the handshake.
    spin(20);
    SimController controller(pty);
    statuses.clear();
    ASSERT_TRUE(start());
    // Checked before the event loop runs again, so the reply cannot have been handled yet and the
    // values come from OnDownload and one tick.
    EXPECT_EQ(download.state(), MacroHandshake);
    EXPECT_EQ(download.chunkIndex(), 0);
    EXPECT_EQ(statuses, QStringList{QStringLiteral("开始下载...")});
    ASSERT_TRUE(waitUntil([&] { return finished(); }, 5000));
    EXPECT_TRUE(controller.errors().isEmpty()) << controller.errors().join('\n').toStdString();
    EXPECT_EQ(controller.configuration(), p.area.left(1024));
    EXPECT_EQ(controller.image(), p.image);
    EXPECT_TRUE(listEnabled);
}

TEST_F(MacroDownloadOnPty, MissingFileStallsAndMissingPortRefuses)
{
    {
        SimController controller(pty);
        // No file has been written, yet the handshake succeeds: the program is opened after the
        // controller answers, and the state stays at the configuration.
        ASSERT_TRUE(start());
        ASSERT_TRUE(waitUntil([&] { return !warnings.isEmpty(); }, 5000));
        EXPECT_EQ(warnings, QStringList{QStringLiteral("无法打开") + doc.path});
        EXPECT_EQ(download.state(), MacroSendingConfig);
        EXPECT_TRUE(controller.errors().isEmpty());
    }

    // A controller that stops answering leaves the transfer waiting.
    MacroProgram p = MacroProgram::created();
    p.image = QByteArray(3000, '\x01');
    ASSERT_EQ(macro::writeProgram(doc.path, p), FileResult::Ok);
    SimController quiet(pty);
    quiet.stopAfterAcks = 3;
    warnings.clear();
    ASSERT_TRUE(start());
    ASSERT_TRUE(
        waitUntil([&] { return download.state() == MacroSendingImage && download.chunkIndex() == 1; }, 5000));
    spin(100);
    EXPECT_EQ(download.state(), MacroSendingImage);
    EXPECT_TRUE(download.portOpened());
    EXPECT_TRUE(warnings.isEmpty());

    // The line goes away: the transfer ends and says so, and the port is released.
    quiet.hangUp();
    ASSERT_TRUE(waitUntil([&] { return !warnings.isEmpty(); }, 5000));
    EXPECT_EQ(warnings,
              QStringList{QStringLiteral("串口连接失败，可能是波特率设置错误或者下位机连接不正确。")});
    EXPECT_EQ(statuses.last(), QStringLiteral("串口连接不上!"));
    EXPECT_EQ(download.state(), MacroIdle);
    // Losing the line closes the port, unlike a handshake that runs out of tries, which leaves it
    // open.
    EXPECT_FALSE(download.portOpened());
    EXPECT_FALSE(download.link().isOpen());
    EXPECT_TRUE(listEnabled);

    warnings.clear();
    // COM7 has no link in the folder, so opening fails.
    EXPECT_FALSE(download.OnDownload(7));
    EXPECT_EQ(warnings, QStringList{QStringLiteral("串口不存在或被占用!")});
}

TEST_F(MacroDownloadOnPty, TwoBlockFileSendsItsFirstKilobyteAndItsImage)
{
    // Built by hand: N = 2, a marked area, S = 5, the text, then a 70-byte image.
    QByteArray file = QByteArray::fromHex("0200");
    // Two blocks of 2048 bytes. The 251-byte pattern differs from one kilobyte to the next, so
    // sending the wrong one is noticed.
    for (int i = 0; i < 4096; ++i)
        file.append(char(i % 251));
    // The text length S takes eight bytes, low byte first, and 5 covers END with its CR LF.
    file += QByteArray::fromHex("0500000000000000") + "END\r\n";
    QByteArray image;
    for (int i = 0; i < 70; ++i)
        image.append(char(0x80 + i));
    file += image;
    QFile f(doc.path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(file);
    f.close();

    SimController controller(pty);
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitUntil([&] { return finished(); }, 5000));
    EXPECT_TRUE(controller.errors().isEmpty()) << controller.errors().join('\n').toStdString();
    // The configuration begins behind the two bytes of N; of the 4096 bytes just the first 1024
    // are sent.
    EXPECT_EQ(controller.configuration(), file.mid(2, 1024));
    EXPECT_EQ(controller.announcedImageLength(), 70);
    ASSERT_EQ(controller.frames().size(), 2);
    EXPECT_EQ(controller.frames()[1], withCrc(hexBytes("7F 7F 05 3B 46 00 00 00")));
    EXPECT_EQ(controller.image(), image);
    EXPECT_EQ(doc.blocks, 2);
}

// A controller that stops answering in mid-transfer: after the acknowledgement period the
// download ends with its message, the port and the list are free, and the next download runs.
TEST_F(MacroDownloadOnPty, AControllerThatFallsSilentEndsTheDownloadAfterTheAcknowledgementPeriod)
{
    MacroProgram p = MacroProgram::created();
    p.image = QByteArray(3000, '\x01');
    ASSERT_EQ(macro::writeProgram(doc.path, p), FileResult::Ok);
    // Shortens the wait for an acknowledgement so the test does not have to sit through the
    // default period.
    download.link().setAckTimeout(300);
    const QString message = QString::fromUtf8(devicelink::kAckTimeoutMessage);
    {
        // The block ends the silent controller before the next one takes over the same
        // pseudo-terminal.
        SimController quiet(pty);
        quiet.stopAfterAcks = 3;
        ASSERT_TRUE(start());
        ASSERT_TRUE(waitUntil([&] { return !warnings.isEmpty(); }, 5000));
        EXPECT_EQ(warnings, QStringList{message});
        EXPECT_EQ(statuses.last(), message);
        EXPECT_EQ(download.state(), MacroIdle);
        EXPECT_FALSE(download.portOpened());
        EXPECT_FALSE(download.link().isOpen());
        EXPECT_TRUE(listEnabled);
    }
    warnings.clear();
    statuses.clear();
    download.link().setAckTimeout(devicelink::DownloadLink::kDefaultAckTimeoutMs); // the whole next download: no late answer ends it
    SimController controller(pty);
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitUntil([&] { return finished(); }, 5000));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    EXPECT_TRUE(controller.errors().isEmpty()) << controller.errors().join('\n').toStdString();
    EXPECT_EQ(controller.image(), p.image);
}
