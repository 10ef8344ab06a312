// Files whose size the system misreports, on the real path: a link to a /proc file that reports
// nothing and reads on without end (pagemap), or that reports nothing and holds a few lines, in a
// picture's, a page's or a register file's place. Each is refused at once as a file that cannot
// be read: the Compile, Open Page, the page save and the register table read no more of it than
// one byte past what it reported. And a page name that is a pipe: Open Page neither waits for a
// writer nor opens it.

#include "pictureshell_fixture.h"

#include "app/registerconfig.h"
#include "platform/binio.h"
#include "support/notafile.h"

#include <QFileInfo>
#include <QTableWidget>

using namespace testsupport;
using namespace platform::cmd;

namespace {

// Far above what these commands read of a small project, far below what a misreporting file gave.
constexpr qint64 kReadsAtMost = qint64(4) << 20;

// The files of this system that misreport their size, with a label.
QList<std::pair<const char *, QString>> MisreportingFiles()
{
    QList<std::pair<const char *, QString>> files;
    if (const QString endless = endlessFileReportingNothing(); !endless.isEmpty())
        files.append({"a file that reports nothing and reads on without end", endless});
    if (const QString more = fileHoldingMoreThanReported(); !more.isEmpty())
        files.append({"a file that reports nothing and holds a few lines", more});
    return files;
}

// Puts a link to target at path, in place of whatever was there.
bool LinkInPlace(const QString &target, const QString &path)
{
    QFile::remove(path);
    return QFile::link(target, path);
}

class MisreportedSizeTest : public PictureShellTest {
protected:
    void SetUp() override
    {
        PictureShellTest::SetUp();
        files = MisreportingFiles();
        if (files.isEmpty())
            GTEST_SKIP() << "no file here misreports its size";
    }
    QList<std::pair<const char *, QString>> files;
};

} // namespace

TEST_F(MisreportedSizeTest, APictureFailsTheCompileAtOnce)
{
    CVELMView *view = OpenPage();
    ASSERT_NE(view, nullptr);
    auto record = AddPicture(view, "pic_a.bmp");
    // The lines of a picture file that cannot be taken.
    WriteFile(Picture("pic_a.bmp"), "no picture");
    const QStringList refused = ErrorLines(Compile());
    ASSERT_FALSE(refused.isEmpty());
    const QImage notDrawn = EditorDrawing(view, *record, "pic_a.bmp");

    for (const auto &[label, target] : files) {
        SCOPED_TRACE(label);
        ASSERT_TRUE(LinkInPlace(target, Picture("pic_a.bmp")));
        const std::optional<qint64> readBefore = bytesReadByProcess();
        EXPECT_EQ(ErrorLines(Compile()), refused);
        EXPECT_FALSE(QFileInfo::exists(ImagePath()));
        EXPECT_EQ(EditorDrawing(view, *record, "pic_a.bmp"), notDrawn);
        if (const std::optional<qint64> readAfter = bytesReadByProcess(); readBefore && readAfter)
            EXPECT_LT(*readAfter - *readBefore, kReadsAtMost);
    }
}

TEST_F(MisreportedSizeTest, APageFileIsNotOpened)
{
    NewProject();
    const QString page = theApp().PageFilePath(QStringLiteral("Endless"));
    for (const auto &[label, target] : files) {
        SCOPED_TRACE(label);
        ASSERT_TRUE(LinkInPlace(target, page));
        ui.messages.clear();
        ui.files.push_back(page);
        const std::optional<qint64> readBefore = bytesReadByProcess();
        ASSERT_TRUE(frame->m_pCommands->Execute(ID_OPEN_PAGE));
        QCoreApplication::processEvents();
        EXPECT_TRUE(Frames().isEmpty());
        EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("打开文档失败。")});
        if (const std::optional<qint64> readAfter = bytesReadByProcess(); readBefore && readAfter)
            EXPECT_LT(*readAfter - *readBefore, kReadsAtMost);
    }
}

// The page save reads the register file to keep the page's block in it: one it cannot read stops
// the save, the page stays modified; the register table opens on it no faster than it refuses it.
TEST_F(MisreportedSizeTest, ARegisterFileStopsThePageSaveAndFillsNoTable)
{
    CVELMView *view = OpenPage();
    ASSERT_NE(view, nullptr);
    CVELMDoc *doc = Frames()[0]->GetDocument();
    const QString variables = registerconfig::VariableFilePath(theApp().ConfigDir());
    const QString page = doc->GetPathName();
    const QByteArray pageBefore = ReadAll(page);
    for (const auto &[label, target] : files) {
        SCOPED_TRACE(label);
        ASSERT_TRUE(LinkInPlace(target, variables));
        view->m_arrGraph.append(StaticPicture({0, 0, 40, 40}, "pic_a.bmp"));
        doc->SetModifiedFlag(true);
        ui.messages.clear();
        const std::optional<qint64> readBefore = bytesReadByProcess();
        ASSERT_TRUE(frame->m_pCommands->Execute(ID_FILE_SAVE));
        QCoreApplication::processEvents();
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(ReadAll(page), pageBefore);
        EXPECT_FALSE(ui.messageTexts().isEmpty());
        EXPECT_TRUE(QFileInfo(variables).isSymLink());

        int rows = -1;
        ui.dialogHandlers.push_back([&](QDialog *d) {
            if (auto *table = d->findChild<QTableWidget *>())
                rows = table->rowCount();
            return int(QDialog::Rejected);
        });
        ASSERT_TRUE(frame->m_pCommands->Execute(ID_VAR_REGISTER_CONFIG));
        QCoreApplication::processEvents();
        EXPECT_LE(rows, 0);
        if (const std::optional<qint64> readAfter = bytesReadByProcess(); readBefore && readAfter)
            EXPECT_LT(*readAfter - *readBefore, kReadsAtMost);
    }
}

// A page name that is a pipe no one writes to: Open Page, the project tree's open and a page
// named on the command line fail at once, without opening the pipe. Should anything open it as
// a plain file, the open waits for a writer, which comes after a few seconds: the test then fails
// instead of hanging.
TEST_F(ShellTest, APageNameThatIsAPipeIsRefusedUnopened)
{
    NewProject();
    const QString page = theApp().PageFilePath(QStringLiteral("Piped"));
    ASSERT_TRUE(makeNotAFile(NotAFile::PipeWithoutWriter, page));
    PipeReleaser releaser({page}, std::chrono::seconds(5));
    OpenWatch watch({page});
    ui.files.push_back(page);
    ASSERT_TRUE(frame->m_pCommands->Execute(ID_OPEN_PAGE));
    QCoreApplication::processEvents();
    EXPECT_FALSE(theApp().OpenPageFile(page));
    EXPECT_TRUE(Frames().isEmpty());
    EXPECT_EQ(ui.messageTexts(), QStringList(2, QStringLiteral("打开文档失败。")));
    EXPECT_FALSE(releaser.fired()) << "Open Page waited for a writer to the pipe";
    if (watch.available())
        EXPECT_EQ(watch.opened(), QStringList());
}
