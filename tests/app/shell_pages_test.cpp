// Pages in the shell: New Page, Open Page, OpenPageFile, Open All Pages, Save All and the
// project tree's page menu.

#include "shell_fixture.h"

#include "app/huatypegraph.h"
#include "app/projectfile.h"
#include "editor/velmview.h"
#include "platform/ui.h"

#include <QMenu>

using namespace platform;
using namespace platform::cmd;

// The slot table is prepared with a gap so that the proposal, the file, the window and the tree
// can be checked against one number. Three refusals follow, for a number in use, a file name in
// use and an impossible name, and none of them may add a window.
TEST_F(ShellTest, NewPageProposesTheFirstFreeSlotAndRefusesUsedNumbers)
{
    NewProject();
    const QString file = theApp().m_strProjectFile;
    // Slots 0 and 2 are written straight into the project file, past the running application. The
    // expected number 1 therefore has to come from the slots in the file, not from a count of used
    // pages, which would give 2.
    ASSERT_TRUE(projectfile::WriteSlot(file, 0, true, QByteArray("P0")));
    ASSERT_TRUE(projectfile::WriteSlot(file, 2, true, QByteArray("P2")));

    QString proposed;
    // 99 is neither a free slot nor the expected answer, so a dialog handler that never ran would
    // show up as a wrong number.
    unsigned proposedNumber = 99;
    // Number and name stay unset: the handler copies out what the dialog proposes and confirms it
    // unchanged.
    QueuePage({}, {}, 0, &proposed, &proposedNumber);
    theApp().OnNewPage();
    EXPECT_EQ(proposedNumber, 1u);
    EXPECT_EQ(proposed, QStringLiteral("Image 1"));
    const QString page1 = theApp().m_strProjectDir + QStringLiteral("/Image 1.kvx");
    ASSERT_EQ(ReadAll(page1).size(), 71); // an empty page
    EXPECT_EQ(Frames().size(), 1);
    EXPECT_FALSE(Frames()[0]->GetDocument()->IsModified());
    EXPECT_EQ(frame->m_wndProjectPane->PageItemTexts(),
              QStringList({QStringLiteral("0000:P0"), QStringLiteral("0001:Image 1"), QStringLiteral("0002:P2")}));

    // A used number: refused with the four-digit message, nothing created.
    QueuePage(2u, QStringLiteral("Again"));
    theApp().OnNewPage();
    EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("已存在0002编号画面"));
    EXPECT_FALSE(QFileInfo::exists(theApp().m_strProjectDir + QStringLiteral("/Again.kvx")));
    // An existing page file of the chosen name.
    QueuePage(5u, QStringLiteral("Image 1"));
    theApp().OnNewPage();
    // Number 5 is free, so this refusal rests on the existing page file alone. The message carries
    // its full path.
    EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("已存在") + page1);
    // A name that is no file name.
    QueuePage(5u, QStringLiteral("../x"));
    theApp().OnNewPage();
    // Joined to the project folder, "../x" would name a file one level above it, so that is where
    // the test looks for a stray page.
    EXPECT_FALSE(QFileInfo::exists(theApp().m_strProjectDir + QStringLiteral("/../x.kvx")));
    EXPECT_EQ(Frames().size(), 1);
}

// A drawing page gets a file and a window but no slot. Comparing the whole project file byte for
// byte catches a slot entry as well as any other change.
TEST_F(ShellTest, DrawingPageLeavesTheProjectFileUnchanged)
{
    NewProject();
    const QByteArray before = ReadAll(theApp().m_strProjectFile);
    QueuePage(4u, QStringLiteral("Sketch"), CHuaTypeGraph::DrawingPage);
    theApp().OnNewPage();
    const QByteArray page = ReadAll(theApp().m_strProjectDir + QStringLiteral("/Sketch.kvx"));
    ASSERT_EQ(page.size(), 71);
    // Byte 23 holds the page type; 2 is also the value with which QueuePage picks the drawing
    // radio button.
    EXPECT_EQ(quint8(page[23]), 2);
    EXPECT_EQ(ReadAll(theApp().m_strProjectFile), before);
    EXPECT_EQ(Frames().size(), 1);
    // Page number 4 was entered in the dialog, yet the tree lists no page for it.
    EXPECT_TRUE(frame->m_wndProjectPane->PageItemTexts().isEmpty());
}

TEST_F(ShellTest, OpenPageFileActivatesAnOpenPageAndReadsTheRecordFromTheFile)
{
    NewProject();
    QueuePage(3u, QStringLiteral("Three"));
    theApp().OnNewPage();
    QueuePage(4u, QStringLiteral("Four"));
    theApp().OnNewPage();
    ASSERT_EQ(Frames().size(), 2);
    const QString three = theApp().PageFilePath(QStringLiteral("Three"));
    // Three was created before Four. Opening it again has to bring its existing window forward, so
    // the count stays at two while the active page changes.
    EXPECT_TRUE(theApp().OpenPageFile(three));
    EXPECT_EQ(Frames().size(), 2);
    EXPECT_TRUE(frame->IsActivePage(three));

    // A page file whose type bytes are 0xCD opens as a normal page with its colours.
    for (CChildFrame *f : Frames())
        f->CloseWithoutPrompt();
    // Qt destroys objects released with deleteLater through posted DeferredDelete events. The test
    // is not running an event loop here, so it delivers them itself; otherwise closed windows
    // could linger into the next checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QByteArray bytes = ReadAll(three);
    bytes[23] = char(0xCD);
    bytes[24] = char(0xCD);
    // Four different values make the byte order visible: 11 22 33 read in little-endian order
    // gives the 0x332211 expected below, and the fourth byte, 0x44, does not appear in it.
    bytes[59] = 0x11; bytes[60] = 0x22; bytes[61] = 0x33; bytes[62] = 0x44;
    QFile f(three);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // Closing flushes the patched bytes to disk before OpenPageFile reads them.
    f.close();
    ASSERT_TRUE(theApp().OpenPageFile(three));
    // value(0) yields a null record when there is none, so the assertion stops the test before the
    // record is used.
    const auto record = theApp().m_arrPageInfo.value(0);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->PageNumber(), 3);
    EXPECT_EQ(record->PageTypeByte(), 0);
    EXPECT_EQ(record->m_pColor[0], 0x332211u);

    const QString missing = theApp().PageFilePath(QStringLiteral("Nope"));
    EXPECT_FALSE(theApp().OpenPageFile(missing));
    EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("无法找到") + missing);
}

// Two pages share the name Main, one in the project and one outside. Saving has to follow the path
// each page was opened from, because the name alone would lead both to the same file.
TEST_F(ShellTest, SaveAllWritesEveryOpenPageButNeverOverAProjectPageFromOutside)
{
    NewProject();
    QueuePage(0u, QStringLiteral("Main"));
    theApp().OnNewPage();
    QueuePage(1u, QStringLiteral("Other"));
    theApp().OnNewPage();
    const QString main = theApp().PageFilePath(QStringLiteral("Main"));
    const QString other = theApp().PageFilePath(QStringLiteral("Other"));
    // With both files gone, their presence after Save All shows whether a page was written there.
    QFile::remove(main);
    QFile::remove(other);

    // A page named Main in another folder, opened into the project's session.
    QDir(location).mkdir(QStringLiteral("elsewhere"));
    const QString foreign = location + QStringLiteral("elsewhere/Main.kvx");
    {
        // An empty page numbered 9.
        QByteArray bytes(71, '\0');
        // The header is 6 bytes plus the 13 letters of the class name, 19 in all, so the page
        // number set below at offset 19 follows it directly.
        const QByteArray header = QByteArray::fromHex("ffff01000d00") + QByteArray("CHuaTypeGraph");
        bytes.replace(0, header.size(), header);
        bytes[19] = 9;
        QFile ff(foreign);
        ASSERT_TRUE(ff.open(QIODevice::WriteOnly));
        ff.write(bytes);
    }
    // Closes the project's own Main page and leaves Other open, so the outside page makes two
    // windows again.
    Frames()[0]->CloseWithoutPrompt();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(theApp().OpenPageFile(foreign));
    ASSERT_EQ(Frames().size(), 2);

    theApp().OnSaveAll();
    EXPECT_TRUE(QFileInfo::exists(other));     // the project page is written back
    EXPECT_FALSE(QFileInfo::exists(main));     // the outside page did not take its place
    EXPECT_EQ(quint8(ReadAll(foreign)[19]), 9); // it was saved where it came from
    for (CChildFrame *f : Frames())
        EXPECT_FALSE(f->GetDocument()->IsModified());
}

// Closing is tried twice, first after creating pages and then after merely opening them. Either
// way one question covers the whole project, with no further question per page.
TEST_F(ShellTest, CloseProjectAsksOnceThenClosesEveryPage)
{
    NewProject();
    QueuePage(0u, QStringLiteral("A"));
    theApp().OnNewPage();
    QueuePage(1u, QStringLiteral("B"));
    theApp().OnNewPage();
    // Earlier messages are dropped so that comparing the complete list proves the question came
    // exactly once.
    ui.messages.clear();
    ui.answers.push_back(ui::IDNO);
    theApp().OnCloseProject();
    EXPECT_EQ(ui.messageTexts(), QStringList(QStringLiteral("是否保存当前工程？")));
    EXPECT_TRUE(Frames().isEmpty());
    EXPECT_EQ(theApp().m_nOpenPages, 0u);
    EXPECT_FALSE(theApp().m_bProjectOpen);
    EXPECT_EQ(frame->m_wndProjectPane->m_hRoot->text(0), QStringLiteral("工程"));

    // Open All Pages opens both, unmodified.
    ui.files.push_back(theApp().m_strProjectFile);
    theApp().OnOpenProject();
    theApp().OnOpenAllPage();
    ASSERT_EQ(Frames().size(), 2);
    for (CChildFrame *f : Frames())
        EXPECT_FALSE(f->GetDocument()->IsModified());
    ui.messages.clear();
    // No answer is queued this time, so the question gets its default answer. It is asked even
    // though no page is modified.
    theApp().OnCloseProject();
    EXPECT_EQ(ui.messageTexts(), QStringList(QStringLiteral("是否保存当前工程？")));
    EXPECT_TRUE(Frames().isEmpty());
}

TEST_F(ShellTest, TreeMenusFollowTheItemAndOpenPages)
{
    CFileView *pane = frame->m_wndProjectPane;
    // The point is worked out at each call, because rows move as pages are added to the tree.
    auto pointOf = [pane](QTreeWidgetItem *item) { return pane->m_wndTree->visualItemRect(item).center(); };
    // The frame must be visible before points are taken, as visualItemRect gives a usable
    // rectangle only for items that are laid out.
    frame->show();
    // No project: the touch-screen item shows no menu.
    EXPECT_EQ(pane->PrepareContextMenu(pointOf(pane->m_hTouchScreen), false), nullptr);
    // The item under the point becomes current even when there is no menu for it.
    EXPECT_EQ(pane->m_wndTree->currentItem(), pane->m_hTouchScreen);

    NewProject();
    QueuePage(12u, QStringLiteral("Main"));
    theApp().OnNewPage();
    ASSERT_EQ(pane->PageItemTexts(), QStringList(QStringLiteral("0012:Main")));
    for (CChildFrame *f : Frames())
        f->CloseWithoutPrompt();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QTreeWidgetItem *item = pane->m_hPages->child(0);
    QMenu *menu = pane->PrepareContextMenu(pointOf(item), false);
    ASSERT_EQ(menu, pane->m_pPageMenu);
    QStringList texts;
    for (QAction *a : menu->actions())
        texts << a->text();
    EXPECT_EQ(texts, QStringList({QStringLiteral("打开(&O)"), QStringLiteral("复制(&C)"), QStringLiteral("删除(&R)"),
                                  QStringLiteral("新建(&N)"), QStringLiteral("属性(&P)...")}));
    EXPECT_TRUE(pane->MenuAction(ID_TREE_OPEN)->isEnabled());
    for (int id : {ID_TREE_COPY, ID_TREE_DELETE, ID_TREE_NEW, ID_TREE_PROPERTIES})
        EXPECT_TRUE(pane->MenuAction(id)->isEnabled()) << id;
    EXPECT_EQ(pane->PrepareContextMenu(pointOf(item), true), nullptr); // keyboard: no menu

    pane->MenuAction(ID_TREE_OPEN)->trigger();
    ASSERT_EQ(Frames().size(), 1);
    // The page's window was closed above, so the active page here was opened by the menu action.
    EXPECT_TRUE(frame->IsActivePage(theApp().PageFilePath(QStringLiteral("Main"))));

    // The settings menu appears on the touch-screen item while a project is open.
    EXPECT_EQ(pane->PrepareContextMenu(pointOf(pane->m_hTouchScreen), false), pane->m_pSettingsMenu);
    EXPECT_EQ(pane->PrepareContextMenu(pointOf(pane->m_hRoot), false), nullptr);
}

TEST_F(ShellTest, OpenPageSavesAtOnceAndTheCommandLineOpensAPage)
{
    NewProject();
    QueuePage(0u, QStringLiteral("Main"));
    theApp().OnNewPage();
    const QString main = theApp().PageFilePath(QStringLiteral("Main"));
    Frames()[0]->CloseWithoutPrompt();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Nine bytes are added to the 71 of an empty page. Finding 71 again after the open shows that
    // the file was rewritten without an explicit save.
    QFile(main).resize(80); // trailing bytes the save drops again
    ui.files.push_back(main);
    theApp().OnOpenPage();
    ASSERT_EQ(Frames().size(), 1);
    EXPECT_EQ(ReadAll(main).size(), 71);
    EXPECT_FALSE(Frames()[0]->GetDocument()->IsModified());
    EXPECT_EQ(theApp().m_recentFiles.value(0), QFileInfo(main).absoluteFilePath());

    // A page file given on the command line goes through OpenPageFile.
    CVELMApp::resetInstance();
    ASSERT_TRUE(theApp().InitInstance({QStringLiteral("qk7700builder"), main}));
    // The reset ends the application that owned the old frame, so the fixture's pointer has to be
    // taken anew before it is used.
    frame = theApp().m_pMainWnd;
    ASSERT_EQ(frame->ChildFrames().size(), 1);
    EXPECT_EQ(frame->ChildFrames()[0]->GetDocument()->GetTitle(), QStringLiteral("Main.kvx"));
    // The scripted ui outlives the reset and keeps its record. NewProject accounts for the one
    // entry, so starting with a page file ran no wizard.
    EXPECT_TRUE(ui.dialogsRun.filter(QStringLiteral("CNewProjectNameDlg")).size() == 1); // only the first wizard
}

TEST_F(ShellTest, RecentFileListKeepsFourEntries)
{
    for (int i = 0; i < 6; ++i)
        theApp().AddToRecentFileList(location + QStringLiteral("p%1.kvx").arg(i));
    // After p0 to p5 the list is p5, p4, p3, p2. Adding p3 again moves it to the front without a
    // second entry: p3, p5, p4, p2.
    theApp().AddToRecentFileList(location + QStringLiteral("p3.kvx"));
    ASSERT_EQ(theApp().m_recentFiles.size(), 4);
    EXPECT_EQ(theApp().m_recentFiles[0], location + QStringLiteral("p3.kvx"));
    EXPECT_EQ(theApp().m_recentFiles[1], location + QStringLiteral("p5.kvx"));
    // A new start reads the list back.
    CVELMApp::resetInstance();
    // The settings path set by the fixture still applies, so the new application object finds what
    // the previous one stored.
    ASSERT_TRUE(theApp().InitInstance({QStringLiteral("qk7700builder")}, false));
    EXPECT_EQ(theApp().m_recentFiles.value(0), location + QStringLiteral("p3.kvx"));
}

TEST_F(ShellTest, AboutBoxRunsModally)
{
    ui.dialogHandlers.push_back([](QDialog *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("关于QK7700Builder"));
        QStringList texts;
        for (QLabel *l : d->findChildren<QLabel *>())
            texts << l->text();
        EXPECT_TRUE(texts.contains(QStringLiteral("QK7700 Builder，3.11 版")));
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(frame->m_pCommands->Execute(ID_APP_ABOUT));
    // The checks on title and text sit inside the handler and would be skipped if no dialog ran;
    // this record proves that it did.
    EXPECT_EQ(ui.dialogsRun, QStringList(QStringLiteral("CAboutDlg")));
}
