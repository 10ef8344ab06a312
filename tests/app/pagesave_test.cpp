// A page save writes the page file and the page's blocks in the register files, all or nothing.
// Save and Save All run through the running shell on a project on disk whose register files hold
// blocks of the page and of another page. One register file cannot be written (a read-only bind
// mount over it, a real failure of the operating system): every file the save wrote before it
// gets its old bytes back, a file the save made is removed again, the user is told once, and the
// page stays in its window, modified, with every control; the message names the page as not
// saved. Once the file can be written, the same command saves. When a file cannot be put back
// either, the message names it.

#include "shell_fixture.h"

#include "app/drawtypegraph.h"
#include "app/huatypegraph.h"
#include "app/projectfile.h"
#include "app/registerconfig.h"
#include "platform/binio.h"
#include "support/failingdisk.h"

#include <QFileInfo>


using namespace platform::cmd;
using platform::binio::readFile;
using platform::binio::replaceFile;

namespace
{

enum class Command { Save, SaveAll };
enum class Stuck { Waveform, Variables, Strings };
// The waveform file before the save: there, missing (the save makes it again), or a link to a
// missing file beside it (the save makes that file through the link).
enum class Wave { There, Missing, LinkToMissing };

struct StuckCase {
    const char *name;
    Command command;
    Stuck stuck;
    Wave wave;
};

void PrintTo(const StuckCase &c, std::ostream *os)
{
    *os << c.name;
}

using Snapshot = testsupport::FolderSnapshot;

std::shared_ptr<CDrawTypeGraph> control(int kind, QPoint a, QPoint b, int attr = 0, int32_t value = 0)
{
    std::array<int32_t, 30> attrs{};
    attrs[0] = kind;
    attrs[29] = 1;
    if (attr)
        attrs[attr] = value;
    return std::make_shared<CDrawTypeGraph>(a, b, attrs, std::array<uint32_t, 10>{});
}

const QString kChangedLine = QStringLiteral("以下文件已更改，无法恢复原状：");

class PageSave : public ShellTest
{
  protected:
    // A project with page P0 (slot 0) on disk holding the given controls, open in its window;
    // the register files hold a block of page 0 and one of page 3.
    CChildFrame *OpenProjectPage(const QList<std::shared_ptr<CDrawTypeGraph>> &onDisk, qsizetype otherRecords = 1)
    {
        NewProject();
        CVELMApp &app = theApp();
        pagePath = app.PageFilePath(QStringLiteral("P0"));
        EXPECT_TRUE(projectfile::WriteSlot(app.m_strProjectFile, 0, true, "P0"));
        EXPECT_TRUE(replaceFile(pagePath, CVELMDoc::PageFileBytes(CHuaTypeGraph::Make(0, 0, 0, 0xFFFFFF, 0), onDisk)));
        EXPECT_TRUE(replaceFile(path(Stuck::Variables),
                                registerconfig::BlockHeader(0, 1, 50) + QByteArray(50, '\x07') +
                                    registerconfig::BlockHeader(3, uint16_t(otherRecords), 50) +
                                    QByteArray(50 * otherRecords, '\x03')));
        EXPECT_TRUE(replaceFile(path(Stuck::Strings), registerconfig::BlockHeader(0, 1, 400) + QByteArray(400, 'a') +
                                                          registerconfig::BlockHeader(3, 1, 400) + QByteArray(400, 'b')));
        EXPECT_TRUE(replaceFile(path(Stuck::Waveform), registerconfig::StandardWaveformBlock()));
        CChildFrame *page = app.OpenPageFrame(pagePath, nullptr);
        EXPECT_NE(page, nullptr);
        return page;
    }

    static QString path(Stuck s)
    {
        const QString config = theApp().ConfigDir();
        switch (s) {
        case Stuck::Waveform:
            return registerconfig::WaveformFilePath(config);
        case Stuck::Variables:
            return registerconfig::VariableFilePath(config);
        case Stuck::Strings:
            return registerconfig::StringFilePath(config);
        }
        return {};
    }

    // Every file of the project folder and its bytes, but for skip.
    static Snapshot ProjectFiles(const QString &skip = QString())
    {
        return testsupport::SnapshotFolder(theApp().m_strProjectDir, skip);
    }

    static void ExpectSame(const Snapshot &before, const Snapshot &after)
    {
        for (const auto &[p, bytes] : before) {
            ASSERT_TRUE(after.count(p)) << "lost: " << p.toStdString();
            EXPECT_TRUE(after.at(p) == bytes) << "changed: " << p.toStdString();
        }
        for (const auto &[p, bytes] : after)
            EXPECT_TRUE(before.count(p)) << "left behind: " << p.toStdString();
    }

    void Run(Command c)
    {
        ASSERT_TRUE(frame->m_pCommands->Execute(c == Command::Save ? ID_FILE_SAVE : ID_SAVE_ALL));
        QCoreApplication::processEvents();
    }

    QString pagePath;
};

class PageSaveWithAStuckFile : public PageSave, public ::testing::WithParamInterface<StuckCase>
{
};

} // namespace

TEST_P(PageSaveWithAStuckFile, EveryFileAsBeforeToldOnceAndThePageKept)
{
    const StuckCase &c = GetParam();
    // On disk: one rectangle. In the window: a waveform control with channel 1 open, whose save
    // changes all three register files, and a record of no size, which the save tidies away.
    CChildFrame *page = OpenProjectPage({control(0x31, {10, 10}, {50, 50})});
    ASSERT_NE(page, nullptr);
    CVELMDoc *doc = page->GetDocument();
    QList<std::shared_ptr<CDrawTypeGraph>> &list = doc->GetView()->m_arrGraph;
    list.append(control(0x6C, {60, 60}, {200, 160}, 12, 1 << 23));
    list.append(control(0x31, {70, 70}, {70, 70}));
    const QList<std::shared_ptr<CDrawTypeGraph>> shown = list;
    doc->SetModifiedFlag(true);
    if (c.wave != Wave::There)
        ASSERT_TRUE(QFile::remove(path(Stuck::Waveform)));
    if (c.wave == Wave::LinkToMissing)
        ASSERT_TRUE(QFile::link(QStringLiteral("end.hex"), path(Stuck::Waveform)));
    const Snapshot before = ProjectFiles();
    const QString stuck = path(c.stuck);
    ui.messages.clear();
    {
        testsupport::ReadOnlyFile ro(stuck);
        if (!ro.active())
            GTEST_SKIP() << "no file can be made read-only here";
        Run(c.command);
    }

    ExpectSame(before, ProjectFiles());
    QStringList texts = ui.messageTexts();
    if (c.wave != Wave::There) {
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_EQ(texts.takeFirst(), QStringLiteral("重新生成 波形寄存器配置.hex 文件，请重新配置！"));
    }
    ASSERT_EQ(texts.size(), 1) << texts.join('|').toStdString();
    // The page named as not saved, then the register file and the reason.
    const QStringList lines = texts[0].split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4) << "the reason only: " << texts[0].toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("保存文档失败。"));
    EXPECT_EQ(lines[1], QStringLiteral("画面文件 %1 未保存。").arg(QDir::toNativeSeparators(pagePath)));
    EXPECT_EQ(lines[2], QStringLiteral("无法写入文件 ") + QDir::toNativeSeparators(stuck));
    EXPECT_FALSE(lines.contains(kChangedLine));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(list == shown) << "the window keeps every control";

    // The disk mended, the same command saves the page and its blocks.
    ui.messages.clear();
    Run(c.command);
    QStringList again = ui.messageTexts();
    if (c.wave != Wave::There)
        again.removeAll(QStringLiteral("重新生成 波形寄存器配置.hex 文件，请重新配置！"));
    EXPECT_TRUE(again.isEmpty()) << again.join('|').toStdString();
    EXPECT_FALSE(doc->IsModified());
    EXPECT_NE(*readFile(stuck), before.count(stuck) ? before.at(stuck) : QByteArray());
    std::shared_ptr<CHuaTypeGraph> saved;
    QList<std::shared_ptr<CDrawTypeGraph>> records;
    ASSERT_TRUE(CVELMDoc::ReadPageFile(*readFile(pagePath), &saved, &records));
    EXPECT_EQ(records.size(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, PageSaveWithAStuckFile,
    ::testing::Values(StuckCase{"Save_WaveformFileStuck", Command::Save, Stuck::Waveform, Wave::There},
                      StuckCase{"Save_VariableFileStuck", Command::Save, Stuck::Variables, Wave::There},
                      StuckCase{"Save_StringFileStuck", Command::Save, Stuck::Strings, Wave::There},
                      StuckCase{"SaveAll_WaveformFileStuck", Command::SaveAll, Stuck::Waveform, Wave::There},
                      StuckCase{"SaveAll_VariableFileStuck", Command::SaveAll, Stuck::Variables, Wave::There},
                      StuckCase{"SaveAll_StringFileStuck", Command::SaveAll, Stuck::Strings, Wave::There},
                      // The waveform file the save made again is removed; a link to it stays.
                      StuckCase{"Save_WaveformFileMadeAgain_StringFileStuck", Command::Save, Stuck::Strings,
                                Wave::Missing},
                      StuckCase{"SaveAll_WaveformFileMadeAgain_VariableFileStuck", Command::SaveAll,
                                Stuck::Variables, Wave::Missing},
                      StuckCase{"Save_WaveformFileMadeAgainThroughALink_StringFileStuck", Command::Save,
                                Stuck::Strings, Wave::LinkToMissing}),
    [](const ::testing::TestParamInfo<StuckCase> &info) { return std::string(info.param.name); });

// A disk with room for small files only: the page file, cut down to one control in the window,
// is written; the variable file, which holds many records of another page, is not; and the page
// file cannot get its old, larger bytes back. The one message names the variable file and then
// the page file as holding the change; the other files are as before.
TEST_F(PageSave, APageFileThatCannotBePutBackIsNamed)
{
    QList<std::shared_ptr<CDrawTypeGraph>> many;
    for (int i = 0; i < 60; ++i)
        many << control(0x31, {i, i}, {i + 20, i + 20});
    CChildFrame *page = OpenProjectPage(many, 100);
    ASSERT_NE(page, nullptr);
    CVELMDoc *doc = page->GetDocument();
    QList<std::shared_ptr<CDrawTypeGraph>> &list = doc->GetView()->m_arrGraph;
    ASSERT_EQ(list.size(), 60);
    list.erase(list.begin() + 1, list.end());
    doc->SetModifiedFlag(true);
    const QByteArray written = CVELMDoc::PageFileBytes(doc->GetView()->PageRecord(), list);
    constexpr qsizetype kRoom = 4096;
    const Snapshot before = ProjectFiles();
    ASSERT_LT(written.size(), kRoom);
    ASSERT_GT(before.at(pagePath).size(), kRoom);
    ASSERT_GT(before.at(path(Stuck::Variables)).size(), kRoom);
    ASSERT_LT(before.at(path(Stuck::Strings)).size(), kRoom);
    ui.messages.clear();
    {
        testsupport::FullDisk small(kRoom);
        Run(Command::Save);
    }

    Snapshot expected = before;
    expected[pagePath] = written;
    ExpectSame(expected, ProjectFiles());
    const QStringList texts = ui.messageTexts();
    ASSERT_EQ(texts.size(), 1) << texts.join('|').toStdString();
    const QStringList lines = texts[0].split(QLatin1Char('\n'));
    EXPECT_EQ(lines.value(0), QStringLiteral("保存文档失败。"));
    EXPECT_EQ(lines.value(1), QStringLiteral("画面文件 %1 未保存。").arg(QDir::toNativeSeparators(pagePath)));
    EXPECT_EQ(lines.value(2), QStringLiteral("无法写入文件 ") + QDir::toNativeSeparators(path(Stuck::Variables)));
    const qsizetype at = lines.indexOf(kChangedLine);
    ASSERT_EQ(at, 4) << texts[0].toStdString();
    EXPECT_EQ(lines.mid(at + 1), QStringList{QDir::toNativeSeparators(pagePath)});
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(list.size(), 1);
}

// A page file that cannot be read could not be put back: the save stops before it writes
// anything, names the file, and the page stays unsaved in its window.
TEST_F(PageSave, APageFileThatCannotBeReadIsNotWritten)
{
    CChildFrame *page = OpenProjectPage({control(0x31, {10, 10}, {50, 50})});
    ASSERT_NE(page, nullptr);
    CVELMDoc *doc = page->GetDocument();
    doc->GetView()->m_arrGraph.append(control(0x31, {60, 60}, {90, 90}));
    doc->SetModifiedFlag(true);
    {
        QFile f(pagePath); // larger than any page file is read: a sparse file
        ASSERT_TRUE(f.resize(CVELMDoc::kMaxPageFileSize + 1));
    }
    Snapshot before = ProjectFiles(pagePath);
    ui.messages.clear();
    Run(Command::Save);

    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("无法读取文件 %1").arg(pagePath)});
    EXPECT_EQ(QFileInfo(pagePath).size(), CVELMDoc::kMaxPageFileSize + 1);
    ExpectSame(before, ProjectFiles(pagePath));
    EXPECT_TRUE(doc->IsModified());
}
