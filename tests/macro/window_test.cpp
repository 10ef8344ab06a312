// The macro window and its configuration dialogs on the offscreen platform.
#include "macro/hongzhilingbianyikuangdlg.h"
#include "macro/hongzhilingpeizhicomdlg.h"
#include "macro/hongzhilingpeizhijiekoudlg.h"
#include "macro/hongzhilingpeizhijiekouxing0xdlg.h"
#include "macro/hongzhilingpeizhijiekouxing0ydlg.h"
#include "macro/hongzhilingpeizhixitongdlg.h"
#include "link/downloadlink.h"
#include "macro/macrodownload.h"

#include "support/handshaketimer.h"
#include "support/pty.h"
#include "support/scriptedui.h"
#include "support/simcontroller.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace macro;
using namespace testsupport;

namespace
{

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// A handler that lets fill() change the dialog, then presses OK and returns the result.
template <class Dlg> std::function<int(QDialog *)> okWith(std::function<void(Dlg *)> fill)
{
    return [fill](QDialog *d) {
        auto *dlg = dynamic_cast<Dlg *>(d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg)
            return int(QDialog::Rejected);
        fill(dlg);
        dlg->accept();
        return dlg->result();
    };
}

void pressKey(QWidget *w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

struct MacroWindowTest : ::testing::Test {
    void newFile(CHongzhilingBianyiKuangDlg &w, const QString &name = QStringLiteral("prog"))
    {
        ui.files.push_back(dir.filePath(name));
        w.OnFileNew();
    }
    QTemporaryDir dir;
    PortFolder folder;
    ScriptedUi ui;
};

} // namespace

TEST_F(MacroWindowTest, OpensWithItsPanelAndCommands)
{
    ASSERT_TRUE(folder.link(3, QStringLiteral("/nonexistent/ttyS2")));
    CHongzhilingBianyiKuangDlg w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("宏指令编译器"));
    EXPECT_EQ(w.outputText(), QStringLiteral("输出: \r\n"));
    EXPECT_EQ(w.outputBox()->toPlainText(), QStringLiteral("输出: \n"));
    EXPECT_EQ(w.lineDisplay()->text(), QStringLiteral("行数: "));
    EXPECT_TRUE(w.editor()->toPlainText().isEmpty());
    EXPECT_TRUE(w.statusBox()->text().isEmpty());
    EXPECT_EQ(w.portList()->count(), 1);
    EXPECT_EQ(w.portList()->itemText(0), QStringLiteral("COM3"));
    EXPECT_FALSE(w.portList()->itemData(0, Qt::ToolTipRole).toString().isEmpty());
    EXPECT_EQ(w.categoryList()->count(), 9);
    EXPECT_EQ(w.categoryList()->itemText(7), QStringLiteral("中断程序"));
    EXPECT_EQ(w.instructionList()->count(), 12);
    EXPECT_EQ(w.instructionList()->currentText(), QStringLiteral("MOVRX"));
    EXPECT_TRUE(w.helpBox()->toPlainText().startsWith(QStringLiteral("MOVRX R#,0,<NUM>;直接写K7700\n")));

    QStringList tips;
    for (QAction *a : w.toolBar()->actions())
        tips << a->toolTip();
    EXPECT_EQ(tips, (QStringList{"新建", "打开", "保存", "编译", "下载"}));
    EXPECT_EQ(w.action(32952)->text(), QStringLiteral("连接1"));
    EXPECT_EQ(w.action(32952)->toolTip(), QStringLiteral("触摸屏配置"));
    EXPECT_EQ(w.action(1446)->text(), QStringLiteral("编译生成"));
    EXPECT_NE(w.action(32947), nullptr);

    // The help panel follows the lists.
    w.categoryList()->setCurrentIndex(4);
    EXPECT_EQ(w.instructionList()->currentText(), QStringLiteral("AND"));
    EXPECT_TRUE(w.helpBox()->toPlainText().startsWith(QStringLiteral("AND R#A,R#B,<NUM> ;与运算\n")));
    w.categoryList()->setCurrentIndex(7);
    w.instructionList()->setCurrentIndex(6);
    EXPECT_EQ(w.helpBox()->toPlainText(), QStringLiteral(";计数器中断\nCNT_IRQ:\n\nRET\n"));

    // The line display follows the caret within 100 ms.
    w.editor()->setPlainText(QStringLiteral("a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk"));
    QTextCursor c(w.editor()->document()->findBlockByNumber(9));
    w.editor()->setTextCursor(c);
    EXPECT_TRUE(waitUntil([&] { return w.lineDisplay()->text() == QStringLiteral("行数: 9"); }, 1000));

    // Smaller than at the start it cannot be made.
    EXPECT_EQ(w.minimumSize(), w.size());
}

TEST_F(MacroWindowTest, NewCompileSaveAndOpen)
{
    CHongzhilingBianyiKuangDlg w;
    newFile(w);
    const QString path = dir.filePath(QStringLiteral("prog.hzl"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("宏指令编译器--") + path);
    EXPECT_EQ(w.editor()->toPlainText(), QStringLiteral(";MQ_程序\n\n\n;主程序\n\n\nEND\n"));
    EXPECT_EQ(fileBytes(path).size(), 2090);
    EXPECT_EQ(w.outputText(), QStringLiteral("输出: \r\n"));

    w.editor()->setPlainText(QStringLiteral("MOV R1,R2,3\nbad\nEND"));
    w.OnCompile();
    EXPECT_TRUE(w.outputText().contains(QStringLiteral("1>error: 1行，指令不存在\r\n")));
    EXPECT_TRUE(w.outputText().endsWith(QStringLiteral("1>编译完毕! 成功0个，错误1个，警告0个\r\n")));
    EXPECT_TRUE(w.outputBox()->toPlainText().endsWith(QStringLiteral("警告0个\n")));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("prog.h"))));
    const QByteArray compiled = fileBytes(path);
    EXPECT_EQ(compiled.right(8).toHex(' '), QByteArray("07 01 02 03 28 00 00 00"));

    w.editor()->setPlainText(QStringLiteral("END"));
    w.OnFileSave();
    EXPECT_EQ(fileBytes(path).mid(2058), QByteArray("END") + compiled.right(68));
    EXPECT_TRUE(ui.messageTexts().isEmpty());

    // Open in a second window: the text, nothing else.
    CHongzhilingBianyiKuangDlg other;
    ui.files.push_back(path);
    other.OnFileOpen();
    EXPECT_EQ(other.editor()->toPlainText(), QStringLiteral("END"));
    EXPECT_EQ(other.outputText(), QStringLiteral("输出: \r\n"));

    // Open of a missing file keeps the path in the caption and says so.
    ui.files.push_back(dir.filePath(QStringLiteral("none.hzl")));
    other.OnFileOpen();
    EXPECT_EQ(ui.messageTexts(),
              QStringList{QStringLiteral("无法打开") + dir.filePath(QStringLiteral("none.hzl"))});
    EXPECT_EQ(other.windowTitle(),
              QStringLiteral("宏指令编译器--") + dir.filePath(QStringLiteral("none.hzl")));
    EXPECT_EQ(other.editor()->toPlainText(), QStringLiteral("END"));

    // Cancelled dialogs change nothing.
    other.OnFileNew();
    other.OnFileOpen();
    EXPECT_EQ(ui.messageTexts().size(), 1);
}

TEST_F(MacroWindowTest, SaveAndCompileWithoutPathAskForOne)
{
    CHongzhilingBianyiKuangDlg w;
    w.editor()->setPlainText(QStringLiteral("END"));
    w.OnFileSave(); // cancelled
    EXPECT_TRUE(w.document().path.isEmpty());
    ui.files.push_back(dir.filePath(QStringLiteral("s.HZL")));
    w.OnFileSave();
    const QString path = dir.filePath(QStringLiteral("s.HZL.hzl"));
    EXPECT_EQ(w.document().path, path);
    const QByteArray f = fileBytes(path);
    ASSERT_EQ(f.size(), 2058 + 3);
    EXPECT_EQ(f.mid(2058), QByteArray("END"));

    CHongzhilingBianyiKuangDlg c;
    c.editor()->setPlainText(QStringLiteral("END"));
    ui.files.push_back(dir.filePath(QStringLiteral("c")));
    c.OnCompile();
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("c.hzl"))).size(), 2058 + 3 + 64);
    EXPECT_TRUE(c.outputText().endsWith(QStringLiteral("成功1个，错误0个，警告0个\r\n")));
}

TEST_F(MacroWindowTest, SaveAsTakesTheProgramToANewFileAndRescuesTheText)
{
    CHongzhilingBianyiKuangDlg w;
    newFile(w, QStringLiteral("a"));
    const QString a = dir.filePath(QStringLiteral("a.hzl"));
    w.editor()->setPlainText(QStringLiteral("END"));
    w.OnCompile();
    // A configuration of this file: COM1 station 9.
    QByteArray original = fileBytes(a);
    original[2 + 11] = char(9);
    {
        QFile f(a);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(original);
    }

    // Cancelled: nothing changes.
    w.editor()->setPlainText(QStringLiteral("MOV R1,R2,3\nEND"));
    w.action(CHongzhilingBianyiKuangDlg::ID_FILE_SAVE_AS)->trigger();
    EXPECT_EQ(w.document().path, a);

    // The new text with the area and the image of the current file; the old file stays.
    ui.files.push_back(dir.filePath(QStringLiteral("b")));
    w.action(CHongzhilingBianyiKuangDlg::ID_FILE_SAVE_AS)->trigger();
    const QString b = dir.filePath(QStringLiteral("b.hzl"));
    EXPECT_EQ(w.document().path, b);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("宏指令编译器--") + b);
    const QByteArray saved = fileBytes(b);
    const QByteArray text = "MOV R1,R2,3\r\nEND";
    ASSERT_EQ(saved.size(), 2058 + text.size() + 64);
    EXPECT_EQ(saved.left(2050), original.left(2050));
    EXPECT_EQ(saved.mid(2050, 8).toHex(' '), QByteArray("10 00 00 00 00 00 00 00"));
    EXPECT_EQ(saved.mid(2058, text.size()), text);
    EXPECT_EQ(saved.right(64), original.right(64));
    EXPECT_EQ(fileBytes(a), original);
    EXPECT_EQ(w.editor()->toPlainText(), QStringLiteral("MOV R1,R2,3\nEND"));

    // Its file gone, Save refuses; Save As still writes the text, with the default area.
    QFile::remove(b);
    w.OnFileSave();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("无法打开") + b});
    ui.files.push_back(dir.filePath(QStringLiteral("c.hzl")));
    w.action(CHongzhilingBianyiKuangDlg::ID_FILE_SAVE_AS)->trigger();
    const QByteArray rescued = fileBytes(dir.filePath(QStringLiteral("c.hzl")));
    ASSERT_EQ(rescued.size(), 2058 + text.size());
    EXPECT_EQ(rescued.mid(2, 2048), DefaultConfigArea(1));
    EXPECT_EQ(rescued.mid(2058), text);

    // A place that cannot be written: the message, and the window stays on its file.
    ui.files.push_back(dir.filePath(QStringLiteral("no/such/folder/d")));
    w.action(CHongzhilingBianyiKuangDlg::ID_FILE_SAVE_AS)->trigger();
    EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("无法打开") + dir.filePath(QStringLiteral("no/such/folder/d.hzl")));
    EXPECT_EQ(w.document().path, dir.filePath(QStringLiteral("c.hzl")));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("宏指令编译器--") + dir.filePath(QStringLiteral("c.hzl")));
}

TEST_F(MacroWindowTest, ChangedTextIsNotReplacedWithoutAsking)
{
    using platform::ui::IDCANCEL;
    using platform::ui::IDNO;
    using platform::ui::IDYES;
    CHongzhilingBianyiKuangDlg other;
    other.editor()->setPlainText(QStringLiteral("END"));
    ui.files.push_back(dir.filePath(QStringLiteral("other")));
    other.OnFileSave();
    const QString otherPath = dir.filePath(QStringLiteral("other.hzl"));

    CHongzhilingBianyiKuangDlg w;
    newFile(w, QStringLiteral("a"));
    const QString a = dir.filePath(QStringLiteral("a.hzl"));
    // Opening and creating leave nothing to ask about.
    ui.files.push_back(otherPath);
    w.OnFileOpen();
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(w.editor()->toPlainText(), QStringLiteral("END"));

    // Typed text: Cancel keeps it and asks for no file.
    w.editor()->moveCursor(QTextCursor::Start);
    w.editor()->insertPlainText(QStringLiteral("NOP\n"));
    ui.answers.push_back(IDCANCEL);
    ui.files.push_back(a);
    w.OnFileOpen();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("是否保存对 ") + otherPath + QStringLiteral(" 的更改?"));
    EXPECT_EQ(ui.messages[0].buttons, platform::ui::Buttons::YesNoCancel);
    EXPECT_EQ(ui.files.size(), 1u);
    EXPECT_EQ(w.editor()->toPlainText(), QStringLiteral("NOP\nEND"));
    EXPECT_EQ(w.document().path, otherPath);

    // Yes saves it into its file, then opens.
    ui.answers.push_back(IDYES);
    w.OnFileOpen();
    EXPECT_EQ(fileBytes(otherPath).mid(2058), QByteArray("NOP\r\nEND"));
    EXPECT_EQ(w.document().path, a);
    EXPECT_EQ(w.editor()->toPlainText(), QStringLiteral(";MQ_程序\n\n\n;主程序\n\n\nEND\n"));

    // No drops it.
    w.editor()->insertPlainText(QStringLiteral("X"));
    ui.answers.push_back(IDNO);
    newFile(w, QStringLiteral("b"));
    EXPECT_EQ(ui.messages.size(), 3);
    EXPECT_EQ(w.document().path, dir.filePath(QStringLiteral("b.hzl")));
    EXPECT_EQ(fileBytes(a).size(), 2090);

    // Save and Compile store the text: nothing to ask afterwards.
    w.editor()->insertPlainText(QStringLiteral("X"));
    w.OnFileSave();
    w.editor()->insertPlainText(QStringLiteral("Y"));
    w.OnCompile();
    ui.files.push_back(a);
    w.OnFileOpen();
    EXPECT_EQ(ui.messages.size(), 3);
    EXPECT_EQ(w.document().path, a);

    // Without a file, Yes asks for one; cancelling that keeps the text.
    CHongzhilingBianyiKuangDlg fresh;
    fresh.editor()->insertPlainText(QStringLiteral("END"));
    ui.answers.push_back(IDYES);
    fresh.OnFileNew();
    EXPECT_EQ(ui.messages.size(), 4);
    EXPECT_EQ(ui.messages.last().text, QStringLiteral("是否保存对 无标题 的更改?"));
    EXPECT_TRUE(fresh.document().path.isEmpty());
    EXPECT_EQ(fresh.editor()->toPlainText(), QStringLiteral("END"));

    // A text that cannot be saved is not replaced either.
    QFile::remove(a);
    w.editor()->insertPlainText(QStringLiteral("Z"));
    ui.answers.push_back(IDYES);
    ui.files.push_back(otherPath);
    w.OnFileOpen();
    EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("无法打开") + a);
    EXPECT_EQ(w.document().path, a);
    EXPECT_TRUE(w.editor()->toPlainText().startsWith(QStringLiteral("Z")));
}

TEST_F(MacroWindowTest, SystemAndPortConfiguration)
{
    CHongzhilingBianyiKuangDlg w;
    // Without a path the commands do nothing.
    w.OnConfigSystem();
    w.OnConfigCom1();
    w.OnConfigInterface();
    EXPECT_TRUE(ui.dialogsRun.isEmpty());
    EXPECT_TRUE(ui.messageTexts().isEmpty());

    newFile(w);
    const QString path = w.document().path;
    const QByteArray before = fileBytes(path);

    // The defaults as the dialogs show them; Cancel writes nothing.
    ui.dialogHandlers.push_back([](QDialog *d) {
        auto *dlg = dynamic_cast<CHongzhilingPeizhiXitongDlg *>(d);
        EXPECT_EQ(dlg->modelList()->currentText(), QStringLiteral("型号0"));
        EXPECT_EQ(dlg->modelDescription()->text(), QStringLiteral("程序空间20K，输入接口8个，输出接口11个"));
        EXPECT_EQ(dlg->stationEdit()->text(), QStringLiteral("1"));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(dlg->timerList(i)->currentText(), QStringLiteral("开"));
        EXPECT_EQ(dlg->userEdit(0)->text(), QStringLiteral("18"));
        EXPECT_EQ(dlg->userEdit(3)->text(), QStringLiteral("120"));
        return int(QDialog::Rejected);
    });
    w.OnConfigSystem();
    ui.dialogHandlers.push_back([](QDialog *d) {
        auto *dlg = dynamic_cast<CHongzhilingPeizhiComDlg *>(d);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("COM2用户设备端口配置"));
        EXPECT_EQ(dlg->baudList()->currentText(), QStringLiteral("115200"));
        EXPECT_EQ(dlg->stationEdit()->text(), QStringLiteral("1"));
        EXPECT_EQ(dlg->timeEdit()->text(), QStringLiteral("20"));
        dlg->timeEdit()->setText(QStringLiteral("5"));
        return int(QDialog::Rejected);
    });
    w.OnConfigCom2();
    EXPECT_EQ(fileBytes(path), before);

    // A station of 256 is refused with the focus on it; TIME2 off writes 5.
    ui.dialogHandlers.push_back(okWith<CHongzhilingPeizhiXitongDlg>([](CHongzhilingPeizhiXitongDlg *dlg) {
        dlg->stationEdit()->setText(QStringLiteral("256"));
        dlg->accept();
        EXPECT_EQ(dlg->focusWidget(), dlg->stationEdit());
        EXPECT_EQ(dlg->result(), QDialog::Rejected);
        dlg->stationEdit()->setText(QStringLiteral("9"));
        dlg->timerList(1)->setCurrentIndex(0);
    }));
    w.OnConfigSystem();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("站地址 请填写0-255之间的正整数！")});
    QByteArray after = fileBytes(path);
    EXPECT_EQ(after.mid(2, 6).toHex(' '), QByteArray("00 00 14 00 09 05"));

    // COM1 keeps the low bits of the station; COM2 those of the time.
    ui.dialogHandlers.push_back(okWith<CHongzhilingPeizhiComDlg>([](CHongzhilingPeizhiComDlg *dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("COM1触摸屏端口配置"));
        dlg->stationEdit()->setText(QStringLiteral("256"));
        dlg->baudList()->setCurrentIndex(2);
    }));
    w.OnConfigCom1();
    ui.dialogHandlers.push_back(okWith<CHongzhilingPeizhiComDlg>(
        [](CHongzhilingPeizhiComDlg *dlg) { dlg->timeEdit()->setText(QStringLiteral("70000")); }));
    w.OnConfigCom2();
    after = fileBytes(path);
    EXPECT_EQ(after.mid(2 + 10, 4).toHex(' '), QByteArray("02 00 14 00"));
    EXPECT_EQ(after.mid(2 + 18, 4).toHex(' '), QByteArray("06 01 70 11"));
    EXPECT_EQ(after.mid(2 + 256), before.mid(2 + 256));

    // A missing file is reported.
    QFile::remove(path);
    w.OnConfigCom1();
    EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("无法打开") + path);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(MacroWindowTest, InterfaceConfiguration)
{
    CHongzhilingBianyiKuangDlg w;
    newFile(w);
    const QString path = w.document().path;

    // A new file: every pin "I/O", every output "常开"; OK writes the defaults back.
    ui.dialogHandlers.push_back(okWith<CHongzhilingPeizhiJiekouDlg>([](CHongzhilingPeizhiJiekouDlg *dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("接口配置"));
        EXPECT_EQ(dlg->tabs()->tabText(0), QStringLiteral("型号0_X输入  "));
        EXPECT_EQ(dlg->tabs()->tabText(1), QStringLiteral("型号0_Y输出  "));
        for (int pin = 0; pin < 8; ++pin) {
            EXPECT_EQ(dlg->inputPage()->functionList(pin)->currentText(), QStringLiteral("I/O"));
            EXPECT_TRUE(dlg->inputPage()->pinCheck(pin)->isChecked());
        }
        for (int pin = 0; pin < 11; ++pin)
            EXPECT_EQ(dlg->outputPage()->optionList(pin)->currentText(), QStringLiteral("常开"));
        EXPECT_FALSE(dlg->inputPage()->valueEdit(0)->isEnabled());
    }));
    w.OnConfigInterface();
    QByteArray f = fileBytes(path);
    EXPECT_EQ(f.mid(2 + 256, 8), QByteArray(8, '\x01'));
    EXPECT_EQ(f.mid(2 + 264, 56), QByteArray(56, '\0'));
    EXPECT_EQ(f.mid(2 + 320, 11), QByteArray(11, '\x01'));
    EXPECT_EQ(f.mid(2 + 331, 53), QByteArray(53, '\0'));

    // X1 resistance, X0 voltage, Y6 PWM at 80K.
    ui.dialogHandlers.push_back(okWith<CHongzhilingPeizhiJiekouDlg>([](CHongzhilingPeizhiJiekouDlg *dlg) {
        auto *x = dlg->inputPage();
        x->functionList(1)->setCurrentIndex(1);
        EXPECT_EQ(x->valueEdit(1)->text(), QStringLiteral("1000"));
        EXPECT_EQ(x->unitLabel(1)->text(), QStringLiteral("欧姆"));
        x->functionList(0)->setCurrentIndex(1);
        EXPECT_EQ(x->valueEdit(0)->text(), QStringLiteral("2"));
        x->functionList(7)->setCurrentIndex(1);
        auto *y = dlg->outputPage();
        y->optionList(6)->setCurrentIndex(1); // 常闭
        y->functionList(6)->setCurrentIndex(2);
        EXPECT_EQ(y->optionList(6)->currentText(), QStringLiteral("10K"));
        y->optionList(6)->setCurrentIndex(2);
        y->pinCheck(3)->click();
        EXPECT_FALSE(y->functionList(3)->isEnabled());
    }));
    w.OnConfigInterface();
    f = fileBytes(path);
    EXPECT_EQ(f.mid(2 + 256, 8).toHex(' '), QByteArray("04 05 01 01 01 01 01 08"));
    EXPECT_EQ(f.mid(2 + 384, 4).toHex(' '), QByteArray("02 00 e8 03"));
    EXPECT_EQ(uint8_t(f[2 + 326]), 3);
    EXPECT_EQ(f.mid(2 + 524, 2).toHex(' '), QByteArray("03 00"));

    // Reopening shows PWM at 80K; from 320K to single pulse gives 250K, stored as 4.
    ui.dialogHandlers.push_back(okWith<CHongzhilingPeizhiJiekouDlg>([](CHongzhilingPeizhiJiekouDlg *dlg) {
        auto *y = dlg->outputPage();
        EXPECT_EQ(y->functionList(6)->currentText(), QStringLiteral("PWM"));
        EXPECT_EQ(y->optionList(6)->currentText(), QStringLiteral("80K"));
        EXPECT_EQ(dlg->inputPage()->unitLabel(1)->text(), QStringLiteral("欧姆"));
        y->optionList(6)->setCurrentIndex(4);
        y->functionList(6)->setCurrentIndex(1);
        EXPECT_EQ(y->optionList(6)->currentText(), QStringLiteral("250K"));
    }));
    w.OnConfigInterface();
    f = fileBytes(path);
    EXPECT_EQ(uint8_t(f[2 + 326]), 2);
    EXPECT_EQ(f.mid(2 + 524, 2).toHex(' '), QByteArray("04 00"));

    // Cancel after changes on both pages leaves the file as it was.
    const QByteArray before = fileBytes(path);
    ui.dialogHandlers.push_back([](QDialog *d) {
        auto *dlg = dynamic_cast<CHongzhilingPeizhiJiekouDlg *>(d);
        dlg->inputPage()->functionList(0)->setCurrentIndex(0);
        dlg->outputPage()->functionList(6)->setCurrentIndex(0);
        return int(QDialog::Rejected);
    });
    w.OnConfigInterface();
    EXPECT_EQ(fileBytes(path), before);
}

TEST_F(MacroWindowTest, DownloadFromTheWindow)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    ASSERT_TRUE(folder.link(4, pty.slavePath()));
    CHongzhilingBianyiKuangDlg w;
    w.download().setTimerPeriod(kHandshakePeriodNeverDue);
    newFile(w);
    w.OnCompile();
    SimController controller(pty);
    w.action(1457)->trigger();
    w.download().OnTimer(); // the handshake timer's first tick: one request
    EXPECT_FALSE(w.portList()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return w.statusBox()->text() == QStringLiteral("下载结束..."); }, 5000));
    EXPECT_TRUE(w.portList()->isEnabled());
    EXPECT_TRUE(controller.errors().isEmpty()) << controller.errors().join('\n').toStdString();
    EXPECT_EQ(controller.image().toHex(' ').right(11), QByteArray("28 00 00 00"));
    EXPECT_EQ(controller.announcedImageLength(), 64);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(MacroWindowTest, AFailedDownloadLeavesThePortListForAnotherPort)
{
    PtyPair silentLine, goodLine, stallingLine;
    ASSERT_TRUE(silentLine.ok() && goodLine.ok() && stallingLine.ok());
    ASSERT_TRUE(folder.link(4, silentLine.slavePath()));
    ASSERT_TRUE(folder.link(6, goodLine.slavePath()));
    ASSERT_TRUE(folder.link(7, stallingLine.slavePath()));
    CHongzhilingBianyiKuangDlg w;
    w.download().setTimerPeriod(kHandshakePeriodNeverDue);
    newFile(w);
    w.OnCompile();
    ASSERT_EQ(w.portList()->count(), 3);

    // The wrong port: nothing answers, the download gives up and the list can be used again.
    SimController silent(silentLine);
    silent.reply = SimController::Reply::Silent;
    w.action(1457)->trigger();
    EXPECT_FALSE(w.portList()->isEnabled());
    while (w.download().timerRunning()) // the handshake timer's ticks, up to the one that gives up
        w.download().OnTimer();
    ASSERT_TRUE(waitUntil([&] { return !ui.messages.isEmpty(); }, 5000));
    EXPECT_EQ(ui.messageTexts(),
              QStringList{QStringLiteral("串口连接失败，可能是波特率设置错误或者下位机连接不正确。")});
    EXPECT_EQ(w.statusBox()->text(), QStringLiteral("串口连接不上!"));
    EXPECT_TRUE(w.portList()->isEnabled());

    // The right port.
    SimController good(goodLine);
    w.portList()->setCurrentIndex(1);
    w.OnCbnSelchangePort(1);
    w.action(1457)->trigger();
    w.download().OnTimer();
    ASSERT_TRUE(waitUntil([&] { return w.statusBox()->text() == QStringLiteral("下载结束..."); }, 5000));
    EXPECT_TRUE(good.errors().isEmpty()) << good.errors().join('\n').toStdString();
    EXPECT_EQ(good.announcedImageLength(), 64);
    EXPECT_TRUE(waitUntil([&] { return silent.handshakes() == 3; }, 3000));

    // A transfer that stalls, and its port is gone when Download is pressed again: the
    // download is over and the list is free.
    SimController stalling(stallingLine);
    stalling.stopAfterAcks = 2;
    w.download().link().setAckTimeout(60000); // the stall lasts while the test looks at it
    w.OnCbnSelchangePort(2);
    w.action(1457)->trigger();
    w.download().OnTimer();
    // Both acknowledgements used up: the image announcement waits for an answer that never comes.
    ASSERT_TRUE(waitUntil([&] { return stalling.acks() == 2 && w.download().state() == MacroSendingImage; }, 5000));
    EXPECT_FALSE(w.portList()->isEnabled());
    ASSERT_TRUE(QFile::remove(folder.path() + QStringLiteral("/com7")));
    w.action(1457)->trigger();
    EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("串口不存在或被占用!"));
    EXPECT_EQ(w.download().state(), MacroIdle);
    EXPECT_FALSE(w.download().portOpened());
    EXPECT_TRUE(w.portList()->isEnabled());
}

TEST_F(MacroWindowTest, OneWindowPerMainWindowAndCloseOnlyHides)
{
    QWidget main, otherMain;
    CHongzhilingBianyiKuangDlg *a = OpenMacroWindow(&main);
    EXPECT_TRUE(a->isVisible());
    newFile(*a);
    a->close();
    EXPECT_FALSE(a->isVisible());
    EXPECT_EQ(OpenMacroWindow(&main), a);
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(main.findChildren<CHongzhilingBianyiKuangDlg *>().size(), 1);
    EXPECT_EQ(a->document().path, dir.filePath(QStringLiteral("prog.hzl")));
    // Another owner has its own.
    CHongzhilingBianyiKuangDlg *b = OpenMacroWindow(&otherMain);
    EXPECT_NE(b, a);
    EXPECT_TRUE(b->document().path.isEmpty());
}

TEST_F(MacroWindowTest, HidingAskForChangedText)
{
    using platform::ui::IDCANCEL;
    using platform::ui::IDNO;
    using platform::ui::IDYES;
    QWidget main;
    CHongzhilingBianyiKuangDlg *w = OpenMacroWindow(&main);
    // Unchanged: no question.
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(ui.messages.isEmpty());

    w->show();
    w->editor()->insertPlainText(QStringLiteral("END"));
    ui.answers.push_back(IDCANCEL);
    w->close();
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("是否保存对 无标题 的更改?"));

    // Yes, and the save dialog cancelled: the window stays.
    ui.answers.push_back(IDYES);
    pressKey(w, Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(ui.messages.size(), 2);

    // Yes with a file: saved, then hidden.
    ui.answers.push_back(IDYES);
    ui.files.push_back(dir.filePath(QStringLiteral("h")));
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("h.hzl"))).mid(2058), QByteArray("END"));

    // No: hidden with the text as it is.
    w->show();
    w->editor()->insertPlainText(QStringLiteral("X"));
    ui.answers.push_back(IDNO);
    w->categoryList()->setFocus();
    pressKey(w, Qt::Key_Return);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(ui.messages.size(), 4);
    EXPECT_EQ(w->editor()->toPlainText(), QStringLiteral("ENDX"));
}

TEST_F(MacroWindowTest, PlainOkOnAForeignAreaWritesOnlyWhatEachDialogOwns)
{
    CHongzhilingBianyiKuangDlg w;
    newFile(w);
    const QString path = w.document().path;
    QByteArray foreign = fileBytes(path);
    for (int i = 2; i < 2 + 2048; ++i)
        foreign[i] = char(0xFF);
    foreign[2] = foreign[3] = 0; // model 0, the one with interface pages
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(foreign);
    }
    auto plainOk = [](QDialog *d) {
        d->accept();
        return d->result();
    };

    // COM1 and COM2: every byte stays (baud 255, station 255, time 65535 are kept as read).
    ui.dialogHandlers.push_back(plainOk);
    w.OnConfigCom1();
    ui.dialogHandlers.push_back(plainOk);
    w.OnConfigCom2();
    EXPECT_EQ(fileBytes(path), foreign);

    // System: the program space becomes 20 and the timer byte keeps its three bits.
    ui.dialogHandlers.push_back(plainOk);
    w.OnConfigSystem();
    QByteArray expected = foreign;
    expected[2 + 2] = 0x14;
    expected[2 + 3] = 0x00;
    expected[2 + 5] = 0x07;
    EXPECT_EQ(fileBytes(path), expected);
    EXPECT_TRUE(ui.messages.isEmpty());

    // Interface: codes of no entry become 1, the edits of pins on "I/O" give 0, every other
    // byte from 256 to 1023 becomes 0; 0 to 255 and 1024 on stay.
    ui.dialogHandlers.push_back(plainOk);
    w.OnConfigInterface();
    const QByteArray after = fileBytes(path);
    EXPECT_EQ(after.left(2 + 256), expected.left(2 + 256));
    EXPECT_EQ(after.mid(2 + 1024), expected.mid(2 + 1024));
    QByteArray pins(768, '\0');
    for (int k = 0; k < 8; ++k)
        pins[k] = 1;
    for (int k = 0; k < 11; ++k)
        pins[64 + k] = 1;
    for (int k = 0; k < 11; ++k) {
        pins[256 + 2 * k] = char(0xFF); // the option index as read: no entry of the list
        pins[256 + 2 * k + 1] = char(0xFF);
    }
    EXPECT_EQ(after.mid(2 + 256, 768).toHex(' '), pins.toHex(' '));
}

TEST(MacroInterfacePages, OptionsOfNoEntryAreNotWrittenAfterAFunctionChange)
{
    // Y6 as PWM with option 0 (which names no frequency): nothing is chosen, and a plain OK
    // keeps the stored 0; after a change of function the list's last entry is taken.
    MacroInterfaceConfig config;
    config.inputCodes.fill(1);
    config.outputCodes.fill(1);
    config.outputCodes[6] = 3;
    config.outputOptions[6] = 0;
    config.outputOptions[2] = 7; // beyond "常开"/"常闭": shown as none, kept

    {
        CHongzhilingPeizhiJiekouDlg dlg(0, config);
        EXPECT_EQ(dlg.outputPage()->functionList(6)->currentText(), QStringLiteral("PWM"));
        EXPECT_EQ(dlg.outputPage()->optionList(6)->currentIndex(), -1);
        EXPECT_EQ(dlg.outputPage()->optionList(2)->currentIndex(), -1);
        dlg.accept();
        EXPECT_EQ(dlg.config().outputCodes[6], 3);
        EXPECT_EQ(dlg.config().outputOptions[6], 0);
        EXPECT_EQ(dlg.config().outputOptions[2], 7);
    }
    struct Case {
        int function;
        const char *shown;
        uint8_t code;
        uint16_t option;
    } cases[] = {
        {1, "250K", 2, 4},
        {0, "常闭", 1, 1},
    };
    for (const Case &c : cases) {
        CHongzhilingPeizhiJiekouDlg dlg(0, config);
        dlg.outputPage()->functionList(6)->setCurrentIndex(c.function);
        EXPECT_EQ(dlg.outputPage()->optionList(6)->currentText(), QString::fromUtf8(c.shown)) << c.function;
        dlg.accept();
        EXPECT_EQ(dlg.config().outputCodes[6], c.code) << c.function;
        EXPECT_EQ(dlg.config().outputOptions[6], c.option) << c.function;
    }
}

// Widening or heightening the window leaves the port list, its label and the status box where
// they are and as large as they are; the editor and the output box take the room.
TEST_F(MacroWindowTest, PortListAndStatusBoxStayWhenTheWindowGrows)
{
    ASSERT_TRUE(folder.link(3, QStringLiteral("/nonexistent/ttyS2")));
    CHongzhilingBianyiKuangDlg w;
    w.show();
    QCoreApplication::processEvents();
    QLabel *label = nullptr;
    for (QLabel *l : w.findChildren<QLabel *>())
        if (l->buddy() == w.portList())
            label = l;
    ASSERT_NE(label, nullptr);
    const QRect ports = w.portList()->geometry(), status = w.statusBox()->geometry(), text = label->geometry();
    const QRect editor = w.editor()->geometry();
    EXPECT_LE(ports.right(), status.left());

    w.resize(w.width() + 500, w.height() + 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.portList()->geometry(), ports);
    EXPECT_EQ(w.statusBox()->geometry(), status);
    EXPECT_EQ(label->geometry(), text);
    EXPECT_EQ(w.editor()->geometry().topLeft(), editor.topLeft());
    EXPECT_GT(w.editor()->width(), editor.width());
    EXPECT_GT(w.editor()->height(), editor.height());
}
