// The page commands driven through the scripted UI on a project in a temporary folder:
// page settings (renumbering, renaming), delete, add and copy page, and the terminal settings
// with the rescaling of every page. Files are checked byte for byte.

#include "app/copyhuamiandlg.h"
#include "app/drawtypegraph.h"
#include "app/huatypegraph.h"
#include "app/newhuamiandlg.h"
#include "app/pagecommands.h"
#include "app/projectfile.h"
#include "app/registerconfig.h"
#include "app/setsystemdlg.h"
#include "app/setsystemfenbianlvdlg.h"
#include "app/shanchuhuamiandlg.h"
#include "app/velm.h"
#include "app/velmdoc.h"
#include "platform/binio.h"
#include "support/scriptedui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace pagecommands;
using platform::binio::readFile;
using platform::binio::replaceFile;

namespace
{

// Both arrays have a fixed size, so a control takes 16 bytes for its two points, 30 * 4 for attr
// and 10 * 4 for the last array, 176 in all. The offset of the second control in a page file rests
// on this.
std::shared_ptr<CDrawTypeGraph> rect(int x1, int y1, int x2, int y2)
{
    std::array<int32_t, 30> attr{};
    attr[0] = 0x31;
    return std::make_shared<CDrawTypeGraph>(QPoint(x1, y1), QPoint(x2, y2), attr, std::array<uint32_t, 10>{});
}

// The document holds a plain pointer to the view. Members are destroyed in reverse order, so with
// the view declared first the document goes before the view it points to.
struct OpenPage {
    std::unique_ptr<PageViewData> view;
    std::unique_ptr<CVELMDoc> doc;
};

// Records what the page commands ask of the shell and carries out none of it. A test that needs
// open pages must open them itself and list them in docs, because OpenAllPages just counts.
class FakeShell : public PageShell
{
  public:
    void RefreshPageTree(const QString &) override { ++refreshes; }
    void AppendPageItem(const QString &text) override { appended << text; }
    // The document is noted but stays alive, owned by the fixture's pages, so a test can go on
    // using it after the command has closed it.
    void CloseDocument(CVELMDoc *doc) override { closed << doc; }
    CVELMDoc *OpenPageFile(const QString &path) override
    {
        opened << path;
        // The count is asked first because operator[] would insert a null entry for an unknown
        // path. An unknown path yields null, which stands for a page that cannot be opened.
        return byPath.count(path) ? byPath[path] : nullptr;
    }
    void OpenAllPages() override { ++openAll; }
    QList<CVELMDoc *> OpenDocuments() override { return docs; }

    int refreshes = 0;
    int openAll = 0;
    QStringList appended;
    QStringList opened;
    QList<CVELMDoc *> closed;
    QList<CVELMDoc *> docs;
    std::map<QString, CVELMDoc *> byPath;
};

// Each test gets a fresh application object and a project of 800 x 480 in a temporary folder, with
// the fake shell installed. Pages are made on disk with makePage and then opened with open.
class PageCommands : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The application object is shared by the whole process, so what an earlier test left in
        // it is discarded before theApp() is used.
        CVELMApp::resetInstance();
        CVELMApp &app = theApp();
        app.InitProjectDefaults();
        app.m_bProjectOpen = true;
        app.m_strProjectDir = dir.path();
        app.m_strProjectFile = dir.filePath("p.kvgc");
        app.m_nResolutionIndex = 3;
        app.m_nWidth = 800;
        app.m_nHeight = 480;
        app.SetSeriesLimits(0);
        ASSERT_TRUE(projectfile::CreateProjectFile(app.m_strProjectFile, {}));
        // The folder is made before the variable, string and waveform files are written. The first
        // two start empty; the waveform file starts with its standard block.
        QDir(dir.path()).mkdir("Configuration");
        ASSERT_TRUE(replaceFile(registerconfig::VariableFilePath(app.ConfigDir()), {}));
        ASSERT_TRUE(replaceFile(registerconfig::StringFilePath(app.ConfigDir()), {}));
        ASSERT_TRUE(replaceFile(registerconfig::WaveformFilePath(app.ConfigDir()),
                                registerconfig::StandardWaveformBlock()));
        InstallShell(&shell);
    }
    void TearDown() override
    {
        // The shell is a member of the fixture, so the commands must let go of the pointer before
        // it is destroyed. The pages are then freed while the application object they were opened
        // under still exists.
        InstallShell(nullptr);
        pages.clear();
        CVELMApp::resetInstance();
    }

    QString path(const QString &name) const { return dir.filePath(name + ".kvx"); }
    // Reads the file afresh on each call, so it shows what has really been written. The file must
    // exist, since the result is dereferenced unchecked.
    QByteArray project() const { return *readFile(theApp().m_strProjectFile); }

    // A page file (and its slot unless it is a drawing page).
    void makePage(int n, const QString &name, int type, QList<std::shared_ptr<CDrawTypeGraph>> graph = {})
    {
        // Type 0 is a normal page, 1 a popup and 2 a drawing page, which belongs to no slot. A
        // failed assertion here ends this helper, not the calling test.
        if (type != 2)
            ASSERT_TRUE(projectfile::WriteSlot(theApp().m_strProjectFile, n, true, name.toLatin1()));
        ASSERT_TRUE(replaceFile(
            path(name), CVELMDoc::PageFileBytes(CHuaTypeGraph::Make(n, type, 0, 0, 0xFFFFFF), graph)));
    }

    // Opens a page file in a view and a document, as the page opener does.
    CVELMDoc *open(const QString &name)
    {
        const QByteArray bytes = *readFile(path(name));
        std::shared_ptr<CHuaTypeGraph> page;
        QList<std::shared_ptr<CDrawTypeGraph>> graph;
        EXPECT_TRUE(CVELMDoc::ReadPageFile(bytes, &page, &graph));
        // The page record is put in place before the document is opened, and the view is attached
        // before OnOpenDocument too. Both steps must come before that call.
        theApp().m_arrPageInfo = {page};
        OpenPage p;
        p.view = std::make_unique<PageViewData>();
        p.doc = std::make_unique<CVELMDoc>();
        p.doc->SetView(p.view.get());
        EXPECT_TRUE(p.doc->OnOpenDocument(path(name)));
        // Taken before p is moved away. Moving the unique_ptr does not move the document, so the
        // pointer stays valid while pages owns it.
        CVELMDoc *doc = p.doc.get();
        // The order in docs is the order of opening, and one of the tests below depends on it.
        shell.docs << doc;
        shell.byPath[path(name)] = doc;
        pages.push_back(std::move(p));
        return doc;
    }

    QTemporaryDir dir;
    testsupport::ScriptedUi ui;
    FakeShell shell;
    std::vector<OpenPage> pages;
};

// Fills "画面设置" and presses 确定; returns the dialog's result.
std::function<int(QDialog *)> pageSettings(const QString &name, const QString &number)
{
    // Name and number are captured by copy, because the handler runs later from the queue.
    // accept() may refuse the input, so the result is read from the dialog and not assumed.
    return [=](QDialog *d) {
        auto *dlg = static_cast<CNewHuamianDlg *>(d);
        dlg->m_editName->setText(name);
        dlg->m_editNumber->setText(number);
        dlg->accept();
        return dlg->result();
    };
}

// Stands before the first control in a page file. The last two of its six leading bytes are 14,
// the length of the class name that follows, so it takes 20 bytes: offsets 71 to 90, with the
// control's data from 91.
const QByteArray kControlClassHeader = QByteArray::fromHex("FFFF01000E00") + "CDrawTypeGraph";

} // namespace

// ---- Terminal settings ------------------------------------------------------------------------

TEST_F(PageCommands, ResolutionChangeRescalesAndSavesEveryPage)
{
    // The same rectangle goes into a normal, a popup and a drawing page, so one expected value
    // fits all three. Page B has a second, full-size rectangle to show that the scaling goes past
    // the first control.
    makePage(0, "A", 0, {rect(400, 240, 500, 300)});
    makePage(1, "B", 1, {rect(400, 240, 500, 300), rect(0, 0, 800, 480)});
    makePage(2, "Draw", 2, {rect(400, 240, 500, 300)});
    open("A");
    open("B");
    open("Draw");
    ui.dialogHandlers.push_back([](QDialog *d) {
        auto *dlg = static_cast<CSetSystemDlg *>(d);
        dlg->m_dlgFenbianlv->m_cmbResolution->setCurrentIndex(5);
        // Setting the index from code does not emit activated, which Qt sends for a user's choice,
        // so the signal is raised by hand to make the dialog fill in the new size.
        emit dlg->m_dlgFenbianlv->m_cmbResolution->activated(5);
        EXPECT_EQ(dlg->m_dlgFenbianlv->m_editWidth->text(), "1024");
        dlg->accept();
        return dlg->result();
    });
    OnProjectSettings(theApp());
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messageTexts().join('|').toStdString();
    EXPECT_EQ(shell.openAll, 1);

    const QByteArray p = project();
    EXPECT_EQ(uint8_t(p[3]), 5);
    // Width and height are stored as 16-bit numbers, low byte first: 00 04 is 1024 and 58 02 is
    // 600.
    EXPECT_EQ(p.mid(1028, 4), QByteArray::fromHex("00045802"));
    // (400,240)-(500,300) -> (512,300)-(640,375) in every page file, drawing pages included.
    const QByteArray moved = QByteArray::fromHex("000200002C010000800200007701000000");
    for (const char *name : {"A", "B", "Draw"}) {
        const QByteArray f = *readFile(path(name));
        EXPECT_EQ(f.mid(71, 20), kControlClassHeader) << name;
        // The first 16 bytes are the two points as 32-bit numbers. x grows by 1024/800 and y by
        // 600/480: 400 becomes 512, 240 becomes 300, 500 becomes 640 and 300 becomes 375.
        EXPECT_EQ(f.mid(91, 16), moved.left(16)) << name;
    }
    // (0,0)-(800,480) -> (0,0)-(1024,600).
    EXPECT_EQ(readFile(path("B"))->mid(91 + 176 + 2, 16),
              QByteArray::fromHex("00000000000000000004000058020000"));
    for (const OpenPage &op : pages) {
        EXPECT_EQ(op.view->m_nPageWidth, 1024u);
        // The pages were saved as part of the rescaling, so none is left marked as changed.
        EXPECT_FALSE(op.doc->IsModified());
    }
}

TEST_F(PageCommands, RescaleNeverWritesAForeignPageOverTheProjectPageOfItsName)
{
    // The project's page A has one rectangle; a page file also named A, opened from another
    // folder, has two. Both are rescaled; each is saved where it belongs.
    makePage(0, "A", 0, {rect(400, 240, 500, 300)});
    open("A");
    QTemporaryDir other;
    const QString foreign = other.filePath("A.kvx");
    // The number of controls is what tells the two files apart. If the foreign page were saved by
    // its title into the project folder, the project's A would end up with two.
    ASSERT_TRUE(replaceFile(foreign, CVELMDoc::PageFileBytes(CHuaTypeGraph::Make(0, 0, 0, 0, 0xFFFFFF),
                                                             {rect(0, 0, 800, 480), rect(0, 0, 8, 8)})));
    {
        // These steps repeat open(), which can only reach files in the project folder.
        std::shared_ptr<CHuaTypeGraph> page;
        QList<std::shared_ptr<CDrawTypeGraph>> graph;
        ASSERT_TRUE(CVELMDoc::ReadPageFile(*readFile(foreign), &page, &graph));
        theApp().m_arrPageInfo = {page};
        OpenPage p;
        p.view = std::make_unique<PageViewData>();
        p.doc = std::make_unique<CVELMDoc>();
        p.doc->SetView(p.view.get());
        ASSERT_TRUE(p.doc->OnOpenDocument(foreign));
        shell.docs << p.doc.get(); // opened last: saved last
        pages.push_back(std::move(p));
    }
    ui.dialogHandlers.push_back([](QDialog *d) {
        auto *dlg = static_cast<CSetSystemDlg *>(d);
        dlg->m_dlgFenbianlv->m_cmbResolution->setCurrentIndex(5);
        emit dlg->m_dlgFenbianlv->m_cmbResolution->activated(5);
        dlg->accept();
        return dlg->result();
    });
    OnProjectSettings(theApp());

    // Project page: one record, (400,240)-(500,300) -> (512,300)-(640,375).
    const QByteArray own = *readFile(path("A"));
    // The 32-bit count of controls stands at offset 67, just before the class header at 71.
    EXPECT_EQ(own.mid(67, 4), QByteArray::fromHex("01000000"));
    EXPECT_EQ(own.mid(91, 16), QByteArray::fromHex("000200002C0100008002000077010000"));
    // Foreign page: two records, (0,0)-(800,480) -> (0,0)-(1024,600), in its own folder.
    const QByteArray away = *readFile(foreign);
    EXPECT_EQ(away.mid(67, 4), QByteArray::fromHex("02000000"));
    EXPECT_EQ(away.mid(91, 16), QByteArray::fromHex("00000000000000000004000058020000"));
}

TEST_F(PageCommands, RotationAloneRescalesNothing)
{
    makePage(0, "A", 0, {rect(400, 240, 500, 300)});
    open("A");
    const QByteArray before = *readFile(path("A"));
    ui.dialogHandlers.push_back([](QDialog *d) {
        auto *dlg = static_cast<CSetSystemDlg *>(d);
        // click() toggles the box and sends its signals, as a press of the mouse would.
        dlg->m_dlgFenbianlv->m_chkRotate180->click();
        dlg->accept();
        return dlg->result();
    });
    OnProjectSettings(theApp());
    EXPECT_EQ(uint8_t(project()[18]), 1);
    // The size has not changed, so the pages are not even opened, let alone rewritten.
    EXPECT_EQ(shell.openAll, 0);
    EXPECT_EQ(*readFile(path("A")), before);
}

TEST_F(PageCommands, SaverTimeOutOfRangeKeepsDialogOpenAndFileUnchanged)
{
    const QByteArray before = project();
    QLineEdit *focused = nullptr;
    QLineEdit *saver = nullptr;
    ui.dialogHandlers.push_back([&](QDialog *d) {
        auto *dlg = static_cast<CSetSystemDlg *>(d);
        // CheckedEdits is indexed by the field constants, so the edit is found without knowing
        // which tab it is on.
        saver = dlg->CheckedEdits()[projectsettings::FieldSaverTime];
        saver->setText("-1");
        dlg->accept();
        // focusWidget() gives the child that has the focus or would get it, so this also works
        // when the dialog is not the active window. It is read here because the dialog is still
        // alive.
        focused = qobject_cast<QLineEdit *>(dlg->focusWidget());
        EXPECT_EQ(dlg->m_tab->currentIndex(), 1); // the shown tab does not change
        return dlg->result();
    });
    OnProjectSettings(theApp());
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("请填写0-255之间的正整数！")});
    EXPECT_EQ(ui.messages[0].icon, platform::ui::Icon::Warning);
    // The two pointers are compared and not followed, since the dialog need not exist any more.
    EXPECT_EQ(focused, saver);
    EXPECT_EQ(project(), before);
}

TEST_F(PageCommands, MissingPageFileStillLetsTheSettingsBeConfirmed)
{
    // Page B's file is gone: the start-page list stops there with its message, the other lists
    // keep their stored values, and the interval edit still shows the stored interval, so OK
    // writes the block back instead of refusing an empty edit.
    makePage(0, "A", 0);
    makePage(1, "B", 0);
    ASSERT_TRUE(QFile::remove(path("B")));
    // The values are patched straight into the project file, so the dialog has to load them from
    // there. Each differs from zero, which lets the checks tell a kept value from an emptied one.
    QByteArray p = project();
    p[23] = 7;    // refresh interval 7
    p[12] = 0x03; // touch screen off, mouse hidden
    p[14] = 1;    // start page 1
    ASSERT_TRUE(replaceFile(theApp().m_strProjectFile, p));

    QString shownInterval;
    ui.dialogHandlers.push_back([&](QDialog *d) {
        auto *dlg = static_cast<CSetSystemDlg *>(d);
        shownInterval = dlg->CheckedEdits()[projectsettings::FieldRefreshInterval]->text();
        dlg->accept();
        return dlg->result();
    });
    OnProjectSettings(theApp());
    // One message for the whole run: the missing file is reported when the list is filled, and OK
    // adds no complaint of its own.
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("无法找到") + path("B")});
    EXPECT_EQ(shownInterval, "7");
    const QByteArray after = project();
    // The interval is a 16-bit number, low byte first, so 7 reads 07 00. The start page at 14 is
    // stored the same way.
    EXPECT_EQ(after.mid(23, 2), QByteArray::fromHex("0700"));
    EXPECT_EQ(uint8_t(after[12]), 0x03);
    EXPECT_EQ(after.mid(14, 2), QByteArray::fromHex("0100"));
    EXPECT_EQ(after.mid(21, 2), QByteArray::fromHex("0100"));
}

TEST_F(PageCommands, SeriesWAndXLockTwentyFourBitColour)
{
    const QByteArray before = project();
    ui.dialogHandlers.push_back([](QDialog *d) {
        auto *f = static_cast<CSetSystemDlg *>(d)->m_dlgFenbianlv;
        EXPECT_TRUE(f->m_cmbColor->isEnabled());
        EXPECT_EQ(f->m_cmbColor->currentIndex(), 0);
        for (int series : {4, 5}) {
            // The colour is set back to 0 for each series, so the 1 found afterwards comes from
            // the series just chosen and not from the previous round.
            f->m_cmbColor->setCurrentIndex(0);
            emit f->m_cmbColor->activated(0);
            emit f->m_cmbSeries->activated(series);
            EXPECT_EQ(f->m_cmbColor->currentIndex(), 1);
            EXPECT_FALSE(f->m_cmbColor->isEnabled());
        }
        emit f->m_cmbSeries->activated(0);
        EXPECT_EQ(f->m_cmbColor->currentIndex(), 1); // stays, but can be changed again
        EXPECT_TRUE(f->m_cmbColor->isEnabled());
        // Chooses series 4 again before OK, so that the stored series and colour can be checked
        // below.
        emit f->m_cmbSeries->activated(4);
        d->accept();
        return d->result();
    });
    OnProjectSettings(theApp());
    const QByteArray after = project();
    // The series box's own index is not set in this test, so the stored 4 comes from the value
    // carried by the signal.
    EXPECT_EQ(uint8_t(after[171]), 4);
    EXPECT_EQ(uint8_t(after[1027]), 1);
    // Besides the fields chosen, confirming rewrites 25..32 to 0 (New Project wrote 1 each).
    EXPECT_EQ(before.mid(25, 8), QByteArray(8, '\1'));
    EXPECT_EQ(after.mid(25, 8), QByteArray(8, '\0'));
    EXPECT_EQ(theApp().m_nColorDepth, 1);
}

TEST_F(PageCommands, ZeroOldSizeRefusesRescale)
{
    makePage(0, "A", 0, {rect(400, 240, 500, 300)});
    open("A");
    const QByteArray before = *readFile(path("A"));
    theApp().m_nWidth = 0;
    // Scaling divides the new size by the old one: 1024/800 is 1.28, but a width of 0 gives no
    // factor. The call must refuse with its message before any page file is touched.
    EXPECT_FALSE(RescaleAllPages(theApp(), 0, 480));
    EXPECT_EQ(ui.messageTexts(), QStringList{projectsettings::ZeroSizeMessage()});
    EXPECT_EQ(*readFile(path("A")), before);
}

// ---- Page settings ------------------------------------------------------------------------

TEST_F(PageCommands, RenumberAndRenameMoveSlotFileAndRegisterBlocks)
{
    makePage(1, "Main", 0, {rect(1, 2, 3, 4)});
    makePage(2, "Other", 0);
    // Variable file: a block of page 2, then page 1's block with one 50-byte record.
    const QString var = registerconfig::VariableFilePath(theApp().ConfigDir());
    QByteArray record(50, '\x11');
    // A block header takes the page number, the count of records and the size of one record. Page
    // 2 has a header with no records and comes first, so page 1's block must be found behind it.
    ASSERT_TRUE(replaceFile(var, registerconfig::BlockHeader(2, 0, 50) +
                                     registerconfig::BlockHeader(1, 1, 50) + record));
    CVELMDoc *doc = open("Main");

    ui.dialogHandlers.push_back(pageSettings("Home", "7"));
    OnPageAttribute(*doc, theApp());
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messageTexts().join('|').toStdString();

    const QByteArray p = project();
    // The project file has one used flag for each page number from 2052, and ten bytes of name for
    // each from 3076. With numbers 0 to 1023 the flags end at 3075, right before the names. Number
    // 7 therefore has its flag at 2059 and its name at 3146.
    EXPECT_EQ(uint8_t(p[2052 + 1]), 0);
    EXPECT_EQ(p.mid(3076 + 10, 10), QByteArray(10, '\0'));
    EXPECT_EQ(uint8_t(p[2052 + 7]), 1);
    // The name is padded with zero bytes to ten. The length is given explicitly, because the
    // literal would otherwise end at its first zero.
    EXPECT_EQ(p.mid(3076 + 70, 10), QByteArray("Home\0\0\0\0\0\0", 10));
    EXPECT_FALSE(QFile::exists(path("Main")));
    const QByteArray home = *readFile(path("Home"));
    // The page number is at offset 19 of the page file. It is already 7 here, so a rename also
    // saves the page.
    EXPECT_EQ(home.mid(19, 4), QByteArray::fromHex("07000000"));
    EXPECT_EQ(doc->GetTitle(), "Home.kvx");
    EXPECT_EQ(doc->GetPathName(), path("Home"));
    EXPECT_GE(shell.refreshes, 2);
    // The saved page's block stands under number 7 and kept nothing under 1.
    QList<registerconfig::Block> blocks;
    // Must hold before the blocks are indexed, hence the assertions that end the test.
    ASSERT_EQ(registerconfig::ReadBlocks(var, &blocks), registerconfig::ReadStatus::Ok);
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(blocks[0].page, 2);
    EXPECT_EQ(blocks[1].page, 7);
}

TEST_F(PageCommands, RenumberCarriesRegisterBlocksWithoutSave)
{
    makePage(1, "Main", 0);
    const QString var = registerconfig::VariableFilePath(theApp().ConfigDir());
    const QByteArray record(50, '\x22');
    ASSERT_TRUE(replaceFile(var, registerconfig::BlockHeader(1, 1, 50) + record +
                                     registerconfig::BlockHeader(3, 0, 50)));
    CVELMDoc *doc = open("Main");
    ui.dialogHandlers.push_back(pageSettings("Main", "9"));
    OnPageAttribute(*doc, theApp());
    // The moved block is taken from its place and put at the end under its new number, with its
    // record unchanged; page 3's block moves up to the front.
    EXPECT_EQ(*readFile(var),
              registerconfig::BlockHeader(3, 0, 50) + registerconfig::BlockHeader(9, 1, 50) + record);
    // The open page has its new number at once, so the page in memory and its file differ until
    // the next save.
    EXPECT_EQ(doc->GetView()->PageRecord()->PageNumber(), 9);
    // The page file on disk keeps its old number until the page is saved.
    EXPECT_EQ(readFile(path("Main"))->mid(19, 2), QByteArray::fromHex("0100"));
}

TEST_F(PageCommands, RenumberToUsedNumberAndRenameToExistingFileAreRefused)
{
    makePage(1, "Main", 0);
    makePage(3, "Busy", 0);
    CVELMDoc *doc = open("Main");
    const QByteArray before = project();
    ui.dialogHandlers.push_back(pageSettings("Main", "3"));
    OnPageAttribute(*doc, theApp());
    // The number is shown with four digits, as in the page tree.
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("已存在0003编号画面")});
    EXPECT_EQ(ui.messages[0].icon, platform::ui::Icon::None);
    // A refusal must come before anything is changed, so neither the page record nor the project
    // file may show a trace of number 3.
    EXPECT_EQ(doc->GetView()->PageRecord()->PageNumber(), 1);
    EXPECT_EQ(project(), before);

    ui.messages.clear();
    const QByteArray busy = *readFile(path("Busy"));
    const QByteArray main = *readFile(path("Main"));
    // The number stays at the page's own 1. That slot is in use by this very page and must not
    // count as a clash, so the refusal can only be about the name.
    ui.dialogHandlers.push_back(pageSettings("Busy", "1"));
    OnPageAttribute(*doc, theApp());
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("已存在") + path("Busy")});
    // Both files are compared whole: the existing one must not be overwritten, nor the page's own
    // file moved or rewritten.
    EXPECT_EQ(*readFile(path("Busy")), busy);
    EXPECT_EQ(*readFile(path("Main")), main);
    EXPECT_EQ(project(), before);
    EXPECT_EQ(doc->GetTitle(), "Main.kvx");
}

TEST_F(PageCommands, PageSettingsDialogKeepsDrawingAndOtherTypesApart)
{
    makePage(0, "Draw", 2);
    makePage(1, "Pop", 1);
    CVELMDoc *draw = open("Draw");
    CVELMDoc *pop = open("Pop");
    ui.dialogHandlers.push_back([](QDialog *d) {
        auto *dlg = static_cast<CNewHuamianDlg *>(d);
        EXPECT_FALSE(dlg->m_radNormal->isEnabled());
        EXPECT_FALSE(dlg->m_radPopup->isEnabled());
        EXPECT_TRUE(dlg->m_radDrawing->isChecked());
        EXPECT_FALSE(dlg->m_editNumber->isEnabled());
        EXPECT_FALSE(dlg->m_cmbRefresh->isEnabled());
        // Returns without calling accept(), so this first run looks at the controls and applies
        // nothing.
        return int(QDialog::Rejected);
    });
    OnPageAttribute(*draw, theApp());
    ui.dialogHandlers.push_back([](QDialog *d) {
        auto *dlg = static_cast<CNewHuamianDlg *>(d);
        EXPECT_FALSE(dlg->m_radDrawing->isEnabled());
        EXPECT_TRUE(dlg->m_radNormal->isEnabled());
        EXPECT_FALSE(dlg->m_cmbRefresh->isEnabled()); // popup: refresh type 0, locked
        // Leaving the popup type unlocks the refresh box, which starts at 0. The order matters, as
        // the choice below needs the box unlocked.
        dlg->m_radNormal->click();
        EXPECT_TRUE(dlg->m_cmbRefresh->isEnabled());
        EXPECT_EQ(dlg->m_cmbRefresh->currentIndex(), 0);
        dlg->m_cmbRefresh->setCurrentIndex(1);
        emit dlg->m_cmbRefresh->activated(1);
        dlg->accept();
        return dlg->result();
    });
    OnPageAttribute(*pop, theApp());
    // The page type 0 is in the low byte and the refresh type 1 in the next one: 0 + 1 * 256 =
    // 0x100.
    EXPECT_EQ(pop->GetView()->PageRecord()->m_pHeader[1], 0x100);

    // Applied values that would turn a drawing page into another type keep it a drawing page.
    PageAttributes v;
    v.name = "Draw";
    v.type = 0;
    // Called past the dialog, whose disabled buttons would prevent this choice. The rule must
    // therefore hold in ApplyPageAttributes as well.
    ApplyPageAttributes(*draw, theApp(), v);
    EXPECT_EQ(draw->GetView()->PageRecord()->m_pHeader[1], 2);
}

TEST_F(PageCommands, PageSettingsDialogChecksInOrder)
{
    struct Case {
        const char *name;
        const char *number;
        const char *message; // nullptr: accepted
    };
    // The third row breaks two rules at once, and its message shows that the number is checked
    // before the name. Length is counted in GBK bytes: eleven Latin letters are too many, six
    // Chinese characters make 12, and five make exactly 10 and pass. Empty names and the limits 0
    // and 1023 are accepted.
    const Case cases[] = {
        {"A", "-1", "画面编号范围：[0-1023]"},
        {"A", "1024", "画面编号范围：[0-1023]"},
        {"ABCDEFGHIJK", "1024", "画面编号范围：[0-1023]"},
        {"ABCDEFGHIJK", "5", "画面名称超出10个字节，请减少字节数"},
        {"一二三四五六", "5", "画面名称超出10个字节，请减少字节数"},
        {"Año", "5", "名称“Año.kvx”含有GBK编码无法保存的字符，请更改"},
        {"a..b", "5", "名称“a..b.kvx”不能用作文件名：名称不得为空，不得含有“..”、“/”、“\\”、“:”或控制字符，请更改"},
        {"A", "12abc", "请输入一个正整数。"},
        {"一二三四五", "1023", nullptr},
        {"", "0", nullptr},
    };
    for (const Case &c : cases) {
        // A scripted UI of its own for each row, so messages[0] belongs to this row. It is created
        // before the dialog and outlives it.
        testsupport::ScriptedUi local;
        CNewHuamianDlg dlg;
        dlg.OnInitDialog();
        dlg.m_editName->setText(QString::fromUtf8(c.name));
        dlg.m_editNumber->setText(c.number);
        dlg.accept();
        if (c.message) {
            EXPECT_EQ(local.messageTexts(), QStringList{QString::fromUtf8(c.message)}) << c.number;
            EXPECT_EQ(local.messages[0].icon, platform::ui::Icon::Warning);
            EXPECT_NE(dlg.result(), QDialog::Accepted);
        } else {
            EXPECT_TRUE(local.messages.isEmpty());
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            // The number is stored in the dialog once the input is accepted, so it is compared in
            // this branch alone.
            EXPECT_EQ(dlg.m_nNumber, QByteArray(c.number).toUInt());
        }
    }
}

// ---- Delete, add, copy --------------------------------------------------------------------

TEST_F(PageCommands, DeleteFromProjectClearsSlotAndFirstBlocksKeepsFile)
{
    makePage(1, "Main", 0);
    makePage(2, "Keep", 0);
    const QString var = registerconfig::VariableFilePath(theApp().ConfigDir());
    const QString str = registerconfig::StringFilePath(theApp().ConfigDir());
    const QByteArray r50(50, '\x33');
    const QByteArray r400(400, '\x44');
    const QByteArray b2 = registerconfig::BlockHeader(2, 1, 50) + r50;
    // Page 1 has two blocks here, one with a record and an empty one behind page 2's, to show how
    // far the removal goes.
    ASSERT_TRUE(replaceFile(var, registerconfig::BlockHeader(1, 1, 50) + r50 + b2 +
                                     registerconfig::BlockHeader(1, 0, 50)));
    ASSERT_TRUE(replaceFile(str, registerconfig::BlockHeader(1, 1, 400) + r400));
    CVELMDoc *doc = open("Main");
    EXPECT_TRUE(CanDeletePage(*doc, theApp()));
    // The two commands exclude each other for this page: while its slot names it, it can be
    // deleted but not added.
    EXPECT_FALSE(CanAddPageToProject(*doc, theApp()));

    ui.dialogHandlers.push_back([](QDialog *d) {
        static_cast<CShanchuHuamianDlg *>(d)->m_btnRemove->click();
        return d->result();
    });
    OnDeletePage(*doc, theApp());
    const QByteArray p = project();
    EXPECT_EQ(uint8_t(p[2052 + 1]), 0);
    EXPECT_EQ(p.mid(3076 + 10, 10), QByteArray(10, '\0'));
    EXPECT_EQ(uint8_t(p[2052 + 2]), 1);
    // The header and record of page 1's first block are cut out, 50 bytes of data included, and
    // what followed moves up unchanged.
    EXPECT_EQ(*readFile(var), b2 + registerconfig::BlockHeader(1, 0, 50)); // only the first block of page 1
    // The string file held a single block, so it is left empty but is not removed.
    EXPECT_EQ(readFile(str)->size(), 0);
    // Removing a page from the project frees its slot and leaves the page file on disk, which is
    // what makes adding it back possible.
    EXPECT_TRUE(QFile::exists(path("Main")));
    EXPECT_EQ(shell.closed, QList<CVELMDoc *>{doc});
    EXPECT_EQ(shell.refreshes, 1);
    // Opened again, the page can be added back at its own number.
    EXPECT_TRUE(CanAddPageToProject(*doc, theApp()));
    OnAddPageToProject(*doc, theApp());
    EXPECT_EQ(project().mid(3076 + 10, 10), QByteArray("Main\0\0\0\0\0\0", 10));
    EXPECT_EQ(uint8_t(project()[2052 + 1]), 1);
}

TEST_F(PageCommands, APageOfTheSameNameFromAnotherFolderIsNotTheProjectsPage)
{
    makePage(1, "Main", 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("other"));
    const QString foreign = dir.filePath("other/Main.kvx");
    // The copy has the same name and the same number 1, so the folder is the one thing that sets
    // it apart from the project's page.
    ASSERT_TRUE(QFile::copy(path("Main"), foreign));
    std::shared_ptr<CHuaTypeGraph> page;
    QList<std::shared_ptr<CDrawTypeGraph>> graph;
    ASSERT_TRUE(CVELMDoc::ReadPageFile(*readFile(foreign), &page, &graph));
    theApp().m_arrPageInfo = {page};
    OpenPage p;
    p.view = std::make_unique<PageViewData>();
    p.doc = std::make_unique<CVELMDoc>();
    p.doc->SetView(p.view.get());
    ASSERT_TRUE(p.doc->OnOpenDocument(foreign));
    CVELMDoc *doc = p.doc.get();
    pages.push_back(std::move(p));

    // Not deletable from the project, and renumbering it leaves the project's slot alone.
    EXPECT_FALSE(CanDeletePage(*doc, theApp()));
    PageAttributes v;
    v.name = "Main";
    v.number = 3;
    // The number changes in the open page, but slot 1 keeps "Main" and slot 3 stays free, because
    // the slots belong to the project's own file.
    ApplyPageAttributes(*doc, theApp(), v);
    EXPECT_EQ(doc->GetView()->PageRecord()->PageNumber(), 3);
    EXPECT_EQ(uint8_t(project()[2052 + 1]), 1);
    EXPECT_EQ(project().mid(3076 + 10, 4), QByteArray("Main"));
    EXPECT_EQ(uint8_t(project()[2052 + 3]), 0);
    // The project's own page still is.
    EXPECT_TRUE(CanDeletePage(*open("Main"), theApp()));
}

TEST_F(PageCommands, DeleteForGoodRemovesFileAndUnsavedEditsAreOffered)
{
    makePage(1, "Gone", 0);
    makePage(2, "Edited", 0);
    CVELMDoc *gone = open("Gone");
    // Marks the page as changed, so a question about saving would appear if deleting for good
    // asked one.
    gone->SetModifiedFlag(true);
    ui.dialogHandlers.push_back([](QDialog *d) {
        static_cast<CShanchuHuamianDlg *>(d)->m_btnDelete->click();
        return d->result();
    });
    OnDeletePage(*gone, theApp());
    EXPECT_FALSE(QFile::exists(path("Gone")));
    EXPECT_TRUE(ui.messages.isEmpty()); // nothing to keep: no question

    CVELMDoc *edited = open("Edited");
    edited->GetView()->m_arrGraph.append(rect(5, 6, 7, 8));
    edited->SetModifiedFlag(true);
    ui.answers.push_back(platform::ui::IDCANCEL);
    // The last argument keeps the page file. Cancel at the save question must stop the whole
    // delete, so slot 2 stays in use.
    EXPECT_FALSE(DeletePage(*edited, theApp(), false));
    EXPECT_EQ(uint8_t(project()[2052 + 2]), 1);
    ui.answers.push_back(platform::ui::IDYES);
    // Yes saves first and frees the slot afterwards. The file's count of 1 below is the rectangle
    // appended above, to a page that had none.
    EXPECT_TRUE(DeletePage(*edited, theApp(), false));
    // One question from each of the two calls; the permanent delete before them added none.
    EXPECT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("是否保存对 Edited.kvx 的更改?"));
    EXPECT_EQ(readFile(path("Edited"))->mid(67, 4), QByteArray::fromHex("01000000"));
    EXPECT_EQ(uint8_t(project()[2052 + 2]), 0);

    // Cancelling the delete dialog changes nothing.
    makePage(3, "Stay", 0);
    CVELMDoc *stay = open("Stay");
    // No handler is queued for this dialog, and the scripted UI then treats it as cancelled.
    OnDeletePage(*stay, theApp());
    EXPECT_EQ(uint8_t(project()[2052 + 3]), 1);
}

TEST_F(PageCommands, UpdateRulesOnDrawingAndForeignSlot)
{
    makePage(4, "Draw", 2);
    makePage(5, "Mine", 0);
    CVELMDoc *draw = open("Draw");
    // A drawing page has no slot, so there is nothing to delete from the project and nothing to
    // add.
    EXPECT_FALSE(CanDeletePage(*draw, theApp()));
    EXPECT_FALSE(CanAddPageToProject(*draw, theApp()));
    CVELMDoc *mine = open("Mine");
    // Slot 5 now names another page. Mine cannot be deleted because the slot is not its own, nor
    // added because the number is taken.
    ASSERT_TRUE(projectfile::WriteSlot(theApp().m_strProjectFile, 5, true, "Other"));
    EXPECT_FALSE(CanDeletePage(*mine, theApp()));
    EXPECT_FALSE(CanAddPageToProject(*mine, theApp()));
    QFile::remove(theApp().m_strProjectFile);
    // Without a project file the answer is false. It is given without a message, as the check at
    // the end confirms.
    EXPECT_FALSE(CanDeletePage(*mine, theApp()));
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(PageCommands, CopyTakesFirstFreeSlotAndDiffersOnlyInPageNumber)
{
    for (int n = 0; n < 5; ++n)
        makePage(n, QStringLiteral("P%1").arg(n), 0, {rect(n, n, 10, 10)});
    // Number 6 is taken while 5 is free, so the first gap must be found; going one past the
    // highest number would give 7.
    makePage(6, "P6", 0);
    QString proposed;
    ui.dialogHandlers.push_back([&](QDialog *d) {
        auto *dlg = static_cast<CCopyHuamianDlg *>(d);
        proposed = dlg->m_editName->text();
        dlg->accept();
        return dlg->result();
    });
    // The source is named by its text in the page tree: a four-digit number, a colon and the page
    // name.
    OnCopyPage(theApp(), "0002:P2");
    EXPECT_EQ(proposed, "Image 5");
    const QByteArray source = *readFile(path("P2"));
    const QByteArray copy = *readFile(path("Image 5"));
    ASSERT_EQ(copy.size(), source.size());
    // The copy's number, 5, is written over the two bytes at offset 19. The next two checks
    // compare everything before and after those bytes with the source.
    EXPECT_EQ(copy.mid(19, 2), QByteArray::fromHex("0500"));
    EXPECT_EQ(copy.left(19), source.left(19));
    EXPECT_EQ(copy.mid(21), source.mid(21));
    EXPECT_EQ(project().mid(3076 + 50, 10), QByteArray("Image 5\0\0\0", 10));
    EXPECT_EQ(uint8_t(project()[2052 + 5]), 1);
    // The copy is added to the tree as one new item, in the same form as the source's text.
    EXPECT_EQ(shell.appended, QStringList{"0005:Image 5"});

    // The source's own name, and an existing file, are refused; slot 7 stays free.
    ui.dialogHandlers.push_back([](QDialog *d) {
        // "P2" is compared with the source first. That file exists too, so the order decides which
        // of the two messages appears.
        static_cast<CCopyHuamianDlg *>(d)->m_editName->setText("P2");
        d->accept();
        return d->result();
    });
    OnCopyPage(theApp(), "0002:P2");
    ui.dialogHandlers.push_back([](QDialog *d) {
        static_cast<CCopyHuamianDlg *>(d)->m_editName->setText("P6");
        d->accept();
        return d->result();
    });
    OnCopyPage(theApp(), "0002:P2");
    EXPECT_EQ(ui.messageTexts(), (QStringList{QStringLiteral("新画面名称与原画面名称相同！"),
                                              QStringLiteral("已存在") + path("P6")}));
    // With 0 to 6 in use, 7 is where either refused copy would have gone.
    EXPECT_EQ(uint8_t(project()[2052 + 7]), 0);
    // A missing source ends silently.
    OnCopyPage(theApp(), "0009:Nope");
    // Still the two messages from above. No dialog handler is queued either, since the command
    // ends before it asks for a name.
    EXPECT_EQ(ui.messages.size(), 2);
}

TEST_F(PageCommands, CopyDialogRefusesLongNameAcceptsEmpty)
{
    CCopyHuamianDlg dlg;
    // The dialog is not run modally here, so its setup is called by hand before the fields are
    // used.
    dlg.OnInitDialog();
    dlg.m_editName->setText("ABCDEFGHIJK");
    dlg.accept();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("画面名称超出10个字节，请减少字节数")});
    // This dialog shows the text without an icon, whereas the page settings dialog gives the same
    // text as a warning.
    EXPECT_EQ(ui.messages[0].icon, platform::ui::Icon::None);
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    // A name GBK cannot hold would orphan the copy: its slot would read "A?o".
    ui.messages.clear();
    dlg.m_editName->setText(QStringLiteral("Año"));
    dlg.accept();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("名称“Año.kvx”含有GBK编码无法保存的字符，请更改")});
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    dlg.m_editName->setText("");
    // A refusal leaves the dialog usable, so the same one can be corrected and accepted. An empty
    // name passes both checks.
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(PageCommands, TreeCommandsActOnTheirOwnPageOnly)
{
    makePage(1, "Main", 0);
    makePage(2, "Other", 0);
    CVELMDoc *other = open("Other");
    shell.byPath.erase(path("Main")); // Main cannot be opened
    // Opening Main yields null, and the command must stop there. Falling back on the page that is
    // open would delete Other in its place.
    OnTreeDeletePage(theApp(), "0001:Main");
    OnTreePageProperties(theApp(), "0001:Main");
    EXPECT_TRUE(ui.dialogsRun.isEmpty());
    // Each command tried to open Main once, so they did get as far as looking for their page.
    EXPECT_EQ(shell.opened, (QStringList{path("Main"), path("Main")}));
    EXPECT_EQ(uint8_t(project()[2052 + 2]), 1);

    ui.dialogHandlers.push_back([](QDialog *d) {
        static_cast<CShanchuHuamianDlg *>(d)->m_btnRemove->click();
        return d->result();
    });
    OnTreeDeletePage(theApp(), "0002:Other");
    EXPECT_EQ(shell.closed, QList<CVELMDoc *>{other});
    EXPECT_EQ(uint8_t(project()[2052 + 2]), 0);
}

TEST_F(PageCommands, TreeDeleteOfAPageFileCarryingAnotherNumberLeavesThatSlotAlone)
{
    // Slot 0 holds "Main"; slot 5 holds "Moved", whose page file still carries number 0 (a
    // renumbering that was never saved). Deleting "0005:Moved" from the tree must not take
    // "Main" out of the project nor remove Main's register blocks.
    makePage(0, "Main", 0);
    makePage(5, "Moved", 0);
    ASSERT_TRUE(
        replaceFile(path("Moved"), CVELMDoc::PageFileBytes(CHuaTypeGraph::Make(0, 0, 0, 0, 0xFFFFFF), {})));
    const QString var = registerconfig::VariableFilePath(theApp().ConfigDir());
    // A block header in bytes: page 0, one record, record size 50 (0x32), each as 16 bits with the
    // low byte first. The length 6 is given because the bytes begin with zeros.
    const QByteArray mainBlock("\x00\x00\x01\x00\x32\x00", 6);
    ASSERT_TRUE(replaceFile(var, mainBlock + QByteArray(50, '\x33')));
    CVELMDoc *moved = open("Moved");
    // The file's number 0 leads to slot 0, which names Main. Number and name must both match the
    // slot, so Moved does not count as the project's page.
    EXPECT_FALSE(CanDeletePage(*moved, theApp()));
    const QByteArray before = project();

    // Queued in case the dialog is shown, so that even a pressed Remove button has to leave the
    // project as it was.
    ui.dialogHandlers.push_back([](QDialog *d) {
        static_cast<CShanchuHuamianDlg *>(d)->m_btnRemove->click();
        return d->result();
    });
    OnTreeDeletePage(theApp(), "0005:Moved");
    EXPECT_EQ(project(), before);
    EXPECT_EQ(project().mid(3076, 10), QByteArray("Main\0\0\0\0\0\0", 10));
    EXPECT_EQ(*readFile(var), mainBlock + QByteArray(50, '\x33'));
    // The refused delete also leaves the page open, and its file stays on disk.
    EXPECT_TRUE(shell.closed.isEmpty());
    EXPECT_TRUE(QFile::exists(path("Moved")));
}
