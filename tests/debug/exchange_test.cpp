// The debugging dialogs' exchanges end to end over a pty: which controls each port state leaves
// enabled, the log lines of a request and its reply, what happens when a terminal answers
// nothing, answers something else or answers in pieces, and the bytes every drawing command
// puts on the line when its page is filled in through its widgets.
#include "debug/commlog.h"
#include "debug/debuglink.h"
#include "debug/debugwidgets.h"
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

#include "app/registerconfig.h"
#include "fonts/userhzk.h"
#include "platform/binio.h"

#include "support/notafile.h"
#include "support/pty.h"
#include "support/scriptedui.h"
#include "support/simregister.h"
#include "support/simterminal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QGroupBox>
#include <QTabWidget>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace debug;
using namespace testsupport;

namespace {

class DebugOverPty : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.ok());
        ASSERT_TRUE(folder.link(5, pty.slavePath()));
    }
    PtyPair pty;
    PortFolder folder;
    ScriptedUi ui;
};

// A project folder whose register files and font registry exist and are empty, so the linked
// dialog opens without messages.
struct EmptyProject {
    QTemporaryDir dir;
    DebugContext context;

    explicit EmptyProject(int series = 0, int colorDepth = 0)
    {
        const QString config = dir.filePath(QStringLiteral("Configuration"));
        QDir().mkpath(config);
        platform::binio::replaceFile(registerconfig::VariableFilePath(config), {});
        platform::binio::replaceFile(registerconfig::StringFilePath(config), {});
        platform::binio::replaceFile(QDir(config).filePath(QStringLiteral("UserHZK.hex")),
                                     *fonts::buildUserHZK(fonts::UserHZKHeader(), {}));
        context.projectDir = dir.path();
        context.projectFile = dir.filePath(QStringLiteral("p.kvgc"));
        context.series = series;
        context.colorDepth = colorDepth;
        context.pictureSlots = 1600;
    }
};

int received(const DebugLink &link)
{
    return int(link.log().text().count(QStringLiteral("收到")));
}

int sent(const DebugLink &link)
{
    return int(link.log().text().count(QStringLiteral("发送")));
}

QString hexLine(const QByteArray &frame)
{
    return QString::fromLatin1(frame.toHex(' ')) + QStringLiteral(" \r\n");
}

} // namespace

// 打开串口, 关闭串口, the send button and the two lists in each port state of each dialog.
TEST_F(DebugOverPty, PortStatesEnableTheControlsOfEachDialog)
{
    EmptyProject project;
    CZaixianTiaoshiDlg online;
    CWaveTiaoshiDlg wave(0);
    CLianjiTiaoshiDlg linked(project.context);
    ASSERT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join('|').toStdString();

    struct Expect {
        bool open, close, send, lists;
    };
    struct Case {
        const char *name;
        DebugPortPanel *panel;
        QPushButton *send;
        DebugLink *link;
        Expect initial, opened, closedAgain;
    } cases[] = {
        {"online", online.portPanel, online.sendButton, &online.link(),
         {true, false, true, true}, {false, true, true, false}, {true, false, false, true}},
        {"wave", wave.portPanel, wave.sendButton, &wave.link(),
         {true, true, true, true}, {false, true, true, false}, {true, false, false, true}},
        {"linked", linked.portPanel, linked.sendButton, &linked.link(),
         {true, false, true, true}, {false, true, true, false}, {true, false, false, true}},
    };
    auto check = [](const Case &c, const Expect &e, const char *state) {
        EXPECT_EQ(c.panel->openButton->isEnabled(), e.open) << c.name << ' ' << state;
        EXPECT_EQ(c.panel->closeButton->isEnabled(), e.close) << c.name << ' ' << state;
        EXPECT_EQ(c.send->isEnabled(), e.send) << c.name << ' ' << state;
        EXPECT_EQ(c.panel->portCombo->isEnabled(), e.lists) << c.name << ' ' << state;
        EXPECT_EQ(c.panel->baudCombo->isEnabled(), e.lists) << c.name << ' ' << state;
    };
    // The wave dialog's own buttons act on an open port or need none: they stay enabled.
    auto waveButtonsEnabled = [&wave](const char *state) {
        for (QPushButton *b : {wave.openChannelButton, wave.closeChannelButton, wave.sampleButton, wave.paramOk[0],
                               wave.paramOk[1], wave.paramOk[2], wave.clearDataButton, wave.addFileButton,
                               wave.exitButton})
            EXPECT_TRUE(b->isEnabled()) << b->text().toStdString() << ' ' << state;
    };
    for (const Case &c : cases) {
        check(c, c.initial, "initial");
        c.panel->openButton->click();
        ASSERT_TRUE(c.link->isOpen()) << c.name << ui.messageTexts().join('|').toStdString();
        check(c, c.opened, "opened");
        if (c.link == &wave.link())
            waveButtonsEnabled("opened");

        // A second window cannot take the held port: its controls stay as they were.
        CZaixianTiaoshiDlg other;
        other.portPanel->openButton->click();
        EXPECT_FALSE(other.link().isOpen());
        EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("串口不存在或被占用!"));
        EXPECT_TRUE(other.portPanel->openButton->isEnabled());
        EXPECT_FALSE(other.portPanel->closeButton->isEnabled());
        EXPECT_TRUE(other.sendButton->isEnabled());

        c.panel->closeButton->click();
        EXPECT_FALSE(c.link->isOpen());
        check(c, c.closedAgain, "closed again");
        if (c.link == &wave.link())
            waveButtonsEnabled("closed again");
        // A closed port is free for the next dialog.
    }
}

// The whole log of a linked exchange, line by line, and the box that shows it.
TEST_F(DebugOverPty, LinkedDialogLogsRequestAndReplyLineByLine)
{
    EmptyProject project;
    SimRegisterPeer peer(pty);
    peer.systemRegs[0x00] = char(0x10);
    CLianjiTiaoshiDlg dlg(project.context);
    dlg.link().log().setClock([] { return QDateTime(QDate(2026, 3, 4), QTime(17, 8, 9)); });
    dlg.portPanel->openButton->click();
    ASSERT_TRUE(dlg.link().isOpen());
    dlg.sendButton->click(); // read of 0x00, the version
    ASSERT_TRUE(waitUntil([&] { return received(dlg.link()) == 1; }, 3000));
    const QString expected = QStringLiteral("2026-3-4 17:8:9 发送 \r\n1b 00 04 1b 00 00 01 86 e5 \r\n"
                                            "2026-3-4 17:8:9 收到 \r\n")
                             + hexLine(peer.readReply(0x1B, 0x00, hexBytes("10")));
    EXPECT_EQ(dlg.link().log().text(), expected);
    EXPECT_EQ(peer.frames(), QList<QByteArray>{hexBytes("1B 00 04 1B 00 00 01 86 E5")});
    QString shown = expected;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(dlg.logPanel->logBox->toPlainText(), shown);
    EXPECT_EQ(dlg.systemPage->readValueEdit->text(), QStringLiteral("10 "));
    EXPECT_TRUE(peer.errors().isEmpty()) << peer.errors().join('\n').toStdString();
}

// No reply, a reply in pieces, a partial reply overtaken by the next request, a reply with a
// wrong LEN, a reply nobody checks and a reply for another tab.
TEST_F(DebugOverPty, LinkedDialogOnMissingPartialAndWrongReplies)
{
    EmptyProject project;
    SimRegisterPeer peer(pty);
    peer.systemRegs[0x13] = char(0x05);
    peer.systemRegs[0x14] = char(0x01);
    CLianjiTiaoshiDlg dlg(project.context);
    CLianjiTiaoshiXitongDlg *page = dlg.systemPage;
    dlg.portPanel->openButton->click();
    ASSERT_TRUE(dlg.link().isOpen());
    page->registerCombo->setCurrentIndex(15); // 0x13 当前画面, 2 bytes
    emit page->registerCombo->activated(15);
    page->readValueEdit->setText(QStringLiteral("previous"));

    // No reply: the request's 发送 block is all there is; nothing waits, nothing is reported.
    peer.silent = true;
    dlg.sendButton->click();
    ASSERT_TRUE(waitUntil([&] { return peer.frames().size() == 1; }, 3000));
    spin(300);
    EXPECT_EQ(sent(dlg.link()), 1);
    EXPECT_EQ(received(dlg.link()), 0);
    EXPECT_EQ(page->readValueEdit->text(), QStringLiteral("previous"));
    EXPECT_TRUE(dlg.sendButton->isEnabled());

    // A reply in three pieces is cut once, when its last byte is there.
    peer.silent = false;
    peer.splitReplies = 3;
    dlg.sendButton->click();
    ASSERT_TRUE(waitUntil([&] { return received(dlg.link()) == 1; }, 3000));
    EXPECT_EQ(page->readValueEdit->text(), QStringLiteral("01 05 "));
    spin(100);
    EXPECT_EQ(received(dlg.link()), 1);
    peer.splitReplies = 1;

    // The start of a reply still waiting is dropped by the next request.
    const QByteArray stale = peer.readReply(0x1B, 0x13, hexBytes("09 09"));
    peer.inject(stale.left(5));
    spin(50);
    EXPECT_EQ(dlg.link().cutter().count(), 5);
    peer.systemRegs[0x13] = char(0x07);
    dlg.sendButton->click();
    ASSERT_TRUE(waitUntil([&] { return received(dlg.link()) == 2; }, 3000));
    EXPECT_EQ(page->readValueEdit->text(), QStringLiteral("01 07 "));
    EXPECT_TRUE(dlg.link().log().text().endsWith(hexLine(peer.readReply(0x1B, 0x13, hexBytes("07 01")))));

    // A reply from another station with a wrong CRC is cut, logged and shown all the same.
    peer.inject(hexBytes("1B 09 05 1B 13 00 0A 00 00 00"));
    ASSERT_TRUE(waitUntil([&] { return received(dlg.link()) == 3; }, 3000));
    EXPECT_EQ(page->readValueEdit->text(), QStringLiteral("00 0a "));

    // A wrong LEN holds the cutting back; the next request empties the buffer and all is well.
    peer.inject(hexBytes("1B 00 F0 1B"));
    spin(50);
    peer.inject(peer.readReply(0x1B, 0x13, hexBytes("08 00")));
    spin(100);
    EXPECT_EQ(received(dlg.link()), 3);
    EXPECT_EQ(page->readValueEdit->text(), QStringLiteral("00 0a "));
    dlg.sendButton->click();
    ASSERT_TRUE(waitUntil([&] { return received(dlg.link()) == 4; }, 3000));
    EXPECT_EQ(page->readValueEdit->text(), QStringLiteral("01 07 "));

    // A system-register reply that arrives while another tab is chosen is logged only; so is
    // a variable-register reply while the system tab is chosen.
    dlg.tab->setCurrentIndex(2);
    peer.inject(peer.readReply(0x1B, 0x13, hexBytes("03 00")));
    ASSERT_TRUE(waitUntil([&] { return received(dlg.link()) == 5; }, 3000));
    EXPECT_EQ(page->readValueEdit->text(), QStringLiteral("01 07 "));
    dlg.tab->setCurrentIndex(0);
    dlg.variablePage->readValueEdit->setText(QStringLiteral("v"));
    peer.inject(peer.readReply(0x1D, 0x00, hexBytes("44")));
    ASSERT_TRUE(waitUntil([&] { return received(dlg.link()) == 6; }, 3000));
    EXPECT_EQ(page->readValueEdit->text(), QStringLiteral("01 07 "));
    EXPECT_EQ(dlg.variablePage->readValueEdit->text(), QStringLiteral("v"));

    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join('|').toStdString();
    EXPECT_TRUE(peer.errors().isEmpty()) << peer.errors().join('\n').toStdString();
}

// The channel switch is written only on the read reply of the switch register itself.
TEST_F(DebugOverPty, WaveSwitchIsWrittenOnlyOnItsOwnReadReply)
{
    SimRegisterPeer peer(pty);
    peer.silent = true; // the replies come from the test
    CWaveTiaoshiDlg dlg(0);
    dlg.portPanel->openButton->click();
    ASSERT_TRUE(dlg.link().isOpen());
    dlg.channelCombo->setCurrentIndex(1);
    emit dlg.channelCombo->activated(1);
    dlg.openChannelButton->click();
    ASSERT_TRUE(waitUntil([&] { return peer.frames().size() == 1; }, 3000));
    EXPECT_EQ(peer.frames()[0], withCrc(hexBytes("1B 00 04 1D CD 1F 01")));

    // No reply: no write. Replies of other registers or functions: logged, no write.
    spin(200);
    peer.inject(withCrc(hexBytes("1B 00 04 1D CE 1F 05")));
    peer.inject(withCrc(hexBytes("1B 00 04 1B CD 1F 05")));
    peer.inject(withCrc(hexBytes("1B 00 03 1D CD 1F"))); // no data byte
    ASSERT_TRUE(waitUntil([&] { return received(dlg.link()) == 3; }, 3000));
    spin(100);
    EXPECT_EQ(peer.frames().size(), 1);

    // The switch reply in two pieces: the write follows once it is whole.
    const QByteArray reply = withCrc(hexBytes("1B 00 04 1D CD 1F 05"));
    peer.inject(reply.left(4));
    spin(60);
    EXPECT_EQ(peer.frames().size(), 1);
    peer.inject(reply.mid(4));
    ASSERT_TRUE(waitUntil([&] { return peer.frames().size() == 2; }, 3000));
    EXPECT_EQ(peer.frames()[1], withCrc(hexBytes("1B 00 04 1C CD 1F 07")));

    // Two replies in one batch: each is judged on its own bytes, with the action chosen last.
    dlg.closeChannelButton->click();
    ASSERT_TRUE(waitUntil([&] { return peer.frames().size() == 3; }, 3000));
    peer.inject(withCrc(hexBytes("1B 00 04 1D CD 1F 03")) + withCrc(hexBytes("1B 00 04 1D CD 1F F0")));
    ASSERT_TRUE(waitUntil([&] { return peer.frames().size() == 5; }, 3000));
    EXPECT_EQ(peer.frames()[3], withCrc(hexBytes("1B 00 04 1C CD 1F 01")));
    EXPECT_EQ(peer.frames()[4], withCrc(hexBytes("1B 00 04 1C CD 1F F0")));

    // Every frame either way is in the log, in order.
    const QString log = dlg.link().log().text();
    EXPECT_EQ(sent(dlg.link()), 5);
    EXPECT_EQ(received(dlg.link()), 6);
    EXPECT_LT(log.indexOf(hexLine(withCrc(hexBytes("1B 00 04 1D CD 1F 03")))),
              log.indexOf(hexLine(withCrc(hexBytes("1B 00 04 1C CD 1F 01")))));
    EXPECT_TRUE(log.endsWith(hexLine(withCrc(hexBytes("1B 00 04 1C CD 1F F0")))));
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    EXPECT_TRUE(peer.errors().isEmpty()) << peer.errors().join('\n').toStdString();
}

// Every drawing command, filled in through the page's widgets, as the terminal receives it.
TEST_F(DebugOverPty, DrawingCommandsGoOutAsTheirPagesSay)
{
    struct Case {
        const char *name;
        int series, colorDepth;
        std::function<void(CTiaoshiJingtaiDlg &)> fill;
        const char *frame; // without CRC
    };
    auto command = [](CTiaoshiJingtaiDlg &p, int index) {
        p.commandCombo->setCurrentIndex(index);
        emit p.commandCombo->activated(index);
    };
    auto layer = [](CTiaoshiJingtaiDlg &p, int index) {
        p.layerCombo->setCurrentIndex(index);
        emit p.layerCombo->activated(index);
    };
    auto style = [](CTiaoshiJingtaiDlg &p, int index) {
        p.figurePage->styleCombo->setCurrentIndex(index);
        emit p.figurePage->styleCombo->activated(index);
    };
    auto values = [](CTiaoshiJingtaiDlg &p, std::initializer_list<const char *> texts) {
        int i = 0;
        for (const char *t : texts)
            p.figurePage->valueEdit[i++]->setText(QString::fromLatin1(t));
    };
    const Case cases[] = {
        {"picture", 0, 0,
         [&](CTiaoshiJingtaiDlg &p) {
             command(p, 0);
             p.picturePage->xSpin->setValue(10);
             p.picturePage->ySpin->setValue(20);
             p.picturePage->numberEdit->setText(QStringLiteral("5"));
             layer(p, 1);
         },
         "1B 00 08 32 0A 00 14 00 05 00 01"},
        {"string", 0, 0,
         [&](CTiaoshiJingtaiDlg &p) {
             command(p, 1);
             CTiaoshiJingtaiXieziDlg *s = p.stringPage;
             s->xEdit->setText(QStringLiteral("1"));
             s->ySpin->setValue(2);
             s->semiCheck->setChecked(true);
             s->nonAsciiCombo->setCurrentIndex(1);
             emit s->nonAsciiCombo->activated(1);
             s->asciiHeight->setCurrentIndex(2);
             s->charSpacingSpin->setValue(3);
             s->lineSpacingEdit->setText(QStringLiteral("4"));
             s->backgroundCombo->setCurrentIndex(1);
             emit s->backgroundCombo->activated(1);
             s->textEdit->setPlainText(QStringLiteral("A中"));
         },
         "1B 00 15 33 01 00 02 00 F4 01 00 FC 00 80 00 02 00 20 03 04 01 41 D6 D0"},
        {"buzzer", 0, 0, [&](CTiaoshiJingtaiDlg &p) { command(p, 2); }, "1B 00 01 34"},
        {"point", 0, 0,
         [&](CTiaoshiJingtaiDlg &p) {
             command(p, 3);
             values(p, {"100", "200"});
         },
         "1B 00 08 35 64 00 C8 00 00 7C 00"},
        {"dashed line", 0, 0,
         [&](CTiaoshiJingtaiDlg &p) {
             command(p, 4);
             values(p, {"1", "2", "300", "4"});
             style(p, 1);
         },
         "1B 00 0D 36 01 00 02 00 2C 01 04 00 00 7C 00 01"},
        {"filled rectangle, semi-transparent", 0, 0,
         [&](CTiaoshiJingtaiDlg &p) {
             command(p, 5);
             values(p, {"5", "6", "7", "8"});
             style(p, 1);
             p.figurePage->semiCheck->setChecked(true);
         },
         "1B 00 0D 37 05 00 06 00 07 00 08 00 00 FC 00 01"},
        {"ellipse at 24-bit colour", 0, 1,
         [&](CTiaoshiJingtaiDlg &p) {
             command(p, 6);
             values(p, {"9", "10", "11", "12"});
             p.figurePage->semiCheck->setChecked(true);
         },
         "1B 00 0D 38 09 00 0A 00 0B 00 0C 00 00 F8 00 00"},
        {"arc: radius third", 5, 0,
         [&](CTiaoshiJingtaiDlg &p) {
             command(p, 7);
             values(p, {"1", "2", "3", "4", "5", "6", "7"});
             style(p, 2);
             layer(p, 1);
         },
         "1B 00 13 39 01 00 02 00 07 00 03 00 04 00 05 00 06 00 00 F8 01 02"},
        {"clear in black on layer 1", 0, 0,
         [&](CTiaoshiJingtaiDlg &p) {
             command(p, 8);
             p.figurePage->colourSwatch->setColour(0x000000);
             layer(p, 1);
         },
         "1B 00 04 3A 00 00 01"},
        {"series 1: one layer, no semi-transparency, RGB565", 1, 0,
         [&](CTiaoshiJingtaiDlg &p) {
             command(p, 8);
             p.figurePage->semiCheck->setChecked(true);
         },
         "1B 00 04 3A 00 F8 00"},
    };

    SimRegisterPeer peer(pty);
    peer.ackCommands = true;
    for (const Case &c : cases) {
        EmptyProject project(c.series, c.colorDepth);
        CLianjiTiaoshiDlg dlg(project.context);
        dlg.portPanel->openButton->click();
        ASSERT_TRUE(dlg.link().isOpen()) << c.name;
        dlg.tab->setCurrentIndex(3);
        c.fill(*dlg.otherPage);
        const int before = int(peer.frames().size());
        dlg.sendButton->click();
        ASSERT_TRUE(waitUntil([&] { return peer.frames().size() == before + 1 && received(dlg.link()) == 1; }, 3000))
            << c.name;
        EXPECT_EQ(peer.frames().last(), withCrc(hexBytes(c.frame))) << c.name;
        // The terminal's answer to a drawing command is only logged.
        const QByteArray function = hexBytes(c.frame).mid(3, 1);
        EXPECT_TRUE(dlg.link().log().text().endsWith(hexLine(withCrc(hexBytes("1B 00 01") + function)))) << c.name;
        EXPECT_TRUE(dlg.systemPage->readValueEdit->text().isEmpty()) << c.name;
        dlg.portPanel->closeButton->click();
    }
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join('|').toStdString();
    EXPECT_TRUE(peer.errors().isEmpty()) << peer.errors().join('\n').toStdString();

    // A picture number at the capacity: the message, then the largest number goes out.
    EmptyProject project;
    CLianjiTiaoshiDlg dlg(project.context);
    dlg.portPanel->openButton->click();
    ASSERT_TRUE(dlg.link().isOpen());
    dlg.tab->setCurrentIndex(3);
    command(*dlg.otherPage, 0);
    dlg.otherPage->picturePage->numberEdit->setText(QStringLiteral("1600"));
    const int before = int(peer.frames().size());
    dlg.sendButton->click();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("图片编号范围超出,调用最大编号")});
    ASSERT_TRUE(waitUntil([&] { return peer.frames().size() == before + 1; }, 3000));
    EXPECT_EQ(peer.frames().last(), withCrc(hexBytes("1B 00 08 32 00 00 00 00 3F 06 00")));
    EXPECT_EQ(dlg.otherPage->picturePage->numberEdit->text(), QStringLiteral("1600"));
}

// A longer range for one function and a shorter one for the next leave the count typed alone.
TEST(OnlineConsole, CountKeepsItsValueAcrossFunctionRanges)
{
    ScriptedUi ui;
    CZaixianTiaoshiDlg dlg;
    auto choose = [&dlg](int index) {
        dlg.functionCombo->setCurrentIndex(index);
        emit dlg.functionCombo->activated(index);
    };
    choose(10);
    EXPECT_EQ(dlg.countLabel->text(), QStringLiteral("擦除块数(<=1600)"));
    dlg.countSpin->setValue(1600);
    EXPECT_EQ(dlg.countEdit->text(), QStringLiteral("1600"));
    choose(1);
    EXPECT_EQ(dlg.countLabel->text(), QStringLiteral("读字节长度(<=248)"));
    EXPECT_EQ(dlg.countSpin->maximum(), 248);
    EXPECT_EQ(dlg.countEdit->text(), QStringLiteral("1600"));
    dlg.sendButton->click(); // the send clamps what it reads: 248
    EXPECT_TRUE(dlg.link().log().text().endsWith(hexLine(withCrc(hexBytes("1B 00 04 1B 00 00 F8")))));
    choose(10);
    EXPECT_EQ(dlg.countEdit->text(), QStringLiteral("1600"));
    EXPECT_EQ(dlg.countSpin->value(), 1600);
    dlg.sendButton->click();
    EXPECT_TRUE(dlg.link().log().text().endsWith(hexLine(withCrc(hexBytes("1B 00 05 66 00 00 40 06")))));
    // An arrow step from the shorter range starts from the position the range allows.
    choose(7);
    dlg.countSpin->stepBy(-1);
    EXPECT_EQ(dlg.countEdit->text(), QStringLiteral("249"));
}

// The height list of the non-ASCII fonts only shows the font's height; it is never enabled.
TEST(WriteStringPage, NonAsciiHeightListIsNeverEnabled)
{
    ScriptedUi ui;
    EmptyProject withRegistry;
    CTiaoshiJingtaiXieziDlg page(0, withRegistry.context.projectDir);
    EXPECT_FALSE(page.nonAsciiHeight->isEnabled());
    EXPECT_EQ(page.nonAsciiHeight->currentText(), QStringLiteral("16"));
    page.nonAsciiCheck->setChecked(false);
    page.nonAsciiCheck->setChecked(true);
    EXPECT_FALSE(page.nonAsciiHeight->isEnabled());

    QTemporaryDir none;
    CTiaoshiJingtaiXieziDlg bare(0, none.path());
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("用户字库配置文件丢失！")});
    EXPECT_FALSE(bare.nonAsciiHeight->isEnabled());
    EXPECT_EQ(bare.nonAsciiHeight->count(), 0);
    EXPECT_EQ(bare.asciiHeight->count(), 0);
}

// Each writable system register, chosen and filled in through the page's widgets: the controls
// it enables and the byte the terminal receives.
TEST_F(DebugOverPty, SystemRegisterWritesThroughThePage)
{
    EmptyProject project;
    SimRegisterPeer peer(pty);
    CLianjiTiaoshiDlg dlg(project.context);
    CLianjiTiaoshiXitongDlg *page = dlg.systemPage;
    dlg.portPanel->openButton->click();
    ASSERT_TRUE(dlg.link().isOpen());
    page->writeMode->click();
    ASSERT_EQ(page->registerCombo->count(), 12);

    auto pick = [](QComboBox *combo, int index) {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    };
    struct Case {
        int row;
        uint8_t address;
        bool value, byte;
        int bits; // mask of the enabled bit combos
        std::function<void()> fill;
        uint8_t data;
    } cases[] = {
        {0, 0x03, true, false, 0, [&] { page->valueEdit->setText(QStringLiteral("40")); }, 0x28},
        {1, 0x04, true, false, 0, [] {}, 0x3F}, // the preset 63
        {2, 0x05, true, true, 0,
         [&] {
             page->valueEdit->setText(QStringLiteral("3"));
             pick(page->byteCombo, 1);
         },
         0x13},
        {3, 0x0A, false, false, 0x3, [&] { pick(page->bitCombo[0], 1); pick(page->bitCombo[1], 1); }, 0x03},
        {4, 0x12, true, false, 0, [&] { page->valueEdit->setText(QStringLiteral("300")); }, 0x2C},
        {6, 0x1F, false, false, 0xC, [&] { pick(page->bitCombo[2], 1); pick(page->bitCombo[3], 1); }, 0x0C},
        {8, 0x28, false, false, 0x5, [&] { pick(page->bitCombo[0], 2); pick(page->bitCombo[2], 1); }, 0x06},
        {9, 0x29, false, false, 0xF, [&] { pick(page->bitCombo[1], 1); pick(page->bitCombo[3], 1); }, 0x0A},
        {10, 0xAA, false, false, 0, [] {}, 0xAA},
        {11, 0xAB, false, true, 0, [&] { pick(page->byteCombo, 1); }, 0x01},
    };
    for (const Case &c : cases) {
        pick(page->registerCombo, c.row);
        EXPECT_EQ(page->valueEdit->isEnabled(), c.value) << int(c.address);
        EXPECT_EQ(page->valueLabel->isEnabled(), c.value) << int(c.address);
        EXPECT_EQ(page->byteCombo->isEnabled(), c.byte) << int(c.address);
        for (int n = 0; n < 4; ++n)
            EXPECT_EQ(page->bitCombo[n]->isEnabled(), bool(c.bits >> n & 1)) << int(c.address) << " bit " << n;
        c.fill();
        const int before = int(peer.frames().size());
        dlg.sendButton->click();
        ASSERT_TRUE(waitUntil([&] { return peer.frames().size() == before + 1; }, 3000)) << int(c.address);
        QByteArray frame = hexBytes("1B 00 04 1A");
        frame += char(c.address);
        frame += char(0);
        frame += char(c.data);
        EXPECT_EQ(peer.frames().last(), withCrc(frame)) << int(c.address);
        EXPECT_EQ(uint8_t(peer.systemRegs[c.address]), c.data) << int(c.address);
    }

    // The computer's clock goes to 0x20 as seven plain binary bytes.
    pick(page->registerCombo, 7);
    EXPECT_EQ(page->registerCombo->currentText(), QStringLiteral("0x20  写入电脑时间 7字节"));
    dlg.sendButton->click();
    ASSERT_TRUE(waitUntil([&] { return peer.frames().last().size() == 15; }, 3000));
    const QByteArray clock = peer.frames().last();
    EXPECT_EQ(clock.left(6), hexBytes("1B 00 0A 1A 20 00"));
    const QDate today = QDate::currentDate();
    EXPECT_EQ(uint8_t(clock[6]), today.year() - 2000);
    EXPECT_EQ(uint8_t(clock[7]), today.month());
    EXPECT_EQ(uint8_t(clock[12]), today.dayOfWeek() % 7);

    // Back in read mode every value, byte and bit control is disabled again.
    page->readMode->click();
    EXPECT_EQ(page->registerCombo->count(), 27);
    EXPECT_FALSE(page->valueEdit->isEnabled());
    EXPECT_FALSE(page->byteGroup->isEnabled());
    EXPECT_FALSE(page->bitGroup->isEnabled());
    for (int n = 0; n < 4; ++n)
        EXPECT_FALSE(page->bitCombo[n]->isEnabled());
    EXPECT_TRUE(peer.errors().isEmpty()) << peer.errors().join('\n').toStdString();
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join('|').toStdString();
}

// Register files and a font registry that name no regular file (a pipe no one writes to, a link
// to a device that never ends, a folder) fill no list of the linked dialog's pages: it opens at
// once, waiting for no writer and reading nothing of the device.
TEST(DebugRegisterFiles, NamesThatAreNoFileFillNoListAndHoldNothing)
{
    for (const NotAFile kind : kNotAFiles) {
        SCOPED_TRACE(notAFileLabel(kind));
        ScriptedUi ui;
        EmptyProject project;
        const QString config = project.dir.filePath(QStringLiteral("Configuration"));
        const QStringList names{registerconfig::VariableFilePath(config), registerconfig::StringFilePath(config),
                                QDir(config).filePath(QStringLiteral("UserHZK.hex"))};
        for (const QString &name : names)
            ASSERT_TRUE(makeNotAFile(kind, name));
        PipeReleaser releaser(names);
        const std::optional<qint64> readBefore = bytesReadByProcess();
        {
            CLianjiTiaoshiDlg dlg(project.context);
            EXPECT_EQ(dlg.variablePage->registerCombo->count(), 0);
            EXPECT_EQ(dlg.stringPage->registerCombo->count(), 0);
        }
        if (const std::optional<qint64> readAfter = bytesReadByProcess(); readBefore && readAfter)
            EXPECT_LT(*readAfter - *readBefore, qint64(1) << 20);
        EXPECT_FALSE(releaser.fired()) << "the dialog waited for a writer to a pipe";
    }
}

// Byte, word, double-word and float registers written and read back through the variable page.
TEST_F(DebugOverPty, VariableRegistersWrittenAndReadBackThroughThePage)
{
    EmptyProject project;
    auto record = [](int type, uint32_t address, const char *name) {
        registerconfig::VariableRecord r;
        r.type = type;
        r.address = address;
        r.kind = 167;
        r.name = name;
        return r.Pack();
    };
    platform::binio::replaceFile(
        registerconfig::VariableFilePath(project.dir.filePath(QStringLiteral("Configuration"))),
        registerconfig::BlockHeader(2, 4, 50) + record(1, 0x20, "b") + record(2, 5, "w") + record(3, 2, "d")
            + record(4, 3, "f"));
    SimRegisterPeer peer(pty);
    CLianjiTiaoshiDlg dlg(project.context);
    CTiaoshiBianliangDlg *page = dlg.variablePage;
    ASSERT_EQ(page->registerCombo->count(), 4);
    EXPECT_EQ(page->registerCombo->itemText(3), QStringLiteral("0x000C  f  画面0002  数值  浮点"));
    dlg.tab->setCurrentIndex(1);
    dlg.portPanel->openButton->click();
    ASSERT_TRUE(dlg.link().isOpen());

    struct Case {
        int row;
        const char *typed;
        const char *write; // frame without CRC
        const char *read;
        const char *shown;
    } cases[] = {
        {0, "300", "1B 00 04 1C 20 00 2C", "1B 00 04 1D 20 00 01", "2c "},
        {1, "-2", "1B 00 05 1C 0A 00 FE FF", "1B 00 04 1D 0A 00 02", "ff fe "},
        {2, "305419896", "1B 00 07 1C 08 00 78 56 34 12", "1B 00 04 1D 08 00 04", "12 34 56 78 "},
        {3, "1.5", "1B 00 07 1C 0C 00 00 00 C0 3F", "1B 00 04 1D 0C 00 04", "3f c0 00 00 "},
    };
    for (const Case &c : cases) {
        page->registerCombo->setCurrentIndex(c.row);
        emit page->registerCombo->activated(c.row);
        page->writeMode->click();
        EXPECT_TRUE(page->valueEdit->isEnabled());
        page->valueEdit->setText(QString::fromLatin1(c.typed));
        int before = int(peer.frames().size());
        dlg.sendButton->click();
        ASSERT_TRUE(waitUntil([&] { return peer.frames().size() == before + 1; }, 3000)) << c.typed;
        EXPECT_EQ(peer.frames().last(), withCrc(hexBytes(c.write))) << c.typed;

        page->readMode->click();
        EXPECT_FALSE(page->valueEdit->isEnabled());
        EXPECT_FALSE(page->valueLabel->isEnabled());
        page->readValueEdit->clear();
        before = int(peer.frames().size());
        dlg.sendButton->click();
        ASSERT_TRUE(waitUntil([&] { return !page->readValueEdit->text().isEmpty(); }, 3000)) << c.typed;
        EXPECT_EQ(peer.frames().last(), withCrc(hexBytes(c.read))) << c.typed;
        EXPECT_EQ(page->readValueEdit->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
    EXPECT_TRUE(peer.errors().isEmpty()) << peer.errors().join('\n').toStdString();
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join('|').toStdString();
}

// The longest requests of the linked dialog reach the terminal whole: a string write cut to
// 248 bytes (or to what its registers hold) and a write-string command cut to 233 text bytes.
TEST_F(DebugOverPty, LongestLinkedRequestsReachTheTerminalWhole)
{
    EmptyProject project;
    project.context.stringRegLength = 8;
    project.context.stringRegCount = 1024;
    auto record = [](uint32_t number, uint8_t textLength) {
        registerconfig::StringRecord r;
        r.number = number;
        r.kind = 168;
        r.textLength = textLength;
        r.name = "t";
        return r.Pack();
    };
    platform::binio::replaceFile(
        registerconfig::StringFilePath(project.dir.filePath(QStringLiteral("Configuration"))),
        registerconfig::BlockHeader(0xFFFF, 2, registerconfig::kStringRecordSize) + record(0x10, 250)
            + record(0x20, 40));
    SimRegisterPeer peer(pty, 8);
    CLianjiTiaoshiDlg dlg(project.context);
    dlg.portPanel->openButton->click();
    ASSERT_TRUE(dlg.link().isOpen());
    dlg.tab->setCurrentIndex(2);
    CTiaoshiZifuchuanDlg *page = dlg.stringPage;
    ASSERT_EQ(page->countCombo->count(), 2);
    EXPECT_EQ(page->countCombo->itemText(0), QStringLiteral("31"));
    EXPECT_EQ(page->countCombo->itemText(1), QStringLiteral("5"));
    EXPECT_FALSE(page->countCombo->isEnabled());
    page->writeMode->click();
    page->textEdit->setPlainText(QString(300, u'x'));

    struct Case {
        int row;
        int textBytes;
        const char *head;
    } cases[] = {{0, 248, "1B 00 FB 1E 10 00"}, {1, 40, "1B 00 2B 1E 20 00"}};
    for (const Case &c : cases) {
        page->registerCombo->setCurrentIndex(c.row);
        emit page->registerCombo->activated(c.row);
        EXPECT_EQ(page->countCombo->currentIndex(), c.row);
        const int before = int(peer.frames().size());
        dlg.sendButton->click();
        ASSERT_TRUE(waitUntil([&] { return peer.frames().size() == before + 1; }, 3000)) << c.row;
        EXPECT_EQ(peer.frames().last(), withCrc(hexBytes(c.head) + QByteArray(c.textBytes, 'x'))) << c.row;
    }
    EXPECT_EQ(peer.frames()[0].size(), 256);

    dlg.tab->setCurrentIndex(3);
    dlg.otherPage->commandCombo->setCurrentIndex(1);
    emit dlg.otherPage->commandCombo->activated(1);
    dlg.otherPage->stringPage->textEdit->setPlainText(QString(300, u'y'));
    dlg.sendButton->click();
    ASSERT_TRUE(waitUntil([&] { return peer.frames().size() == 3; }, 3000));
    const QByteArray frame = peer.frames().last();
    EXPECT_EQ(frame.size(), 256);
    EXPECT_EQ(frame.left(4), hexBytes("1B 00 FB 33"));
    EXPECT_EQ(frame.mid(21, 233), QByteArray(233, 'y'));
    EXPECT_TRUE(peer.errors().isEmpty()) << peer.errors().join('\n').toStdString();
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join('|').toStdString();
}
