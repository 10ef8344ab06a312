// The project tree and the settings menu reach the page commands through the running shell:
// the tree's page menu (properties, copy, delete), the touch-screen item's settings menu and
// the menu item "工程设置", with the main frame as the page commands' shell.

#include "shell_fixture.h"

#include "app/copyhuamiandlg.h"
#include "app/drawtypegraph.h"
#include "app/pagecommands.h"
#include "app/projectfile.h"
#include "app/setsystemdlg.h"
#include "app/setsystemfenbianlvdlg.h"
#include "app/shanchuhuamiandlg.h"
#include "platform/binio.h"

#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

using namespace platform;
using namespace platform::cmd;

namespace
{

std::shared_ptr<CDrawTypeGraph> Rect(int x1, int y1, int x2, int y2)
{
    std::array<int32_t, 30> attr{};
    attr[0] = 0x31;
    return std::make_shared<CDrawTypeGraph>(QPoint(x1, y1), QPoint(x2, y2), attr, std::array<uint32_t, 10>{});
}

} // namespace

class IntegrationTree : public ShellTest
{
  protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        frame->resize(1200, 780);
    }

    QTreeWidgetItem *Item(const QString &text) const
    {
        const QList<QTreeWidgetItem *> found =
            frame->m_wndProjectPane->m_wndTree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    // Right-clicks the item and returns the menu the pane would show (nullptr: none).
    QMenu *RightClick(const QString &text)
    {
        QTreeWidgetItem *item = Item(text);
        EXPECT_NE(item, nullptr) << text.toStdString();
        if (!item)
            return nullptr;
        CViewTree *tree = frame->m_wndProjectPane->m_wndTree;
        tree->scrollToItem(item);
        return frame->m_wndProjectPane->PrepareContextMenu(tree->visualItemRect(item).center(), false);
    }

    // Chooses a command of the item's context menu; false when it is missing or greyed.
    bool Choose(const QString &itemText, int id)
    {
        QMenu *menu = RightClick(itemText);
        if (!menu)
            return false;
        QAction *action = frame->m_wndProjectPane->MenuAction(id);
        if (!action || !menu->actions().contains(action) || !action->isEnabled())
            return false;
        action->trigger();
        return true;
    }

    void NewPage(unsigned number, const QString &name)
    {
        QueuePage(number, name);
        frame->m_pCommands->Execute(ID_NEW_PAGE);
    }
};

TEST_F(IntegrationTree, PageMenuRunsPropertiesCopyAndDeleteOnTheChosenPage)
{
    NewProject();
    NewPage(0, QStringLiteral("Main"));
    NewPage(1, QStringLiteral("Other"));
    ASSERT_EQ(Frames().size(), 2);
    EXPECT_EQ(pagecommands::Shell(), static_cast<pagecommands::PageShell *>(frame));

    // Properties on Main while Other is active: Main's own settings dialog, renamed there.
    ui.dialogHandlers.push_back([](QDialog *d) {
        auto *dlg = dynamic_cast<CNewHuamianDlg *>(d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg)
            return int(QDialog::Rejected);
        EXPECT_TRUE(dlg->m_bEditPage);
        EXPECT_EQ(dlg->m_editName->text(), QStringLiteral("Main"));
        dlg->m_editName->setText(QStringLiteral("Start"));
        dlg->accept();
        return dlg->result();
    });
    ASSERT_TRUE(Choose(QStringLiteral("0000:Main"), ID_TREE_PROPERTIES));
    EXPECT_TRUE(ui.dialogHandlers.empty());
    EXPECT_TRUE(QFileInfo::exists(theApp().PageFilePath(QStringLiteral("Start"))));
    EXPECT_FALSE(QFileInfo::exists(theApp().PageFilePath(QStringLiteral("Main"))));
    EXPECT_EQ(frame->m_wndProjectPane->PageItemTexts(),
              QStringList({QStringLiteral("0000:Start"), QStringLiteral("0001:Other")}));

    // Copy of Other into the first free slot, appended as the last item.
    ui.dialogHandlers.push_back([](QDialog *d) {
        auto *dlg = dynamic_cast<CCopyHuamianDlg *>(d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg)
            return int(QDialog::Rejected);
        EXPECT_EQ(dlg->m_editName->text(), QStringLiteral("Image 2"));
        dlg->m_editName->setText(QStringLiteral("Copy"));
        dlg->accept();
        return dlg->result();
    });
    ASSERT_TRUE(Choose(QStringLiteral("0001:Other"), ID_TREE_COPY));
    const QByteArray copy = ReadAll(theApp().PageFilePath(QStringLiteral("Copy")));
    ASSERT_EQ(copy.size(), 71);
    EXPECT_EQ(quint8(copy[19]), 2);
    EXPECT_EQ(frame->m_wndProjectPane->PageItemTexts().last(), QStringLiteral("0002:Copy"));

    // Delete of the copy for good: its window (opened by the command) closes, slot and file go.
    const int framesBefore = int(Frames().size());
    ui.dialogHandlers.push_back([](QDialog *d) {
        auto *dlg = dynamic_cast<CShanchuHuamianDlg *>(d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg)
            return int(QDialog::Rejected);
        dlg->m_btnDelete->click();
        return dlg->result();
    });
    ASSERT_TRUE(Choose(QStringLiteral("0002:Copy"), ID_TREE_DELETE));
    EXPECT_EQ(int(Frames().size()), framesBefore);
    EXPECT_FALSE(QFileInfo::exists(theApp().PageFilePath(QStringLiteral("Copy"))));
    EXPECT_EQ(frame->m_wndProjectPane->PageItemTexts(),
              QStringList({QStringLiteral("0000:Start"), QStringLiteral("0001:Other")}));
    bool used = true;
    QByteArray name;
    ASSERT_EQ(projectfile::ReadSlot(theApp().m_strProjectFile, 2, &used, &name), projectfile::Status::Ok);
    EXPECT_FALSE(used);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messageTexts().join('|').toStdString();
}

TEST_F(IntegrationTree, ProjectSettingsFromTheTreeAndTheMenuRescaleThroughTheShell)
{
    // No project: the touch-screen item has no menu and the menu item is greyed.
    EXPECT_EQ(RightClick(QStringLiteral("触摸屏设置")), nullptr);
    EXPECT_FALSE(Enabled(ID_PROJECT_SETTINGS));

    NewProject();
    NewPage(0, QStringLiteral("Main"));
    NewPage(1, QStringLiteral("Other"));
    Frames()[0]->GetDocument()->GetView()->m_arrGraph.append(Rect(400, 240, 500, 300));
    // Other is closed (through the shell, without a question): the rescale opens it again.
    Frames()[1]->GetDocument()->SetModifiedFlag(true);
    frame->CloseDocument(Frames()[1]->GetDocument());
    ASSERT_EQ(Frames().size(), 1);
    EXPECT_EQ(theApp().m_nOpenPages, 1u);

    ui.dialogHandlers.push_back([](QDialog *d) {
        auto *dlg = dynamic_cast<CSetSystemDlg *>(d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg)
            return int(QDialog::Rejected);
        dlg->m_dlgFenbianlv->m_cmbResolution->setCurrentIndex(5);
        emit dlg->m_dlgFenbianlv->m_cmbResolution->activated(5);
        dlg->accept();
        return dlg->result();
    });
    ASSERT_TRUE(Choose(QStringLiteral("触摸屏设置"), ID_PROJECT_SETTINGS));
    EXPECT_TRUE(ui.dialogHandlers.empty());
    EXPECT_EQ(theApp().m_nWidth, 1024u);
    EXPECT_EQ(theApp().m_nHeight, 600u);
    ASSERT_EQ(Frames().size(), 2);
    for (CChildFrame *f : Frames()) {
        EXPECT_EQ(f->GetDocument()->GetView()->m_nPageWidth, 1024u);
        EXPECT_FALSE(f->GetDocument()->IsModified());
    }
    // (400,240)-(500,300) became (512,300)-(640,375) in Main's file.
    const QByteArray main = ReadAll(theApp().PageFilePath(QStringLiteral("Main")));
    ASSERT_GE(main.size(), 107);
    EXPECT_EQ(main.mid(91, 16), QByteArray::fromHex("000200002C0100008002000077010000"));

    // The menu item runs the same command; Cancel writes nothing.
    const QByteArray before = ReadAll(theApp().m_strProjectFile);
    EXPECT_TRUE(Enabled(ID_PROJECT_SETTINGS));
    frame->m_pCommands->action(ID_PROJECT_SETTINGS)->trigger();
    EXPECT_EQ(ui.dialogsRun.count(QStringLiteral("CSetSystemDlg")), 2);
    EXPECT_EQ(ReadAll(theApp().m_strProjectFile), before);
}

// A slot name from the project file that is no bare file name ("../x") never becomes a path:
// every shell command that would build one shows a clear message, and the file it would reach
// outside the project folder is neither read nor written.
TEST_F(IntegrationTree, SlotNameLeadingOutOfTheProjectFolderIsRefusedEverywhere)
{
    NewProject();
    NewPage(0, QStringLiteral("Main"));
    const QString projectFile = theApp().m_strProjectFile;
    ASSERT_TRUE(projectfile::WriteSlot(projectFile, 3, true, QByteArray("../x")));
    // A valid page just outside the project folder, where "../x.kvx" would lead.
    const QString outside = QDir(theApp().m_strProjectDir).absoluteFilePath(QStringLiteral("../x.kvx"));
    const QByteArray outsideBytes = ReadAll(theApp().PageFilePath(QStringLiteral("Main")));
    ASSERT_TRUE(binio::replaceFile(outside, outsideBytes));
    const QByteArray projectBefore = ReadAll(projectFile);
    const QString message = QStringLiteral("画面名称不能用作文件名：../x");
    EXPECT_EQ(CVELMApp::BadPageNameMessage(QStringLiteral("../x")), message);
    EXPECT_TRUE(theApp().PageFilePath(QStringLiteral("../x")).isEmpty());

    theApp().RefreshPageTree();
    ASSERT_NE(Item(QStringLiteral("0003:../x")), nullptr);

    // Tree: open, properties, delete and copy.
    for (int id : {ID_TREE_OPEN, ID_TREE_PROPERTIES, ID_TREE_DELETE, ID_TREE_COPY}) {
        ui.messages.clear();
        ASSERT_TRUE(Choose(QStringLiteral("0003:../x"), id)) << id;
        EXPECT_EQ(ui.messageTexts(), QStringList{message}) << id;
    }
    EXPECT_EQ(ui.dialogsRun.count(QStringLiteral("CNewHuamianDlg")), 1); // New Page's only
    EXPECT_EQ(Frames().size(), 1);

    // Open All Pages opens the good pages and names the bad one.
    frame->CloseDocument(Frames()[0]->GetDocument());
    ASSERT_TRUE(Frames().isEmpty());
    ui.messages.clear();
    frame->m_pCommands->Execute(ID_OPEN_ALL_PAGE);
    EXPECT_EQ(ui.messageTexts(), QStringList{message});
    ASSERT_EQ(Frames().size(), 1);
    EXPECT_EQ(Frames()[0]->GetDocument()->GetTitle(), QStringLiteral("Main.kvx"));

    // Save All with a document whose title would lead out of the folder.
    Frames()[0]->GetDocument()->SetTitle(QStringLiteral("../x.kvx"));
    ui.messages.clear();
    frame->m_pCommands->Execute(ID_SAVE_ALL);
    EXPECT_EQ(ui.messageTexts(), QStringList{message});

    // New Page with the name typed: the page settings dialog refuses it and says why.
    ui.messages.clear();
    NewPage(5, QStringLiteral("../x"));
    EXPECT_EQ(ui.messageTexts(),
              QStringList{QStringLiteral("名称“../x.kvx”不能用作文件名：名称不得为空，不得含有“..”、“/”、“\\”、“:”或控制字符，请更改")});

    // Compile reports the page as missing and reads nothing outside.
    frame->m_pCommands->Execute(ID_COMPILE);
    COutputList *list = frame->m_wndOutput->m_wndOutputBuild;
    QStringList lines;
    for (int i = 0; i < list->GetCount(); ++i)
        lines << list->GetText(i);
    EXPECT_TRUE(lines.contains(QStringLiteral("1>error: 编号 0003 画面丢失！")))
        << lines.join('|').toStdString();

    EXPECT_EQ(ReadAll(outside), outsideBytes);
    // The slot table is as it was (compile rewrites only the picture table behind it).
    EXPECT_EQ(ReadAll(projectFile).left(2048 + 4 + 11 * 1024), projectBefore.left(2048 + 4 + 11 * 1024));
    EXPECT_EQ(QDir(QFileInfo(outside).absolutePath()).entryList({QStringLiteral("*.kvx")}),
              QStringList{QStringLiteral("x.kvx")});
}

// The page view's own commands come from one call; their rules follow the page's slot.
TEST_F(IntegrationTree, ViewCommandHookConnectsPageSettingsDeleteAndAdd)
{
    NewProject();
    NewPage(4, QStringLiteral("Main"));
    ASSERT_EQ(Frames().size(), 1);
    CVELMDoc *doc = Frames()[0]->GetDocument();
    platform::CommandTarget view;
    CVELMDoc *current = doc;
    pagecommands::ConnectViewCommands(view, [&current] { return current; });
    auto enabled = [&view](int id) {
        CCmdUI ui(id);
        EXPECT_TRUE(view.DispatchUpdate(ui)) << id;
        return ui.m_bEnabled;
    };
    EXPECT_TRUE(enabled(ID_PAGE_ATTRIBUTE));
    EXPECT_TRUE(enabled(ID_DELETE_PAGE));
    EXPECT_FALSE(enabled(ID_ADD_PAGE_TO_PROJECT));

    // Out of the project (slot freed behind its back): add is offered and enters it again.
    ASSERT_TRUE(projectfile::WriteSlot(theApp().m_strProjectFile, 4, false, QByteArray()));
    EXPECT_FALSE(enabled(ID_DELETE_PAGE));
    EXPECT_TRUE(enabled(ID_ADD_PAGE_TO_PROJECT));
    ASSERT_TRUE(view.DispatchCommand(ID_ADD_PAGE_TO_PROJECT));
    EXPECT_EQ(frame->m_wndProjectPane->PageItemTexts(), QStringList{QStringLiteral("0004:Main")});

    // Page settings run the dialog on the view's document.
    ASSERT_TRUE(view.DispatchCommand(ID_PAGE_ATTRIBUTE));
    EXPECT_EQ(ui.dialogsRun.last(), QStringLiteral("CNewHuamianDlg"));

    // Without a document nothing runs and delete/add are greyed.
    current = nullptr;
    EXPECT_FALSE(enabled(ID_DELETE_PAGE));
    EXPECT_FALSE(enabled(ID_ADD_PAGE_TO_PROJECT));
    const qsizetype runs = ui.dialogsRun.size();
    view.DispatchCommand(ID_PAGE_ATTRIBUTE);
    view.DispatchCommand(ID_DELETE_PAGE);
    EXPECT_EQ(ui.dialogsRun.size(), runs);
}

TEST_F(IntegrationTree, RemovingAnUneditedPageFromTheProjectAsksNothing)
{
    NewProject();
    NewPage(0, QStringLiteral("Main"));
    NewPage(1, QStringLiteral("Other"));
    theApp().OnSaveAll();
    theApp().CloseAllPages();
    ASSERT_TRUE(Frames().isEmpty());
    auto removeFromProject = [this] {
        ui.dialogHandlers.push_back([](QDialog *d) {
            auto *dlg = dynamic_cast<CShanchuHuamianDlg *>(d);
            EXPECT_NE(dlg, nullptr);
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->m_btnRemove->click();
            return dlg->result();
        });
    };

    // Main is not open: the command opens it only to remove it, and nothing was changed.
    ui.messages.clear();
    removeFromProject();
    ASSERT_TRUE(Choose(QStringLiteral("0000:Main"), ID_TREE_DELETE));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messageTexts().join('|').toStdString();
    EXPECT_TRUE(QFileInfo::exists(theApp().PageFilePath(QStringLiteral("Main"))));
    EXPECT_EQ(frame->m_wndProjectPane->PageItemTexts(), QStringList{QStringLiteral("0001:Other")});

    // Other is open and the user changed it: the question comes.
    ASSERT_TRUE(theApp().OpenPageFile(theApp().PageFilePath(QStringLiteral("Other"))));
    ASSERT_EQ(Frames().size(), 1);
    Frames()[0]->GetDocument()->SetModifiedFlag(true);
    ui.answers.push_back(platform::ui::IDNO);
    removeFromProject();
    ASSERT_TRUE(Choose(QStringLiteral("0001:Other"), ID_TREE_DELETE));
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("是否保存对 Other.kvx 的更改?")});
    EXPECT_TRUE(frame->m_wndProjectPane->PageItemTexts().isEmpty());
}
