// The picture replacement dialog on the offscreen platform: choosing a new file, the save step
// (picture table, page records, compile run) and the download of the replaced picture to the
// simulated terminal, driven from its buttons; the alone box and "生成文件".
#include "link/changepicturedlg.h"

#include "app/drawtypegraph.h"
#include "app/projectfile.h"
#include "link/picturereplacedownload.h"
#include "platform/binio.h"

#include "support/failingdisk.h"
#include "support/pty.h"
#include "support/scriptedui.h"
#include "support/simterminal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <map>

using namespace testsupport;
using namespace devicelink;

namespace {

// The name starts at byte 0 and the width sits at byte 25, so a name longer than 25 bytes would be
// overwritten from there on. Replacing as many bytes as the name has keeps the record at 100
// bytes, which matters because the tests append records back to back.
QByteArray pictureRecord(const QByteArray &name, unsigned width, unsigned height, unsigned startUnit = 0)
{
    QByteArray r(100, '\0');
    r.replace(0, name.size(), name);
    platform::binio::putU16(r, 25, uint16_t(width));
    platform::binio::putU16(r, 27, uint16_t(height));
    platform::binio::putU16(r, 37, uint16_t(startUnit));
    return r;
}

// ASSERT_TRUE returns from this helper alone when the save fails; the calling test runs on, so one
// failure here can be followed by others.
void writePicture(const QString &path, int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    // The format is given explicitly, so the content is BMP whatever extension the path has.
    ASSERT_TRUE(image.save(path, "BMP"));
}

// The running program's side of the save step: pages as record lists, a counted compile run.
class FakeHost : public PictureReplaceHost
{
public:
    // Keyed by the full page path. The records are shared pointers, so a name changed through the
    // list handed to the dialog can be read back from here afterwards.
    std::map<QString, QList<std::shared_ptr<CDrawTypeGraph>>> pages;
    QStringList opened;
    QStringList changed;
    QStringList messages;
    int compiles = 0;
    bool compileOk = true;

    // Returns a pointer into the map, so edits land in the stored page and the caller must not
    // free it; a path without an entry gives nullptr.
    QList<std::shared_ptr<CDrawTypeGraph>> *OpenAndSavePage(const QString &path) override
    {
        // Noted before the lookup, so a request for an unknown page would show up in this list
        // too.
        opened << QFileInfo(path).fileName();
        auto it = pages.find(path);
        return it == pages.end() ? nullptr : &it->second;
    }
    void PageChanged(const QString &path) override { changed << QFileInfo(path).fileName(); }
    bool Compile() override
    {
        // Counted before the result is returned, so a failing run counts as well.
        ++compiles;
        return compileOk;
    }
    void MessageBox(const QString &text) override { messages << text; }
};

} // namespace

// Each test gets a fresh three-record project with one page that uses old.bmp, a replacement
// picture outside the project, and a simulated terminal reachable as port 5. The tests press the
// dialog's buttons and then compare the project file, the host's lists and what the terminal
// received.
class ChangePictureDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.ok());
        ASSERT_TRUE(folder.link(5, pty.slavePath()));
        // The tests here never tick a handshake by hand, so the terminal has to take picture
        // frames straight away.
        terminal.acceptFramesWithoutHandshake();
        project.projectDir = dir.path();
        project.projectFile = dir.filePath(QStringLiteral("p.kvgc"));
        // Must match the number of records appended to the project bytes below.
        project.pictureSlots = 3;
        QByteArray bytes = projectfile::NewProjectBytes({});
        // Records 0 and 2 share a name but differ in size and start unit. So the list shows two
        // rows for three records, and one replacement has to change two records, each keeping its
        // own numbers: 4 × 2 from unit 6, and 8 × 8 from unit 0.
        bytes += pictureRecord("old.bmp", 4, 2, 6) + pictureRecord("other.bmp", 1, 1) + pictureRecord("old.bmp", 8, 8);
        QFile f(project.projectFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        // Closing flushes the bytes; WriteSlot works on the same path next and needs them on disk.
        f.close();
        // Slot 0 names a page whose file is created below; slot 1 names one without a file, which
        // gives the save step a page to report as missing.
        ASSERT_TRUE(projectfile::WriteSlot(project.projectFile, 0, true, "p0"));
        ASSERT_TRUE(projectfile::WriteSlot(project.projectFile, 1, true, "p1")); // no page file
        // An empty file is enough, since the page's records come from the host and not from disk.
        QFile page(dir.filePath(QStringLiteral("p0.kvx")));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        QDir(dir.path()).mkpath(QStringLiteral("图片文件"));

        // The picture name goes into the second slot and another name into the first, so a rename
        // that looked at slot 0 alone, or overwrote every slot, would be noticed.
        auto control = std::make_shared<CDrawTypeGraph>();
        control->m_pAttr[0] = 0x67;
        control->SetSlotCounts(2, 0);
        control->SetNameSlot(0, "sw");
        control->SetNameSlot(1, "old.bmp");
        host.pages[dir.filePath(QStringLiteral("p0.kvx"))] = {control};
        ASSERT_TRUE(source.isValid());
        writePicture(source.filePath(QStringLiteral("new.bmp")), 4, 2, qRgb(255, 255, 255));
    }

    // A missing file and an empty one both give an empty array, so a test that expects an empty
    // file checks first that it exists.
    QByteArray frameFileOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    ScriptedUi ui;
    PtyPair pty;
    PortFolder folder;
    // Built from pty, so it must stay declared after it: members are constructed in declaration
    // order and destroyed in reverse.
    SimTerminal terminal{pty};
    QTemporaryDir dir;
    // Kept apart from the project folder, so a copy made into the project's picture folder can be
    // told from the file that was chosen.
    QTemporaryDir source;
    PictureProject project;
    FakeHost host;
};

TEST_F(ChangePictureDlgTest, OpensWithTheProjectsPicturesAndTheDefaults)
{
    CChangePictureDlg dlg(project, &host);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("图片替换"));
    // Three records give two rows, because old.bmp is listed once.
    ASSERT_EQ(dlg.pictureList()->topLevelItemCount(), 2);
    EXPECT_EQ(dlg.pictureList()->topLevelItem(1)->text(0), QStringLiteral("1"));
    EXPECT_EQ(dlg.pictureList()->topLevelItem(1)->text(1), QStringLiteral("other.bmp"));
    EXPECT_EQ(dlg.pictureList()->headerItem()->text(1), QStringLiteral("图片名"));
    EXPECT_EQ(dlg.replacementList()->topLevelItemCount(), 2);
    EXPECT_TRUE(dlg.saveBox()->isChecked());
    EXPECT_TRUE(dlg.downloadBox()->isChecked());
    EXPECT_FALSE(dlg.aloneBox()->isChecked());
    EXPECT_FALSE(dlg.stopButton()->isEnabled());
    EXPECT_EQ(dlg.portList()->itemText(0), QStringLiteral("COM5"));
    EXPECT_EQ(dlg.baudList()->itemText(0), QStringLiteral("1228800"));
    EXPECT_EQ(dlg.selectedRow(), -1);
    EXPECT_TRUE(ui.messages.isEmpty());

    // Without a selected row "替换为" asks for nothing; without pairs "保存/下载" does nothing.
    dlg.OnBnClickedReplace();
    dlg.OnBnClickedSaveDownload();
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(host.compiles, 0);
    // A click that does nothing must not leave the intermediate frame file behind either.
    EXPECT_FALSE(QFile::exists(project.frameFilePath()));
}

TEST_F(ChangePictureDlgTest, RefusesNamesThatAreTooLongOrTheSame)
{
    CChangePictureDlg dlg(project, &host);
    dlg.SelectRow(0);
    // 22 letters and ".bmp" make 26 bytes, one more than the 25 bytes in front of the width in a
    // picture record.
    const QString longName = source.filePath(QString(22, QLatin1Char('n')) + QStringLiteral(".bmp"));
    writePicture(longName, 1, 1, qRgb(0, 0, 0));
    writePicture(source.filePath(QStringLiteral("old.bmp")), 1, 1, qRgb(0, 0, 0));
    // The scripted answers are used up in order: the first click gets the long name, the second
    // the name the selected row already has.
    ui.files = {longName, source.filePath(QStringLiteral("old.bmp"))};
    dlg.OnBnClickedReplace();
    dlg.OnBnClickedReplace();
    EXPECT_EQ(ui.messageTexts(), (QStringList{"图片名称过长，请更改", "替换图片名称相同，请更改"}));
    EXPECT_TRUE(dlg.replacements().isEmpty());
    // A refused file must not have been copied into the project's picture folder.
    EXPECT_TRUE(QDir(project.pictureDir()).entryList(QDir::Files).isEmpty());

    // A name GBK cannot hold is refused for that reason, not as too long.
    ui.messages.clear();
    // Short enough for the record, so the length check cannot be what refuses it; "ö" and "ß" have
    // no GBK code.
    const QString foreign = source.filePath(QStringLiteral("Größe.bmp"));
    writePicture(foreign, 1, 1, qRgb(0, 0, 0));
    ui.files = {foreign};
    dlg.OnBnClickedReplace();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("名称“Größe.bmp”含有GBK编码无法保存的字符，请更改")});
    EXPECT_TRUE(dlg.replacements().isEmpty());
    EXPECT_TRUE(QDir(project.pictureDir()).entryList(QDir::Files).isEmpty());
}

// The picker of "替换为" offers the picture files of a folder: its filter, put into a file dialog
// as the dialog gets it, shows the .bmp, .jpg, .jpeg and .png files and nothing else.
TEST_F(ChangePictureDlgTest, ReplacePickerOffersThePictureFiles)
{
    // Forwards to the scripted answers after noting the filter text, so the dialog behaves as in
    // the other tests.
    struct RecordingUi : ScriptedUi {
        QStringList filters;
        QString openFileName(QWidget *p, const QString &c, const QString &d, const QString &filter) override
        {
            filters << filter;
            return ScriptedUi::openFileName(p, c, d, filter);
        }
    } recording;
    CChangePictureDlg dlg(project, &host);
    dlg.SelectRow(0);
    dlg.OnBnClickedReplace();
    ASSERT_EQ(recording.filters.size(), 1);

    QTemporaryDir offered;
    for (const char *name : {"a.bmp", "b.jpg", "c.jpeg", "d.png", "e.txt", "f.kvt"}) {
        QFile f(offered.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QFileDialog picker(nullptr, QString(), offered.path(), recording.filters.first());
    // The view is looked up as a Qt child widget below, which a native file dialog would not have.
    picker.setOption(QFileDialog::DontUseNativeDialog);
    picker.show();
    auto *view = picker.findChild<QTreeView *>();
    ASSERT_NE(view, nullptr);
    QStringList shown;
    // The dialog's model reads the folder in the background, so the rows are collected again on
    // each poll. Waiting for at least four, not exactly four, lets an unwanted fifth name end the
    // wait and fail the comparison below.
    ASSERT_TRUE(waitUntil([&] {
        shown.clear();
        for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
            shown << view->model()->index(r, 0, view->rootIndex()).data().toString();
        return shown.size() >= 4;
    }, 5000)) << shown.join(QLatin1Char(' ')).toStdString();
    // Sorted so that the result does not depend on the order of the view.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"a.bmp", "b.jpg", "c.jpeg", "d.png"}));
}

// The save part is finished when the click returns and is checked at once; the transfer needs the
// event loop and is checked after the wait for the terminal's soft reset.
TEST_F(ChangePictureDlgTest, SaveAndDownloadRenamesRecompilesAndSendsTheNewPicture)
{
    CChangePictureDlg dlg(project, &host);
    dlg.SelectRow(0);
    ui.files = {source.filePath(QStringLiteral("new.bmp"))};
    dlg.OnBnClickedReplace();
    ASSERT_EQ(dlg.replacements().size(), 1);
    EXPECT_EQ(dlg.replacementList()->topLevelItem(0)->text(1), QStringLiteral("new.bmp"));
    EXPECT_TRUE(QFile::exists(QDir(project.pictureDir()).filePath(QStringLiteral("new.bmp"))));

    dlg.baudList()->setCurrentIndex(1);
    dlg.OnBnClickedSaveDownload();

    // The save step: the table's two records renamed, the page's second name slot renamed, the
    // missing page reported, the compile run started, the list reloaded.
    QList<QByteArray> table;
    ASSERT_EQ(projectfile::ReadPictureTable(project.projectFile, 3, &table), projectfile::Status::Ok);
    EXPECT_EQ(projectfile::PictureRecordName(table[0]), "new.bmp");
    EXPECT_EQ(projectfile::PictureRecordName(table[1]), "other.bmp");
    // Record 2 is renamed along with record 0, although one row was selected.
    EXPECT_EQ(projectfile::PictureRecordName(table[2]), "new.bmp");
    const auto &control = host.pages.begin()->second.first();
    EXPECT_EQ(control->NameSlot(0), "sw");
    EXPECT_EQ(control->NameSlot(1), "new.bmp");
    // The page without a file is reported without the host being asked to open it.
    EXPECT_EQ(host.opened, QStringList{"p0.kvx"});
    EXPECT_EQ(host.changed, QStringList{"p0.kvx"});
    EXPECT_EQ(host.messages, QStringList{QStringLiteral("1> 编号 0001 画面丢失,图片无法替换！\r\n")});
    EXPECT_EQ(host.compiles, 1);
    EXPECT_EQ(dlg.pictureList()->topLevelItem(0)->text(1), QStringLiteral("new.bmp"));
    EXPECT_EQ(dlg.replacementList()->topLevelItem(0)->text(1), QStringLiteral("new.bmp"));

    // The download: both records of the new picture, each on its acknowledgement.
    EXPECT_FALSE(dlg.saveDownloadButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return terminal.softResets() == 1; }));
    EXPECT_TRUE(terminal.errors().isEmpty()) << terminal.errors().join('\n').toStdString();
    ASSERT_EQ(terminal.pictures().size(), 2);
    // After the four leading bytes come four little-endian words: record 0, start unit 6, width 4,
    // height 2, as the record was set up. withCrc adds the check bytes.
    EXPECT_EQ(terminal.pictures()[0].frame, withCrc(hexBytes("7F 7F 09 22 00 00 06 00 04 00 02 00")));
    EXPECT_EQ(terminal.pictures()[0].pixels, hexBytes("FF 7F").repeated(8));
    EXPECT_EQ(terminal.pictures()[1].frame, withCrc(hexBytes("7F 7F 09 22 02 00 00 00 08 00 08 00")));
    // The new picture is 4 × 2, yet 64 pixels arrive here: the size is taken from record 2, 8 × 8,
    // and not from the file. White is sent as FF 7F, two bytes a pixel.
    EXPECT_EQ(terminal.pictures()[1].pixels, hexBytes("FF 7F").repeated(64));
    EXPECT_EQ(dlg.statusLine()->text(), QStringLiteral("图片替换完成"));
    EXPECT_TRUE(dlg.saveDownloadButton()->isEnabled());
    EXPECT_FALSE(dlg.stopButton()->isEnabled());
    // The intermediate frame file is gone once the transfer has ended.
    EXPECT_FALSE(QFile::exists(project.frameFilePath()));
}

TEST_F(ChangePictureDlgTest, AFailedCompileRunSendsNothing)
{
    host.compileOk = false;
    CChangePictureDlg dlg(project, &host);
    dlg.SelectRow(0);
    ui.files = {source.filePath(QStringLiteral("new.bmp"))};
    dlg.OnBnClickedReplace();
    dlg.OnBnClickedSaveDownload();
    EXPECT_EQ(host.compiles, 1);
    // Gives a transfer started by mistake time to reach the terminal before its silence is
    // checked.
    spin(100);
    EXPECT_TRUE(terminal.received().isEmpty());
    EXPECT_FALSE(dlg.download().portOpened());
}

TEST_F(ChangePictureDlgTest, AloneBoxClearsAndLocksTheOtherBoxesAndSendsThePictureUnchanged)
{
    CChangePictureDlg dlg(project, &host);
    // This mode sends the project's own copy and nothing is chosen through "替换为", so the file has
    // to be in the picture folder beforehand.
    writePicture(QDir(project.pictureDir()).filePath(QStringLiteral("other.bmp")), 1, 1, qRgb(255, 255, 255));
    // click() also emits clicked, which setChecked() would not.
    dlg.aloneBox()->click();
    EXPECT_TRUE(dlg.aloneFlag());
    EXPECT_FALSE(dlg.saveBox()->isChecked());
    EXPECT_FALSE(dlg.saveBox()->isEnabled());
    EXPECT_FALSE(dlg.downloadBox()->isEnabled());
    EXPECT_FALSE(dlg.saveFlag());
    EXPECT_FALSE(dlg.downloadFlag());

    // No row: nothing at all.
    dlg.OnBnClickedSaveDownload();
    EXPECT_FALSE(QFile::exists(project.frameFilePath()));

    dlg.SelectRow(1);
    dlg.OnBnClickedSaveDownload();
    ASSERT_TRUE(waitUntil([&] { return terminal.softResets() == 1; }));
    ASSERT_EQ(terminal.pictures().size(), 1);
    // Row 1 is other.bmp: record 1, start unit 0, 1 × 1, hence a single pixel below.
    EXPECT_EQ(terminal.pictures()[0].frame, withCrc(hexBytes("7F 7F 09 22 01 00 00 00 01 00 01 00")));
    EXPECT_EQ(terminal.pictures()[0].pixels, hexBytes("FF 7F"));
    EXPECT_EQ(host.compiles, 0);

    dlg.aloneBox()->click();
    EXPECT_TRUE(dlg.saveBox()->isEnabled());
    // Unlocking does not bring the earlier tick back, so the user has to set it again.
    EXPECT_FALSE(dlg.saveBox()->isChecked());
    EXPECT_FALSE(dlg.saveFlag());
}

TEST_F(ChangePictureDlgTest, MakeFileWritesThePictureFramesUnderTheChosenName)
{
    CChangePictureDlg dlg(project, &host);
    dlg.SelectRow(0);
    ui.files = {source.filePath(QStringLiteral("new.bmp"))};
    dlg.OnBnClickedReplace();

    // Before a save, the table carries no new name: an empty file.
    const QString target = source.filePath(QStringLiteral("out"));
    ui.files = {target};
    dlg.OnBnClickedMakeFile();
    EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("文件生成完毕!"));
    // Checked before the content, because reading a missing file would give an empty array as
    // well.
    ASSERT_TRUE(QFile::exists(target + QStringLiteral(".kvt")));
    EXPECT_TRUE(frameFileOf(target + QStringLiteral(".kvt")).isEmpty());

    // Without the save flag the old names are looked up: two records, sent under the new file.
    dlg.saveBox()->click();
    ASSERT_FALSE(dlg.saveFlag());
    ui.files = {target + QStringLiteral(".kvt")};
    dlg.OnBnClickedMakeFile();
    const QByteArray file = frameFileOf(target + QStringLiteral(".kvt"));
    // Each record takes a 14-byte frame (12 bytes and the CRC) and one unit of 2048 bytes. The
    // pixels, 4 × 2 × 2 = 16 and 8 × 8 × 2 = 128 bytes, fill just the start of their unit.
    ASSERT_EQ(file.size(), 2 * (14 + 2048));
    EXPECT_EQ(file.left(14), withCrc(hexBytes("7F 7F 09 22 00 00 06 00 04 00 02 00")));
    EXPECT_EQ(file.mid(14, 4), hexBytes("FF 7F FF 7F"));
    EXPECT_EQ(file.mid(14 + 2048, 14), withCrc(hexBytes("7F 7F 09 22 02 00 00 00 08 00 08 00")));
    // Unlike after a download, the intermediate frame file stays.
    EXPECT_TRUE(QFile::exists(project.frameFilePath()));
}

// A download file that cannot be written (its folder read-only) keeps the chosen file as it was
// (it was removed before the copy) and the message says it could not be written, not that
// something was not found.
TEST_F(ChangePictureDlgTest, MakeFileThatCannotBeWrittenKeepsTheOldFile)
{
    CChangePictureDlg dlg(project, &host);
    const QString target = source.filePath(QStringLiteral("kept.kvt"));
    const QByteArray old("earlier download file");
    ASSERT_TRUE(platform::binio::replaceFile(target, old));
    ui.files = {target};
    {
        // The inner scope gives the folder its rights back before the file is read and before the
        // temporary folder is removed.
        testsupport::ReadOnlyFolder locked(source.path());
        // Some accounts can write regardless of folder rights; the case cannot be produced then,
        // so the test is skipped.
        if (!locked.active())
            GTEST_SKIP() << "no way to make a folder read-only here";
        dlg.OnBnClickedMakeFile();
    }
    ASSERT_FALSE(ui.messageTexts().isEmpty());
    EXPECT_TRUE(ui.messageTexts().last().startsWith(QStringLiteral("无法写入文件 ")))
        << ui.messageTexts().last().toStdString();
    const auto now = platform::binio::readFile(target);
    ASSERT_TRUE(now.has_value());
    EXPECT_EQ(*now, old);
}
