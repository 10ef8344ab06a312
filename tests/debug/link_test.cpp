// The debugging dialogs end to end against a simulated register-command peer on a pty.
#include "debug/chaxunxitongjicunqidlg.h"
#include "debug/debugcommands.h"
#include "debug/commlog.h"
#include "debug/debuglink.h"
#include "debug/debugwidgets.h"
#include "debug/editexziji.h"
#include "debug/lianjitiaoshidlg.h"
#include "debug/lianjitiaoshixitongdlg.h"
#include "debug/tiaoshibianliangdlg.h"
#include "debug/tiaoshijingtaidlg.h"
#include "debug/tiaoshijingtaihuitudlg.h"
#include "debug/tiaoshijingtaishezhidlg.h"
#include "debug/tiaoshijingtaixiezidlg.h"
#include "debug/tiaoshizifuchuandlg.h"
#include "debug/wavetiaoshidlg.h"
#include "debug/zaixiantiaoshidlg.h"
#include "debug/zifuchuanchaxunneimadlg.h"

#include "app/projectfile.h"
#include "app/velm.h"
#include "app/registerconfig.h"
#include "fonts/userhzk.h"
#include "platform/binio.h"

#include "support/pty.h"
#include "support/scriptedui.h"
#include "support/simregister.h"
#include "support/simterminal.h"
#include "support/simuser.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace debug;
using namespace testsupport;

namespace {

// Sends one key press straight to the widget and returns once it is handled. sendEvent does not
// take ownership, so the event can live on the stack. No release follows, so this suits only
// widgets that act on the press.
void key(QWidget *w, int k, Qt::KeyboardModifiers m, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, k, m, text);
    QApplication::sendEvent(w, &press);
}

// Run on a log text, this serves as the tests' reply counter: each logged reply adds one 收到, each
// logged request one 发送. Tests wait for the count to rise instead of sleeping for a fixed time.
int countOf(const QString &text, const QString &word)
{
    return int(text.count(word));
}

// Gives each test its own pty, with port 5 linked to the slave side, so a dialog opens it like a
// real serial port while the test or a simulated peer works the other end. Message boxes go to the
// scripted UI, which records their texts in order. The dialogs here never choose a port
// themselves, so they depend on this link being the one on offer.
class OnPty : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no dialog is ever opened on
        // a missing line.
        ASSERT_TRUE(pty.ok());
        ASSERT_TRUE(folder.link(5, pty.slavePath()));
    }
    PtyPair pty;
    PortFolder folder;
    ScriptedUi ui;
};

} // namespace

TEST_F(OnPty, OnlineConsoleSendsLogsAndCutsReplies)
{
    SimRegisterPeer peer(pty);
    peer.station = 1;
    // Only the first two of the four registers read below are preset; the other two stay zero,
    // which is why the expected reply data is 11 22 00 00.
    peer.systemRegs[0x0A] = char(0x11);
    peer.systemRegs[0x0B] = char(0x22);
    CZaixianTiaoshiDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("在线调试对话框"));
    EXPECT_EQ(dlg.addressEdit->text(), QStringLiteral("00000000"));
    EXPECT_FALSE(dlg.portPanel->closeButton->isEnabled());
    EXPECT_TRUE(dlg.sendButton->isEnabled());

    // Closed port: the frame is only logged.
    dlg.functionCombo->setCurrentIndex(1);
    // QComboBox emits activated only for a choice by the user, not for setCurrentIndex. The tests
    // therefore emit it by hand after each index change, or the dialog's handler would not run.
    emit dlg.functionCombo->activated(1);
    EXPECT_EQ(dlg.addressLabel->text(), QStringLiteral("起始地址(<=0x000000FF)"));
    dlg.stationEdit->setText(QStringLiteral("01"));
    dlg.addressEdit->setText(QStringLiteral("A"));
    dlg.countEdit->setText(QStringLiteral("4"));
    dlg.OnBnClickedSendCommand();
    // The frame is 1B, the station, a length, the body and a two-byte CRC. Length 04 counts the
    // body alone: function 1B, address 000A sent low byte first as 0A 00, and count 04. The hex
    // fields are padded by the dialog, since "A" and "4" were typed.
    EXPECT_TRUE(dlg.link().log().text().contains(QStringLiteral(" 发送 \r\n1b 01 04 1b 0a 00 04 67 35 \r\n")));
    // Proving that nothing was sent needs a moment of running events; checked at once, the peer's
    // list would be empty even if bytes were on their way.
    spin(50);
    EXPECT_TRUE(peer.frames().isEmpty());

    dlg.portPanel->OnOpenPort();
    ASSERT_TRUE(dlg.link().isOpen()) << ui.messageTexts().join('|').toStdString();
    EXPECT_FALSE(dlg.portPanel->openButton->isEnabled());
    EXPECT_FALSE(dlg.portPanel->portCombo->isEnabled());
    dlg.OnBnClickedSendCommand();
    ASSERT_TRUE(waitUntil([&] { return countOf(dlg.link().log().text(), QStringLiteral("收到")) == 1; }, 3000));
    ASSERT_EQ(peer.frames().size(), 1);
    // This is the same frame that was logged while the port was closed, so the log shows exactly
    // the bytes that go on the wire.
    EXPECT_EQ(peer.frames()[0], hexBytes("1B 01 04 1B 0A 00 04 67 35"));
    EXPECT_TRUE(dlg.link().log().text().contains(
        QString::fromLatin1(peer.readReply(0x1B, 0x0A, hexBytes("11 22 00 00")).toHex(' ')) + QStringLiteral(" \r\n")));

    // Two replies in one write give two blocks; one split over three writes gives one.
    const QByteArray a = withCrc(hexBytes("1B 01 03 1C 00 00"));
    // The reply is 8 bytes long: six given here plus the CRC. Sixteen bytes in one write must
    // raise the count from 1 to 3.
    peer.inject(a + a);
    ASSERT_TRUE(waitUntil([&] { return countOf(dlg.link().log().text(), QStringLiteral("收到")) == 3; }, 3000));
    peer.inject(a.left(2));
    spin(30);
    // The pieces are 2, 3 and 3 bytes. The first stops before the length byte and the second ends
    // inside the body, so the receiver has to keep a partial reply both with and without a known
    // length.
    peer.inject(a.mid(2, 3));
    spin(30);
    EXPECT_EQ(countOf(dlg.link().log().text(), QStringLiteral("收到")), 3);
    peer.inject(a.mid(5));
    ASSERT_TRUE(waitUntil([&] { return countOf(dlg.link().log().text(), QStringLiteral("收到")) == 4; }, 3000));
    EXPECT_TRUE(dlg.logPanel->logBox->toPlainText().endsWith(QString::fromLatin1(a.toHex(' ')) + QStringLiteral(" \n")));
    QString shown = dlg.link().log().text();
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The log keeps CR LF line ends while the text box holds plain line feeds, so the log must be
    // converted before the two can be compared.
    EXPECT_EQ(dlg.logPanel->logBox->toPlainText(), shown);

    // Re-opening the port drops a partial reply still waiting.
    peer.inject(a.left(4));
    spin(30);
    // Four of the eight bytes are waiting at this point. If they survived the close, the next
    // whole reply would be cut at the wrong place and the last log line would not be the reply
    // alone.
    dlg.portPanel->OnClosePort();
    dlg.portPanel->OnOpenPort();
    ASSERT_TRUE(dlg.link().isOpen());
    peer.inject(a);
    ASSERT_TRUE(waitUntil([&] { return countOf(dlg.link().log().text(), QStringLiteral("收到")) == 5; }, 3000));
    EXPECT_TRUE(dlg.link().log().text().endsWith(QString::fromLatin1(a.toHex(' ')) + QStringLiteral(" \r\n")));
    // A count of zero shows that no byte is left over after the cut, so old and new bytes were not
    // mixed.
    EXPECT_EQ(dlg.link().cutter().count(), 0);

    // A frame over the limits is refused with its message and neither sent nor logged.
    const QString before = dlg.link().log().text();
    dlg.functionCombo->setCurrentIndex(0);
    emit dlg.functionCombo->activated(0);
    // These 759 characters trip the first check, on the length of the typed text. The 753
    // characters tried next pass it and fail the second: 251 data bytes plus function, address,
    // three leading bytes and CRC make 259, over the limit of 256.
    dlg.dataEdit->setPlainText(QString(253 * 3, u'a'));
    dlg.OnBnClickedSendCommand();
    dlg.dataEdit->setPlainText(QStringLiteral("ab ").repeated(251));
    dlg.OnBnClickedSendCommand();
    EXPECT_EQ(ui.messageTexts(), (QStringList{QStringLiteral("命令长度超出！"), QStringLiteral("命令总长度超过256字节！")}));
    EXPECT_EQ(ui.messages.last().icon, platform::ui::Icon::Warning);
    EXPECT_EQ(dlg.link().log().text(), before);

    dlg.portPanel->OnClosePort();
    EXPECT_FALSE(dlg.link().isOpen());
    // The send button was enabled before the first open, when requests were logged only, but
    // closing a port that had been open disables it.
    EXPECT_FALSE(dlg.sendButton->isEnabled());
    EXPECT_TRUE(dlg.portPanel->openButton->isEnabled());
    EXPECT_TRUE(peer.errors().isEmpty()) << peer.errors().join('\n').toStdString();

    // Clearing must empty both the log and the box that mirrors it; otherwise the two would differ
    // from the next entry on.
    dlg.logPanel->OnClearLog();
    EXPECT_TRUE(dlg.link().log().text().isEmpty());
    EXPECT_TRUE(dlg.logPanel->logBox->toPlainText().isEmpty());
}

TEST_F(OnPty, PortHeldByAnotherWindowCannotBeOpened)
{
    CZaixianTiaoshiDlg first;
    CZaixianTiaoshiDlg second;
    // Both windows have their own link but offer the same port, so the first open makes the second
    // fail. The second window must keep its open button enabled so the user can try again.
    first.portPanel->OnOpenPort();
    ASSERT_TRUE(first.link().isOpen());
    second.portPanel->OnOpenPort();
    EXPECT_FALSE(second.link().isOpen());
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("串口不存在或被占用!")});
    EXPECT_TRUE(second.portPanel->openButton->isEnabled());
}

TEST_F(OnPty, ByteWiseWritesAt2400StillDeliverTheFrame)
{
    SimRegisterPeer peer(pty);
    CZaixianTiaoshiDlg dlg;
    dlg.portPanel->baudCombo->setCurrentIndex(7);
    // Emitting activated by hand lets the panel take over the new rate before the port is opened.
    emit dlg.portPanel->baudCombo->activated(7);
    dlg.portPanel->OnOpenPort();
    ASSERT_TRUE(dlg.link().isOpen());
    dlg.addressEdit->setText(QStringLiteral("AA"));
    dlg.dataEdit->setPlainText(QStringLiteral("AA"));
    dlg.OnBnClickedSendCommand();
    // The peer adds an entry only for a frame it has put together, so one entry shows that all
    // nine bytes arrived in order, however they were split into writes.
    ASSERT_TRUE(waitUntil([&] { return peer.frames().size() == 1; }, 5000));
    EXPECT_EQ(peer.frames()[0], hexBytes("1B 00 04 1A AA 00 AA E6 86"));
}

TEST_F(OnPty, WaveChannelSwitchParametersAndData)
{
    SimRegisterPeer peer(pty);
    // The channel switch is one byte at 0x1FCD with a bit per channel. Starting from 05, with bits
    // 0 and 2 set, lets the test see whether switching one channel disturbs the others.
    peer.variableRegs[0x1FCD] = char(0x05);
    CWaveTiaoshiDlg dlg(0);
    dlg.OnOpenChannel();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Please Open the COM")});
    dlg.portPanel->OnOpenPort();
    ASSERT_TRUE(dlg.link().isOpen());

    dlg.channelCombo->setCurrentIndex(3);
    emit dlg.channelCombo->activated(3);
    dlg.OnOpenChannel();
    // One click yields two frames. The first reads the switch byte, and its reply triggers the
    // write of the merged value: 05 with bit 3 set is 0D. The second frame therefore cannot be
    // expected before events have run.
    ASSERT_TRUE(waitUntil([&] { return peer.frames().size() == 2; }, 3000));
    EXPECT_EQ(peer.frames()[0], withCrc(hexBytes("1B 00 04 1D CD 1F 01")));
    EXPECT_EQ(peer.frames()[1], withCrc(hexBytes("1B 00 04 1C CD 1F 0D")));
    EXPECT_EQ(uint8_t(peer.variableRegs[0x1FCD]), 0x0D);

    dlg.channelCombo->setCurrentIndex(0);
    emit dlg.channelCombo->activated(0);
    dlg.OnCloseChannel();
    ASSERT_TRUE(waitUntil([&] { return peer.frames().size() == 4; }, 3000));
    // Closing channel 0 reads the byte again and clears only bit 0, so 0D becomes 0C. Frame 2, not
    // checked here, is that read.
    EXPECT_EQ(peer.frames()[3], withCrc(hexBytes("1B 00 04 1C CD 1F 0C")));

    dlg.paramEdit[1]->setText(QStringLiteral("-600"));
    dlg.OnApplyParam(1);
    // The value is limited to -511 and the correction is written back into the box, so the user
    // sees what was really sent.
    EXPECT_EQ(dlg.paramEdit[1]->text(), QStringLiteral("-511"));
    dlg.channelCombo->setCurrentIndex(2);
    emit dlg.channelCombo->activated(2);
    dlg.addressEdit->setText(QStringLiteral("500"));
    dlg.dataEdit->setPlainText(QStringLiteral("11 ").repeated(600));
    dlg.OnSendWaveData();
    // The address is typed in hex, and 0x500 exceeds the largest in-channel address 0x3FF for this
    // dialog's series, so it is limited and shown corrected before sending.
    EXPECT_EQ(dlg.addressEdit->text(), QStringLiteral("03ff"));
    ASSERT_TRUE(waitUntil([&] { return peer.frames().size() == 8; }, 3000));
    // The parameter goes out as a signed 16-bit value, low byte first: -511 is FE01, sent as 01
    // FE.
    EXPECT_EQ(peer.frames()[4], withCrc(hexBytes("1B 00 05 1C D0 1F 01 FE")));
    // Channel 2 starts at 2 * 0x400, so in-channel address 0x3FF becomes 0x0BFF, sent as FF 0B.
    // Length FB is 251: the function byte plus 250 bytes of address and data.
    EXPECT_EQ(peer.frames()[5].left(6), hexBytes("1B 00 FB 62 FF 0B"));
    EXPECT_EQ(peer.frames()[6].size(), 256);
    // The 2 address bytes and 600 data bytes form one run of 602, cut into 250, 250 and 102. Each
    // frame adds six bytes for 1B, station, length, function and CRC, giving 256, 256 and 108.
    // Only the first frame carries the address.
    EXPECT_EQ(peer.frames()[7].size(), 108);
    EXPECT_TRUE(peer.errors().isEmpty()) << peer.errors().join('\n').toStdString();

    dlg.setDataMode(1);
    EXPECT_FALSE(dlg.addressEdit->isEnabled());

    QTemporaryDir dir;
    // Queued paths stand in for the user's choice in the file dialog, so one must be pushed before
    // each call that asks for a file.
    ui.files.push_back(dir.filePath(QStringLiteral("none.txt")));
    dlg.OnAddWaveFile();
    EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("Can Not Find ") + dir.filePath(QStringLiteral("none.txt")));
    QFile f(dir.filePath(QStringLiteral("w.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("01 02 03\r\n");
    f.close();
    ui.files.push_back(f.fileName());
    const qsizetype messagesBefore = ui.messages.size();
    dlg.OnAddWaveFile();
    // The CR LF of the file becomes a single line feed, as the text box stores its line breaks
    // that way.
    EXPECT_EQ(dlg.dataEdit->toPlainText(), QStringLiteral("01 02 03\n"));
    EXPECT_EQ(ui.messages.size(), messagesBefore); // a whole file says nothing

    // A file past the box's 16 MiB is cut there, and the user is told.
    QFile big(dir.filePath(QStringLiteral("big.txt")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    const QByteArray line = QByteArray("00 ").repeated(21) + "\r\n"; // 65 bytes
    const qint64 limit = qint64(16) << 20;
    // The loop writes a line while the total is still at or below the limit. 258111 lines make
    // 16777215 bytes, one short of 16 MiB, so one more line is added and the file ends just 64
    // bytes past the limit.
    for (qint64 written = 0; written <= limit; written += line.size())
        ASSERT_EQ(big.write(line), line.size());
    big.close();
    ui.files.push_back(big.fileName());
    dlg.OnAddWaveFile();
    EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("File Too Large, Only The First 16 MB Loaded: ") + big.fileName());
    EXPECT_TRUE(dlg.dataEdit->toPlainText().startsWith(QStringLiteral("00 00 ")));
}

namespace {

// A project folder with the register configuration files and a project file.
struct ProjectFixture {
    // The folder is deleted with the fixture, so the fixture must be declared before, and outlive,
    // the dialogs that read from it.
    QTemporaryDir dir;
    DebugContext context;

    ProjectFixture()
    {
        // Opening a file for writing does not create its folder, so this has to exist before the
        // register or font files are written. The files themselves are left out on purpose,
        // letting a test run against a project without them.
        QDir(dir.path()).mkdir(QStringLiteral("Configuration"));
        context.projectDir = dir.path();
        context.projectFile = dir.filePath(QStringLiteral("p.kvgc"));
        // Tests that look into string registers give the peer the same length of 32, so register 3
        // starts at byte 3 * 32 = 96 on both sides.
        context.stringRegLength = 32;
        context.stringRegCount = 320;
    }
    QString config(const QString &name) const { return dir.filePath(QStringLiteral("Configuration/") + name); }
    void writeRegisterFiles()
    {
        registerconfig::VariableRecord bit;
        bit.type = 0;
        // A bit address counts bits, not registers: 0x13 is 19, or 2 * 8 + 3, so this record
        // stands for bit 3 of register 2.
        bit.address = 0x13;
        bit.kind = 160;
        bit.name = "b";
        registerconfig::VariableRecord word;
        word.type = 2;
        word.address = 5;
        word.kind = 167;
        word.name = "w";
        // config({}) yields the folder with a trailing slash, which is chopped off because the
        // path function expects a folder. The second header argument must match the number of
        // records that follow it, two here and one for the strings below.
        platform::binio::replaceFile(registerconfig::VariableFilePath(config({}).chopped(1)),
                                     registerconfig::BlockHeader(0, 2, 50) + bit.Pack() + word.Pack());
        registerconfig::StringRecord s;
        s.number = 3;
        s.kind = 166;
        // A text of 64 bytes fills two registers of 32, which is where the count of 2 on the
        // string page comes from.
        s.textLength = 64;
        s.name = "s";
        platform::binio::replaceFile(registerconfig::StringFilePath(config({}).chopped(1)),
                                     registerconfig::BlockHeader(0, 1, 400) + s.Pack());
        // Without this file the linked debugging dialog reports the user font configuration as
        // missing, and tests that expect no messages would fail.
        QFile hzk(config(QStringLiteral("UserHZK.hex")));
        hzk.open(QIODevice::WriteOnly);
        hzk.write(QByteArray::fromHex("000100003c0019000000000000"));
    }
};

} // namespace

TEST_F(OnPty, LinkedDebuggingPagesRequestsAndReplies)
{
    ProjectFixture project;
    project.writeRegisterFiles();
    ASSERT_TRUE(projectfile::CreateProjectFile(project.context.projectFile, {}));
    // Slot 3 holds the page that the system page later offers as "0003:main".
    ASSERT_TRUE(projectfile::WriteSlot(project.context.projectFile, 3, true, QByteArray("main")));
    SimRegisterPeer peer(pty, 32);
    peer.systemRegs[0x13] = char(0x05);
    // Bit 6 is set and bit 3 is clear, so the later write of bit 3 has a neighbour that must
    // survive.
    peer.variableRegs[2] = char(0x40);
    // The length is passed to QByteArray explicitly because the text holds a zero byte in the
    // middle; without it the array would end after "AB".
    peer.stringRegs.replace(3 * 32, 4, QByteArray("AB\0C", 4));

    CLianjiTiaoshiDlg dlg(project.context);
    EXPECT_EQ(dlg.tab->tabText(0), QStringLiteral("系统调试  "));
    // Before the port is open a request is logged only.
    dlg.OnSendCommand();
    EXPECT_EQ(countOf(dlg.link().log().text(), QStringLiteral("发送")), 1);
    dlg.portPanel->OnOpenPort();
    ASSERT_TRUE(dlg.link().isOpen());

    // System page: read 0x13, the reply shown most significant byte first.
    dlg.systemPage->registerCombo->setCurrentIndex(15);
    emit dlg.systemPage->registerCombo->activated(15);
    dlg.OnSendCommand();
    ASSERT_TRUE(waitUntil([&] { return !dlg.systemPage->readValueEdit->text().isEmpty(); }, 3000));
    // The two registers arrive as 05 00, low byte first, and are shown reversed as "00 05 ".
    EXPECT_EQ(peer.frames().last(), withCrc(hexBytes("1B 00 04 1B 13 00 02")));
    EXPECT_EQ(dlg.systemPage->readValueEdit->text(), QStringLiteral("00 05 "));

    // Write mode, current page: the project's pages are offered.
    dlg.systemPage->setMode(1);
    dlg.systemPage->registerCombo->setCurrentIndex(5);
    // The register list depends on the mode: entry 5 in write mode is the same register 0x13 that
    // was entry 15 in read mode. Indexes must not be carried from one mode to the other.
    emit dlg.systemPage->registerCombo->activated(5);
    EXPECT_EQ(dlg.systemPage->byteCombo->currentText(), QStringLiteral("0003:main"));
    dlg.OnSendCommand();
    // The wait looks at the peer's register because no reply block is logged for this write; the
    // received count below goes from 1 straight to 2.
    ASSERT_TRUE(waitUntil([&] { return uint8_t(peer.systemRegs[0x13]) == 3; }, 3000));
    dlg.systemPage->setMode(0);
    EXPECT_EQ(dlg.systemPage->registerCombo->count(), 27);
    EXPECT_FALSE(dlg.systemPage->valueEdit->isEnabled());
    EXPECT_FALSE(dlg.systemPage->byteCombo->isEnabled());

    // A 0x1B reply while another tab is selected is logged only.
    dlg.tab->setCurrentIndex(1);
    dlg.systemPage->readValueEdit->clear();
    // Replies go to the page of the selected tab. Clearing the box first makes it certain that any
    // text found there would come from this reply.
    peer.inject(peer.readReply(0x1B, 0x13, hexBytes("07 00")));
    ASSERT_TRUE(waitUntil([&] { return countOf(dlg.link().log().text(), QStringLiteral("收到")) == 2; }, 3000));
    EXPECT_TRUE(dlg.systemPage->readValueEdit->text().isEmpty());

    // Variable page: a bit write is a read and, on its reply, the write of the whole byte.
    EXPECT_EQ(dlg.variablePage->registerCombo->itemText(0), QStringLiteral("0x0002  b  画面0000  位按钮  bit3"));
    dlg.variablePage->setMode(1);
    dlg.variablePage->valueEdit->setText(QStringLiteral("1"));
    // Frame numbers below are relative to this count, so the earlier system page traffic does not
    // matter.
    const int before = int(peer.frames().size());
    dlg.OnSendCommand();
    ASSERT_TRUE(waitUntil([&] { return peer.frames().size() == before + 2; }, 3000));
    EXPECT_EQ(peer.frames()[before], withCrc(hexBytes("1B 00 04 1D 02 00 01")));
    // The write carries the whole byte, built from the value just read: 40 with bit 3 set is 48.
    // Sending the bit alone would wipe bit 6.
    EXPECT_EQ(peer.frames()[before + 1], withCrc(hexBytes("1B 00 04 1C 02 00 48")));
    // The read box keeps the state from before the write, since it shows bit 3 of the reply 40.
    EXPECT_EQ(dlg.variablePage->readValueEdit->text(), QStringLiteral("0"));
    EXPECT_EQ(uint8_t(peer.variableRegs[2]), 0x48);

    // A reply that answers no read of this page (a stray or late one, still in write mode) is
    // shown but writes nothing: only the reply to the page's own bit read completes a write.
    const int received = countOf(dlg.link().log().text(), QStringLiteral("收到"));
    peer.inject(peer.readReply(0x1D, 2, hexBytes("00")));
    ASSERT_TRUE(waitUntil([&] { return countOf(dlg.link().log().text(), QStringLiteral("收到")) == received + 1; }, 3000));
    // Leaves time for an unwanted write to reach the peer before checking that there was none.
    spin(50);
    EXPECT_EQ(peer.frames().size(), before + 2);
    EXPECT_EQ(uint8_t(peer.variableRegs[2]), 0x48);
    // The reply must be for the register read: another address, or a second reply, writes nothing.
    dlg.variablePage->RequestSent();
    // RequestSent arms the page by hand, and ShowReply returns the body to send next, so the rule
    // is checked without the port. A wrong address and a wrong function return nothing and leave
    // the page armed. The matching reply gives 00 with bit 3 set, 08, and disarms it, so its
    // repeat returns nothing.
    EXPECT_TRUE(dlg.variablePage->ShowReply(peer.readReply(0x1D, 3, hexBytes("00"))).isEmpty());
    EXPECT_TRUE(dlg.variablePage->ShowReply(peer.readReply(0x1B, 2, hexBytes("00"))).isEmpty());
    EXPECT_EQ(dlg.variablePage->ShowReply(peer.readReply(0x1D, 2, hexBytes("00"))), hexBytes("1C 02 00 08"));
    EXPECT_TRUE(dlg.variablePage->ShowReply(peer.readReply(0x1D, 2, hexBytes("00"))).isEmpty());

    // String page: two reads give two lines; zero bytes are left out.
    dlg.tab->setCurrentIndex(2);
    EXPECT_EQ(dlg.stringPage->countCombo->currentText(), QStringLiteral("2"));
    dlg.OnSendCommand();
    // Sending returns before the simulated peer has handled the request, which needs the event
    // loop. The wait after this line lets it run.
    EXPECT_EQ(peer.frames().size(), before + 2); // not yet read by the peer
    ASSERT_TRUE(waitUntil([&] { return !dlg.stringPage->readTextEdit->toPlainText().isEmpty(); }, 3000));
    // Both register number and count take two bytes, low byte first: 03 00 and 02 00. Variable and
    // system reads use a single byte for the count.
    EXPECT_EQ(peer.frames().last(), withCrc(hexBytes("1B 00 05 1F 03 00 02 00")));
    // Only one request was sent, so the second reply is injected. It must be added as a new line
    // and not replace the first.
    peer.inject(peer.readReply(0x1F, 3, QByteArray("XY")));
    ASSERT_TRUE(waitUntil([&] { return dlg.stringPage->readTextEdit->toPlainText().count(u'\n') == 2; }, 3000));
    EXPECT_EQ(dlg.stringPage->readTextEdit->toPlainText(), QStringLiteral("ABC\nXY\n"));

    // Drawing page: the buzzer command carries no parameters.
    dlg.tab->setCurrentIndex(3);
    dlg.otherPage->setCommand(2);
    dlg.OnSendCommand();
    ASSERT_TRUE(waitUntil([&] { return peer.frames().last() == withCrc(hexBytes("1B 00 01 34")); }, 3000));

    dlg.portPanel->OnClosePort();
    EXPECT_FALSE(dlg.sendButton->isEnabled());
    EXPECT_TRUE(peer.errors().isEmpty()) << peer.errors().join('\n').toStdString();
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join('|').toStdString();
}

TEST(LinkedDebugging, MissingProjectFilesAreReported)
{
    // Must exist before the dialog, because the messages checked below are raised while the dialog
    // is being constructed.
    ScriptedUi ui;
    ProjectFixture project;
    CLianjiTiaoshiDlg dlg(project.context);
    EXPECT_EQ(ui.messageTexts(), (QStringList{QStringLiteral("无法找到配置文件!"), QStringLiteral("无法找到配置文件!"),
                                              QStringLiteral("用户字库配置文件丢失！")}));
    EXPECT_EQ(dlg.variablePage->registerCombo->count(), 0);
    dlg.tab->setCurrentIndex(1);
    // With an empty register list the request still forms, with address 0 and count 0. No port is
    // open, so it is only logged.
    dlg.OnSendCommand();
    EXPECT_TRUE(dlg.link().log().text().endsWith(
        QString::fromLatin1(withCrc(hexBytes("1B 00 04 1D 00 00 00")).toHex(' ')) + QStringLiteral(" \r\n")));
    dlg.systemPage->setMode(1);
    dlg.systemPage->registerCombo->setCurrentIndex(5);
    // The fixture names a project file but does not create it, so filling the page list in write
    // mode fails with a message and leaves the list empty.
    emit dlg.systemPage->registerCombo->activated(5);
    EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("无法找到") + project.context.projectFile);
    EXPECT_EQ(dlg.systemPage->byteCombo->count(), 0);
}

TEST(DrawingPage, SeriesLayersFontsAndPictureLimit)
{
    ScriptedUi ui;
    ProjectFixture project;
    project.context.series = 1;
    // A registry with user font 5 (ASCII, height 20) and 6 (GBK, height 40).
    fonts::UserHZKHeader header;
    std::vector<fonts::UserFontRow> rows(2);
    rows[0] = {5, 2048, 1, 10, 20, fonts::FontEncodingASCII, QStringLiteral("asc.dzk")};
    rows[1] = {6, 2048, 1, 40, 40, fonts::FontEncodingGBK, QStringLiteral("hz.dzk")};
    QFile hzk(project.config(QStringLiteral("UserHZK.hex")));
    ASSERT_TRUE(hzk.open(QIODevice::WriteOnly));
    hzk.write(*fonts::buildUserHZK(header, rows));
    hzk.close();

    CTiaoshiJingtaiDlg page(project.context);
    EXPECT_EQ(page.layerCombo->count(), 1);
    EXPECT_FALSE(page.figurePage->semiCheck->isEnabled());
    CTiaoshiJingtaiXieziDlg *s = page.stringPage;
    ASSERT_EQ(s->nonAsciiCombo->count(), 4);
    // The encoding decides the list: the GBK font follows the three entries already there, while
    // the ASCII font goes to the other list. Numbers are padded to three digits and the .dzk
    // ending is dropped.
    EXPECT_EQ(s->nonAsciiCombo->itemText(3), QStringLiteral("006 hz"));
    ASSERT_EQ(s->asciiCombo->count(), 2);
    EXPECT_EQ(s->asciiHeight->count(), 5);
    EXPECT_TRUE(s->asciiHeight->isEnabled());
    s->asciiCombo->setCurrentIndex(1);
    // The first ASCII entry offers five heights, but a user font has just its own, so the list
    // shrinks to that one and is disabled.
    emit s->asciiCombo->activated(1);
    EXPECT_EQ(s->asciiHeight->count(), 1);
    EXPECT_EQ(s->asciiHeight->currentText(), QStringLiteral("20"));
    EXPECT_FALSE(s->asciiHeight->isEnabled());

    // Figure values stay across modes; the style list follows the mode.
    page.setCommand(4);
    // A value entered in the spin box under command 4 has to appear in the edit box of command 5,
    // as both show the same stored figure value.
    page.figurePage->valueSpin[0]->setValue(12);
    page.setCommand(5);
    EXPECT_EQ(page.figurePage->valueEdit[0]->text(), QStringLiteral("12"));
    EXPECT_EQ(page.figurePage->styleCombo->itemText(1), QStringLiteral("实心"));
    EXPECT_FALSE(page.figurePage->valueEdit[4]->isEnabled());

    page.setCommand(0);
    page.picturePage->numberEdit->setText(QStringLiteral("1600"));
    // The number is limited to 1599, which is 063F and goes out as 3F 06. Unlike the wave dialog's
    // fields, the box keeps the typed 1600; only the request and the message show the limit.
    EXPECT_EQ(page.RequestBody(), hexBytes("32 00 00 00 00 3F 06 00"));
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("图片编号范围超出,调用最大编号")});
    EXPECT_EQ(page.picturePage->numberEdit->text(), QStringLiteral("1600"));
}

TEST(SmallDialogs, LookupSelectAllAndReference)
{
    ScriptedUi ui;
    CZifuchuanChaxunNeimaDlg lookup;
    lookup.OnBnClickedCopy(); // empty output: nothing happens, the dialog stays
    EXPECT_EQ(lookup.result(), 0);
    lookup.inputEdit->setPlainText(QStringLiteral("A中"));
    lookup.OnBnClickedQuery();
    // ASCII characters give one byte and 中 gives its two GBK bytes, D6 D0, each followed by a
    // space.
    EXPECT_EQ(lookup.outputEdit->toPlainText(), QStringLiteral("41 d6 d0 "));

    CEditExZiji edit;
    edit.setPlainText(QStringLiteral("12 34"));
    // Ctrl+A arrives with the control character 01 as its text. The editor has to select
    // everything without inserting that character, hence the check that the text is unchanged.
    key(&edit, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    EXPECT_EQ(edit.textCursor().selectedText(), QStringLiteral("12 34"));
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("12 34"));
    // Moving the cursor drops the selection; otherwise the typed letter would replace the whole
    // text.
    edit.moveCursor(QTextCursor::End);
    key(&edit, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("12 34a"));
    // A double click on one word selects the whole text, and the release keeps it.
    edit.resize(200, 60);
    edit.moveCursor(QTextCursor::End);
    // A cursor made from the document stands at its start, so two pixels to the right lies on the
    // first word. The stock behaviour there would select only "12".
    const QPoint onWord = edit.cursorRect(QTextCursor(edit.document())).center() + QPoint(2, 0);
    // This is the order in which Qt delivers a double click. The last release is part of the
    // check, as it could otherwise collapse the selection made by the double click.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        // The events go to the viewport, which is what receives the mouse in a scroll area, in
        // viewport coordinates. A release names the left button but reports no button as still
        // held.
        QMouseEvent click(type, onWord, edit.viewport()->mapToGlobal(onWord), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit.viewport(), &click);
    }
    EXPECT_EQ(edit.textCursor().selectedText(), QStringLiteral("12 34a"));

    // 复制 puts the pairs on the clipboard as plain text and closes the lookup as by OK.
    QGuiApplication::clipboard()->clear();
    // The clipboard was cleared just before, so the text found there can come only from this copy.
    lookup.OnBnClickedCopy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("41 d6 d0 "));
    EXPECT_EQ(lookup.result(), int(QDialog::Accepted));

    CChaxunXitongJicunqiDlg reference;
    EXPECT_EQ(reference.windowTitle(), QStringLiteral("系统寄存器"));
    EXPECT_EQ(reference.list->rowCount(), 28);
    EXPECT_EQ(reference.list->columnWidth(4), 1300);
    EXPECT_EQ(reference.list->item(27, 1)->text(), QStringLiteral("数据保存"));
}

TEST(CommLogSave, GoesBesideTheProgramOrElseToTheUsersDataFolder)
{
    // Makes QStandardPaths return test locations, so the user's real data folder is not touched.
    // It applies to the whole process and stays on for later tests.
    QStandardPaths::setTestModeEnabled(true);
    // A program folder that cannot take the file sends it to the user's data folder.
    const QString fallback = serialNotePath(QStringLiteral("/nonexistent/program/folder"));
    EXPECT_EQ(fallback, QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                            .filePath(QStringLiteral("serialNote.txt")));
    // A folder that does not exist is not writable, so this also proves that the fallback folder
    // is there by the time the path is returned.
    EXPECT_TRUE(QFileInfo(QFileInfo(fallback).path()).isWritable());

    const QString path = serialNotePath();
    EXPECT_EQ(path, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("serialNote.txt")));
    // Removes the result of an earlier run, so the content read below must come from this save.
    // The test needs a writable program folder.
    QFile::remove(path);
    ScriptedUi ui;
    CZaixianTiaoshiDlg dlg;
    dlg.OnBnClickedSendCommand();
    dlg.logPanel->OnSaveLog();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("记录保存完毕，路径为") + path});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The default request writes no data to address 0: its length 03 covers the function and the
    // two address bytes. The port was not opened, so the log holds requests only.
    EXPECT_TRUE(f.readAll().endsWith(withCrc(hexBytes("1B 00 03 1A 00 00")).toHex(' ') + " \r\n"));
    f.close();
    QFile::remove(path);
}

TEST(DebugCommands, ModelessWindowsAndTheModalDialog)
{
    ScriptedUi ui;
    // The application object is shared by the whole process. It is reset before its fields are set
    // and again at the end, so that the project paths and series do not reach other tests.
    CVELMApp::resetInstance();
    CVELMApp &app = theApp();
    ProjectFixture project;
    app.m_strProjectDir = project.context.projectDir;
    app.m_strProjectFile = project.context.projectFile;
    app.m_nSeries = 5;

    QWidget main;
    // The pointers are guarded: they turn null when a window is destroyed, which is how the test
    // sees that closed windows delete themselves.
    QPointer<CZaixianTiaoshiDlg> one = OpenOnlineDebug(&main);
    QPointer<CZaixianTiaoshiDlg> two = OpenOnlineDebug(&main);
    ASSERT_TRUE(one && two);
    EXPECT_NE(one.data(), two.data());
    EXPECT_TRUE(one->isVisible());
    EXPECT_FALSE(one->isModal());
    QPointer<CWaveTiaoshiDlg> wave = OpenWaveDebug(&main);
    ASSERT_TRUE(wave);
    // Series 5 ranges: the in-channel address spin reaches 0x7FF.
    EXPECT_EQ(wave->addressSpin->maximum(), 2047);
    // This parameter was limited to -511 in the dialog made with series 0; series 5 takes the full
    // signed 16-bit range.
    EXPECT_EQ(wave->paramSpin[1]->minimum(), -32768);
    one->reject();
    wave->reject();
    // The closed windows are only marked for deletion. As no event loop runs here, the pending
    // deletions must be carried out explicitly before the pointers are checked. The second console
    // was not closed and must survive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(one);
    EXPECT_FALSE(wave);
    EXPECT_TRUE(two);
    delete two.data();

    bool ran = false;
    // The handler takes the place of the modal dialog's own loop and supplies its result, so
    // RunLinkDebug returns without a user. It also records that the right kind of dialog was
    // opened.
    ui.dialogHandlers.push_back([&ran](QDialog *d) {
        ran = qobject_cast<CLianjiTiaoshiDlg *>(d) != nullptr;
        return int(QDialog::Rejected);
    });
    RunLinkDebug(&main);
    EXPECT_TRUE(ran);
    CVELMApp::resetInstance();
}

TEST_F(OnPty, ALineThatGoesAwayClosesThePort)
{
    CZaixianTiaoshiDlg dlg;
    dlg.portPanel->OnOpenPort();
    ASSERT_TRUE(dlg.link().isOpen());
    pty.close();
    // The send makes the dialog use the line after its other end has gone. The link must then
    // close itself and bring the buttons to the same state as a close by the user.
    dlg.OnBnClickedSendCommand();
    ASSERT_TRUE(waitUntil([&] { return !dlg.link().isOpen(); }, 3000));
    EXPECT_TRUE(dlg.portPanel->openButton->isEnabled());
    EXPECT_FALSE(dlg.portPanel->closeButton->isEnabled());
    EXPECT_FALSE(dlg.sendButton->isEnabled());
}

TEST_F(OnPty, MultiLineTextsGoOutWithCrLfLineBreaks)
{
    ProjectFixture project;
    // The string page takes register 3 from these files; without them there would be no register
    // to choose.
    project.writeRegisterFiles();
    SimRegisterPeer peer(pty, 32);
    CLianjiTiaoshiDlg dlg(project.context);
    dlg.portPanel->OnOpenPort();
    ASSERT_TRUE(dlg.link().isOpen());

    // String register write: two lines land in register 3 as a, CR, LF, b.
    dlg.tab->setCurrentIndex(2);
    dlg.stringPage->setMode(1);
    dlg.stringPage->textEdit->setPlainText(QStringLiteral("a\nb"));
    dlg.OnSendCommand();
    ASSERT_TRUE(waitUntil([&] { return peer.frames().size() == 1; }, 3000));
    // Length 07 is the function, two address bytes and four text bytes: the line break counts as
    // two.
    EXPECT_EQ(peer.frames()[0], withCrc(hexBytes("1B 00 07 1E 03 00 61 0D 0A 62")));
    // The fifth byte is compared as well, to show that the register is still zero after the text.
    EXPECT_EQ(peer.stringRegs.mid(3 * 32, 5), QByteArray("a\r\nb\0", 5));

    // Write-string drawing command: the text's line break is CR LF as well.
    dlg.tab->setCurrentIndex(3);
    dlg.otherPage->setCommand(1);
    dlg.otherPage->stringPage->textEdit->setPlainText(QStringLiteral("x\ny"));
    dlg.OnSendCommand();
    ASSERT_TRUE(waitUntil([&] { return peer.frames().size() == 2; }, 3000));
    const QByteArray frame = peer.frames()[1];
    EXPECT_EQ(uint8_t(frame[3]), 0x33);
    // The last two bytes of the frame are the CRC, so the four text bytes begin six before the
    // end.
    EXPECT_EQ(frame.mid(frame.size() - 6, 4), hexBytes("78 0D 0A 79"));
    EXPECT_TRUE(peer.errors().isEmpty()) << peer.errors().join('\n').toStdString();

    // The code lookup shows the same bytes a multi-line text is sent as.
    CZifuchuanChaxunNeimaDlg lookup;
    lookup.inputEdit->setPlainText(QStringLiteral("A\n中"));
    // The box holds the break as a single line feed; the lookup must expand it to 0D 0A just as
    // sending does, or the codes shown would differ from those on the wire.
    lookup.OnBnClickedQuery();
    EXPECT_EQ(lookup.outputEdit->toPlainText(), QStringLiteral("41 0d 0a d6 d0 "));
}

TEST(WaveDialog, EveryButtonIsEnabledBeforeTheFirstOpen)
{
    ScriptedUi ui;
    CWaveTiaoshiDlg dlg(0);
    // The online console starts with its close button disabled, but here that button is enabled
    // too, so a click on a closed port has to be harmless.
    for (QPushButton *b : dlg.findChildren<QPushButton *>())
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
    // 关闭串口 on a closed port changes nothing.
    dlg.portPanel->closeButton->click();
    EXPECT_FALSE(dlg.link().isOpen());
    EXPECT_TRUE(dlg.portPanel->openButton->isEnabled());
    EXPECT_TRUE(dlg.sendButton->isEnabled());
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(OnPty, OnlineConsoleWritesAndReadsBackEachRegisterKind)
{
    SimRegisterPeer peer(pty);
    CZaixianTiaoshiDlg dlg;
    dlg.portPanel->OnOpenPort();
    ASSERT_TRUE(dlg.link().isOpen());
    // Each case writes through one function and reads back through its partner. Addresses are
    // typed in hex and go out low byte first, so 1ffe becomes FE 1F. Data bytes may be separated
    // by a space or a comma. The string read has a two-byte count, the others one byte.
    struct Case {
        int write, read;
        const char *address, *count, *data;
        const char *writeFrame; // without CRC
        const char *readFrame;  // without CRC
        uint16_t replyAddress;
        const char *replyData;
    } cases[] = {
        {0, 1, "03", "2", "3f 20", "1B 00 05 1A 03 00 3F 20", "1B 00 04 1B 03 00 02", 0x03, "3F 20"},
        {2, 3, "1ffe", "2", "12,34", "1B 00 05 1C FE 1F 12 34", "1B 00 04 1D FE 1F 02", 0x1FFE, "12 34"},
        {4, 5, "2", "1", "41 42", "1B 00 05 1E 02 00 41 42", "1B 00 05 1F 02 00 01 00", 0x02, "41 42"},
    };
    for (const Case &c : cases) {
        const int before = int(peer.frames().size());
        dlg.functionCombo->setCurrentIndex(c.write);
        emit dlg.functionCombo->activated(c.write);
        dlg.addressEdit->setText(QString::fromLatin1(c.address));
        dlg.dataEdit->setPlainText(QString::fromLatin1(c.data));
        dlg.OnBnClickedSendCommand();
        // The read is sent only after the peer has taken the write; otherwise its reply might
        // still hold the old content.
        ASSERT_TRUE(waitUntil([&] { return peer.frames().size() == before + 1; }, 3000));
        EXPECT_EQ(peer.frames().last(), withCrc(hexBytes(c.writeFrame)));

        dlg.functionCombo->setCurrentIndex(c.read);
        emit dlg.functionCombo->activated(c.read);
        dlg.countEdit->setText(QString::fromLatin1(c.count));
        const int received = countOf(dlg.link().log().text(), QStringLiteral("收到"));
        dlg.OnBnClickedSendCommand();
        ASSERT_TRUE(waitUntil([&] { return countOf(dlg.link().log().text(), QStringLiteral("收到")) == received + 1; },
                              3000));
        EXPECT_EQ(peer.frames().last(), withCrc(hexBytes(c.readFrame)));
        // The reply, logged as cut, repeats the function and address and carries what was written
        // (a string register read returns the whole register).
        QByteArray data = hexBytes(c.replyData);
        // This peer is built with its default string register length, which is 64 bytes here, not
        // the 32 used with the project fixture. The rest of the register is zero.
        if (c.read == 5)
            data.resize(64, '\0');
        // Byte 3 of a frame is the function, after 1B, the station and the length, and the reply
        // repeats it.
        const QByteArray reply = peer.readReply(uint8_t(hexBytes(c.readFrame)[3]), c.replyAddress, data);
        EXPECT_TRUE(dlg.link().log().text().endsWith(QString::fromLatin1(reply.toHex(' ')) + QStringLiteral(" \r\n")))
            << c.read;
    }
    EXPECT_TRUE(peer.errors().isEmpty()) << peer.errors().join('\n').toStdString();
}

// Real message boxes over a debugging dialog: a box has its own event loop, and every reply that
// arrives while it is open is still read and handled, whether the box was raised by a receive
// handler or by the user's own action.
TEST(DebuggingRealBoxes, RepliesThatArriveWhileABoxIsOpenAreHandled)
{
    // The line is set up by hand and not through OnPty, because that fixture's scripted UI would
    // take the messages and no real box would open.
    PtyPair pty;
    PortFolder folder;
    ASSERT_TRUE(pty.ok());
    ASSERT_TRUE(folder.link(5, pty.slavePath()));
    SimRegisterPeer peer(pty);
    peer.variableRegs[0x1FCD] = char(0x05);
    CWaveTiaoshiDlg dlg(0);
    dlg.show();
    dlg.portPanel->OnOpenPort();
    ASSERT_TRUE(dlg.link().isOpen());
    // The simulated user closes each box after a delay, which must be longer than the 50 ms until
    // the second reply below.
    SimUser user(400);
    // Starting at -1 keeps "the callback did not run" apart from a count of zero.
    int receivedAtClose = -1;
    qsizetype framesAtClose = -1;
    // The counts are taken while the box is still open. Taken after it closed, they would also
    // include replies that had merely waited for the box.
    user.beforeClose = [&](QMessageBox *) {
        receivedAtClose = countOf(dlg.link().log().text(), QStringLiteral("收到"));
        framesAtClose = peer.frames().size();
    };

    // A handler that raises a box on the first reply; the second reply comes 50 ms later.
    int handled = 0;
    // The count goes up before the box opens. The second reply enters this handler again from
    // inside the box's loop, finds the count at 2 and raises no further box.
    const QMetaObject::Connection raise = QObject::connect(&dlg.link(), &DebugLink::frameReceived, [&] {
        if (++handled == 1)
            platform::ui::WarningBox(QStringLiteral("第一个应答"), &dlg);
    });
    peer.inject(peer.readReply(0x1D, 0x10, hexBytes("01")));
    QTimer::singleShot(50, [&] { peer.inject(peer.readReply(0x1D, 0x11, hexBytes("02"))); });
    ASSERT_TRUE(waitUntil([&] { return user.texts().size() == 1 && !user.boxOpen(); }, 5000));
    EXPECT_EQ(receivedAtClose, 2);
    EXPECT_EQ(handled, 2);
    QObject::disconnect(raise);

    // The user's own box is open while the channel switch is read and written back.
    dlg.channelCombo->setCurrentIndex(3);
    emit dlg.channelCombo->activated(3);
    // A zero timer fires only once events run, so the read request has already been sent when the
    // box opens. The reply and the write it triggers are then handled within the box's loop.
    QTimer::singleShot(0, [&] { platform::ui::PlainBox(QStringLiteral("用户的提示"), &dlg); });
    dlg.OnOpenChannel();
    ASSERT_TRUE(waitUntil([&] { return user.texts().size() == 2 && !user.boxOpen(); }, 5000));
    // The injected replies are not requests, so the read and the write-back are the only two
    // frames, and both were there before the box closed. The written value is 05 with bit 3 set,
    // 0D.
    EXPECT_EQ(framesAtClose, 2);
    EXPECT_EQ(uint8_t(peer.variableRegs[0x1FCD]), 0x0D);
    EXPECT_TRUE(peer.errors().isEmpty()) << peer.errors().join('\n').toStdString();
}
