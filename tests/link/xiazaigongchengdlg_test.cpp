// The download dialog on the offscreen platform: its opening state, its messages through the ui
// seam and a download driven from its buttons against the simulated terminal.
#include "link/xiazaigongchengdlg.h"

#include "link/downloadlink.h"
#include "link/projectdownload.h"
#include "platform/serial.h"

#include "support/handshaketimer.h"
#include "support/pty.h"
#include "support/scriptedui.h"
#include "support/simterminal.h"
#include "support/simuser.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace testsupport;
using namespace devicelink;

namespace {

// "下载" and the handshake timer's first tick: one request goes out.
void startDownload(CXiazaiGongchengDlg &dlg)
{
    dlg.downloadButton()->click();
    dlg.download().link().onTimer();
}

} // namespace

namespace {

// The smallest image: properties, page registry, no page, an empty picture registry... of 1 unit.
QByteArray smallImage()
{
    return hexBytes("7F 7F 01 25 E8 63") + QByteArray(2048, '\x11') + hexBytes("7F 7F 03 21 01 00 4F C0")
           + QByteArray(2048, '\xFF') + withCrc(hexBytes("7F 7F 03 23 01 00")) + QByteArray(32, '\x22');
}

// A project folder holding the smallest image, and COM5 on a pseudo-terminal.
struct SmallProjectOnCom5 {
    QTemporaryDir project;
    PtyPair pty;
    PortFolder folder;
    bool ok = false;

    SmallProjectOnCom5()
    {
        QFile f(QDir(project.path()).filePath(QStringLiteral("HuamianBianyi.byp")));
        ok = pty.ok() && folder.link(5, pty.slavePath()) && f.open(QIODevice::WriteOnly)
             && f.write(smallImage()) == smallImage().size();
    }
};

} // namespace

TEST(DownloadDialog, OpensWithTheDefaultsAndWarnsOfAMissingImage)
{
    ScriptedUi ui;
    QTemporaryDir project;
    PortFolder folder;
    ASSERT_TRUE(folder.link(5, QStringLiteral("/nonexistent/ttyS4")));
    ASSERT_TRUE(folder.link(2, QStringLiteral("/nonexistent/ttyS1")));
    CXiazaiGongchengDlg dlg(project.path(), DownloadSizes::forSeries(0, 0));

    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("编译文件丢失，请编译后下载！")});
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("下载"));
    EXPECT_TRUE(dlg.projectBox()->isChecked());
    EXPECT_TRUE(dlg.picturesBox()->isChecked());
    EXPECT_TRUE(dlg.registersBox()->isChecked());
    EXPECT_FALSE(dlg.userFontsBox()->isChecked());
    EXPECT_EQ(dlg.stationField()->text(), QStringLiteral("00"));
    EXPECT_EQ(dlg.baudList()->count(), 2);
    EXPECT_EQ(dlg.baudList()->itemText(0), QStringLiteral("1228800"));
    EXPECT_EQ(dlg.baudList()->itemText(1), QStringLiteral("115200"));
    EXPECT_EQ(dlg.baudList()->currentIndex(), 0);
    EXPECT_EQ(dlg.portList()->count(), 2);
    EXPECT_EQ(dlg.portList()->itemText(0), QStringLiteral("COM2"));
    EXPECT_EQ(dlg.portList()->currentIndex(), 0);
    EXPECT_FALSE(dlg.stopButton()->isEnabled());
    EXPECT_TRUE(dlg.downloadButton()->isEnabled());

    // Every field is named by its label.
    int buddies = 0;
    for (QLabel *label : dlg.findChildren<QLabel *>())
        if (label->buddy())
            ++buddies;
    EXPECT_EQ(buddies, 3);

    // Starting without an image repeats the message and opens nothing.
    dlg.downloadButton()->click();
    EXPECT_EQ(ui.messageTexts().size(), 2);
    EXPECT_FALSE(dlg.stopButton()->isEnabled());
}

TEST(DownloadDialog, DownloadFromTheButtonsAgainstTheTerminal)
{
    ScriptedUi ui;
    SmallProjectOnCom5 line;
    ASSERT_TRUE(line.ok);
    CXiazaiGongchengDlg dlg(line.project.path(), DownloadSizes::forSeries(0, 0));
    dlg.download().link().setTimerPeriod(kHandshakePeriodNeverDue);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    dlg.registersBox()->setChecked(false);
    dlg.stationField()->setText(QStringLiteral("0A"));

    SimTerminal terminal(line.pty);
    QByteArray sentProperties(2048, '\x11');
    sentProperties[0] = char(0x31);
    sentProperties[39] = char(0x07);
    sentProperties[15] = char(0x0A);
    terminal.expected = {hexBytes("7F 7F 01 25 E8 63"), sentProperties, hexBytes("7F 7F 03 21 01 00 4F C0"),
                         QByteArray(2048, '\xFF'), withCrc(hexBytes("7F 7F 03 23 01 00")), QByteArray(32, '\x22')};

    startDownload(dlg);
    EXPECT_TRUE(dlg.stopButton()->isEnabled());
    EXPECT_FALSE(dlg.downloadButton()->isEnabled());
    EXPECT_FALSE(dlg.portList()->isEnabled());
    EXPECT_FALSE(dlg.stationField()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return dlg.downloadButton()->isEnabled(); }, 10000));
    ASSERT_TRUE(waitUntil([&] { return terminal.softResets() == 1; }, 3000));
    EXPECT_TRUE(terminal.errors().isEmpty()) << terminal.errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(terminal.expected.isEmpty());
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(dlg.stopButton()->isEnabled());
    EXPECT_EQ(dlg.logBox()->toPlainText(),
              QStringLiteral("开始下载...\n下载工程...\n下载工程...100%\n下载图片...100%\n下载完成！...\n"));
}

// Progress reported while a unit waits for its answer reaches the log box and stays there, though
// it was made in the receive handler; the end of the transfer shows the whole log at once.
TEST(DownloadDialog, ProgressMadeOnAnAnswerReachesTheLogBox)
{
    ScriptedUi ui;
    SmallProjectOnCom5 line;
    ASSERT_TRUE(line.ok);
    CXiazaiGongchengDlg dlg(line.project.path(), DownloadSizes::forSeries(0, 0));
    dlg.download().link().setTimerPeriod(kHandshakePeriodNeverDue);
    dlg.registersBox()->setChecked(false);
    dlg.show();
    SimTerminal terminal(line.pty);
    terminal.mode = SimTerminal::Mode::FallSilent;
    terminal.silentAt = 5; // the picture registry's unit goes unanswered
    startDownload(dlg);
    ASSERT_TRUE(waitUntil([&] { return terminal.units().size() == 6; }, 10000));
    const QString shown = QStringLiteral("开始下载...\n下载工程...\n下载工程...100%\n下载图片...图片注册表...100%");
    ASSERT_TRUE(waitUntil([&] { return dlg.logBox()->toPlainText() == shown; }, 3000)) << dlg.logBox()->toPlainText().toStdString();
    spin(100);
    EXPECT_EQ(dlg.logBox()->toPlainText(), shown);
    EXPECT_TRUE(dlg.stopButton()->isEnabled());
    dlg.stopButton()->click();
    EXPECT_TRUE(dlg.downloadButton()->isEnabled());
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(QLatin1Char('\n')).toStdString();
}

// The enable rules in each state: idle, handshake (also after its time-out), read-back, and
// back to idle on "停止"; the port and baud rate chosen in the lists are the ones opened.
TEST(DownloadDialog, ButtonsFollowTheTransferStateAndTheChosenPortAndBaudAreUsed)
{
    ScriptedUi ui;
    SmallProjectOnCom5 line;
    ASSERT_TRUE(line.ok);
    ASSERT_TRUE(line.folder.link(2, QStringLiteral("/nonexistent/ttyS1")));
    CXiazaiGongchengDlg dlg(line.project.path(), DownloadSizes::forSeries(0, 0));
    dlg.download().link().setTimerPeriod(kHandshakePeriodNeverDue);
    dlg.registersBox()->setChecked(false);
    SimTerminal terminal(line.pty);
    terminal.mode = SimTerminal::Mode::Silent;

    auto look = [&] {
        QString s;
        for (QWidget *w : std::initializer_list<QWidget *>{dlg.downloadButton(), dlg.stopButton(), dlg.generateButton(),
                                                           dlg.readFontsButton(), dlg.portList(), dlg.baudList(),
                                                           dlg.stationField(), dlg.projectBox(), dlg.picturesBox(),
                                                           dlg.registersBox(), dlg.userFontsBox()})
            s += w->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    };
    const QString idle = QStringLiteral("10111111111");
    const QString transfer = QStringLiteral("01110001111");
    EXPECT_EQ(look(), idle);

    // COM2 names no device: "串口不存在或被占用!" and nothing changes.
    ASSERT_EQ(dlg.portList()->itemText(0), QStringLiteral("COM2"));
    dlg.downloadButton()->click();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("串口不存在或被占用!")});
    EXPECT_EQ(look(), idle);

    dlg.portList()->setCurrentIndex(1); // COM5
    dlg.baudList()->setCurrentIndex(1);
    dlg.downloadButton()->click();
    EXPECT_TRUE(dlg.download().link().isOpen());
    EXPECT_EQ(dlg.download().link().comm().get_Settings(), QStringLiteral("115200,n,8,1"));
    EXPECT_EQ(look(), transfer);
    EXPECT_EQ(dlg.logBox()->toPlainText(), QStringLiteral("开始下载...\n"));

    // The handshake gives up at the timer's eleventh tick: the log box shows just its line, the
    // transfer look stays.
    while (dlg.download().link().timerRunning())
        dlg.download().link().onTimer();
    ASSERT_TRUE(waitUntil([&] { return ui.messageTexts().size() == 2; }, 5000));
    EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("串口连接失败，可能是波特率设置错误或者下位机连接不正确。"));
    EXPECT_EQ(dlg.logBox()->toPlainText(), QStringLiteral("串口连接不上!"));
    EXPECT_EQ(look(), transfer);
    dlg.stopButton()->click();
    EXPECT_EQ(look(), idle);
    EXPECT_FALSE(dlg.download().link().isOpen());
    EXPECT_TRUE(waitUntil([&] { return terminal.softResets() == 1; }, 3000));

    // The read-back at 1228800: the same look; the log box is neither cleared nor extended.
    dlg.baudList()->setCurrentIndex(0);
    const QString before = dlg.logBox()->toPlainText();
    dlg.readFontsButton()->click();
    EXPECT_EQ(dlg.download().link().comm().get_Settings(), QStringLiteral("1228800,n,8,1"));
    EXPECT_EQ(look(), transfer);
    EXPECT_EQ(dlg.logBox()->toPlainText(), before);
    dlg.stopButton()->click();
    EXPECT_EQ(look(), idle);
    EXPECT_TRUE(waitUntil([&] { return terminal.softResets() == 2; }, 3000));
    EXPECT_TRUE(terminal.frames().isEmpty()); // nothing but handshake requests and soft resets
}

// Enter ends the dialog like its OK (the station field is its only check); on a focused button
// it presses that button. It never starts a download by itself.
TEST(DownloadDialog, EnterEndsTheDialogAndStartsNothing)
{
    ScriptedUi ui;
    QTemporaryDir project;
    CXiazaiGongchengDlg dlg(project.path(), DownloadSizes::forSeries(0, 0));
    dlg.show();
    QApplication::processEvents();
    int downloads = 0;
    QObject::connect(dlg.downloadButton(), &QPushButton::clicked, [&] { ++downloads; });
    auto enter = [](QWidget *w) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    };

    dlg.downloadButton()->setFocus();
    enter(dlg.downloadButton());
    EXPECT_EQ(downloads, 1); // the focused button is pressed
    EXPECT_TRUE(dlg.isVisible());

    dlg.stationField()->setFocus();
    dlg.stationField()->setText(QStringLiteral("1a"));
    enter(dlg.stationField());
    EXPECT_EQ(downloads, 1);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
}

// The real message boxes: a box raised by the terminal's answers is a real QMessageBox with its
// own event loop, closed by a simulated user some time later, so bytes that arrive while it is
// open must still be handled.

// A wrong acknowledgement opens "串口连接出错3"; the good 0x55 that follows 50 ms later, while
// the box is still open, moves the transfer on, and the download ends while the box is open.
TEST(DownloadDialogRealBoxes, AWrongAcknowledgementBoxLosesNoByteThatArrivesWhileItIsOpen)
{
    SmallProjectOnCom5 line;
    ASSERT_TRUE(line.ok);
    CXiazaiGongchengDlg dlg(line.project.path(), DownloadSizes::forSeries(0, 0));
    dlg.download().link().setTimerPeriod(kHandshakePeriodNeverDue);
    dlg.registersBox()->setChecked(false);
    dlg.show();
    SimTerminal terminal(line.pty);
    terminal.mode = SimTerminal::Mode::WrongAck;
    terminal.wrongAckAt = 1; // the properties block, sent in state 2 -> waiting in state 3
    terminal.wrongAckBytes = hexBytes("00");
    SimUser user(600);
    bool endedWhileOpen = false;
    user.beforeClose = [&](QMessageBox *) { endedWhileOpen = dlg.downloadButton()->isEnabled(); };

    startDownload(dlg);
    ASSERT_TRUE(waitUntil([&] { return dlg.downloadButton()->isEnabled() && !user.boxOpen(); }, 10000))
        << dlg.logBox()->toPlainText().toStdString();
    EXPECT_EQ(user.texts(), QStringList{QStringLiteral("串口连接出错3")});
    EXPECT_TRUE(endedWhileOpen);
    ASSERT_TRUE(waitUntil([&] { return terminal.softResets() == 1; }, 3000));
    EXPECT_TRUE(terminal.errors().isEmpty()) << terminal.errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(terminal.units().size(), 7); // six units, each once, and the soft reset
}

// A terminal that stops answering after the handshake: after the acknowledgement period the
// dialog says so in a real box and in its log, and the next "下载" on the same port, without
// "停止", runs the whole download.
TEST(DownloadDialogRealBoxes, ATerminalThatFallsSilentEndsTheTransferAndTheNextDownloadRuns)
{
    SmallProjectOnCom5 line;
    ASSERT_TRUE(line.ok);
    CXiazaiGongchengDlg dlg(line.project.path(), DownloadSizes::forSeries(0, 0));
    dlg.download().link().setTimerPeriod(kHandshakePeriodNeverDue);
    dlg.download().link().setAckTimeout(300);
    dlg.registersBox()->setChecked(false);
    dlg.show();
    SimUser user(100);
    const QString message = QString::fromUtf8(kAckTimeoutMessage);
    {
        SimTerminal terminal(line.pty);
        terminal.mode = SimTerminal::Mode::FallSilent;
        terminal.silentAt = 2;
        startDownload(dlg);
        ASSERT_TRUE(waitUntil([&] { return user.texts().size() == 1 && !user.boxOpen(); }, 10000));
        EXPECT_EQ(user.texts(), QStringList{message});
        EXPECT_TRUE(dlg.logBox()->toPlainText().endsWith(message + QLatin1Char('\n')))
            << dlg.logBox()->toPlainText().toStdString();
        EXPECT_TRUE(dlg.downloadButton()->isEnabled());
        EXPECT_FALSE(dlg.stopButton()->isEnabled());
        EXPECT_FALSE(dlg.download().link().isOpen());
        // The terminal still waits for the page registry's block: the reset is seen on the raw line.
        ASSERT_TRUE(waitUntil([&] { return terminal.received().endsWith(hexBytes("1B 00 04 1A AA 00 AA E6 86")); }, 3000));
    }
    dlg.download().link().setAckTimeout(DownloadLink::kDefaultAckTimeoutMs); // the whole next download: no late answer ends it
    SimTerminal terminal(line.pty);
    startDownload(dlg);
    EXPECT_FALSE(dlg.downloadButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return dlg.downloadButton()->isEnabled(); }, 10000));
    ASSERT_TRUE(waitUntil([&] { return terminal.softResets() == 1; }, 3000))
        << user.texts().join(QLatin1Char('|')).toStdString() << " / " << dlg.logBox()->toPlainText().toStdString();
    EXPECT_EQ(terminal.units().size(), 7);
    EXPECT_TRUE(terminal.errors().isEmpty()) << terminal.errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(user.texts(), QStringList{message});
    EXPECT_TRUE(dlg.logBox()->toPlainText().endsWith(QStringLiteral("下载完成！...\n")));
}
