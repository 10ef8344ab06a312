// The page commands on a project where exactly one of the files they write cannot be written:
// each command must name that file to the user and leave the slot table and every file as it
// was, and the same command must succeed (and change that file) once the file can be written.
// The failure comes from the operating system (support/failingdisk.h), one file at a time.

#include "shell_fixture.h"
#include "pageproject_fixture.h"

#include "app/drawtypegraph.h"
#include "app/huatypegraph.h"
#include "app/pagecommands.h"
#include "app/projectfile.h"
#include "app/registerconfig.h"
#include "app/velm.h"
#include "app/velmdoc.h"
#include "platform/binio.h"
#include "support/failingdisk.h"
#include "support/scriptedui.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using platform::binio::readFile;
using platform::binio::replaceFile;

namespace
{

enum class Target { Project, Variables, Strings };

class OneFileFails;

struct Case {
    const char *operation;
    Target target;
    // Runs the command on the fixture's project (the page it opens stays open for the retry).
    std::function<void(OneFileFails &)> run;
};

using Snapshot = std::map<QString, QByteArray>;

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

    QString path(Target t) const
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

    Snapshot snapshot() const
    {
        Snapshot s;
        QDirIterator it(dir.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            QFile f(p);
            s[p] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
        }
        return s;
    }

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
