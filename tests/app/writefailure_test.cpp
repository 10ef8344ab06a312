// The page commands on a project where exactly one of the files they write cannot be written:
// each command must name that file to the user and leave the slot table and every file as it
// was, and the same command must succeed (and change that file) once the file can be written.
// The failure comes from the operating system (support/failingdisk.h), one file at a time.
// Besides: a register file that cannot be read stops the command before anything is written, and
// a change whose files cannot all be put back leaves the tree and the page showing what the files
// hold, with the files that hold the change named.

#include "shell_fixture.h"
#include "pageproject_fixture.h"

#include "app/drawtypegraph.h"
#include "app/huatypegraph.h"
#include "app/shanchuhuamiandlg.h"
#include "app/pagecommands.h"
#include "app/projectfile.h"
#include "app/registerconfig.h"
#include "app/velm.h"
#include "app/velmdoc.h"
#include "platform/binio.h"
#include "support/failingdisk.h"
#include "support/hookedui.h"
#include "support/scriptedui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

using platform::binio::readFile;
using platform::binio::replaceFile;

namespace
{

enum class Target { Project, Variables, Strings };

// The file of the open project a target names.
QString targetPath(Target t)
{
    const QString config = theApp().ConfigDir();
    switch (t) {
    case Target::Project:
        return theApp().m_strProjectFile;
    case Target::Variables:
        return registerconfig::VariableFilePath(config);
    case Target::Strings:
        return registerconfig::StringFilePath(config);
    }
    return {};
}

class OneFileFails;

struct Case {
    const char *operation;
    Target target;
    // Runs the command on the fixture's project (the page it opens stays open for the retry).
    std::function<void(OneFileFails &)> run;
};

using Snapshot = testsupport::FolderSnapshot;

class OneFileFails : public ::testing::TestWithParam<Case>
{
  public:
    void SetUp() override
    {
        ASSERT_TRUE(OpenBlankProject(dir));
        CVELMApp &app = theApp();
        // Page A (slot 0) and page B (slot 3) each hold a block in both register files.
        const QByteArray vars = registerconfig::BlockHeader(0, 1, 50) + QByteArray(50, '\x07') +
                                registerconfig::BlockHeader(3, 1, 50) + QByteArray(50, '\x03');
        const QByteArray strs = registerconfig::BlockHeader(0, 1, 400) + QByteArray(400, 'a') +
                                registerconfig::BlockHeader(3, 1, 400) + QByteArray(400, 'b');
        ASSERT_TRUE(replaceFile(path(Target::Variables), vars));
        ASSERT_TRUE(replaceFile(path(Target::Strings), strs));
        ASSERT_TRUE(replaceFile(registerconfig::WaveformFilePath(app.ConfigDir()),
                                registerconfig::StandardWaveformBlock()));
        makePage(0, "A", true);
        makePage(3, "B", true);
        makePage(7, "D", false); // a page file of no slot
        pagecommands::InstallShell(&shell);
    }
    void TearDown() override
    {
        pagecommands::InstallShell(nullptr);
        doc.reset();
        view.reset();
        CVELMApp::resetInstance();
    }

    QString path(Target t) const { return targetPath(t); }
    QString pagePath(const QString &name) const { return dir.filePath(name + ".kvx"); }

    void makePage(int n, const QString &name, bool entered)
    {
        if (entered)
            ASSERT_TRUE(projectfile::WriteSlot(theApp().m_strProjectFile, n, true, name.toLatin1()));
        ASSERT_TRUE(replaceFile(pagePath(name), CVELMDoc::PageFileBytes(CHuaTypeGraph::Make(n, 0, 0, 0, 0xFFFFFF), {})));
    }

    // Opens a page as its editor window would (once per test; later calls return the same).
    CVELMDoc &open(const QString &name)
    {
        if (doc)
            return *doc;
        std::shared_ptr<CHuaTypeGraph> page;
        QList<std::shared_ptr<CDrawTypeGraph>> graph;
        EXPECT_TRUE(CVELMDoc::ReadPageFile(*readFile(pagePath(name)), &page, &graph));
        theApp().m_arrPageInfo = {page};
        view = std::make_unique<PageViewData>();
        doc = std::make_unique<CVELMDoc>();
        doc->SetView(view.get());
        EXPECT_TRUE(doc->OnOpenDocument(pagePath(name)));
        doc->SetTitle(name + ".kvx");
        openedTitle = doc->GetTitle();
        doc->SetModifiedFlag(false);
        openedNumber = page->PageNumber();
        return *doc;
    }

    void renumber(int to)
    {
        CVELMDoc &d = open("A");
        pagecommands::PageAttributes v;
        v.name = pagecommands::PageName(d.GetTitle());
        v.number = unsigned(to);
        pagecommands::ApplyPageAttributes(d, theApp(), v);
    }
    void rename(const QString &to)
    {
        CVELMDoc &d = open("A");
        pagecommands::PageAttributes v;
        v.name = to;
        v.number = unsigned(view->PageRecord()->PageNumber());
        pagecommands::ApplyPageAttributes(d, theApp(), v);
    }

    // Every file of the project folder and its bytes, but for skip.
    Snapshot snapshot(const QString &skip = QString()) const { return testsupport::SnapshotFolder(dir.path(), skip); }

    // The first line of every message shown.
    QStringList headlines() const
    {
        QStringList lines;
        for (const QString &m : ui.messageTexts())
            lines << m.section(QLatin1Char('\n'), 0, 0);
        return lines;
    }

    QTemporaryDir dir;
    testsupport::ScriptedUi ui;
    NoShell shell;
    std::unique_ptr<PageViewData> view;
    std::unique_ptr<CVELMDoc> doc;
    int openedNumber = -1;
    QString openedTitle;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.operation << " / file " << int(c.target);
}

} // namespace

TEST_P(OneFileFails, NamedAndNothingChanged)
{
    const Case &c = GetParam();
    const QString failing = path(c.target);
    const Snapshot before = snapshot();
    ASSERT_NE(before.count(failing), 0u);
    {
        testsupport::ReadOnlyFile ro(failing);
        if (!ro.active())
            GTEST_SKIP() << "no file can be made read-only here";
        c.run(*this);
    }
    EXPECT_EQ(headlines(), QStringList{QStringLiteral("无法写入文件 ") + QDir::toNativeSeparators(failing)});
    const Snapshot after = snapshot();
    for (const auto &[p, bytes] : before) {
        ASSERT_TRUE(after.count(p)) << "lost: " << p.toStdString();
        EXPECT_EQ(after.at(p), bytes) << "changed: " << p.toStdString();
    }
    for (const auto &[p, bytes] : after)
        EXPECT_TRUE(before.count(p)) << "left behind: " << p.toStdString();
    if (view) {
        EXPECT_EQ(view->PageRecord()->PageNumber(), openedNumber) << "the page keeps its number";
        EXPECT_EQ(doc->GetTitle(), openedTitle) << "the page keeps its name";
    }

    // Once the file can be written, the same command goes through and changes it.
    ui.messages.clear();
    c.run(*this);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messageTexts().join('|').toStdString();
    EXPECT_NE(*readFile(failing), before.at(failing));
}

namespace
{

void deleteA(OneFileFails &t)
{
    pagecommands::DeletePage(t.open("A"), theApp(), true);
}

const Case kCases[] = {
    {"Renumber", Target::Project, [](OneFileFails &t) { t.renumber(5); }},
    {"Renumber", Target::Variables, [](OneFileFails &t) { t.renumber(5); }},
    {"Renumber", Target::Strings, [](OneFileFails &t) { t.renumber(5); }},
    {"Rename", Target::Project, [](OneFileFails &t) { t.rename("Renamed"); }},
    {"DeletePage", Target::Project, deleteA},
    {"DeletePage", Target::Variables, deleteA},
    {"DeletePage", Target::Strings, deleteA},
    {"AddToProject", Target::Project, [](OneFileFails &t) { pagecommands::OnAddPageToProject(t.open("D"), theApp()); }},
    {"CopyPage", Target::Project, [](OneFileFails &) { pagecommands::CopyPage(theApp(), "A", "Copy", 2); }},
};

std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    static const char *const files[] = {"ProjectFile", "VariableFile", "StringFile"};
    return std::string(info.param.operation) + "_" + files[int(info.param.target)];
}

} // namespace

INSTANTIATE_TEST_SUITE_P(PageCommands, OneFileFails, ::testing::ValuesIn(kCases), caseName);

// A register file that exists but cannot be read stops the command before anything is written:
// its page blocks could not be carried along, so the slot must not move either. Once the file can
// be read, the same command goes through.
class UnreadableRegisterFile : public OneFileFails
{
};

TEST_P(UnreadableRegisterFile, StopsTheCommandAndNamesTheFile)
{
    const Case &c = GetParam();
    const QString unreadable = path(c.target);
    const QByteArray readable = *readFile(unreadable);
    const Snapshot before = snapshot(unreadable);
    const struct {
        const char *what;
        std::function<bool()> make;
        std::function<bool()> stillThere;
    } forms[] = {
        {"a folder of the file's name", [&] { return QFile::remove(unreadable) && QDir().mkdir(unreadable); },
         [&] { return QFileInfo(unreadable).isDir(); }},
        {"a file larger than any register file is read",
         [&] {
             QFile f(unreadable);
             return QDir(unreadable).removeRecursively() && replaceFile(unreadable, readable) &&
                    f.resize(registerconfig::kMaxFileSize + 1);
         },
         [&] { return QFileInfo(unreadable).size() == registerconfig::kMaxFileSize + 1; }},
    };
    for (const auto &form : forms) {
        SCOPED_TRACE(form.what);
        ASSERT_TRUE(form.make());
        ui.messages.clear();
        c.run(*this);
        EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("无法读取文件 %1").arg(unreadable)});
        EXPECT_EQ(snapshot(unreadable), before);
        EXPECT_TRUE(form.stillThere());
        if (view)
            EXPECT_EQ(view->PageRecord()->PageNumber(), openedNumber);
    }

    QDir(unreadable).removeRecursively();
    ASSERT_TRUE(replaceFile(unreadable, readable));
    ui.messages.clear();
    c.run(*this);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messageTexts().join('|').toStdString();
    EXPECT_NE(*readFile(theApp().m_strProjectFile), before.at(theApp().m_strProjectFile));
}

INSTANTIATE_TEST_SUITE_P(PageCommands, UnreadableRegisterFile,
                         ::testing::Values(kCases[1], kCases[2], kCases[5], kCases[6]), caseName);

// Opening a project whose unset field is repaired in memory: the user is told when the repair
// cannot be written back, and the project opens with the repaired value either way.
TEST_F(ShellTest, OpenProjectSaysWhenTheRepairCannotBeWrittenBack)
{
    NewProject();
    const QString file = theApp().m_strProjectFile;
    theApp().OnCloseProject();
    ASSERT_TRUE(projectfile::WriteAt(file, projectfile::OffSeries, QByteArray(1, '\xCD')));
    const QByteArray unset = ReadAll(file);
    ui.messages.clear();
    {
        testsupport::ReadOnlyFile ro(file);
        if (!ro.active())
            GTEST_SKIP() << "no file can be made read-only here";
        ASSERT_TRUE(theApp().OpenProjectFile(file));
    }
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messageTexts()[0].startsWith(
        QStringLiteral("工程文件中有未设置的项，已在内存中修复，但无法写回文件，工程无法保存：") + file))
        << ui.messageTexts()[0].toStdString();
    EXPECT_EQ(theApp().m_nSeries, 0);
    EXPECT_EQ(ReadAll(file), unset);

    theApp().OnCloseProject();
    ui.messages.clear();
    ASSERT_TRUE(theApp().OpenProjectFile(file));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messageTexts().join('|').toStdString();
    EXPECT_EQ(theApp().m_nSeries, 0);
    EXPECT_EQ(ReadAll(file).at(projectfile::OffSeries), '\0');
}

// ---- A change that cannot be taken back ---------------------------------------------------------
//
// Renumber (PB 1 -> 5) and Delete Page run from the project tree on a project whose register files
// hold blocks of both pages. One file's write fails; while the user reads that failure, the files
// already written become unwritable too, so they cannot get their old bytes back. Afterwards the
// tree and the page's number show what the files hold, and the last message names every file that
// now holds the change.

namespace
{

struct UndoCase {
    const char *name;
    bool deletePage;           // Delete Page, else Renumber 1 -> 5
    Target failing;            // the file whose write fails
    std::vector<Target> stuck; // the files written before it that cannot be put back (write order)
};

void PrintTo(const UndoCase &c, std::ostream *os)
{
    *os << c.name;
}

const QString kChangedLine = QStringLiteral("以下文件已更改，无法恢复原状：");

class UndoFails : public ShellTest, public ::testing::WithParamInterface<UndoCase>
{
  protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        frame->resize(1200, 780);
    }

    QString path(Target t) const { return targetPath(t); }

    // Right-clicks the tree item and triggers the command of its menu; false when it is not there.
    bool Choose(const QString &itemText, int id)
    {
        CViewTree *tree = frame->m_wndProjectPane->m_wndTree;
        const QList<QTreeWidgetItem *> found = tree->findItems(itemText, Qt::MatchExactly | Qt::MatchRecursive);
        if (found.isEmpty())
            return false;
        tree->scrollToItem(found.first());
        QMenu *menu = frame->m_wndProjectPane->PrepareContextMenu(tree->visualItemRect(found.first()).center(), false);
        QAction *action = frame->m_wndProjectPane->MenuAction(id);
        if (!menu || !action || !menu->actions().contains(action) || !action->isEnabled())
            return false;
        action->trigger();
        return true;
    }

    // The page items the project file on disk gives.
    QStringList PagesOnDisk() const
    {
        QList<projectfile::PageSlot> pages;
        EXPECT_EQ(projectfile::ReadPages(theApp().m_strProjectFile, &pages), projectfile::Status::Ok);
        QStringList texts;
        for (const projectfile::PageSlot &p : pages)
            texts << projectfile::PageListEntry(p.number, p.name);
        return texts;
    }

    QList<int> BlockPages(Target t) const
    {
        QList<registerconfig::Block> blocks;
        EXPECT_EQ(registerconfig::ReadBlocks(path(t), &blocks), registerconfig::ReadStatus::Ok);
        QList<int> pages;
        for (const registerconfig::Block &b : blocks)
            pages << b.page;
        return pages;
    }

    CVELMDoc *OpenDocument(const QString &title) const
    {
        for (CChildFrame *f : Frames())
            if (f->GetDocument() && f->GetDocument()->GetTitle() == title)
                return f->GetDocument();
        return nullptr;
    }
};

} // namespace

TEST_P(UndoFails, TreeAndPageShowWhatTheFilesHoldAndTheMessageNamesThem)
{
    const UndoCase &c = GetParam();
    NewProject();
    QueuePage(0, QStringLiteral("PA"));
    frame->m_pCommands->Execute(platform::cmd::ID_NEW_PAGE);
    QueuePage(1, QStringLiteral("PB"));
    frame->m_pCommands->Execute(platform::cmd::ID_NEW_PAGE);
    ASSERT_EQ(frame->m_wndProjectPane->PageItemTexts(), (QStringList{"0000:PA", "0001:PB"}));
    theApp().OnSaveAll(); // nothing unsaved: Delete Page asks no question
    ASSERT_TRUE(replaceFile(path(Target::Variables), registerconfig::BlockHeader(0, 1, 50) + QByteArray(50, '\x07') +
                                                          registerconfig::BlockHeader(1, 1, 50) + QByteArray(50, '\x01')));
    ASSERT_TRUE(replaceFile(path(Target::Strings), registerconfig::BlockHeader(0, 1, 400) + QByteArray(400, 'a') +
                                                        registerconfig::BlockHeader(1, 1, 400) + QByteArray(400, 'b')));
    std::map<Target, QByteArray> before;
    for (Target t : {Target::Project, Target::Variables, Target::Strings})
        before[t] = *readFile(path(t));

    // The command runs under a UI of its own that makes the written files unwritable as soon as
    // the failure of the failing file is reported, before they are put back.
    testsupport::HookedUi hooked;
    std::vector<std::unique_ptr<testsupport::ReadOnlyFile>> locks;
    const QString failingLine = QStringLiteral("无法写入文件 ") + QDir::toNativeSeparators(path(c.failing));
    bool reported = false;
    hooked.onMessage = [&](const platform::ui::Message &m) {
        if (reported || !m.text.startsWith(failingLine))
            return;
        reported = true;
        for (Target t : c.stuck)
            locks.push_back(std::make_unique<testsupport::ReadOnlyFile>(path(t)));
    };
    {
        testsupport::ReadOnlyFile failing(path(c.failing));
        if (!failing.active())
            GTEST_SKIP() << "no file can be made read-only here";
        if (c.deletePage) {
            hooked.dialogHandlers.push_back([](QDialog *d) {
                auto *dlg = dynamic_cast<CShanchuHuamianDlg *>(d);
                EXPECT_NE(dlg, nullptr);
                if (!dlg)
                    return int(QDialog::Rejected);
                dlg->m_btnRemove->click();
                return dlg->result();
            });
            ASSERT_TRUE(Choose(QStringLiteral("0001:PB"), platform::cmd::ID_TREE_DELETE));
        } else {
            hooked.dialogHandlers.push_back([](QDialog *d) {
                auto *dlg = dynamic_cast<CNewHuamianDlg *>(d);
                EXPECT_NE(dlg, nullptr);
                if (!dlg)
                    return int(QDialog::Rejected);
                dlg->m_editNumber->setText(QStringLiteral("5"));
                dlg->accept();
                return dlg->result();
            });
            ASSERT_TRUE(Choose(QStringLiteral("0001:PB"), platform::cmd::ID_TREE_PROPERTIES));
        }
        ASSERT_EQ(locks.size(), c.stuck.size()) << "the failure was not reported";
        for (const auto &lock : locks)
            ASSERT_TRUE(lock->active());
        locks.clear();
    }
    EXPECT_TRUE(hooked.dialogHandlers.empty());

    // Every file holds either its old bytes or the change: the stuck ones the change.
    auto isStuck = [&c](Target t) { return std::find(c.stuck.begin(), c.stuck.end(), t) != c.stuck.end(); };
    const bool projectChanged = isStuck(Target::Project);
    for (Target t : {Target::Project, Target::Variables, Target::Strings}) {
        SCOPED_TRACE(path(t).toStdString());
        if (!isStuck(t))
            EXPECT_EQ(*readFile(path(t)), before[t]);
        else if (t != Target::Project)
            EXPECT_EQ(BlockPages(t), c.deletePage ? QList<int>{0} : (QList<int>{0, 5}));
    }
    const QStringList oldTree{"0000:PA", "0001:PB"};
    const QStringList newTree = c.deletePage ? QStringList{"0000:PA"} : QStringList{"0000:PA", "0005:PB"};
    EXPECT_EQ(PagesOnDisk().join('|').toStdString(), (projectChanged ? newTree : oldTree).join('|').toStdString());

    // The tree shows the slot table the project file holds, and the page the number it stands under.
    EXPECT_EQ(frame->m_wndProjectPane->PageItemTexts().join('|').toStdString(), PagesOnDisk().join('|').toStdString());
    if (!c.deletePage) {
        CVELMDoc *pb = OpenDocument(QStringLiteral("PB.kvx"));
        ASSERT_NE(pb, nullptr);
        EXPECT_EQ(pb->GetView()->PageRecord()->PageNumber(), projectChanged ? 5 : 1);
    }
    EXPECT_TRUE(QFileInfo::exists(theApp().PageFilePath(QStringLiteral("PB"))));

    // The failing file first, then each file that could not be put back; the last message ends
    // with the files that now hold the change, and no other message says so.
    QStringList expectedHeadlines{failingLine};
    QStringList stuckPaths;
    for (Target t : c.stuck) {
        expectedHeadlines << QStringLiteral("无法写入文件 ") + QDir::toNativeSeparators(path(t));
        stuckPaths << QDir::toNativeSeparators(path(t));
    }
    QStringList headlines;
    for (const QString &m : hooked.messageTexts())
        headlines << m.section(QLatin1Char('\n'), 0, 0);
    EXPECT_EQ(headlines.join('|').toStdString(), expectedHeadlines.join('|').toStdString());
    const QStringList texts = hooked.messageTexts();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QStringList lines = texts[i].split(QLatin1Char('\n'));
        const qsizetype at = lines.indexOf(kChangedLine);
        if (i + 1 < texts.size() || stuckPaths.isEmpty()) {
            EXPECT_EQ(at, -1) << texts[i].toStdString();
        } else {
            ASSERT_NE(at, -1) << texts[i].toStdString();
            EXPECT_EQ(lines.mid(at + 1).join('|').toStdString(), stuckPaths.join('|').toStdString());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    PageCommands, UndoFails,
    ::testing::Values(UndoCase{"Renumber_VariableFileFails_ProjectFileStuck", false, Target::Variables, {Target::Project}},
                      UndoCase{"Renumber_StringFileFails_VariableFileStuck", false, Target::Strings, {Target::Variables}},
                      UndoCase{"Renumber_StringFileFails_BothStuck", false, Target::Strings,
                               {Target::Project, Target::Variables}},
                      UndoCase{"Renumber_StringFileFails_AllPutBack", false, Target::Strings, {}},
                      UndoCase{"Delete_VariableFileFails_ProjectFileStuck", true, Target::Variables, {Target::Project}},
                      UndoCase{"Delete_StringFileFails_VariableFileStuck", true, Target::Strings, {Target::Variables}}),
    [](const ::testing::TestParamInfo<UndoCase> &info) { return std::string(info.param.name); });
