// The Compile button through the running shell: a project made with the wizard, a page made with
// New Page, a rectangle drawn into the page's view, then Compile: the image is written, the page
// is saved from its window and the Build list shows the run.

#include "shell_fixture.h"

#include "app/compilehost.h"
#include "app/drawtypegraph.h"
#include "app/outputwnd.h"
#include "support/imagevalidator.h"

using namespace platform;
using namespace platform::cmd;

namespace
{

std::shared_ptr<CDrawTypeGraph> Rect(int x1, int y1, int x2, int y2)
{
    std::array<int32_t, 30> attr{};
    attr[0] = 0x31; // rectangle
    return std::make_shared<CDrawTypeGraph>(QPoint(x1, y1), QPoint(x2, y2), attr, std::array<uint32_t, 10>{});
}

} // namespace

TEST_F(ShellTest, CompileWritesTheImageFromTheOpenPageAndReportsInTheBuildList)
{
    EXPECT_FALSE(Enabled(ID_COMPILE));
    NewProject();
    EXPECT_TRUE(Enabled(ID_COMPILE));
    QueuePage(0u, QStringLiteral("Main"));
    frame->m_pCommands->Execute(ID_NEW_PAGE);
    ASSERT_EQ(Frames().size(), 1);
    CVELMDoc *doc = Frames()[0]->GetDocument();
    // An unsaved drawing: the run compiles what the window holds and saves it.
    doc->GetView()->m_arrGraph.append(Rect(10, 20, 110, 70));
    doc->SetModifiedFlag(true);
    frame->m_wndOutput->AddBuildString(QStringLiteral("old line"));

    ASSERT_TRUE(frame->m_pCommands->Execute(ID_COMPILE));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messageTexts().join('|').toStdString();

    const QString dir = theApp().m_strProjectDir;
    const QByteArray image = ReadAll(dir + QStringLiteral("/HuamianBianyi.byp"));
    EXPECT_FALSE(image.isEmpty());
    EXPECT_VALID_IMAGE(image);
    EXPECT_EQ(image.left(4), QByteArray::fromHex("7F7F0125")); // the project-properties frame first
    for (const char *listing : {"Record.txt", "Record.h", "PictureRegistry.h"})
        EXPECT_TRUE(QFileInfo::exists(dir + QLatin1Char('/') + QLatin1String(listing))) << listing;
    // The page was saved from its window, rectangle included, and stays open.
    EXPECT_GT(ReadAll(theApp().PageFilePath(QStringLiteral("Main"))).size(), 71);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(Frames().size(), 1);

    const QStringList lines = BuildLines(frame);
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines.first(), QStringLiteral("1>------已启动全部重新生成：项目：Demo ------"));
    EXPECT_TRUE(lines.contains(QStringLiteral("1> 编译编号 0000 画面 ")));
    EXPECT_TRUE(lines.contains(QStringLiteral("1> 生成成功。")));
    EXPECT_EQ(lines.last(),
              QStringLiteral("========== 全部重新生成：成功 1 个，错误 0 个，警告 0 个 ========== "));
    EXPECT_EQ(theApp().m_nBuildSucceeded, 1u);
    EXPECT_EQ(theApp().m_nBuildErrors, 1u);

    // A page file gone from the folder: the run reports it, fails and removes the image.
    QueuePage(1u, QStringLiteral("Gone"));
    frame->m_pCommands->Execute(ID_NEW_PAGE);
    QFile::remove(theApp().PageFilePath(QStringLiteral("Gone")));
    ASSERT_TRUE(frame->m_pCommands->Execute(ID_COMPILE));
    const QStringList failed = BuildLines(frame);
    EXPECT_TRUE(failed.contains(QStringLiteral("1>error: 编号 0001 画面丢失！")));
    EXPECT_EQ(failed.last(),
              QStringLiteral("========== 全部重新生成：成功 0 个，错误 1 个，警告 0 个 ========== "));
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/HuamianBianyi.byp")));
    EXPECT_EQ(theApp().m_nBuildErrors, 2u);

    // A project file gone: a message box and no summary.
    QFile::remove(theApp().m_strProjectFile);
    ASSERT_TRUE(frame->m_pCommands->Execute(ID_COMPILE));
    EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("无法找到") + theApp().m_strProjectFile);
    EXPECT_FALSE(BuildLines(frame).last().startsWith(QStringLiteral("==========")));
}

TEST(CompileHost, ListTextDropsTheLineEndOnly)
{
    EXPECT_EQ(CShellCompileHost::ListText(QStringLiteral("1> \r\n")), QStringLiteral("1> "));
    EXPECT_EQ(CShellCompileHost::ListText(QStringLiteral("a\r\nb\r\n")), QStringLiteral("a\r\nb"));
    EXPECT_EQ(CShellCompileHost::ListText(QString()), QString());
}
