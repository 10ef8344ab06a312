// The macro window as the program's command brings it up: one window for the main window, shown
// again after its close box hid it, with its program and the transfer it is running.
#include "app/mainfrm.h"
#include "app/velm.h"
#include "macro/hongzhilingbianyikuangdlg.h"
#include "macro/macrodownload.h"
#include "macro/macroprogramdocument.h"
#include "platform/commands.h"

#include "support/pty.h"
#include "support/scriptedui.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace testsupport;
using macro::CHongzhilingBianyiKuangDlg;

namespace
{

struct MacroWindowCommandTest : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        CVELMApp::resetInstance();
        ASSERT_TRUE(theApp().InitInstance({QStringLiteral("qk7700builder")}, false));
        frame = theApp().m_pMainWnd;
        ASSERT_NE(frame, nullptr);
        frame->show();
    }
    void TearDown() override { CVELMApp::resetInstance(); }

    // The menu item 调试 > 宏指令编译器, through the program's command routing.
    void menuItem() { ASSERT_TRUE(frame->m_pCommands->Execute(platform::cmd::ID_MACRO_COMPILER)); }
    QList<CHongzhilingBianyiKuangDlg *> windows() const { return frame->findChildren<CHongzhilingBianyiKuangDlg *>(); }

    QTemporaryDir dir;
    ScriptedUi ui;
    CMainFrame *frame = nullptr;
};

} // namespace

TEST_F(MacroWindowCommandTest, TheMenuItemBringsBackTheOneWindowWithItsProgramAndTransfer)
{
    PtyPair pty;
    PortFolder folder;
    ASSERT_TRUE(pty.ok());
    ASSERT_TRUE(folder.link(5, pty.slavePath()));

    menuItem();
    ASSERT_EQ(windows().size(), 1);
    CHongzhilingBianyiKuangDlg *w = windows()[0];
    EXPECT_TRUE(w->isVisible());
    w->editor()->insertPlainText(QStringLiteral("LD X0\r\nEND"));
    // A download that waits for the controller's answer holds COM5.
    w->action(CHongzhilingBianyiKuangDlg::ID_DOWNLOAD)->trigger();
    ASSERT_TRUE(w->download().portOpened());
    ASSERT_EQ(w->download().state(), macro::MacroHandshake);

    // The close box hides it (changed text is offered for saving first; kept as it is).
    ui.answers.push_back(platform::ui::IDNO);
    w->close();
    ASSERT_FALSE(w->isVisible());

    menuItem();
    EXPECT_EQ(windows(), QList<CHongzhilingBianyiKuangDlg *>{w});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->editor()->toPlainText(), QStringLiteral("LD X0\nEND"));
    EXPECT_TRUE(w->download().portOpened());
    EXPECT_EQ(w->download().state(), macro::MacroHandshake);
    EXPECT_EQ(ui.messages.size(), 1); // only the save question of the close

    // Shown but minimised or behind the main window: the menu item brings it back up front.
    w->showMinimized();
    menuItem();
    EXPECT_FALSE(w->isMinimized());
    frame->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return frame->isActiveWindow(); }, 3000));
    menuItem();
    EXPECT_TRUE(waitUntil([&] { return w->isActiveWindow(); }, 3000));
    EXPECT_EQ(windows().size(), 1);

    // The port stays the window's while it is hidden or shown; the program's end takes the window
    // with the main window and frees the port.
    macro::MacroProgramDocument doc;
    macro::MacroDownload other(&doc);
    EXPECT_FALSE(other.OnDownload(5));
    QPointer<CHongzhilingBianyiKuangDlg> guard(w);
    CVELMApp::resetInstance();
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(other.OnDownload(5));
    other.StopDownload();
}
