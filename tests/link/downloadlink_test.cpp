// Download frames, the acknowledgement rule and the handshake timer of the shared link machinery.
#include "link/downloadframe.h"
#include "link/downloadlink.h"
#include "platform/serial.h"

#include "support/pty.h"
#include "support/simterminal.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace testsupport;
using namespace devicelink;

// Frames with the 7F 7F header hold a length byte, a command, little-endian arguments and two
// check bytes. The length counts the command and arguments only: 03 covers 21 01 00 in the page
// registry frame. The soft reset does not have this header, so its bytes stand on their own.
TEST(DownloadFrames, MatchTheProtocolsFixedBytes)
{
    struct Case {
        const char *name;
        QByteArray frame;
        const char *bytes;
    } cases[] = {
        {"handshake", HandshakeRequest(), "7F 7F 01 00 29 B8"},
        {"read font registry", FontRegistryRequest(), "7F 7F 01 28 29 A6"},
        {"project properties", DownloadFrame(CmdProjectProperties), "7F 7F 01 25 E8 63"},
        {"page registry", DownloadFrame(CmdPageRegistry, QByteArray::fromHex("0100")), "7F 7F 03 21 01 00 4F C0"},
        {"font registry 256", FontRegistryFrame(256), "7F 7F 03 26 00 01 3E 51"},
        {"soft reset", SoftResetFrame(), "1B 00 04 1A AA 00 AA E6 86"},
        // Register images per series: 0, 2, 4 / 1, 3 / 5.
        {"variables 8192", RegisterImageFrame(CmdVariableRegisters, 8192 / 2048), "7F 7F 03 29 04 00 CD 52"},
        {"strings 64x384", RegisterImageFrame(CmdStringRegisters, 64 * 384 / 2048), "7F 7F 03 2A 0C 00 3A 92"},
        {"variables 2048", RegisterImageFrame(CmdVariableRegisters, 2048 / 2048), "7F 7F 03 29 01 00 CE 02"},
        {"strings 32x320", RegisterImageFrame(CmdStringRegisters, 32 * 320 / 2048), "7F 7F 03 2A 05 00 3C C2"},
        {"strings 256x1024", RegisterImageFrame(CmdStringRegisters, 256 * 1024 / 2048), "7F 7F 03 2A 80 00 5E 52"},
    };
    // Both sides are compared as spaced hex text, so a mismatch prints readable bytes with the
    // case's name.
    for (const Case &c : cases)
        EXPECT_EQ(c.frame.toHex(' '), hexBytes(c.bytes).toHex(' ')) << c.name;
}

// After command 27 the arguments follow in call order, each as two bytes with the low one first:
// 02 00, 41 00 (65), 05 00, 00 08 (2048). The block count comes last, 65 pages at 64 a block
// rounding up to 02 00.
TEST(DownloadFrames, FontFrameCarriesItsBlockCount)
{
    // 65 pages need two 64-page font blocks.
    const QByteArray f = FontFrame(2, 65, 5, 2048);
    ASSERT_EQ(f.size(), 16);
    EXPECT_EQ(f.left(14).toHex(' '), hexBytes("7F 7F 0B 27 02 00 41 00 05 00 00 08 02 00").toHex(' '));
    // The check bytes are computed over the whole frame before them, header included.
    EXPECT_EQ(f, withCrc(f.left(14)));
}

TEST(DownloadFrames, AcknowledgementIsTheLastByteOfTheBatch)
{
    EXPECT_FALSE(isAcknowledgement(hexBytes("55 00")));
    EXPECT_TRUE(isAcknowledgement(hexBytes("00 55")));
    EXPECT_TRUE(isAcknowledgement(hexBytes("55")));
    EXPECT_FALSE(isAcknowledgement(QByteArray()));
    // The 99 shows that the third byte is not compared with the 01 seen in the link tests'
    // replies. What decides here is the 00 in the fourth byte and a length of exactly six.
    EXPECT_TRUE(isGoodHandshakeReply(hexBytes("7F 7F 99 00 31 07")));
    EXPECT_FALSE(isGoodHandshakeReply(hexBytes("7F 7F 99 01 31 07")));
    EXPECT_FALSE(isGoodHandshakeReply(hexBytes("7F 7F 99 00 31 07 00")));
}

TEST(DownloadFrames, PercentTruncatesTheSinglePrecisionQuotient)
{
    // As a float 7/10 is slightly below 0.7, about 0.69999999, so a hundred times that truncates
    // to 69 where rounding would give 70.
    EXPECT_EQ(percent(7, 10), 69);
    EXPECT_EQ(percent(1, 3), 33);
    EXPECT_EQ(percent(4, 4), 100);
    EXPECT_EQ(percent(0, 4), 0);
    // A total of zero yields 0 and must not reach a division.
    EXPECT_EQ(percent(3, 0), 0);
}

// The link on a pseudo-terminal whose other end the test writes and reads by hand.
class LinkOnPty : public ::testing::Test
{
protected:
    // A fatal failure here makes the framework skip the test body, so tests can rely on an open
    // link with its counters connected.
    void SetUp() override
    {
        ASSERT_TRUE(pty.ok());
        ASSERT_TRUE(folder.link(5, pty.slavePath()));
        ASSERT_TRUE(link.open(5, 1228800, false));
        connect();
    }
    void connect()
    {
        QObject::connect(&link.comm(), &platform::CMscomm1::OnComm, [this] { ++events; });
        QObject::connect(&link, &DownloadLink::handshakeReply, [this](const QByteArray &r) { replies.append(r); });
        QObject::connect(&link, &DownloadLink::handshakeRejected, [this](const QByteArray &r) { rejected.append(r); });
        QObject::connect(&link, &DownloadLink::handshakeTimedOut, [this] { ++timeouts; });
        QObject::connect(&link, &DownloadLink::acknowledged, [this] { ++acks; });
        QObject::connect(&link, &DownloadLink::wrongAcknowledgement, [this](uint8_t b) { wrong.append(b); });
    }
    // Writes one batch from the terminal's side and waits until the link has taken it.
    void terminalSends(const QByteArray &batch)
    {
        // The count is taken before the write so that the event cannot slip by unnoticed. Waiting
        // for it also keeps two successive batches from merging into one, which the batch tests
        // depend on.
        const int before = events;
        ASSERT_EQ(::write(pty.masterFd(), batch.constData(), size_t(batch.size())), batch.size());
        ASSERT_TRUE(waitUntil([&] { return events > before; }, 3000));
    }
    QByteArray terminalReads()
    {
        QByteArray got;
        spin(30);
        char buf[256];
        ssize_t n;
        // Reading stops at the first result that is not positive, so the master descriptor must be
        // non-blocking; otherwise the last call would wait forever for more bytes.
        while ((n = ::read(pty.masterFd(), buf, sizeof buf)) > 0)
            got.append(buf, n);
        return got;
    }

    // Members are destroyed in reverse order, so the link goes before the port folder and the
    // terminal it has open.
    PtyPair pty;
    PortFolder folder;
    DownloadLink link;
    int events = 0;
    QList<QByteArray> replies, rejected;
    QList<uint8_t> wrong;
    int timeouts = 0, acks = 0;
};

TEST_F(LinkOnPty, HandshakeTicksSendThreeRequestsAndFailAtTheEleventh)
{
    link.startHandshake();
    link.stopTimer(); // the test drives the ticks itself
    QByteArray sent;
    for (int tick = 1; tick <= 11; ++tick) {
        link.onTimer();
        sent += terminalReads();
        // A request is six bytes long, so the total climbs 1, 2, 3 and then stays at 3 through
        // tick 11.
        const int requests = int(sent.size() / 6);
        EXPECT_EQ(requests, std::min(tick, 3)) << "after tick " << tick;
        EXPECT_EQ(timeouts, tick == 11 ? 1 : 0) << "after tick " << tick;
    }
    EXPECT_EQ(sent, hexBytes("7F7F010029B8 7F7F010029B8 7F7F010029B8"));
    EXPECT_FALSE(link.timerRunning());
    // The count returns to zero on failure, so a later handshake starts afresh.
    EXPECT_EQ(link.tickCount(), 0);
}

TEST_F(LinkOnPty, HandshakeOnAnInjectedPeriodFailsAfterElevenPeriods)
{
    link.setTimerPeriod(20);
    link.startHandshake();
    // Eleven periods of 20 make 220, far inside the limit of 5000.
    ASSERT_TRUE(waitUntil([&] { return timeouts == 1; }, 5000));
    EXPECT_EQ(terminalReads(), hexBytes("7F7F010029B8 7F7F010029B8 7F7F010029B8"));
    spin(100);
    EXPECT_EQ(timeouts, 1);
    EXPECT_EQ(replies.size(), 0);
}

TEST_F(LinkOnPty, ReplyInTwoBatchesIsExaminedAtSixBytes)
{
    link.startHandshake();
    terminalSends(hexBytes("7F 7F 01 00"));
    EXPECT_TRUE(replies.isEmpty());
    EXPECT_EQ(link.receiveCount(), 4);
    terminalSends(hexBytes("31 07"));
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies[0], hexBytes("7F 7F 01 00 31 07"));
    EXPECT_FALSE(link.timerRunning());
    EXPECT_EQ(link.receiveCount(), 0);
}

TEST_F(LinkOnPty, SevenByteReplyIsNeverExamined)
{
    link.setTimerPeriod(20);
    link.startHandshake();
    terminalSends(hexBytes("7F 7F 01 00 31 07 00"));
    // Seven bytes in one batch pass over the length of six at which a reply is examined, so
    // neither reply signal fires and only the timeout ends the handshake.
    ASSERT_TRUE(waitUntil([&] { return timeouts == 1; }, 5000));
    EXPECT_TRUE(replies.isEmpty());
    EXPECT_TRUE(rejected.isEmpty());
}

TEST_F(LinkOnPty, OnlyTheLastByteOfEachBatchCounts)
{
    link.setExpect(DownloadLink::Expect::Acknowledgement);
    terminalSends(hexBytes("55 00"));
    EXPECT_EQ(acks, 0);
    ASSERT_EQ(wrong.size(), 1);
    EXPECT_EQ(wrong[0], 0x00);
    EXPECT_EQ(link.receiveCount(), 2); // kept after a wrong acknowledgement
    // The buffer still holds 55 00 from before; the new batch ends in 55, which acknowledges and
    // empties it.
    terminalSends(hexBytes("00 55"));
    EXPECT_EQ(acks, 1);
    EXPECT_EQ(link.receiveCount(), 0);
}
