/*
 * Compiles a small project in a temporary folder twice through one host and checks the image
 * bytes. The first run reads the page file written here; the second compiles the page the host
 * still holds, with a shape added only in memory. The application object is shared state, so it is
 * reset before the project is set up and again at the end.
 */
#include "app/drawtypegraph.h"
#include "app/huatypegraph.h"
#include "app/projectfile.h"
#include "app/velm.h"
#include "app/velmdoc.h"
#include "compiler/documenthost.h"
#include "platform/binio.h"
#include "support/scriptedui.h"

#include <QDir>
#include <QTemporaryDir>

#include "support/imagevalidator.h"

#include <gtest/gtest.h>

using namespace compiler;

namespace {

// The colour goes into entry 3 of the table and is given with red in the low byte.
std::shared_ptr<CDrawTypeGraph> shape(int kind, QPoint a, QPoint b, uint32_t colour, int fill)
{
    std::array<int32_t, 30> attr{};
    attr[0] = kind;
    attr[1] = fill;
    attr[28] = 1;
    attr[29] = 1;
    std::array<uint32_t, 10> colours{};
    colours[3] = colour;
    return std::make_shared<CDrawTypeGraph>(a, b, attr, colours);
}

} // namespace

// Page files on disk through the page document: compiled, saved, and kept open so that a second
// run compiles what the open page holds.
TEST(DocumentCompileHost, CompilesPageFilesAndKeepsThemOpen)
{
    testsupport::ScriptedUi ui;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CVELMApp::resetInstance();
    CVELMApp &app = theApp();
    app.m_strProjectName = "e2e";
    app.m_strProjectDir = dir.path();
    app.m_strProjectFile = QDir(dir.path()).filePath("e2e.kvgc");
    app.SetSeriesLimits(1);
    app.m_nSeries = 1; // RGB565 colours
    app.m_nWidth = 800;
    app.m_nHeight = 480;
    QDir(dir.path()).mkdir("Configuration");
    QDir(dir.path()).mkdir(QString::fromUtf8("图片文件"));

    projectfile::NewProjectSettings np;
    np.series = 1;
    ASSERT_TRUE(projectfile::CreateProjectFile(app.m_strProjectFile, np));
    ASSERT_TRUE(projectfile::WriteSlot(app.m_strProjectFile, 0, true, "main"));
    const QString pagePath = app.PageFilePath("main");
    ASSERT_TRUE(platform::binio::replaceFile(
        pagePath, CVELMDoc::PageFileBytes(CHuaTypeGraph::Make(0, 0, 0, 0xFFFFFF, 0),
                                          {shape(0x31, {10, 20}, {110, 70}, 0x0000FF, 1)})));

    QStringList lines;
    // The callback holds lines by reference, so lines is declared before the host and outlives it.
    DocumentCompileHost host([&](const QString &l) { lines << l; });
    const CompileOutcome first = ProjectCompiler(ProjectCompiler::FromApp(app), host).Run();
    ProjectCompiler::StoreInApp(first, app);
    ASSERT_EQ(app.m_nBuildSucceeded, 1u) << lines.join("").toStdString();
    // The error count is 1 even after a successful run, so success is read from m_nBuildSucceeded.
    EXPECT_EQ(app.m_nBuildErrors, 1u);
    EXPECT_EQ(app.m_nPictureSlots, 1600u);

    const QString imagePath = QDir(dir.path()).filePath("HuamianBianyi.byp");
    QByteArray img = platform::binio::readFile(imagePath).value_or(QByteArray());
    EXPECT_VALID_IMAGE(img);
    ASSERT_GT(img.size(), 4122 + 22);
    // Page data starts at 4122, behind the 12-byte page frame at 4110. Six bytes set the white
    // background, then 16 draw the shape: colour F800, origin 10,20 and size 100 x 50 (110 - 10,
    // 70 - 20), low bytes first.
    EXPECT_EQ(img.mid(4122, 22), QByteArray::fromHex("1B1B0342FFFF" "1B1B0D5A00F80A0014006400320001FF"));

    // The page stays open: a change made to it in memory is compiled by the next run and saved.
    PageViewData *page = host.Page(pagePath);
    ASSERT_NE(page, nullptr);
    page->m_arrGraph.append(shape(0x30, {0, 0}, {5, 5}, 0xFFFFFF, 0));
    lines.clear();
    const CompileOutcome second = ProjectCompiler(ProjectCompiler::FromApp(app), host).Run();
    ASSERT_EQ(second.buildSucceeded, 1u) << lines.join("").toStdString();
    img = platform::binio::readFile(imagePath).value_or(QByteArray());
    EXPECT_VALID_IMAGE(img);
    // The added shape follows the first one's commands: 4122 + 6 + 16 = 4144.
    EXPECT_EQ(img.mid(4144, 16), QByteArray::fromHex("1B1B0D46FFFF000000000500050000FF"));

    std::shared_ptr<CHuaTypeGraph> saved;
    QList<std::shared_ptr<CDrawTypeGraph>> graph;
    // Read back from disk: two shapes prove that the second run saved the page changed in memory.
    ASSERT_TRUE(CVELMDoc::ReadPageFile(platform::binio::readFile(pagePath).value_or(QByteArray()), &saved, &graph));
    EXPECT_EQ(graph.size(), 2);
    CVELMApp::resetInstance();
}
