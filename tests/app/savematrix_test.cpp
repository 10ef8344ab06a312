// Every save operation of the program on a full disk and on a read-only project folder: each
// one must leave every existing file byte for byte as it was, tell the user, and enter no page
// slot for a file that was not written. The operations run their real code on real files; the
// failures come from the operating system (see support/failingdisk.h).

#include "pageproject_fixture.h"

#include "app/drawtypegraph.h"
#include "app/huatypegraph.h"
#include "app/initkongjiandlg.h"
#include "app/pagecommands.h"
#include "app/projectfile.h"
#include "app/registerconfig.h"
#include "app/registertable.h"
#include "app/velm.h"
#include "app/velmdoc.h"
#include "fonts/fontnotice.h"
#include "fonts/userhzk.h"
#include "link/downloadimagefile.h"
#include "macro/macroprogramdocument.h"
#include "macro/macroprogramfile.h"
#include "platform/binio.h"
#include "support/failingdisk.h"
#include "support/scriptedui.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

using platform::binio::readFile;
using platform::binio::replaceFile;

namespace
{

// Each test of SaveMatrix runs once per value. underFailure turns the value into an object that
// holds the failure for as long as the operation runs.
enum class Failure { FullDisk, ReadOnly };

// A page record with the given corners. Two calls with different corners give records that differ,
// which the tests use to make a page's content in memory unlike its file.
std::shared_ptr<CDrawTypeGraph> rect(int x1, int y1, int x2, int y2)
{
    // The empty braces zero all 30 attributes, so only the first one carries a value.
    std::array<int32_t, 30> attr{};
    attr[0] = 0x31;
    return std::make_shared<CDrawTypeGraph>(QPoint(x1, y1), QPoint(x2, y2), attr, std::array<uint32_t, 10>{});
}

using Snapshot = std::map<QString, QByteArray>;

// Shared project and checks for the save operations. SetUp builds the files while writing still
// works, a test opens what it needs, and expectNothingLost then runs the one operation under the
// failure between two snapshots of the folder. Preparation belongs before that call, since a write
// made inside it would meet the failure too.
class SaveMatrix : public ::testing::TestWithParam<Failure>
{
  protected:
    // A fatal failure here, also one inside makePage, keeps the test body from running, so no test
    // works on a half-built project.
    void SetUp() override
    {
        ASSERT_TRUE(OpenBlankProject(dir));
        CVELMApp &app = theApp();
        // A variable file of one block with one record: 56 bytes.
        QByteArray vars = registerconfig::BlockHeader(0, 1, 50) + QByteArray(50, '\x07');
        // The header takes 6 bytes and the record 50, which gives the 56. RegisterTableGenerate
        // relies on this single record when it expects one row.
        ASSERT_TRUE(replaceFile(registerconfig::VariableFilePath(app.ConfigDir()), vars));
        ASSERT_TRUE(replaceFile(registerconfig::StringFilePath(app.ConfigDir()), registerconfig::BlockHeader(0, 0, 400)));
        ASSERT_TRUE(replaceFile(registerconfig::WaveformFilePath(app.ConfigDir()),
                                registerconfig::StandardWaveformBlock()));
        ASSERT_TRUE(replaceFile(app.ConfigDir() + "/UserHZK.hex", QByteArray::fromHex("0001" "3C00" "1900" "00000000")));
        // Page A has both a file and an entry in slot 0, so a test can see whether a failed
        // operation gave up the old slot or entered a new one.
        makePage(0, "A", 0, {rect(10, 10, 50, 50)}, true);
        makePage(7, "D", 0, {}, false); // a page file of no slot
        // The installed pointer leads to a member of this fixture, so TearDown has to take it out
        // again before the fixture is destroyed.
        pagecommands::InstallShell(&shell);
    }
    // The document goes before the view because it holds a plain pointer to it. The application is
    // reset last, when nothing opened against it is left.
    void TearDown() override
    {
        pagecommands::InstallShell(nullptr);
        doc.reset();
        view.reset();
        CVELMApp::resetInstance();
    }

    QString pagePath(const QString &name) const { return dir.filePath(name + ".kvx"); }

    // The number n serves twice: as the page number inside the file and, when entered is true, as
    // the project slot. With entered false only the file is made, which is how page D comes to
    // exist without a slot.
    void makePage(int n, const QString &name, int type, QList<std::shared_ptr<CDrawTypeGraph>> graph, bool entered)
    {
        if (entered)
            ASSERT_TRUE(projectfile::WriteSlot(theApp().m_strProjectFile, n, true, name.toLatin1()));
        ASSERT_TRUE(replaceFile(pagePath(name),
                                CVELMDoc::PageFileBytes(CHuaTypeGraph::Make(n, type, 0, 0, 0xFFFFFF), graph)));
    }

    // Opens a page the way a test needs it: the page's record is read from the file and becomes
    // the application's only page entry, then the document gets its view and reads the file
    // itself. The file must exist, as the result of readFile is dereferenced unchecked. The
    // returned pointer stays owned by the fixture. Call it before expectNothingLost, so that
    // anything opening writes is already in the first snapshot.
    CVELMDoc *open(const QString &name)
    {
        std::shared_ptr<CHuaTypeGraph> page;
        QList<std::shared_ptr<CDrawTypeGraph>> graph;
        EXPECT_TRUE(CVELMDoc::ReadPageFile(*readFile(pagePath(name)), &page, &graph));
        theApp().m_arrPageInfo = {page};
        view = std::make_unique<PageViewData>();
        doc = std::make_unique<CVELMDoc>();
        doc->SetView(view.get());
        EXPECT_TRUE(doc->OnOpenDocument(pagePath(name)));
        doc->SetTitle(name + ".kvx");
        return doc.get();
    }

    // Maps the full path of each file under the project folder, subfolders included, to its bytes.
    // Folders themselves are not recorded, so an added empty folder would go unnoticed.
    Snapshot snapshot() const
    {
        Snapshot s;
        // Hidden and system entries are asked for as well, so a leftover temporary file with a
        // leading dot or a link without a target is still listed.
        QDirIterator it(dir.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            QFile f(p);
            // A file that cannot be opened gets a marker instead of empty bytes, so it is not
            // mistaken for an empty file.
            s[p] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
        }
        return s;
    }

    // Runs op under the failure of this test's parameter; false when the failure cannot be made
    // here (the test is then skipped).
    bool underFailure(const std::function<void()> &op)
    {
        // The object's lifetime is the failure: it starts before op and ends on return, so
        // whatever the caller does next runs on a working disk.
        if (GetParam() == Failure::FullDisk) {
            testsupport::FullDisk full;
            op();
            return true;
        }
        // Whether the folder really became read-only is asked before op runs. If it did not, op
        // would simply succeed and change the files.
        testsupport::ReadOnlyFolder ro(dir.path());
        if (!ro.active())
            return false;
        op();
        return true;
    }

    // Runs op under the failure and checks the outcome every operation must have: every file
    // as it was, no file added, and (for the commands that show their own boxes) at least one
    // message shown. Operations whose caller shows the message return it; the test checks that.
    void expectNothingLost(const std::function<void()> &op, bool showsBox = true)
    {
        const Snapshot before = snapshot();
        if (!underFailure(op))
            GTEST_SKIP() << "no read-only folder can be made here";
        // Taken after underFailure has returned, when the failure is over, so reading the files
        // back is not disturbed by it.
        const Snapshot after = snapshot();
        // The presence check must be fatal and come first, because at() throws for a path that is
        // gone.
        for (const auto &[path, bytes] : before) {
            ASSERT_TRUE(after.count(path)) << "lost: " << path.toStdString();
            EXPECT_EQ(after.at(path), bytes) << "changed: " << path.toStdString();
        }
        // The opposite direction finds files that are new, such as a half-written copy or a
        // temporary file the operation did not remove.
        for (const auto &[path, bytes] : after)
            EXPECT_TRUE(before.count(path)) << "left behind: " << path.toStdString();
        if (showsBox)
            EXPECT_FALSE(ui.messages.isEmpty()) << "no message";
    }

    // Reads the slot from the project file on disk, not from the application's memory. The status
    // is checked too, so a failed read shows up as a failure and does not pass as an unused slot.
    bool slotUsed(int n) const
    {
        bool used = false;
        QByteArray name;
        EXPECT_EQ(projectfile::ReadSlot(theApp().m_strProjectFile, n, &used, &name), projectfile::Status::Ok);
        return used;
    }

    // Looks through all messages regardless of order, since an operation may show more than one
    // box.
    bool anyMessageStartsWith(const QString &text) const
    {
        for (const QString &m : ui.messageTexts())
            if (m.startsWith(text))
                return true;
        return false;
    }

    // Members are destroyed in reverse order, so the document and view go first and the folder
    // with its files is removed last.
    QTemporaryDir dir;
    testsupport::ScriptedUi ui;
    NoShell shell;
    std::unique_ptr<PageViewData> view;
    std::unique_ptr<CVELMDoc> doc;
};

} // namespace

// The added rectangle makes the page differ from its file, so even a save that got through would
// be seen in the bytes. After the failure the document must still count as modified, or the user
// could close it and lose the change.
TEST_P(SaveMatrix, PageSave)
{
    CVELMDoc *d = open("A");
    view->m_arrGraph.append(rect(60, 60, 90, 90));
    d->SetModifiedFlag(true);
    bool saved = true;
    expectNothingLost([&] { saved = d->OnSaveDocument(pagePath("A")); });
    EXPECT_FALSE(saved);
    EXPECT_TRUE(d->IsModified());
    EXPECT_TRUE(anyMessageStartsWith(QStringLiteral("保存文档失败。\n") + platform::binio::writeFailedMessage(pagePath("A"))));
}

// Moves page A from number 0 to 5, which concerns both the page file and the slots. The failed
// attempt must leave slot 0 used, slot 5 unused and the record in memory at 0, so memory and disk
// still agree.
TEST_P(SaveMatrix, PageRenumber)
{
    CVELMDoc *d = open("A");
    pagecommands::PageAttributes v;
    v.name = "A";
    v.number = 5;
    expectNothingLost([&] { pagecommands::ApplyPageAttributes(*d, theApp(), v); });
    // The box has to report the failed write; a message that something was not found would mean
    // the operation stopped for another reason.
    EXPECT_FALSE(anyMessageStartsWith(QStringLiteral("无法找到"))) << ui.messageTexts().join('|').toStdString();
    EXPECT_TRUE(slotUsed(0));
    EXPECT_FALSE(slotUsed(5));
    EXPECT_EQ(view->PageRecord()->PageNumber(), 0);
}

// Only the name changes here. The snapshots show that A.kvx remains and no Renamed.kvx appears,
// and the title must go on naming the file that exists.
TEST_P(SaveMatrix, PageRename)
{
    CVELMDoc *d = open("A");
    pagecommands::PageAttributes v;
    v.name = "Renamed";
    v.number = 0;
    expectNothingLost([&] { pagecommands::ApplyPageAttributes(*d, theApp(), v); });
    EXPECT_FALSE(anyMessageStartsWith(QStringLiteral("无法找到")));
    EXPECT_EQ(d->GetTitle(), QStringLiteral("A.kvx"));
}

// File and slot have to survive together: a slot without its file, or a file without its slot,
// would be a half-done deletion.
TEST_P(SaveMatrix, DeletePage)
{
    CVELMDoc *d = open("A");
    bool deleted = true;
    expectNothingLost([&] { deleted = pagecommands::DeletePage(*d, theApp(), false); });
    EXPECT_FALSE(deleted);
    EXPECT_TRUE(slotUsed(0));
}

// Page D carries number 7 in its file, so slot 7 is the one that must stay unused.
TEST_P(SaveMatrix, AddPageToProject)
{
    CVELMDoc *d = open("D");
    expectNothingLost([&] { pagecommands::OnAddPageToProject(*d, theApp()); });
    EXPECT_FALSE(slotUsed(7));
}

// The copy needs a new file and slot 2. Neither may remain, as a slot entered for a missing file
// would point at nothing.
TEST_P(SaveMatrix, CopyPage)
{
    bool copied = true;
    expectNothingLost([&] { copied = pagecommands::CopyPage(theApp(), "A", "Copy", 2); });
    EXPECT_FALSE(copied);
    EXPECT_FALSE(slotUsed(2));
    EXPECT_FALSE(QFile::exists(pagePath("Copy")));
}

// SetUp has already made the project file, so creating it again means replacing it. The error
// comes back as text for the caller, hence no box is expected.
TEST_P(SaveMatrix, NewProjectFileOverAnOldOne)
{
    bool created = true;
    QString error;
    expectNothingLost([&] { created = projectfile::CreateProjectFile(theApp().m_strProjectFile, {}, &error); },
                      false);
    EXPECT_FALSE(created);
    EXPECT_FALSE(error.isEmpty());
}

// An unset field is repaired in memory; the file that cannot take the repair stays as it was.
TEST_P(SaveMatrix, OpenProjectWithUnsetField)
{
    // The byte is written before the failure begins, so the first snapshot holds 0xCD and the
    // second must hold it too, while the settings in memory come back with series 0.
    ASSERT_TRUE(projectfile::WriteAt(theApp().m_strProjectFile, projectfile::OffSeries, QByteArray(1, '\xCD')));
    projectfile::ProjectSettings s;
    projectfile::Status status = projectfile::Status::Missing;
    expectNothingLost([&] { status = projectfile::OpenProject(theApp().m_strProjectFile, &s); }, false);
    EXPECT_EQ(status, projectfile::Status::Ok);
    EXPECT_EQ(s.series, 0);
    EXPECT_TRUE(s.repairNotSaved);
}

TEST_P(SaveMatrix, RegisterTableGenerate)
{
    CInitKongjianDlg dlg(registertable::VariableMode);
    dlg.OnInitDialog();
    ASSERT_EQ(dlg.list()->rowCount(), 1);
    ASSERT_TRUE(ui.messages.isEmpty());
    expectNothingLost([&] { dlg.OnGenerateConfig(); });
    // value(0) gives an empty string when there is no message, so the check fails cleanly without
    // reading past the end of the list.
    EXPECT_TRUE(ui.messageTexts().value(0).startsWith(QStringLiteral("无法写入文件")));
    EXPECT_NE(dlg.result(), QDialog::Accepted);
}

// The outcome is returned as notices and no box is expected. None of them may claim success, and
// the last must name the registry file that could not be opened.
TEST_P(SaveMatrix, UserFontRegistrySave)
{
    fonts::UserFontLibrary lib(dir.path());
    ASSERT_TRUE(lib.open().empty());
    fonts::FontNotices notices;
    expectNothingLost([&] { notices = lib.save(); }, false);
    ASSERT_FALSE(notices.empty());
    for (const fonts::FontNotice &n : notices)
        EXPECT_NE(n.text, QString::fromUtf8(fonts::kMsgSaved));
    EXPECT_EQ(notices.back().text, QString::fromUtf8(fonts::kMsgCannotOpen) + lib.registryPath());
}

// The target is longer than the source, 300 bytes against 200, and filled differently, so
// truncation or a partial overwrite would change the bytes compared.
TEST_P(SaveMatrix, FontFileCopy)
{
    ASSERT_TRUE(replaceFile(dir.filePath("Configuration/font.bin"), QByteArray(300, '\x01')));
    ASSERT_TRUE(replaceFile(dir.filePath("source.bin"), QByteArray(200, '\x02')));
    bool copied = true;
    expectNothingLost(
        [&] { copied = platform::binio::copyFile(dir.filePath("source.bin"), dir.filePath("Configuration/font.bin")); },
        false);
    EXPECT_FALSE(copied);
}

// The output file already exists with 10 bytes, so a join that emptied it before failing would be
// noticed. Join returns its message, hence no box is expected.
TEST_P(SaveMatrix, JoinDownloadFiles)
{
    ASSERT_TRUE(replaceFile(dir.filePath("a.kvt"), QByteArray(100, '\x0A')));
    ASSERT_TRUE(replaceFile(dir.filePath("b.kvt"), QByteArray(100, '\x0B')));
    ASSERT_TRUE(replaceFile(dir.filePath("joined.kvt"), QByteArray(10, '\x0C')));
    QString message;
    expectNothingLost(
        [&] {
            message = devicelink::DownloadImageFile::Join({dir.filePath("a.kvt"), dir.filePath("b.kvt")},
                                                          dir.filePath("joined.kvt"));
        },
        false);
    EXPECT_TRUE(message.startsWith(QStringLiteral("无法写入文件"))) << message.toStdString();
}

TEST_P(SaveMatrix, MacroProgramNewAndSave)
{
    const QString program = dir.filePath("prog.hzl");
    macro::MacroProgram p = macro::MacroProgram::created();
    p.source = "END\r\n";
    ASSERT_EQ(macro::writeProgram(program, p), macro::FileResult::Ok);

    // New over the existing program: the file and the window's program stay.
    macro::MacroProgramDocument fresh;
    // A recognisable text, so it can be seen that a failed New does not replace what the editor
    // holds.
    QString text = QStringLiteral("unchanged");
    QString message;
    expectNothingLost([&] { message = fresh.New(program, &text); }, false);
    EXPECT_FALSE(message.isEmpty());
    EXPECT_TRUE(fresh.path.isEmpty());
    EXPECT_EQ(text, QStringLiteral("unchanged"));

    // Save of an opened program.
    macro::MacroProgramDocument opened;
    // Opening happens outside the failure and overwrites text. The second expectNothingLost takes
    // its own snapshots, so the two halves are judged separately.
    ASSERT_TRUE(opened.Open(program, &text).isEmpty());
    expectNothingLost([&] { message = opened.Save(QStringLiteral("NOP\nEND\n")); }, false);
    EXPECT_FALSE(message.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Failures, SaveMatrix, ::testing::Values(Failure::FullDisk, Failure::ReadOnly),
                         [](const ::testing::TestParamInfo<Failure> &info) {
                             return info.param == Failure::FullDisk ? "FullDisk" : "ReadOnlyFolder";
                         });

// A page file that is a link to a file outside the project folder: opening the page saves it,
// and that save must neither write through the link nor touch the project's register files.
TEST(PageLinks, LinkLeavingTheProjectIsNeverWritten)
{
    QTemporaryDir outside;
    // This test does not use the fixture, so it clears the application itself before taking a
    // reference to it and setting up a project by hand.
    CVELMApp::resetInstance();
    testsupport::ScriptedUi ui;
    QTemporaryDir dir;
    CVELMApp &app = theApp();
    app.InitProjectDefaults();
    app.m_bProjectOpen = true;
    app.m_strProjectDir = dir.path();
    app.m_strProjectFile = dir.filePath("p.kvgc");
    ASSERT_TRUE(projectfile::CreateProjectFile(app.m_strProjectFile, {}));
    ASSERT_TRUE(projectfile::WriteSlot(app.m_strProjectFile, 0, true, "A"));
    QDir(dir.path()).mkdir("Configuration");
    ASSERT_TRUE(replaceFile(registerconfig::VariableFilePath(app.ConfigDir()), {}));
    ASSERT_TRUE(replaceFile(registerconfig::StringFilePath(app.ConfigDir()), {}));
    ASSERT_TRUE(replaceFile(registerconfig::WaveformFilePath(app.ConfigDir()), registerconfig::StandardWaveformBlock()));

    // The outside file is a valid page numbered 0, matching slot 0, so opening it works and the
    // refusal later is due to the link and not to bad content.
    const QByteArray foreign = CVELMDoc::PageFileBytes(CHuaTypeGraph::Make(0, 0, 0, 0, 0xFFFFFF), {rect(1, 1, 9, 9)});
    const QString target = outside.filePath("elsewhere.kvx");
    ASSERT_TRUE(replaceFile(target, foreign));
    const QString link = dir.filePath("A.kvx");
    ASSERT_TRUE(QFile::link(target, link));

    std::shared_ptr<CHuaTypeGraph> page;
    QList<std::shared_ptr<CDrawTypeGraph>> graph;
    ASSERT_TRUE(CVELMDoc::ReadPageFile(foreign, &page, &graph));
    app.m_arrPageInfo = {page};
    PageViewData view;
    CVELMDoc doc;
    doc.SetView(&view);
    ASSERT_TRUE(doc.OnOpenDocument(link));
    doc.SetTitle("A.kvx");
    // With a second rectangle in the view, a save that went through the link would change the
    // outside file.
    view.m_arrGraph.append(rect(20, 20, 30, 30));
    const QByteArray varsBefore = *readFile(registerconfig::VariableFilePath(app.ConfigDir()));

    EXPECT_FALSE(doc.OnSaveDocument(link));
    EXPECT_EQ(*readFile(target), foreign);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(*readFile(registerconfig::VariableFilePath(app.ConfigDir())), varsBefore);
    // The size is checked fatally first because the next check indexes the list. Nothing here
    // clears the list, so the single message also means that opening showed none.
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messageTexts()[0].startsWith(QStringLiteral("保存文档失败。")));
    // The application still names this temporary project, whose folder is removed when the test
    // ends, so later tests must not inherit it.
    CVELMApp::resetInstance();
}
