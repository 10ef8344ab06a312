// The download dialog on the offscreen platform: its opening state, its messages through the ui
// seam and a download driven from its buttons against the simulated terminal.
#include "link/xiazaigongchengdlg.h"

#include "link/downloadlink.h"
#include "link/projectdownload.h"

#include "support/pty.h"
#include "support/scriptedui.h"
#include "support/simterminal.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace testsupport;
using namespace devicelink;

namespace {

// The smallest image: properties, page registry, no page, an empty picture registry... of 1 unit.
QByteArray smallImage()
{
    return hexBytes("7F 7F 01 25 E8 63") + QByteArray(2048, '\x11') + hexBytes("7F 7F 03 21 01 00 4F C0")
           + QByteArray(2048, '\xFF') + withCrc(hexBytes("7F 7F 03 23 01 00")) + QByteArray(32, '\x22');
}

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
    QTemporaryDir project;
    PtyPair pty;
    PortFolder folder;
    ASSERT_TRUE(pty.ok());
    ASSERT_TRUE(folder.link(5, pty.slavePath()));
    {
        QFile f(QDir(project.path()).filePath(QStringLiteral("HuamianBianyi.byp")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(smallImage());
    }
    CXiazaiGongchengDlg dlg(project.path(), DownloadSizes::forSeries(0, 0));
    dlg.download().link().setTimerPeriod(10);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    dlg.registersBox()->setChecked(false);
    dlg.stationField()->setText(QStringLiteral("0A"));

    SimTerminal terminal(pty);
    QByteArray sentProperties(2048, '\x11');
    sentProperties[0] = char(0x31);
    sentProperties[39] = char(0x07);
    sentProperties[15] = char(0x0A);
    terminal.expected = {hexBytes("7F 7F 01 25 E8 63"), sentProperties, hexBytes("7F 7F 03 21 01 00 4F C0"),
                         QByteArray(2048, '\xFF'), withCrc(hexBytes("7F 7F 03 23 01 00")), QByteArray(32, '\x22')};

    dlg.downloadButton()->click();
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
