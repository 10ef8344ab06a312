// The Compile command through the running shell on a project whose page file cannot be written:
// the run fails with the error line naming the page file, writes no image, leaves the page's
// register blocks as they were, and the failed save tells its reason in one box.

#include "shell_fixture.h"

#include "app/drawtypegraph.h"
#include "app/huatypegraph.h"
#include "app/projectfile.h"
#include "app/registerconfig.h"
#include "platform/binio.h"
#include "support/failingdisk.h"

using namespace platform::cmd;

namespace {

std::shared_ptr<CDrawTypeGraph> BitButton(QPoint a, QPoint b, int32_t address, const QByteArray &name)
{
    std::array<int32_t, 30> attr{};
    attr[0] = 0x69;
    attr[8] = address;
    attr[29] = 1;
    auto r = std::make_shared<CDrawTypeGraph>(a, b, attr, std::array<uint32_t, 10>{});
    r->SetTextSlot(0, name);
    return r;
}

} // namespace

TEST_F(ShellTest, CompileWhosePageCannotBeSavedFailsAndKeepsTheRegisterBlocks)
{
    NewProject();
    CVELMApp &app = theApp();
    const QString config = app.ConfigDir();
    const QStringList registerFiles = {registerconfig::VariableFilePath(config), registerconfig::StringFilePath(config),
                                       registerconfig::WaveformFilePath(config)};

    // Page 0 with a bit button, and its blocks from an earlier save, an initial value typed in.
    const QString pagePath = app.PageFilePath(QStringLiteral("P0"));
    ASSERT_TRUE(projectfile::WriteSlot(app.m_strProjectFile, 0, true, "P0"));
    const QByteArray pageBytes = CVELMDoc::PageFileBytes(CHuaTypeGraph::Make(0, 0, 0, 0xFFFFFF, 0),
                                                         {BitButton({10, 10}, {60, 40}, 100, "bit")});
    ASSERT_TRUE(platform::binio::replaceFile(pagePath, pageBytes));
    registerconfig::VariableRecord typed;
    typed.type = registerconfig::BitRegister;
    typed.address = 100;
    typed.kind = registerconfig::KindBitButton;
    typed.initial = 0x1234;
    ASSERT_TRUE(platform::binio::replaceFile(registerFiles[0], registerconfig::BlockHeader(0, 1, 50) + typed.Pack()));
    ASSERT_TRUE(platform::binio::replaceFile(registerFiles[1], registerconfig::BlockHeader(0, 0, 400)));

    // The page open in its window with a second button on another register, not saved yet.
    CChildFrame *page = app.OpenPageFrame(pagePath, nullptr);
    ASSERT_NE(page, nullptr);
    CVELMDoc *doc = page->GetDocument();
    doc->GetView()->m_arrGraph.append(BitButton({100, 10}, {160, 40}, 999, "added"));
    doc->SetModifiedFlag(true);

    std::map<QString, QByteArray> before;
    for (const QString &f : registerFiles)
        before[f] = ReadAll(f);
    const QString imagePath = QDir(app.m_strProjectDir).filePath(QStringLiteral("HuamianBianyi.byp"));

    {
        // The page file alone cannot be replaced; every other file of the run can be written.
        testsupport::ReadOnlyFolder locked(pagePath);
        if (!locked.active())
            GTEST_SKIP() << "no file can be made read-only here";
        ui.messages.clear();
        ASSERT_TRUE(frame->m_pCommands->Execute(ID_COMPILE));
        QCoreApplication::processEvents();
    }

    const QStringList lines = BuildLines(frame);
    const QString all = lines.join(QLatin1Char('|'));
    EXPECT_TRUE(lines.contains(QStringLiteral("1>error: 无法写入文件“\\P0.kvx”！"))) << all.toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("error")).size(), 1) << all.toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("1> 生成成功。"))) << all.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("1> 生成失败。"))) << all.toStdString();
    EXPECT_FALSE(QFile::exists(imagePath));
    EXPECT_EQ(app.m_nBuildSucceeded, 0u);

    // The page file and the register files as they were: the typed value, and no record of the
    // unsaved button.
    EXPECT_EQ(ReadAll(pagePath), pageBytes);
    for (const QString &f : registerFiles)
        EXPECT_EQ(ReadAll(f), before[f]) << f.toStdString();
    EXPECT_TRUE(doc->IsModified());

    // One box, with the writer's reason after the file's name.
    ASSERT_EQ(ui.messages.size(), 1) << ui.messageTexts().join(QLatin1Char('|')).toStdString();
    const QString head = QStringLiteral("保存文档失败。\n无法写入文件 %1\n").arg(QDir::toNativeSeparators(pagePath));
    const QString text = ui.messages[0].text;
    EXPECT_TRUE(text.startsWith(head)) << text.toStdString();
    EXPECT_GT(text.size(), head.size()) << "no reason given";
}
