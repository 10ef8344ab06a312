// Every command that turns a name the user gives into a file name refuses a name GBK cannot
// hold, with the message that names it, and takes nothing: the name would be stored as "?" in
// a GBK field and never find its file again. One table over the commands, run in a started
// program with a new project.

#include "shell_fixture.h"

#include "app/copyhuamiandlg.h"
#include "app/huatypegraph.h"
#include "app/pagecommands.h"
#include "app/projectfile.h"
#include "fonts/makeyishuzidlg.h"
#include "fonts/userhzkadddlg.h"
#include "link/changepicturedlg.h"
#include "link/picturereplace.h"
#include "platform/binio.h"
#include "props/buttons/statepictures.h"
#include "props/text/jingtaitupiandlg.h"

#include <QImage>

#include <functional>

namespace
{

// Gives the replacement dialog no page list and no successful compile. MessageBox drops its text,
// so a refusal reported through the host would be missing from the compared messages and fail the
// test.
class NoHost : public devicelink::PictureReplaceHost
{
  public:
    QList<std::shared_ptr<CDrawTypeGraph>> *OpenAndSavePage(const QString &) override { return nullptr; }
    void PageChanged(const QString &) override {}
    bool Compile() override { return false; }
    void MessageBox(const QString &) override {}
};

// The index in this array is the second test parameter. Both names also hold letters that GBK can
// store, so the refusal has to come from looking at the whole name and not just its first letter.
const QString kStems[] = {
    QString::fromUtf8("A\xF0\x9F\x98\x80"), // an emoji (outside the basic plane)
    QString::fromUtf8("Größe"),                // letters GBK does not have
};

// The parameter is a pair: a row of kCommands, then an index into kStems. The using declarations
// make these names public here, because the lambdas in kCommands are not members and reach the
// fixture from outside.
class NameCheck : public ShellTest, public ::testing::WithParamInterface<std::tuple<int, int>>
{
  public:
    using ShellTest::Frames;
    using ShellTest::QueuePage;
    using ShellTest::ui;

    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(outside.isValid());
        NewProject();
        // Anything reported while the project was made is dropped, since the test compares the
        // complete message list with one expected text.
        ui.messages.clear();
    }

    // A picture file of the given name outside the project.
    QString picture(const QString &name) const
    {
        const QString path = outside.filePath(name);
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::white);
        // The format is passed explicitly, so the file is a bitmap whatever its name looks like. A
        // file system that cannot hold the name shows up here as a failure, not later as a missing
        // refusal.
        EXPECT_TRUE(image.save(path, "BMP"));
        return path;
    }
    QString projectPath(const QString &name) const { return theApp().m_strProjectDir + QLatin1Char('/') + name; }
    // Reads the slot from the project file on disk, not from the program's memory. A failed read
    // is a test failure in itself, so the false returned then cannot pass for a free slot.
    bool slotUsed(int n) const
    {
        bool used = false;
        QByteArray name;
        EXPECT_EQ(projectfile::ReadSlot(theApp().m_strProjectFile, n, &used, &name), projectfile::Status::Ok);
        return used;
    }
    // A page "P" at number 1 of the project, its window open.
    CVELMDoc *pageP()
    {
        // The answers must be queued before the command runs, because the dialog takes them while
        // OnNewPage is still executing.
        QueuePage(1u, QStringLiteral("P"));
        theApp().OnNewPage();
        EXPECT_EQ(Frames().size(), 1);
        ui.messages.clear();
        // Null means the window did not open. The failure is already recorded by then, and the
        // callers return early instead of using the pointer.
        return Frames().isEmpty() ? nullptr : Frames()[0]->GetDocument();
    }

    QTemporaryDir outside;
};

struct Command {
    // Also becomes part of the test's name once its spaces are replaced, so it must be unique in
    // the table and hold nothing but letters, digits, spaces and underscores.
    const char *what;
    // The expected message quotes stem + extension. It is empty where the command checks the bare
    // name.
    const char *extension; // what the command adds to the name before it checks it
    // Runs the command with a name made of stem; checks that nothing was taken; returns the
    // messages it gave other than through message boxes.
    std::function<QStringList(NameCheck &, const QString &stem)> run;
};

// The row index is the first test parameter and the range is taken from the array's size, so a new
// row brings its two tests with it.
const Command kCommands[] = {
    {"new page", ".kvx",
     [](NameCheck &t, const QString &stem) {
         t.QueuePage(5u, stem);
         theApp().OnNewPage();
         EXPECT_FALSE(QFile::exists(t.projectPath(stem + ".kvx")));
         // Slot 5 is the number asked for above. It has to stay free as well as the file being
         // absent, or the project would list a page without a file.
         EXPECT_FALSE(t.slotUsed(5));
         return QStringList();
     }},
    {"page settings", ".kvx",
     [](NameCheck &t, const QString &stem) {
         CVELMDoc *doc = t.pageP();
         if (!doc)
             return QStringList();
         // No number is queued, so the name is the one thing this run tries to change.
         t.QueuePage({}, stem);
         pagecommands::OnPageAttribute(*doc, theApp());
         // A refused rename must leave the old name in force in both places, the document's title
         // and the file on disk.
         EXPECT_EQ(doc->GetTitle(), QStringLiteral("P.kvx"));
         EXPECT_TRUE(QFile::exists(t.projectPath("P.kvx")));
         EXPECT_FALSE(QFile::exists(t.projectPath(stem + ".kvx")));
         return QStringList();
     }},
    {"add to project", ".kvx",
     [](NameCheck &t, const QString &stem) {
         // A page file named outside the program, opened directly.
         const QString path = t.projectPath(stem + ".kvx");
         // The page carries number 9, which is why slot 9 is the one checked after the refusal.
         EXPECT_TRUE(platform::binio::replaceFile(
             path, CVELMDoc::PageFileBytes(CHuaTypeGraph::Make(9, 0, 0, 0, 0xFFFFFF), {})));
         EXPECT_TRUE(theApp().OpenPageFile(path));
         if (t.Frames().isEmpty())
             return QStringList();
         t.ui.messages.clear();
         pagecommands::OnAddPageToProject(*t.Frames().last()->GetDocument(), theApp());
         EXPECT_FALSE(t.slotUsed(9));
         return QStringList();
     }},
    {"copy page", ".kvx",
     [](NameCheck &t, const QString &stem) {
         if (!t.pageP())
             return QStringList();
         // The handler runs when the command opens its dialog, and the cast relies on that being
         // the copy dialog. The stem is captured by value because the handler is stored in a
         // queue.
         t.ui.dialogHandlers.push_back([stem](QDialog *d) {
             static_cast<CCopyHuamianDlg *>(d)->m_editName->setText(stem);
             d->accept();
             return d->result();
         });
         pagecommands::OnCopyPage(theApp(), QStringLiteral("0001:P"));
         EXPECT_FALSE(QFile::exists(t.projectPath(stem + ".kvx")));
         // A copy goes to the first free slot. Page P holds slot 1, so that would be slot 0.
         EXPECT_FALSE(t.slotUsed(0));
         return QStringList();
     }},
    {"picture", ".bmp",
     [](NameCheck &t, const QString &stem) {
         t.ui.files.push_back(t.picture(stem + ".bmp"));
         CJingtaiTuPianDlg dlg;
         // The picture is chosen while the dialog is running, as a user would do it. The handler
         // refers to the local dlg, which outlives DoModal.
         t.ui.dialogHandlers.push_back([&dlg](QDialog *d) {
             dlg.OnOpenPicture();
             return d->result();
         });
         dlg.DoModal();
         EXPECT_TRUE(dlg.m_strPicture.isEmpty());
         EXPECT_FALSE(QFile::exists(theApp().PictureDir() + QLatin1Char('/') + stem + ".bmp"));
         return QStringList();
     }},
    {"state pictures", ".bmp",
     [](NameCheck &t, const QString &stem) {
         props::buttons::StatePicturesValues values;
         QString message;
         // This call reports through its out parameter and not through a message box, so the text
         // is handed back in the returned list.
         values.AddPictures({t.picture(stem + ".bmp")}, theApp().PictureDir(), &message);
         EXPECT_EQ(values.pictureName(0), QString());
         EXPECT_FALSE(QFile::exists(theApp().PictureDir() + QLatin1Char('/') + stem + ".bmp"));
         return QStringList{message};
     }},
    {"picture replacement", ".bmp",
     [](NameCheck &t, const QString &stem) {
         // The project's picture table holds one picture, old.bmp.
         const QString file = theApp().m_strProjectFile;
         QByteArray bytes = *platform::binio::readFile(file);
         // One 100-byte record goes at the end of the project file. The name replaces seven zero
         // bytes with seven letters, so the length stays 100, and pictureSlots is set to 1 to
         // match.
         QByteArray record(100, '\0');
         record.replace(0, 7, "old.bmp");
         record[25] = 4;
         record[27] = 4;
         EXPECT_TRUE(platform::binio::replaceFile(file, bytes + record));
         devicelink::PictureProject project;
         project.projectDir = theApp().m_strProjectDir;
         project.projectFile = file;
         project.pictureSlots = 1;
         // Declared before the dialog, which keeps a pointer to it, so that it is destroyed after
         // the dialog.
         NoHost host;
         devicelink::CChangePictureDlg dlg(project, &host);
         // Selects the row of old.bmp first, so that the replacement has a picture to act on.
         dlg.SelectRow(0);
         t.ui.files.push_back(t.picture(stem + ".bmp"));
         dlg.OnBnClickedReplace();
         EXPECT_TRUE(dlg.replacements().isEmpty());
         EXPECT_FALSE(QFile::exists(project.pictureDir() + QLatin1Char('/') + stem + ".bmp"));
         return QStringList();
     }},
    {"user font file", ".dzk",
     [](NameCheck &t, const QString &stem) {
         fonts::CUserHZKAddDlg dlg(0, 0);
         dlg.OnInitDialog();
         QFile font(t.outside.filePath(stem + ".dzk"));
         EXPECT_TRUE(font.open(QIODevice::WriteOnly) && font.write(QByteArray(4096, '\1')) == 4096);
         // Closing flushes the 4096 bytes to disk before the dialog is given the file.
         font.close();
         t.ui.files.push_back(font.fileName());
         dlg.OnChooseFontFile();
         EXPECT_TRUE(dlg.m_strFileName.isEmpty());
         return QStringList();
     }},
    {"art font glyph picture", ".bmp",
     [](NameCheck &t, const QString &stem) {
         fonts::CMakeYishuZiDlg dlg(false);
         dlg.OnInitDialog();
         t.ui.files.push_back(t.picture(stem + ".bmp"));
         dlg.LoadGlyphPicture(0);
         EXPECT_TRUE(dlg.maker().m_arrGlyphs[0].m_strPath.isEmpty());
         return QStringList();
     }},
    {"art font name", "",
     [](NameCheck &t, const QString &stem) {
         fonts::CMakeYishuZiDlg dlg(false);
         dlg.OnInitDialog();
         // Fills slots 0 to 19 with g0.bmp to g19.bmp, names that GBK can hold, so the font's own
         // name is the one left to refuse.
         for (int slot = 0; slot < 20; ++slot) {
             t.ui.files.push_back(t.picture(QStringLiteral("g%1.bmp").arg(slot)));
             dlg.LoadGlyphPicture(slot);
         }
         t.ui.messages.clear();
         // The chosen path ends in .yzk, yet the expected message quotes the stem alone, as the
         // row's empty extension says.
         t.ui.files.push_back(t.outside.filePath(stem + ".yzk"));
         dlg.OnChooseFileName();
         // Choosing and making together must give exactly one message, whichever of the two steps
         // refuses the name.
         dlg.OnMakeArtFont();
         EXPECT_FALSE(QFile::exists(t.outside.filePath(stem + ".yzk")));
         return QStringList();
     }},
};

} // namespace

TEST_P(NameCheck, RefusedWithTheMessageThatNamesIt)
{
    const Command &c = kCommands[std::get<0>(GetParam())];
    const QString stem = kStems[std::get<1>(GetParam())];
    const QStringList returned = c.run(*this, stem);
    // The two sources are joined, so the refusal may come from either, but a second message from
    // anywhere fails the test. For the new page row and the second stem the quoted name is
    // "Größe.kvx".
    EXPECT_EQ(ui.messageTexts() + returned,
              QStringList{QStringLiteral("名称“%1”含有GBK编码无法保存的字符，请更改").arg(stem + c.extension)});
}

INSTANTIATE_TEST_SUITE_P(Commands, NameCheck,
                         ::testing::Combine(::testing::Range(0, int(std::size(kCommands))), ::testing::Values(0, 1)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>> &info) {
                             // Test names may not contain spaces: "new page" with stem 0 becomes
                             // "new_page_Emoji".
                             QString name = QString::fromUtf8(kCommands[std::get<0>(info.param)].what);
                             name.replace(QLatin1Char(' '), QLatin1Char('_'));
                             return name.toStdString() + (std::get<1>(info.param) == 0 ? "_Emoji" : "_Letters");
                         });
