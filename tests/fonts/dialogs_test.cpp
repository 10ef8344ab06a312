/*
 * Drives the user font library dialog, its add dialog, the art font dialog and the two font
 * commands with no person at the screen. A ScriptedUi on the stack of each test takes the place of
 * message boxes, file choosers and nested dialogs: file names, answers and handlers are queued
 * before the click that uses them, and the messages and dialog names it records are checked
 * afterwards. Widgets are clicked and slots called directly, while font and picture files live in
 * temporary directories. The command test also sets up the application object that the commands
 * consult.
 */
#include "app/velm.h"
#include "fonts/fontcommands.h"
#include "fonts/makeyishuzidlg.h"
#include "fonts/userhzkadddlg.h"
#include "fonts/userhzkdlg.h"
#include "platform/binio.h"
#include "support/damagedpictures.h"
#include "support/notafile.h"
#include "support/scriptedui.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace fonts;
using platform::ui::Icon;

namespace
{

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// A file that cannot be opened reads as empty, so a missing output shows up as a size mismatch in
// the caller.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every label's buddy is a field of the dialog; returns the label texts in layout order.
QStringList buddyLabels(QWidget *dialog)
{
    QStringList texts;
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        if (label->buddy())
            texts << label->text();
    }
    return texts;
}

// The widgets reached by pressing Tab from first, as far as the chain goes.
QList<QWidget *> tabChain(QWidget *first, int count)
{
    QList<QWidget *> chain{first};
    // The focus chain is a ring, so coming back to first ends the walk; count ends it earlier. The
    // size is tested before each append, so the result never holds more than count widgets for a
    // count of at least 1.
    for (QWidget *w = first->nextInFocusChain(); w && w != first && chain.size() < count;
         w = w->nextInFocusChain())
        // Inner editors of spin and combo boxes belong to their box.
        if ((w->focusPolicy() & Qt::TabFocus) && !qobject_cast<QAbstractSpinBox *>(w->parentWidget()) &&
            !qobject_cast<QComboBox *>(w->parentWidget()))
            chain << w;
    return chain;
}

} // namespace

TEST(UserFontDialogs, LibraryListsNumbersAndAddsThroughTheAddDialog)
{
    testsupport::ScriptedUi ui;
    QTemporaryDir project, source;
    // The project directory is empty, so opening the dialog writes a new registry and reports it.
    // That message has to be the only one at this point.
    CUserHZKDlg dlg(project.path(), 256, 0, 0);
    ASSERT_EQ(ui.messageTexts(), QStringList{u("重新生成 UserHZK.hex 文件，请重新配置！")});
    QTableWidget *list = dlg.list();
    // Row r carries font number r + 4: 256 slots less the first 4 give 252 rows, numbered 4 to
    // 255.
    ASSERT_EQ(list->rowCount(), 252);
    EXPECT_EQ(list->item(0, 0)->text(), "4");
    EXPECT_EQ(list->item(251, 0)->text(), "255");
    EXPECT_EQ(list->horizontalHeaderItem(4)->text(), u("编码方式"));

    // Without a selected row, Add/Change does nothing.
    dlg.addButton()->click();
    EXPECT_TRUE(ui.dialogsRun.isEmpty());

    QFile font(source.path() + "/s.hzk");
    ASSERT_TRUE(font.open(QIODevice::WriteOnly));
    font.write(QByteArray(5000, 'x'));
    font.close();
    // Queued for the file button inside the add dialog, which is pressed only when the handler
    // below runs.
    ui.files.push_back(font.fileName());
    // Runs in place of the add dialog's own event loop, and its return value is what the library
    // dialog sees as the outcome. The cast is unchecked; the dialogsRun check after the click
    // confirms the class. Width is left alone, so the 24 expected in the list is the dialog's
    // default.
    ui.dialogHandlers.push_back([](QDialog *d) {
        auto *add = static_cast<CUserHZKAddDlg *>(d);
        add->fileButton()->click();
        add->heightEdit()->setText("32");
        add->encodingCombo()->setCurrentIndex(2);
        add->OnOK();
        return add->result();
    });
    // Selects the row that Add/Change and, later, Delete act on: row 2, font number 6.
    dlg.OnRowClicked(2);
    dlg.addButton()->click();
    ASSERT_EQ(ui.dialogsRun, QStringList{"CUserHZKAddDlg"});
    EXPECT_EQ(list->item(2, 1)->text(), "s.hzk");
    EXPECT_EQ(list->item(2, 2)->text(), "24");
    EXPECT_EQ(list->item(2, 3)->text(), "32");
    EXPECT_EQ(list->item(2, 4)->text(), "GBK");

    dlg.saveButton()->click();
    EXPECT_EQ(ui.messageTexts().last(), u("保存 UserHZK.hex 文件成功！"));
    const QByteArray registry = readAll(project.path() + "/Configuration/UserHZK.hex");
    ASSERT_EQ(registry.size(), 70);
    // The last five bytes are the name s.hzk in ASCII, stored without its directory.
    EXPECT_EQ(registry.mid(10, 7), QByteArray::fromHex("0600732E687A6B"));
    // The last three bytes, 0x18, 0x20 and 0x02, match the width 24, the height 32 and the
    // encoding's combo index 2.
    EXPECT_EQ(registry.mid(37, 7), QByteArray::fromHex("00080300182002"));

    // Delete empties the row's texts; Clear every row.
    dlg.deleteButton()->click();
    // The number cell stays because it belongs to the row and not to the font; only the binding
    // goes.
    EXPECT_TRUE(list->item(2, 1)->text().isEmpty());
    EXPECT_EQ(list->item(2, 0)->text(), "6");
    EXPECT_FALSE(dlg.library().rows()[2].bound());
}

TEST(UserFontDialogs, AddDialogChecksAndFocus)
{
    testsupport::ScriptedUi ui;
    CUserHZKAddDlg dlg(0, 0);
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    EXPECT_EQ(buddyLabels(&dlg), (QStringList{u("字体宽:"), u("字体高:"), u("编码方式:")}));
    const QList<QWidget *> chain = tabChain(dlg.fileButton(), 7);
    EXPECT_EQ(chain.mid(0, 7),
              (QList<QWidget *>{dlg.fileButton(), dlg.fileNameEdit(), dlg.widthEdit(), dlg.widthSpin(),
                                dlg.heightEdit(), dlg.heightSpin(), dlg.encodingCombo()}));

    // The missing file name is reported before any size is looked at.
    dlg.OnOK();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, u("请选择一个字库文件"));
    EXPECT_EQ(ui.messages[0].icon, Icon::Warning);

    dlg.m_strFileName = "f.hzk";
    // 7 is one below the smallest size allowed. The refusal also moves the focus to the field at
    // fault.
    dlg.widthEdit()->setText("7");
    dlg.OnOK();
    EXPECT_EQ(ui.messages.last().text, u("请填写8-255之间的正整数！"));
    EXPECT_EQ(dlg.focusWidget(), dlg.widthEdit());
    // With the width now valid, the focus moving to the height shows that the two fields are
    // checked separately.
    dlg.widthEdit()->setText("16");
    dlg.heightEdit()->setText("0");
    dlg.OnOK();
    EXPECT_EQ(dlg.focusWidget(), dlg.heightEdit());
    EXPECT_NE(dlg.result(), QDialog::Accepted);

    // The spin writes its value into the edit; WordArt disables the sizes and skips their range.
    dlg.heightSpin()->setValue(40);
    EXPECT_EQ(dlg.heightEdit()->text(), "40");
    dlg.encodingCombo()->setCurrentIndex(3);
    EXPECT_FALSE(dlg.widthEdit()->isEnabled());
    // setText works on a disabled edit. 300 is above the limit of 255, so acceptance proves that
    // the range check is skipped, and the value is stored unclamped.
    dlg.widthEdit()->setText("300");
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_nWidth, 300u);
    EXPECT_EQ(dlg.m_nEncoding, 3);
}

TEST(ArtFontDialog, SlotsOptionsAndGeneration)
{
    testsupport::ScriptedUi ui;
    QTemporaryDir dir;
    CMakeYishuZiDlg dlg(true);
    EXPECT_TRUE(dlg.verticalCheck()->isChecked()) << "portrait projects start vertical";
    EXPECT_EQ(dlg.glyphLabel(19)->text(), u("空格"));
    EXPECT_EQ(dlg.colourFormatCombo()->count(), 4);
    EXPECT_FALSE(dlg.widthEdit()->isEnabled());
    EXPECT_EQ(buddyLabels(&dlg).count(u("宽:")), 1);

    QImage img(6, 9, QImage::Format_ARGB32);
    img.fill(0xFFFFFFFF);
    ASSERT_TRUE(img.save(dir.path() + "/d3.png"));
    ui.files.push_back(dir.path() + "/d3.png");
    // The click takes the queued picture into slot 3: the label becomes the slot number and file
    // name, and the size fields take the picture's 6 by 9 pixels.
    dlg.glyphFrame(3)->click();
    EXPECT_EQ(dlg.glyphLabel(3)->text(), "3 d3.png");
    EXPECT_EQ(dlg.widthEdit()->text(), "6");
    EXPECT_EQ(dlg.heightEdit()->text(), "9");

    // Answering No must leave the slot filled; generation and the later deletion depend on it.
    ui.answers.push_back(platform::ui::IDNO);
    dlg.glyphDelete(3)->click();
    EXPECT_EQ(ui.messages.last().text, u("是否删除？"));
    EXPECT_EQ(dlg.maker().m_arrGlyphs[3].m_strName, "d3.png");

    // Format 2 forces both options off and disables them.
    dlg.OnColourFormatChanged(2);
    EXPECT_FALSE(dlg.verticalCheck()->isEnabled());
    EXPECT_FALSE(dlg.verticalCheck()->isChecked());
    EXPECT_FALSE(dlg.semiCheck()->isEnabled());
    dlg.OnColourFormatChanged(0);
    EXPECT_TRUE(dlg.semiCheck()->isEnabled());

    // Generating without a file name does nothing.
    const int shown = int(ui.messages.size());
    // The message count is compared because a silent return is expected, with neither an error nor
    // a completion message.
    dlg.makeButton()->click();
    EXPECT_EQ(ui.messages.size(), shown);

    ui.files.push_back(dir.path() + "/big.yzk");
    dlg.fileNameButton()->click();
    EXPECT_EQ(dlg.pathEdit()->text(), dir.path() + "/big.yzk");
    dlg.makeButton()->click();
    EXPECT_EQ(ui.messages.last().text, u("生成完毕!"));
    EXPECT_EQ(dlg.progressBar()->value(), 100);
    // Output goes into a folder named after the font, so big.yzk becomes big/big.yzk and the path
    // field follows.
    EXPECT_EQ(dlg.pathEdit()->text(), dir.path() + "/big/big.yzk");
    // 630 + 20 * 2048 is 41,590 bytes, although only slot 3 holds a picture.
    EXPECT_EQ(readAll(dir.path() + "/big/big.yzk").size(), 630 + 20 * 2048);

    // Deleting clears the slot in the dialog only; the font generated above still holds it, which
    // is what the reopening below relies on.
    ui.answers.push_back(platform::ui::IDYES);
    dlg.glyphDelete(3)->click();
    EXPECT_EQ(dlg.glyphLabel(3)->text(), "3 ");
    EXPECT_TRUE(dlg.maker().m_arrGlyphs[3].m_strPath.isEmpty());

    // Reopening restores the slot and options from the file.
    ui.files.push_back(dir.path() + "/big/big.yzk");
    dlg.openButton()->click();
    EXPECT_EQ(dlg.glyphLabel(3)->text(), "3 d3.png");
    // The restored path lies beside the font file, not at the place the picture was first chosen
    // from.
    EXPECT_EQ(dlg.maker().m_arrGlyphs[3].m_strPath, dir.path() + "/big/d3.png");
}

// A glyph picture is sized by the decode that makes the glyph, not by a reader of its headers
// alone: a top-down bitmap and bitmaps with 16-, 52- and 56-byte headers give their size, and a
// picture the program refuses leaves the size as a file that is no picture does.
TEST(ArtFontDialog, GlyphPictureIsSizedByTheDecodeTheProgramMakes)
{
    testsupport::ScriptedUi ui;
    QTemporaryDir dir;
    CMakeYishuZiDlg dlg(false);
    // A picture the program refuses leaves the size of the one before.
    int width = 0, height = 0;
    // One dialog serves all the cases, so a size left over from the case before is visible. A
    // width of 0 marks a refused picture, for which the expected size is not updated, though the
    // label still takes its name.
    for (const testsupport::PictureToSize &c : testsupport::picturesToSize()) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        ASSERT_TRUE(platform::binio::replaceFile(path, c.file));
        ui.files.push_back(path);
        dlg.glyphFrame(4)->click();
        if (c.width != 0) {
            width = c.width;
            height = c.height;
        }
        EXPECT_EQ(dlg.glyphLabel(4)->text(), "4 " + QString::fromLatin1(c.name));
        EXPECT_EQ(dlg.widthEdit()->text(), QString::number(width));
        EXPECT_EQ(dlg.heightEdit()->text(), QString::number(height));
    }
    EXPECT_TRUE(ui.messages.isEmpty());
}

// A glyph picture's name that is no regular file is neither waited for nor read without end: it
// gives no size and no drawing, and generating the font fails at once on it.
TEST(ArtFontDialog, GlyphNameThatIsNoFileFailsAtOnce)
{
    testsupport::ScriptedUi ui;
    QTemporaryDir dir;
    QImage img(6, 9, QImage::Format_ARGB32);
    img.fill(0xFFFFFFFF);
    ASSERT_TRUE(img.save(dir.filePath("d3.png")));
    for (const testsupport::NotAFile kind : testsupport::kNotAFiles) {
        SCOPED_TRACE(testsupport::notAFileLabel(kind));
        const QString path = dir.filePath("nofile.png");
        if (!testsupport::makeNotAFile(kind, path)) {
            ADD_FAILURE() << "cannot make it here";
            continue;
        }
        testsupport::PipeReleaser releaser({path});
        // Has no value where the process's read count is not available; the limit on bytes read is
        // then skipped.
        const std::optional<qint64> readBefore = testsupport::bytesReadByProcess();
        CMakeYishuZiDlg dlg(false);
        ui.messages.clear();
        // A good picture goes in first, so the size fields hold 6 and 9 and any change made by the
        // bad name in slot 7 would show.
        ui.files.push_back(dir.filePath("d3.png"));
        dlg.glyphFrame(3)->click();
        ui.files.push_back(path);
        dlg.glyphFrame(7)->click();
        EXPECT_EQ(dlg.glyphLabel(7)->text(), "7 nofile.png");
        EXPECT_TRUE(dlg.glyphFrame(7)->icon().isNull());
        EXPECT_EQ(dlg.widthEdit()->text(), "6");
        EXPECT_EQ(dlg.heightEdit()->text(), "9");

        // Each kind gets a font name of its own, so output from one round cannot be mistaken for
        // output of the next.
        const QString font = dir.filePath(QStringLiteral("art%1.yzk").arg(int(kind)));
        ui.files.push_back(font);
        dlg.fileNameButton()->click();
        dlg.makeButton()->click();
        // Messages were cleared at the start of the round, so the equality also rules out a
        // completion message.
        EXPECT_EQ(ui.messageTexts(), QStringList{u("无法打开") + path});
        EXPECT_FALSE(QFileInfo::exists(dlg.pathEdit()->text()));
        // Allows less than 64 MiB (67,108,864 bytes) for the whole round, a bound that reading an
        // endless source would pass.
        if (const std::optional<qint64> readAfter = testsupport::bytesReadByProcess(); readBefore && readAfter)
            EXPECT_LT(*readAfter - *readBefore, qint64(64) << 20);
        EXPECT_FALSE(releaser.fired()) << "the maker waited for a writer to the pipe";
    }
}

TEST(FontCommands, EnabledOnlyWithAProjectOpen)
{
    testsupport::ScriptedUi ui;
    QTemporaryDir project;
    // The application object is shared by the whole process, so it is reset first to start without
    // a project, and again at the end because the project directory is removed when the test
    // returns.
    CVELMApp::resetInstance();
    EXPECT_FALSE(fontCommandsEnabled());
    OnUserFontConfig();
    OnMakeArtNumerals();
    EXPECT_TRUE(ui.dialogsRun.isEmpty());

    theApp().m_bProjectOpen = true;
    theApp().m_strProjectDir = project.path();
    theApp().m_nFontSlots = 256;
    EXPECT_TRUE(fontCommandsEnabled());
    OnUserFontConfig();
    OnMakeArtNumerals();
    EXPECT_EQ(ui.dialogsRun, (QStringList{"CUserHZKDlg", "CMakeYishuZiDlg"}));
    // Nobody pressed Save: opening the library dialog on a project without a registry is enough to
    // create it.
    EXPECT_TRUE(QFile::exists(project.path() + "/Configuration/UserHZK.hex"));
    CVELMApp::resetInstance();
}
