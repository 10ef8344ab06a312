// Picture replacement through the running shell: a project made with the wizard, a page with a
// static picture, compiled once; then the dialog replaces the picture, the save step renames it
// in the open page and recompiles, and the new picture goes to the simulated terminal.

#include "app/shell_fixture.h"

#include "app/drawtypegraph.h"
#include "app/projectfile.h"
#include "link/changepicturedlg.h"
#include "link/picturereplacedownload.h"

#include "support/pty.h"
#include "support/simterminal.h"

#include <QImage>

using namespace platform::cmd;
using namespace testsupport;

namespace {

std::shared_ptr<CDrawTypeGraph> StaticPicture(const QByteArray &name, int w, int h)
{
    std::array<int32_t, 30> attr{};
    attr[0] = 0x34;
    auto r = std::make_shared<CDrawTypeGraph>(QPoint(0, 0), QPoint(w, h), attr, std::array<uint32_t, 10>{});
    r->SetSlotCounts(1, 0);
    r->SetNameSlot(0, name);
    return r;
}

void WritePicture(const QString &path, QRgb colour)
{
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, "BMP"));
}

} // namespace

TEST_F(ShellTest, PictureReplacementRenamesTheOpenPageRecompilesAndSendsTheNewPicture)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    PortFolder ports;
    ASSERT_TRUE(ports.link(5, pty.slavePath()));
    SimTerminal terminal(pty);
    terminal.acceptFramesWithoutHandshake();

    NewProject();
    const QString pictureDir = theApp().PictureDir();
    QDir().mkpath(pictureDir);
    WritePicture(QDir(pictureDir).filePath(QStringLiteral("old.bmp")), qRgb(0, 0, 0));
    QueuePage(0u, QStringLiteral("Main"));
    frame->m_pCommands->Execute(ID_NEW_PAGE);
    ASSERT_EQ(Frames().size(), 1);
    CVELMDoc *doc = Frames()[0]->GetDocument();
    doc->GetView()->m_arrGraph.append(StaticPicture("old.bmp", 8, 4));
    ASSERT_TRUE(frame->m_pCommands->Execute(ID_COMPILE));
    ASSERT_EQ(theApp().m_nBuildSucceeded, 1u) << BuildLines(frame).join('|').toStdString();

    QTemporaryDir source;
    WritePicture(source.filePath(QStringLiteral("new.bmp")), qRgb(255, 255, 255));
    devicelink::CChangePictureDlg dlg;
    ASSERT_EQ(dlg.pictureNames(), QList<QByteArray>{"old.bmp"});
    dlg.SelectRow(0);
    ui.files.push_back(source.filePath(QStringLiteral("new.bmp")));
    dlg.OnBnClickedReplace();
    dlg.OnBnClickedSaveDownload();

    // The page in its window and in its file, and the rebuilt picture table, carry the new name.
    EXPECT_EQ(doc->GetView()->m_arrGraph.last()->NameSlot(0), "new.bmp");
    QList<std::shared_ptr<CDrawTypeGraph>> graph;
    std::shared_ptr<CHuaTypeGraph> page;
    ASSERT_TRUE(CVELMDoc::ReadPageFile(ReadAll(theApp().PageFilePath(QStringLiteral("Main"))), &page, &graph));
    ASSERT_FALSE(graph.isEmpty());
    EXPECT_EQ(graph.last()->NameSlot(0), "new.bmp");
    EXPECT_EQ(dlg.pictureNames(), QList<QByteArray>{"new.bmp"});
    EXPECT_EQ(theApp().m_nBuildSucceeded, 1u) << BuildLines(frame).join('|').toStdString();

    // The terminal gets picture 0, 8 x 4 white pixels, then the reset.
    ASSERT_TRUE(waitUntil([&] { return terminal.softResets() == 1; }));
    EXPECT_TRUE(terminal.errors().isEmpty()) << terminal.errors().join('\n').toStdString();
    ASSERT_EQ(terminal.pictures().size(), 1);
    EXPECT_EQ(terminal.pictures()[0].frame, withCrc(hexBytes("7F 7F 09 22 00 00 00 00 08 00 04 00")));
    EXPECT_EQ(terminal.pictures()[0].pixels, hexBytes("FF 7F").repeated(32));
    EXPECT_EQ(dlg.statusLine()->text(), QStringLiteral("图片替换完成"));
}
