// The Compile command through the running shell on a project whose page file cannot be written:
// the run fails with the error line naming the page file, writes no image, leaves the page's
// register blocks as they were, and the failed save tells its reason in one box. When a register
// file cannot be written, the page files the run saved get their old bytes back and the pages
// stay unsaved; once the file can be written, the next run writes pages and registers in step.

#include "unsavedpage_fixture.h"

using namespace platform::cmd;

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

TEST_F(UnsavedPageTest, CompileWhoseRegisterFileCannotBeWrittenPutsThePageFilesBack)
{
    OpenUnsavedPage();
    CVELMApp &app = theApp();
    // Page 1, in no window, holds a rectangle and a record of no size, which the run's save tidies
    // away: its save writes other bytes.
    const QString otherPath = app.PageFilePath(QStringLiteral("P1"));
    ASSERT_TRUE(projectfile::WriteSlot(app.m_strProjectFile, 1, true, "P1"));
    std::array<int32_t, 30> rect{};
    rect[0] = 0x31;
    const QByteArray otherOld = CVELMDoc::PageFileBytes(
        CHuaTypeGraph::Make(1, 0, 0, 0xFFFFFF, 0),
        {std::make_shared<CDrawTypeGraph>(QPoint(5, 5), QPoint(50, 50), rect, std::array<uint32_t, 10>{}),
         std::make_shared<CDrawTypeGraph>(QPoint(70, 70), QPoint(70, 70), rect, std::array<uint32_t, 10>{})});
    ASSERT_TRUE(platform::binio::replaceFile(otherPath, otherOld));
    // Page 0's window also holds a record of no size, which the save takes out of its list.
    doc->GetView()->m_arrGraph.append(
        std::make_shared<CDrawTypeGraph>(QPoint(80, 80), QPoint(80, 80), rect, std::array<uint32_t, 10>{}));
    shown = doc->GetView()->m_arrGraph;
    std::map<QString, QByteArray> registersBefore;
    for (const QString &f : registerFiles)
        registersBefore[f] = ReadAll(f);
    const QString imagePath = QDir(app.m_strProjectDir).filePath(QStringLiteral("HuamianBianyi.byp"));

    ui.messages.clear();
    {
        testsupport::ReadOnlyFile ro(registerFiles[0]);
        if (!ro.active())
            GTEST_SKIP() << "no file can be made read-only here";
        ASSERT_TRUE(frame->m_pCommands->Execute(ID_COMPILE));
        QCoreApplication::processEvents();
    }

    // Both page files byte for byte as before, the register files too, no image.
    EXPECT_EQ(ReadAll(pagePath), oldPage);
    EXPECT_EQ(ReadAll(otherPath), otherOld);
    for (const QString &f : registerFiles)
        EXPECT_EQ(ReadAll(f), registersBefore[f]) << f.toStdString();
    EXPECT_FALSE(QFile::exists(imagePath));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->GetView()->m_arrGraph == shown) << "the window keeps every control";

    const QStringList lines = BuildLines(frame);
    const QString all = lines.join(QLatin1Char('|'));
    for (const QString &expected :
         {QStringLiteral("1>error: 寄存器配置文件无法写入！"), QStringLiteral("1> 画面文件“\\P0.kvx”已恢复原状，未保存。"),
          QStringLiteral("1> 画面文件“\\P1.kvx”已恢复原状，未保存。"), QStringLiteral("1> 生成失败。")})
        EXPECT_TRUE(lines.contains(expected)) << expected.toStdString() << " in " << all.toStdString();
    EXPECT_EQ(app.m_nBuildSucceeded, 0u);

    // One box: the pages not saved, then the file that could not be written with the reason.
    ASSERT_EQ(ui.messages.size(), 1) << ui.messageTexts().join(QLatin1Char('|')).toStdString();
    const QString head = QStringLiteral("保存文档失败。\n以下画面文件未保存：\n%1\n%2\n无法写入文件 %3\n")
                             .arg(QDir::toNativeSeparators(pagePath), QDir::toNativeSeparators(otherPath),
                                  QDir::toNativeSeparators(registerFiles[0]));
    const QString text = ui.messages[0].text;
    EXPECT_TRUE(text.startsWith(head)) << text.toStdString();
    EXPECT_GT(text.size(), head.size()) << "no reason given";

    // 退出 asks for the unsaved page; Cancel keeps the program.
    ui.messages.clear();
    ui.answers.push_back(platform::ui::IDCANCEL);
    frame->show();
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("是否保存对 P0.kvx 的更改?")});

    // The file writable again: the next run saves both pages and the registers of both buttons.
    ui.messages.clear();
    ASSERT_TRUE(frame->m_pCommands->Execute(ID_COMPILE));
    QCoreApplication::processEvents();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messageTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(BuildLines(frame).contains(QStringLiteral("1> 生成成功。"))) << BuildLines(frame).join('|').toStdString();
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(PageFileAddresses(pagePath), (QList<int32_t>{100, 999}));
    EXPECT_EQ(PageFileAddresses(otherPath), QList<int32_t>{0});
    EXPECT_EQ(PageVariables(registerFiles[0]),
              (QList<std::pair<uint32_t, uint32_t>>{{100, kTypedInitial}, {999, 0}}));
}
