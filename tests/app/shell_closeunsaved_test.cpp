// Leaving a project while a page's save fails. 关闭项目, 新建项目 (the wizard completed or
// cancelled) and 打开项目 close the project first; "是否保存当前工程？" is answered 是 while a
// register file, or the page file itself, cannot be written (a read-only bind mount over it, a
// real failure of the operating system). The close stops: the project stays open, the page stays
// in its window, modified, with the unsaved control, no file changes, and the one box names the
// page. 退出 stops the same way. Once the file can be written, Save writes the page and its
// register records. The answer 否 still closes and gives the edit up.

#include "unsavedpage_fixture.h"

#include "platform/ui.h"

using namespace platform;
using namespace platform::cmd;

namespace
{

enum class Command { CloseProject, NewProjectCompleted, NewProjectCancelled, OpenProject, Exit };
enum class Stuck { VariableFile, PageFile };

struct CloseCase {
    const char *name;
    Command command;
    Stuck stuck;
};

void PrintTo(const CloseCase &c, std::ostream *os)
{
    *os << c.name;
}

class CloseWithUnsavedPage : public UnsavedPageTest, public ::testing::WithParamInterface<CloseCase>
{
  protected:
    // Runs the command through the main window, the save question answered with answer, and what
    // the command goes on with once the project is closed (wizard, file picker) queued.
    void Run(Command c, int answer)
    {
        ui.answers.push_back(answer);
        switch (c) {
        case Command::CloseProject:
            ASSERT_TRUE(frame->m_pCommands->Execute(ID_CLOSE_PROJECT));
            break;
        case Command::NewProjectCompleted:
            QueueWizard({.name = QStringLiteral("Other")});
            ASSERT_TRUE(frame->m_pCommands->Execute(ID_NEW_PROJECT));
            break;
        case Command::NewProjectCancelled:
            ui.dialogHandlers.push_back([](QDialog *) { return int(QDialog::Rejected); });
            ASSERT_TRUE(frame->m_pCommands->Execute(ID_NEW_PROJECT));
            break;
        case Command::OpenProject:
            ui.files.push_back(otherProject);
            ASSERT_TRUE(frame->m_pCommands->Execute(ID_OPEN_PROJECT));
            break;
        case Command::Exit:
            frame->show();
            exitClosed = frame->close();
            break;
        }
        QCoreApplication::processEvents();
    }

    void SetUp() override
    {
        UnsavedPageTest::SetUp();
        // The project 打开项目 would open, made first.
        NewProject({.name = QStringLiteral("Another")});
        otherProject = theApp().m_strProjectFile;
        OpenUnsavedPage();
    }

    QString otherProject;
    bool exitClosed = false;
};

} // namespace

TEST_P(CloseWithUnsavedPage, TheProjectStaysOpenWithTheEditAndSaveWritesIt)
{
    const CloseCase &c = GetParam();
    CVELMApp &app = theApp();
    const QString projectFile = app.m_strProjectFile;
    const QString title = frame->windowTitle();
    const QString stuck = c.stuck == Stuck::PageFile ? pagePath : registerFiles[0];
    const testsupport::FolderSnapshot before = ProjectFiles();
    ui.messages.clear();
    {
        testsupport::ReadOnlyFile ro(stuck);
        if (!ro.active())
            GTEST_SKIP() << "no file can be made read-only here";
        Run(c.command, ui::IDYES);
    }

    // Nothing went on after the failed save: no wizard, no file picker, no other project.
    if (c.command == Command::Exit)
        EXPECT_FALSE(exitClosed);
    if (c.command == Command::NewProjectCompleted)
        EXPECT_EQ(ui.dialogHandlers.size(), 3u);
    if (c.command == Command::NewProjectCancelled)
        EXPECT_EQ(ui.dialogHandlers.size(), 1u);
    if (c.command == Command::OpenProject)
        EXPECT_EQ(ui.files.size(), 1u);
    ui.dialogHandlers.clear();
    ui.folders.clear();
    ui.files.clear();
    EXPECT_FALSE(QFileInfo::exists(location + QStringLiteral("Other")));

    EXPECT_TRUE(app.m_bProjectOpen);
    EXPECT_EQ(app.m_strProjectFile, projectFile);
    EXPECT_EQ(frame->windowTitle(), title);
    EXPECT_EQ(frame->m_wndProjectPane->m_hRoot->text(0), QStringLiteral("Demo"));
    ASSERT_EQ(Frames(), QList<CChildFrame *>{pageFrame});
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->GetView()->m_arrGraph == shown) << "the window keeps every control";
    EXPECT_TRUE(ProjectFiles() == before) << "a file changed";

    // The question, then one box: the save failed, the page named, the file that could not be
    // written with the writer's reason.
    const QStringList texts = ui.messageTexts();
    ASSERT_EQ(texts.size(), 2) << texts.join('|').toStdString();
    EXPECT_EQ(texts[0], c.command == Command::Exit ? QStringLiteral("是否保存对 P0.kvx 的更改?")
                                                   : QStringLiteral("是否保存当前工程？"));
    const QString page = QDir::toNativeSeparators(pagePath);
    const QString head = c.stuck == Stuck::PageFile
                             ? QStringLiteral("保存文档失败。\n无法写入文件 %1\n").arg(page)
                             : QStringLiteral("保存文档失败。\n画面文件 %1 未保存。\n无法写入文件 %2\n")
                                   .arg(page, QDir::toNativeSeparators(stuck));
    EXPECT_TRUE(texts[1].startsWith(head)) << texts[1].toStdString();
    EXPECT_GT(texts[1].size(), head.size()) << "no reason given";

    // The file writable again: Save writes the page with both buttons and its register records,
    // the typed initial value carried over.
    ui.messages.clear();
    frame->MDIActivate(pageFrame);
    ASSERT_TRUE(frame->m_pCommands->Execute(ID_FILE_SAVE));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messageTexts().join('|').toStdString();
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(PageFileAddresses(pagePath), (QList<int32_t>{100, 999}));
    EXPECT_EQ(PageVariables(registerFiles[0]),
              (QList<std::pair<uint32_t, uint32_t>>{{100, kTypedInitial}, {999, 0}}));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CloseWithUnsavedPage,
    ::testing::Values(CloseCase{"CloseProject_VariableFileStuck", Command::CloseProject, Stuck::VariableFile},
                      CloseCase{"CloseProject_PageFileStuck", Command::CloseProject, Stuck::PageFile},
                      CloseCase{"NewProjectCompleted_VariableFileStuck", Command::NewProjectCompleted,
                                Stuck::VariableFile},
                      CloseCase{"NewProjectCompleted_PageFileStuck", Command::NewProjectCompleted, Stuck::PageFile},
                      CloseCase{"NewProjectCancelled_VariableFileStuck", Command::NewProjectCancelled,
                                Stuck::VariableFile},
                      CloseCase{"NewProjectCancelled_PageFileStuck", Command::NewProjectCancelled, Stuck::PageFile},
                      CloseCase{"OpenProject_VariableFileStuck", Command::OpenProject, Stuck::VariableFile},
                      CloseCase{"OpenProject_PageFileStuck", Command::OpenProject, Stuck::PageFile},
                      CloseCase{"Exit_VariableFileStuck", Command::Exit, Stuck::VariableFile},
                      CloseCase{"Exit_PageFileStuck", Command::Exit, Stuck::PageFile}),
    [](const ::testing::TestParamInfo<CloseCase> &info) { return std::string(info.param.name); });

// 否: the project closes (or the other project opens) and the edit is given up; no file is written.
TEST_F(UnsavedPageTest, AnswerNoClosesAndGivesTheEditUp)
{
    OpenUnsavedPage();
    const testsupport::FolderSnapshot before = ProjectFiles();
    ui.answers.push_back(ui::IDNO);
    {
        testsupport::ReadOnlyFile ro(registerFiles[0]);
        if (!ro.active())
            GTEST_SKIP() << "no file can be made read-only here";
        ASSERT_TRUE(frame->m_pCommands->Execute(ID_CLOSE_PROJECT));
    }
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("是否保存当前工程？")});
    EXPECT_FALSE(theApp().m_bProjectOpen);
    EXPECT_TRUE(Frames().isEmpty());
    EXPECT_EQ(theApp().m_nOpenPages, 0u);
    EXPECT_TRUE(testsupport::SnapshotFolder(theApp().m_strProjectDir) == before);
    EXPECT_EQ(ReadAll(pagePath), oldPage);
}
