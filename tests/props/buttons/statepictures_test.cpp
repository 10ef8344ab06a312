// The state-pictures page: the list it shows, taking pictures into the picture folder, the
// reorder operations, the sheets' resize and the series rule of its two boxes.

#include "buttonsfixture.h"

#include "props/buttons/weizhishitupiandlg.h"
#include "support/notafile.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QTableWidget>

using namespace props::buttons;

namespace
{

// Makes one state row with the given picture name. The text is decoded as UTF-8, so Chinese names
// written in this source arrive intact, and "" gives a state without a picture.
std::shared_ptr<CKongjianZhuangtaiGraph> row(const char *name)
{
    return std::make_shared<CKongjianZhuangtaiGraph>(0, QString::fromUtf8(name));
}

// Has to return void, because a failing ASSERT leaves the function with a plain return. That
// return ends only this helper and the calling test goes on. The QFile closes when it goes out of
// scope, so the bytes are on disk when the helper returns.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened reads as empty bytes, so comparing with non-empty content also
// proves that the file exists.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads one column of the list from top to bottom. A cell without an item counts as an empty text,
// so callers need not care whether the page made an item for an empty name.
QStringList listTexts(const QTableWidget *list, int column)
{
    QStringList texts;
    for (int i = 0; i < list->rowCount(); ++i)
        texts << (list->item(i, column) ? list->item(i, column)->text() : QString());
    return texts;
}

} // namespace

class StatePicturesTest : public buttonstest::ButtonsTest
{
  protected:
    // A picture outside the project.
    QString source(const char *name, const QByteArray &bytes = "pic")
    {
        // The folder lies beside the picture folder, so a file made here has to be copied to get
        // into the project. mkpath also succeeds when the folder exists, so a test may call this
        // several times.
        QDir(m_dir.path()).mkpath(QStringLiteral("src"));
        const QString path = m_dir.path() + QStringLiteral("/src/") + QString::fromUtf8(name);
        writeFile(path, bytes);
        return path;
    }
};

TEST_F(StatePicturesTest, OpensOnTheRowsAndAddsToTheClickedState)
{
    CWeiZhishiTupianDlg page;
    // The rows go in before OnInitDialog, which builds the list and the edit field from them.
    page.m_arrState = {row("a.bmp"), row("")};
    page.OnInitDialog();
    EXPECT_EQ(page.m_nStateCount, 2u);
    EXPECT_EQ(listTexts(page.stateList(), 0), (QStringList{"0", "1"}));
    EXPECT_EQ(listTexts(page.stateList(), 1), (QStringList{"a.bmp", ""}));
    EXPECT_EQ(page.pictureEdit()->text(), QStringLiteral("a.bmp"));

    // Without this click the file would go to state 0, which is current after opening.
    page.OnClickStateList(1);
    ui.fileLists.push_back({source("b.png", "B")});
    page.setPictureButton()->click();
    EXPECT_EQ(page.pictureNames(), (QStringList{"a.bmp", "b.png"}));
    // Taking a file normally moves on to the next state. Here state 1 is the last of two, so there
    // is nowhere to go.
    EXPECT_EQ(page.m_nCurState, 1u); // the last state stays current
    EXPECT_EQ(page.pictureEdit()->text(), QStringLiteral("b.png"));
    EXPECT_EQ(listTexts(page.stateList(), 1), (QStringList{"a.bmp", "b.png"}));
    EXPECT_EQ(readFile(pictureDir() + QStringLiteral("b.png")), QByteArray("B"));

    // A click past the rows changes nothing; cancelling the picker changes nothing.
    page.OnClickStateList(5);
    EXPECT_EQ(page.m_nCurState, 1u);
    // No file list is queued at this point, which the scripted picker treats as a cancel.
    page.OnSetStatePicture();
    EXPECT_EQ(page.pictureNames(), (QStringList{"a.bmp", "b.png"}));
}

TEST_F(StatePicturesTest, SeveralFilesFillConsecutiveStatesUpToTheLast)
{
    CWeiZhishiTupianDlg page;
    page.m_arrState = {row(""), row(""), row("")};
    page.OnInitDialog();
    page.OnClickStateList(1);
    ui.fileLists.push_back(
        {source("1.bmp"), source("2.bmp"), source("3.bmp"), source("4.bmp"), source("5.bmp")});
    page.OnBatchAddPictures();
    // Filling starts at the clicked state 1: 1.bmp goes to state 1 and 2.bmp to state 2. The other
    // three files find no state left.
    EXPECT_EQ(page.pictureNames(), (QStringList{"", "1.bmp", "2.bmp"}));
    EXPECT_EQ(page.m_nCurState, 2u);
    // A file that gets no state is not copied either, so no unused pictures pile up in the folder.
    EXPECT_FALSE(QFile::exists(pictureDir() + QStringLiteral("3.bmp")));
}

// A chosen name that is no regular file is not copied, at once: the state takes the name, as it
// does when a copy fails, and nothing waits on a pipe or reads a device without end.
TEST_F(StatePicturesTest, NameThatIsNoFileIsNotCopied)
{
    QStringList chosen;
    int n = 0;
    // Makes one path for each kind, numbered from nofile1.bmp, so that the names differ and their
    // order can be checked.
    for (const testsupport::NotAFile kind : testsupport::kNotAFiles) {
        chosen << m_dir.path() + QStringLiteral("/nofile%1.bmp").arg(++n);
        ASSERT_TRUE(testsupport::makeNotAFile(kind, chosen.last())) << testsupport::notAFileLabel(kind);
    }
    // Has to exist before the add starts, because a copy that opens the pipe would otherwise block
    // the test. fired() later tells whether it had to step in.
    testsupport::PipeReleaser releaser(chosen);
    CWeiZhishiTupianDlg page;
    // One row is needed for each kind in kNotAFiles. pictureNames() returns an entry per row and
    // is compared with an entry per kind, so a new kind needs a new row here.
    page.m_arrState = {row(""), row(""), row("")};
    page.OnInitDialog();
    ui.fileLists.push_back(chosen);
    page.OnBatchAddPictures();
    QStringList names;
    for (const QString &path : chosen) {
        names << QFileInfo(path).fileName();
        EXPECT_FALSE(QFileInfo::exists(pictureDir() + names.last())) << names.last().toStdString();
    }
    EXPECT_EQ(page.pictureNames(), names);
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_FALSE(releaser.fired()) << "the copy waited for a writer to the pipe";
}

TEST_F(StatePicturesTest, LongNameStopsTheAddAndKeepsEarlierFiles)
{
    CWeiZhishiTupianDlg page;
    page.m_arrState = {row(""), row(""), row("")};
    page.OnInitDialog();
    // 26 bytes do not fit a name slot; 25 bytes do.
    ui.fileLists.push_back({source("ok.bmp"), source("一二三四五六七八九十12.bmp"), source("late.bmp")});
    page.OnSetStatePicture();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("位图名称过长，请更改")});
    // ok.bmp was taken before the long name stopped the run, and it stays. late.bmp comes after
    // the long name and is not tried.
    EXPECT_EQ(page.pictureNames(), (QStringList{"ok.bmp", "", ""}));
    ui.messages.clear();
    // In GBK the ten Chinese characters take 20 bytes, the 1 takes one and .bmp takes four, 25 in
    // all. The name lands in state 1 because ok.bmp had already moved the current state on.
    ui.fileLists.push_back({source("一二三四五六七八九十1.bmp")});
    page.OnSetStatePicture();
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(page.pictureName(1), QStringLiteral("一二三四五六七八九十1.bmp"));
}

TEST_F(StatePicturesTest, PictureAlreadyInThePictureFolderIsNotCopiedOntoItself)
{
    const QString inside = pictureDir() + QStringLiteral("p.bmp");
    writeFile(inside, "keep me");
    CWeiZhishiTupianDlg page;
    page.m_arrState = {row("")};
    page.OnInitDialog();
    // The same file under another spelling of its path must survive as well.
    ui.fileLists.push_back({m_dir.path() + QStringLiteral("/./图片文件/p.bmp")});
    // Comparing the two paths as plain text would take them for different files. Removing the old
    // copy first would then destroy the source itself.
    page.OnSetStatePicture();
    EXPECT_EQ(page.pictureName(0), QStringLiteral("p.bmp"));
    EXPECT_EQ(readFile(inside), QByteArray("keep me"));

    // A file of the same name from elsewhere replaces the copy.
    ui.fileLists.push_back({source("p.bmp", "new")});
    // The page has a single state, so this file goes to state 0 again.
    page.OnSetStatePicture();
    EXPECT_EQ(readFile(inside), QByteArray("new"));
}

TEST_F(StatePicturesTest, FolderAddTakesOnlyExactLowerCaseExtensions)
{
    const QString folder = m_dir.path() + QStringLiteral("/folder");
    // A folder whose name ends in .png must not be taken for a picture.
    QDir().mkpath(folder + QStringLiteral("/sub.png"));
    writeFile(folder + QStringLiteral("/a.BMP"), "a");
    writeFile(folder + QStringLiteral("/b.jpeg"), "b");
    writeFile(folder + QStringLiteral("/c.png"), "c");
    EXPECT_EQ(picturesInFolder(folder), QStringList{folder + QStringLiteral("/c.png")});

    CWeiZhishiTupianDlg page;
    page.m_arrState = {row(""), row("")};
    page.OnInitDialog();
    ui.folders.push_back(folder);
    page.OnAddFromFolder();
    // The folder holds one acceptable file, so the second state stays empty.
    EXPECT_EQ(page.pictureNames(), (QStringList{"c.png", ""}));
    ui.folders.push_back(QString()); // cancelled
    page.OnAddFromFolder();
    EXPECT_EQ(page.pictureNames(), (QStringList{"c.png", ""}));
}

TEST_F(StatePicturesTest, ReverseAndMoves)
{
    CWeiZhishiTupianDlg page;
    page.m_arrState = {row("a"), row("b"), row("c")};
    page.OnInitDialog();
    page.OnReverseOrder();
    EXPECT_EQ(page.pictureNames(), (QStringList{"c", "b", "a"}));
    // The number column stays in order. Only the pictures change places.
    EXPECT_EQ(listTexts(page.stateList(), 0), (QStringList{"0", "1", "2"}));
    EXPECT_EQ(listTexts(page.stateList(), 1), (QStringList{"c", "b", "a"}));

    // No selection: nothing.
    page.m_nCurState = 2;
    // The moves work on the row selected in the list, not on m_nCurState, so setting that to 2 is
    // not enough to move anything.
    page.OnMoveUp();
    page.OnMoveDown();
    EXPECT_EQ(page.pictureNames(), (QStringList{"c", "b", "a"}));
    EXPECT_EQ(page.m_nCurState, 2u);

    page.stateList()->selectRow(0);
    page.OnMoveUp(); // row 0 cannot move, but becomes current
    EXPECT_EQ(page.m_nCurState, 0u);
    EXPECT_EQ(page.pictureNames(), (QStringList{"c", "b", "a"}));
    // c goes from row 0 to row 1, which turns c, b, a into b, c, a.
    page.OnMoveDown();
    EXPECT_EQ(page.pictureNames(), (QStringList{"b", "c", "a"}));
    EXPECT_EQ(page.m_nCurState, 1u);
    // The selection has to travel with the picture, because the next move starts from the selected
    // row.
    EXPECT_TRUE(page.stateList()->item(1, 0)->isSelected());
    EXPECT_FALSE(page.stateList()->item(0, 0)->isSelected());
    page.OnMoveDown();
    page.OnMoveDown(); // last row: becomes current, stays
    EXPECT_EQ(page.pictureNames(), (QStringList{"b", "a", "c"}));
    EXPECT_EQ(page.m_nCurState, 2u);

    CWeiZhishiTupianDlg empty;
    // Reversing must also cope with a list that has no rows.
    empty.m_arrState = {};
    empty.OnInitDialog();
    empty.OnReverseOrder();
    EXPECT_TRUE(empty.pictureNames().isEmpty());
}

TEST_F(StatePicturesTest, ResizeDropsAndAppendsRows)
{
    CWeiZhishiTupianDlg page;
    page.m_arrState = {row("a"), row("b")};
    page.OnInitDialog();
    page.m_nCurState = 1;
    page.SetStateCount(1);
    EXPECT_EQ(page.pictureNames(), QStringList{"a"});
    EXPECT_EQ(page.stateList()->rowCount(), 1);
    // State 1 no longer exists after the shrink, so the index points past the single row until the
    // next add brings it back into range.
    EXPECT_EQ(page.m_nCurState, 1u); // left alone
    // Adding now goes to the last state that exists, never past the list.
    ui.fileLists.push_back({source("z.bmp")});
    page.OnSetStatePicture();
    EXPECT_EQ(page.pictureNames(), QStringList{"z.bmp"});
    EXPECT_EQ(page.stateList()->rowCount(), 1);
    // Going through zero drops every row. The two that come back are new and empty, and z.bmp is
    // not remembered.
    page.SetStateCount(0);
    page.SetStateCount(2);
    EXPECT_EQ(page.pictureNames(), (QStringList{"", ""}));
    EXPECT_EQ(listTexts(page.stateList(), 0), (QStringList{"0", "1"}));

    // Adding with no states does nothing.
    page.SetStateCount(0);
    // Empties the queue so that the size check below counts only the list pushed next.
    ui.fileLists.clear();
    ui.fileLists.push_back({source("x.bmp")});
    page.OnSetStatePicture();
    // The queued list is still there, so the page returned before it even asked for files.
    EXPECT_EQ(ui.fileLists.size(), 1u);
}

TEST_F(StatePicturesTest, SeriesAndLockRulesOfTheTwoBoxes)
{
    {
        setSeries(1, 0);
        CWeiZhishiTupianDlg page;
        // Both flags start set, so the checks below show that opening the page clears them in this
        // series.
        page.m_bFloat = page.m_bSemiTransparent = true;
        page.OnInitDialog();
        EXPECT_FALSE(page.m_bFloat);
        EXPECT_FALSE(page.m_bSemiTransparent);
        EXPECT_FALSE(page.floatCheck()->isChecked() || page.floatCheck()->isEnabled());
        EXPECT_FALSE(page.semiCheck()->isChecked() || page.semiCheck()->isEnabled());
    }
    {
        setSeries(0, 0);
        CWeiZhishiTupianDlg page;
        // The lock disables the box but keeps its tick, so the user sees the setting and cannot
        // change it.
        page.m_bFloat = page.m_bFloatLocked = true; // as the key, pointer and progress bar sheets do
        page.OnInitDialog();
        EXPECT_TRUE(page.m_bFloat);
        EXPECT_TRUE(page.floatCheck()->isChecked());
        EXPECT_FALSE(page.floatCheck()->isEnabled());
        EXPECT_TRUE(page.semiCheck()->isEnabled());
        // The click reaches the member at once, without a separate step that applies the page.
        page.semiCheck()->click();
        EXPECT_TRUE(page.m_bSemiTransparent);
    }
    {
        // This block does not call setSeries, so it runs under the series that the block above
        // chose.
        CWeiZhishiTupianDlg page; // defaults: float on, free
        EXPECT_EQ(page.m_nStateCount, 2u);
        EXPECT_EQ(page.m_nCurState, 0u);
        EXPECT_TRUE(page.m_bFloat);
        EXPECT_FALSE(page.m_bFloatLocked);
        EXPECT_FALSE(page.m_bSemiTransparent);
        page.OnInitDialog();
        EXPECT_TRUE(page.floatCheck()->isEnabled());
        page.floatCheck()->click();
        EXPECT_FALSE(page.m_bFloat);
    }
}
