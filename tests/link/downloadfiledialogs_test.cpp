// The dialogs around download image files on the offscreen platform: "生成下载文件" of the
// download dialog, the merge dialog and the production download dialog, driven through the ui seam.
#include "link/downloadlink.h"
#include "link/productiondownload.h"
#include "link/projectdownload.h"
#include "link/xiazaigongchengdlg.h"
#include "link/xiazaizidingyidlg.h"
#include "link/zhenghexiazaifiledlg.h"
#include "platform/serial.h"

#include "support/handshaketimer.h"
#include "support/pty.h"
#include "support/scriptedui.h"
#include "support/simterminal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace testsupport;
using namespace devicelink;

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray smallImage()
{
    return hexBytes("7F 7F 01 25 E8 63") + QByteArray(2048, '\x11') + hexBytes("7F 7F 03 21 01 00 4F C0")
           + QByteArray(2048, '\xFF') + withCrc(hexBytes("7F 7F 03 23 01 00")) + QByteArray(32, '\x22');
}

QStringList column(QTreeWidget *list, int c)
{
    QStringList out;
    for (int r = 0; r < list->topLevelItemCount(); ++r)
        out.append(list->topLevelItem(r)->text(c));
    return out;
}

// Types text into a field key by key, as a user does.
void type(QWidget *field, const QString &text)
{
    field->setFocus();
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
}

} // namespace

// The station field takes what the user types; the file gets its leading hexadecimal digits'
// low byte at block byte 15.
TEST(GenerateDownloadFile, TypedStationIsReadByItsLeadingHexDigitsAndItsLowByteWritten)
{
    const struct {
        const char *typed;
        unsigned char station;
    } cases[] = {{"1A2", 0xA2}, {"2b", 0x2B}, {"7g", 0x07}, {"FF0", 0xF0}, {"x1", 0x00}};
    for (const auto &c : cases) {
        ScriptedUi ui;
        QTemporaryDir project, out;
        ASSERT_TRUE(writeFile(project.filePath(QStringLiteral("HuamianBianyi.byp")), smallImage()));
        CXiazaiGongchengDlg dlg(project.path(), DownloadSizes::forSeries(0, 1));
        dlg.registersBox()->setChecked(false);
        dlg.stationField()->clear();
        type(dlg.stationField(), QString::fromLatin1(c.typed));
        EXPECT_EQ(dlg.stationField()->text(), QString::fromLatin1(c.typed));
        ui.answers.push_back(platform::ui::IDYES);
        ui.files.push_back(out.filePath(QStringLiteral("station.kvn")));
        dlg.generateButton()->click();
        const QByteArray written = readAll(out.filePath(QStringLiteral("station.kvn")));
        ASSERT_GT(written.size(), 21) << c.typed;
        EXPECT_EQ(static_cast<unsigned char>(written[21]), c.station) << c.typed;
    }
}

TEST(GenerateDownloadFile, ButtonAsksChoosesAFileAndWritesTheChosenSections)
{
    ScriptedUi ui;
    QTemporaryDir project, out;
    ASSERT_TRUE(writeFile(project.filePath(QStringLiteral("HuamianBianyi.byp")), smallImage()));
    CXiazaiGongchengDlg dlg(project.path(), DownloadSizes::forSeries(0, 1));
    dlg.registersBox()->setChecked(false);
    dlg.stationField()->setText(QStringLiteral("2b"));

    // No: nothing asked further, nothing written.
    ui.answers.push_back(platform::ui::IDNO);
    dlg.generateButton()->click();
    ASSERT_EQ(ui.messageTexts(), QStringList{QStringLiteral("确定生成 工程  图片 文件？")});

    // Yes and a name without extension: a 24-bit project gets ".kvn".
    ui.messages.clear();
    ui.answers.push_back(platform::ui::IDYES);
    ui.files.push_back(out.filePath(QStringLiteral("line1")));
    dlg.generateButton()->click();
    EXPECT_EQ(ui.messageTexts(), (QStringList{QStringLiteral("确定生成 工程  图片 文件？"), QStringLiteral("生成完毕!")}));
    QByteArray expected = smallImage();
    expected[21] = char(0x2B);
    EXPECT_EQ(readAll(out.filePath(QStringLiteral("line1.kvn"))), expected);

    // Nothing ticked: the button does nothing.
    ui.messages.clear();
    dlg.projectBox()->setChecked(false);
    dlg.picturesBox()->setChecked(false);
    dlg.generateButton()->click();
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST(MergeDialog, RowsAreNumberedWhenAddedAndSavedInListOrder)
{
    ScriptedUi ui;
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.kvt")), b = dir.filePath(QStringLiteral("b.kvt")),
                  c = dir.filePath(QStringLiteral("c.kvn")), d = dir.filePath(QStringLiteral("d.kvt"));
    ASSERT_TRUE(writeFile(a, "a1"));
    ASSERT_TRUE(writeFile(b, "bb2"));
    ASSERT_TRUE(writeFile(c, "c3"));
    ASSERT_TRUE(writeFile(d, "d4"));
    CZhengheXiazaiFileDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("整合下载文件"));
    for (const QString &p : {a, b, c})
        ui.files.push_back(p);
    for (int i = 0; i < 3; ++i)
        dlg.OnBnClickedAdd();
    dlg.list()->topLevelItem(1)->setSelected(true);
    dlg.OnBnClickedDelete();
    ui.files.push_back(d);
    dlg.OnBnClickedAdd();
    EXPECT_EQ(column(dlg.list(), 0), (QStringList{"0", "2", "2"}));
    EXPECT_EQ(dlg.paths(), (QStringList{a, c, d}));

    // A double-click on a row changes its file; "更改" with a remembered row that no longer
    // exists changes nothing.
    ui.files.push_back(b);
    dlg.OnDblclkList(2);
    EXPECT_EQ(dlg.paths(), (QStringList{a, c, b}));
    dlg.OnClickList(-1);
    ui.files.push_back(d);
    dlg.OnBnClickedChange();
    EXPECT_EQ(dlg.paths(), (QStringList{a, c, b}));
    ui.files.clear();

    // Clicks on the list: a row is remembered, a click below the rows remembers none, and then
    // "更改" asks for nothing; a double-click on a row changes it.
    dlg.resize(700, 400);
    dlg.show();
    QApplication::processEvents();
    auto mouse = [&](QEvent::Type type, const QPoint &at) {
        QMouseEvent event(type, QPointF(at), QPointF(dlg.list()->viewport()->mapToGlobal(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dlg.list()->viewport(), &event);
    };
    const QPoint row0 = dlg.list()->visualItemRect(dlg.list()->topLevelItem(0)).center();
    const QPoint below(10, dlg.list()->viewport()->height() - 5);
    mouse(QEvent::MouseButtonRelease, row0);
    EXPECT_EQ(dlg.rememberedRow(), 0);
    mouse(QEvent::MouseButtonRelease, below);
    EXPECT_EQ(dlg.rememberedRow(), -1);
    ui.files.push_back(d);
    dlg.OnBnClickedChange();
    EXPECT_EQ(ui.files.size(), 1u); // no file dialog was shown
    EXPECT_EQ(dlg.paths(), (QStringList{a, c, b}));
    mouse(QEvent::MouseButtonDblClick, row0);
    EXPECT_EQ(dlg.rememberedRow(), 0);
    EXPECT_EQ(dlg.paths(), (QStringList{d, c, b}));
    ui.files.push_back(a);
    dlg.OnBnClickedChange();
    EXPECT_EQ(dlg.paths(), (QStringList{a, c, b}));
    dlg.hide();

    // A .kvn among the rows makes the result a .kvn file.
    ui.files.push_back(dir.filePath(QStringLiteral("joined")));
    dlg.OnBnClickedSave();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("生成完毕!")});
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("joined.kvn"))), QByteArray("a1c3bb2"));

    // A missing file is named and nothing is written.
    ui.messages.clear();
    QFile::remove(c);
    ui.files.push_back(dir.filePath(QStringLiteral("second.kvt")));
    dlg.OnBnClickedSave();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("无法找到") + c});
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("second.kvt"))));

    // A .kvt file with pictures is not joined into a .kvn file: no save dialog, no file.
    ui.messages.clear();
    const QString pictures = dir.filePath(QStringLiteral("pictures.kvt"));
    ASSERT_TRUE(writeFile(pictures, QByteArray::fromHex("7f7f09220000000002000100") + QByteArray(2050, '\0')));
    ASSERT_TRUE(writeFile(c, "c3"));
    ui.files.push_back(pictures);
    dlg.OnBnClickedAdd();
    ui.files.push_back(dir.filePath(QStringLiteral("mixed")));
    dlg.OnBnClickedSave();
    EXPECT_EQ(ui.messageTexts(), QStringList{pictures + QStringLiteral(" 含16位色图片，不能与24位色(.kvn)文件整合！")});
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("mixed.kvn"))));
    ui.files.clear();

    // Clearing empties the list; an empty list gives an empty file.
    ui.messages.clear();
    dlg.OnBnClickedClear();
    EXPECT_EQ(dlg.list()->topLevelItemCount(), 0);
    ui.files.push_back(dir.filePath(QStringLiteral("empty")));
    dlg.OnBnClickedSave();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("生成完毕!")});
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("empty.kvt"))));
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("empty.kvt"))).size(), 0);
}

TEST(ProductionDialog, OpensIdleAndDownloadsTheChosenFile)
{
    ScriptedUi ui;
    PtyPair pty;
    PortFolder folder;
    QTemporaryDir dir;
    ASSERT_TRUE(folder.link(5, pty.slavePath()));
    const QString path = dir.filePath(QStringLiteral("p.kvt"));
    const QByteArray block(2048, '\x5A');
    ASSERT_TRUE(writeFile(path, hexBytes("7F 7F 01 25 E8 63") + block));

    CXiazaiZidingyiDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("生产下载"));
    EXPECT_FALSE(dlg.stopButton()->isEnabled());
    EXPECT_EQ(dlg.baudList()->currentIndex(), 0);
    EXPECT_EQ(dlg.portList()->count(), 1);
    EXPECT_EQ(dlg.portList()->itemText(0), QStringLiteral("COM5"));
    EXPECT_TRUE(dlg.logLine()->text().isEmpty());

    ui.files.push_back(path);
    dlg.selectButton()->click();
    EXPECT_EQ(dlg.pathField()->text(), path);
    dlg.clearButton()->click();
    EXPECT_TRUE(dlg.pathField()->text().isEmpty());
    ui.files.push_back(path);
    dlg.selectButton()->click();

    SimTerminal terminal(pty);
    terminal.expected = {hexBytes("7F 7F 01 25 E8 63"), block};
    dlg.download().link().setTimerPeriod(kHandshakePeriodNeverDue);
    dlg.downloadButton()->click();
    dlg.download().link().onTimer(); // the handshake timer's first tick: one request
    EXPECT_TRUE(dlg.stopButton()->isEnabled());
    EXPECT_FALSE(dlg.downloadButton()->isEnabled());
    EXPECT_FALSE(dlg.selectButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !dlg.download().portOpened(); }, 10000));
    ASSERT_TRUE(waitUntil([&] { return terminal.softResets() == 1; }, 3000));
    EXPECT_TRUE(terminal.expected.isEmpty());
    EXPECT_TRUE(dlg.downloadButton()->isEnabled());
    EXPECT_TRUE(dlg.selectButton()->isEnabled());
    EXPECT_TRUE(dlg.clearButton()->isEnabled());
    EXPECT_TRUE(dlg.portList()->isEnabled());
    EXPECT_TRUE(dlg.baudList()->isEnabled());
    EXPECT_EQ(dlg.logLine()->text(), QStringLiteral("下载...100%"));
    EXPECT_TRUE(ui.messages.isEmpty());
    // "停止" stays enabled after the end and does nothing: the port is already closed.
    EXPECT_TRUE(dlg.stopButton()->isEnabled());
    dlg.stopButton()->click();
    EXPECT_EQ(dlg.logLine()->text(), QStringLiteral("下载...100%"));

    // A stop during a transfer: no soft reset, "停止下载...", "停止" disabled again.
    terminal.mode = SimTerminal::Mode::Silent;
    dlg.baudList()->setCurrentIndex(1);
    dlg.downloadButton()->click();
    EXPECT_EQ(dlg.download().link().comm().get_Settings(), QStringLiteral("115200,n,8,1"));
    EXPECT_EQ(dlg.logLine()->text(), QStringLiteral("开始下载..."));
    dlg.stopButton()->click();
    EXPECT_EQ(dlg.logLine()->text(), QStringLiteral("停止下载..."));
    EXPECT_FALSE(dlg.stopButton()->isEnabled());
    EXPECT_TRUE(dlg.downloadButton()->isEnabled());
    spin(50);
    EXPECT_EQ(terminal.softResets(), 1);

    // "整合下载文件" runs the merge dialog modally.
    dlg.mergeButton()->click();
    EXPECT_EQ(ui.dialogsRun, QList<QString>{QStringLiteral("CZhengheXiazaiFileDlg")});
}
