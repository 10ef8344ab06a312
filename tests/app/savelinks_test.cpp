// Save All through the running shell with the variable register file made a chain of two links
// (变量寄存器配置.hex -> hop.hex -> an end that may or may not exist, in the Configuration folder or
// outside the project). The page save re-creates or rewrites the register file through the safe
// writer: a chain ending inside the folder is an alias and is written through, also when the
// project was opened through a linked folder; a chain ending outside is refused with a message
// naming the link, and nothing outside is created or changed. A chain inside the folder is followed
// as far as the system follows one (40 links) and no further. A refused register file fails the
// whole save: the page file stays as it was.

#include "shell_fixture.h"

#include "app/drawtypegraph.h"
#include "app/huatypegraph.h"
#include "app/projectfile.h"
#include "app/registerconfig.h"
#include "platform/binio.h"

using namespace platform::cmd;

namespace {

struct ChainCase {
    const char *name;
    bool throughLinkedFolder; // the project is created and used through a link to its folder
    bool endInside;           // hop.hex leads to a file of the Configuration folder, else outside
    bool endExists;
};

void PrintTo(const ChainCase &c, std::ostream *os)
{
    *os << c.name;
}

class SaveAllThroughLinks : public ShellTest, public ::testing::WithParamInterface<ChainCase> {};

std::shared_ptr<CDrawTypeGraph> Rectangle(QPoint a, QPoint b)
{
    std::array<int32_t, 30> attr{};
    attr[0] = KIND_RECTANGLE;
    return std::make_shared<CDrawTypeGraph>(a, b, attr, std::array<uint32_t, 10>{});
}

} // namespace

TEST_P(SaveAllThroughLinks, TheEndOfTheChainDecides)
{
    const ChainCase &c = GetParam();
    WizardInput in;
    QueueWizard(in);
    if (c.throughLinkedFolder) {
        // A home folder linked to a data disk: the program only ever sees the linked path.
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("disk")));
        ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("disk")), dir.filePath(QStringLiteral("home"))));
        ui.folders.back() = dir.filePath(QStringLiteral("home"));
    }
    frame->m_pCommands->Execute(ID_NEW_PROJECT);
    ASSERT_TRUE(theApp().m_bProjectOpen);
    CVELMApp &app = theApp();
    if (c.throughLinkedFolder)
        ASSERT_TRUE(app.m_strProjectDir.startsWith(dir.filePath(QStringLiteral("home"))));

    // Page 0 on disk, open in its window.
    const QString pagePath = app.PageFilePath(QStringLiteral("P0"));
    ASSERT_TRUE(projectfile::WriteSlot(app.m_strProjectFile, 0, true, "P0"));
    ASSERT_TRUE(platform::binio::replaceFile(pagePath, CVELMDoc::PageFileBytes(CHuaTypeGraph::Make(0, 0, 0, 0xFFFFFF, 0), {})));
    CChildFrame *page = app.OpenPageFrame(pagePath, nullptr);
    ASSERT_NE(page, nullptr);

    // The register file: a link to hop.hex beside it, hop.hex a link to the end.
    const QString config = app.ConfigDir();
    const QString varPath = registerconfig::VariableFilePath(config);
    QTemporaryDir outside;
    const QString end = c.endInside ? QDir(config).filePath(QStringLiteral("end.hex"))
                                    : outside.filePath(QStringLiteral("end.hex"));
    const QByteArray old = QByteArray::fromHex("0700" "0000" "3200"); // a block of another page
    if (c.endExists)
        ASSERT_TRUE(platform::binio::replaceFile(end, old));
    ASSERT_TRUE(QFile::remove(varPath));
    ASSERT_TRUE(QFile::link(QStringLiteral("hop.hex"), varPath));
    ASSERT_TRUE(QFile::link(end, QDir(config).filePath(QStringLiteral("hop.hex"))));

    // A rectangle drawn on the page, then Save All.
    page->GetDocument()->GetView()->m_arrGraph.append(Rectangle({10, 10}, {90, 60}));
    page->GetDocument()->SetModifiedFlag(true);
    ui.messages.clear();
    ASSERT_TRUE(frame->m_pCommands->Execute(ID_SAVE_ALL));
    QCoreApplication::processEvents();

    // The page is saved with its blocks, or (the register file refused) not at all: it stays
    // as it was on disk and unsaved in its window.
    std::shared_ptr<CHuaTypeGraph> saved;
    QList<std::shared_ptr<CDrawTypeGraph>> records;
    ASSERT_TRUE(CVELMDoc::ReadPageFile(ReadAll(pagePath), &saved, &records));
    EXPECT_EQ(records.size(), c.endInside ? 1 : 0);
    EXPECT_EQ(page->GetDocument()->IsModified(), !c.endInside);
    EXPECT_TRUE(QFileInfo(varPath).isSymLink());
    EXPECT_TRUE(QFileInfo(QDir(config).filePath(QStringLiteral("hop.hex"))).isSymLink());

    // Refused when the file is read (its end missing) or when it is written: the page is named
    // as not saved first.
    const QString refusal = platform::binio::writeFailedMessage(varPath, QString());
    const QString notSaved =
        QStringLiteral("保存文档失败。\n画面文件 %1 未保存。\n").arg(QDir::toNativeSeparators(pagePath)) + refusal;
    bool refused = false;
    for (const QString &text : ui.messageTexts())
        refused = refused || text.startsWith(notSaved);
    if (c.endInside) {
        // Page 0's empty block follows whatever the file held.
        const QByteArray block = QByteArray::fromHex("0000" "0000" "3200");
        EXPECT_EQ(ReadAll(end), c.endExists ? old + block : block);
        EXPECT_FALSE(refused) << ui.messageTexts().join(QLatin1Char('|')).toStdString();
    } else {
        EXPECT_EQ(ReadAll(end), c.endExists ? old : QByteArray());
        EXPECT_EQ(QFileInfo::exists(end), c.endExists);
        EXPECT_TRUE(refused) << ui.messageTexts().join(QLatin1Char('|')).toStdString();
        // A file that is not made again is not announced as made again.
        for (const QString &text : ui.messageTexts())
            EXPECT_FALSE(text.contains(QStringLiteral("重新生成"))) << text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Chains, SaveAllThroughLinks,
                         ::testing::Values(ChainCase{"MissingEndOutside", false, false, false},
                                           ChainCase{"ExistingEndOutside", true, false, true},
                                           ChainCase{"MissingEndBesideThroughLinkedFolder", true, true, false},
                                           ChainCase{"ExistingEndBesideThroughLinkedFolder", true, true, true}),
                         [](const ::testing::TestParamInfo<ChainCase> &info) { return std::string(info.param.name); });

// The register file as a chain of links inside the Configuration folder, as long as the system
// itself follows and one link longer. The writer follows no more links than the system: a chain of
// 40 is an alias and written through; one of 41 counts as a loop and is refused with the message
// naming the link, and its end is left as it was.
class SaveAllThroughLongChains : public ShellTest, public ::testing::WithParamInterface<int> {};

TEST_P(SaveAllThroughLongChains, FortyLinksAreFollowedFortyOneAreNot)
{
    const int links = GetParam();
    NewProject();
    CVELMApp &app = theApp();
    const QString pagePath = app.PageFilePath(QStringLiteral("P0"));
    ASSERT_TRUE(projectfile::WriteSlot(app.m_strProjectFile, 0, true, "P0"));
    ASSERT_TRUE(platform::binio::replaceFile(pagePath, CVELMDoc::PageFileBytes(CHuaTypeGraph::Make(0, 0, 0, 0xFFFFFF, 0), {})));
    CChildFrame *page = app.OpenPageFrame(pagePath, nullptr);
    ASSERT_NE(page, nullptr);

    // 变量寄存器配置.hex -> hop1.hex -> ... -> hop<links-1>.hex -> end.hex, all beside each other.
    const QString config = app.ConfigDir();
    const QString varPath = registerconfig::VariableFilePath(config);
    const QString end = QDir(config).filePath(QStringLiteral("end.hex"));
    const QByteArray old = QByteArray::fromHex("0700" "0000" "3200"); // a block of another page
    ASSERT_TRUE(platform::binio::replaceFile(end, old));
    ASSERT_TRUE(QFile::remove(varPath));
    QStringList chain{varPath};
    for (int i = 1; i < links; ++i)
        chain << QDir(config).filePath(QStringLiteral("hop%1.hex").arg(i));
    for (int i = 0; i < links; ++i)
        ASSERT_TRUE(QFile::link(i + 1 < links ? QFileInfo(chain[i + 1]).fileName() : QStringLiteral("end.hex"), chain[i]));
    EXPECT_EQ(platform::binio::isLinkLeavingFolder(varPath), links > 40);

    page->GetDocument()->GetView()->m_arrGraph.append(Rectangle({10, 10}, {90, 60}));
    page->GetDocument()->SetModifiedFlag(true);
    ui.messages.clear();
    ASSERT_TRUE(frame->m_pCommands->Execute(ID_SAVE_ALL));
    QCoreApplication::processEvents();

    std::shared_ptr<CHuaTypeGraph> saved;
    QList<std::shared_ptr<CDrawTypeGraph>> records;
    ASSERT_TRUE(CVELMDoc::ReadPageFile(ReadAll(pagePath), &saved, &records));
    EXPECT_EQ(records.size(), links <= 40 ? 1 : 0) << "the page is saved with its blocks or not at all";
    EXPECT_EQ(page->GetDocument()->IsModified(), links > 40);
    for (const QString &link : chain)
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << link.toStdString();

    // The refusal stands in the save's box, after the page named as not saved.
    const QString refusal = platform::binio::writeFailedMessage(varPath, QString());
    bool refused = false;
    for (const QString &text : ui.messageTexts())
        refused = refused || (text.startsWith(QStringLiteral("保存文档失败。\n")) && text.contains(refusal));
    const std::string shown = ui.messageTexts().join(QLatin1Char('|')).toStdString();
    if (links <= 40) {
        EXPECT_EQ(ReadAll(end), old + QByteArray::fromHex("0000" "0000" "3200"));
        EXPECT_FALSE(refused) << shown;
    } else {
        EXPECT_EQ(ReadAll(end), old);
        EXPECT_TRUE(refused) << shown;
        for (const QString &text : ui.messageTexts())
            EXPECT_FALSE(text.contains(QStringLiteral("重新生成"))) << text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Chains, SaveAllThroughLongChains, ::testing::Values(40, 41),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::to_string(info.param) + "Links";
                         });
