/*
 * Drives the register table dialog and its input and add dialogs without a user, and checks the
 * bytes that end up in the configuration file. Each test first sets up a project in a temporary
 * folder, then a scripted ui that collects the messages and answers nested dialogs from queued
 * handlers. The table dialog reads its file in OnInitDialog, takes edits or added rows, and writes
 * the file back in OnGenerateConfig, so the tests call them in that order. The smaller dialogs are
 * also tested alone, by filling their fields and calling accept().
 */
#include "app/initkongjiandlg.h"

#include "app/velm.h"
#include "platform/binio.h"
#include "support/scriptedui.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Has to be constructed before any dialog, because the dialogs find their files through the
// application object. The temporary folder goes away with it, so no file carries over to the next
// test.
struct Project {
    QTemporaryDir dir;
    Project()
    {
        // Reset comes first: the project folder set below must land on the new instance.
        CVELMApp::resetInstance();
        theApp().m_strProjectDir = dir.path();
        QDir(dir.path()).mkdir(QStringLiteral("Configuration"));
    }
    // Mode 0 is the file the VariableMode tests use, mode 1 that of StringMode.
    QString file(int mode) const { return theApp().ConfigDir() + "/" + registertable::FileName(mode); }
};

QByteArray wordRecordBlock()
{
    // Page 2, one word register at 5 (kind 167, value 0x0102, name "n").
    QByteArray b = QByteArray::fromHex("020001003200") + QByteArray(50, '\0');
    // The header fills bytes 0 to 5: page 2, count 1, record size 0x32 = 50. The record therefore
    // starts at index 6, and its value at 12 is stored low byte first, 02 01 for 0102.
    b[6] = 2;
    b[7] = 5;
    b[11] = char(167);
    b[12] = 0x02;
    b[13] = 0x01;
    b[16] = 'n';
    return b;
}

} // namespace

TEST(RegisterTableDialog, MissingFileIsReportedAndNothingWritten)
{
    Project p;
    testsupport::ScriptedUi ui;
    CInitKongjianDlg dlg(registertable::VariableMode);
    dlg.OnInitDialog();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("无法找到配置文件!")});
    EXPECT_EQ(dlg.list()->rowCount(), 0);
    // Generating after the failed load must report again, which makes two messages in all, and
    // must not create the file.
    dlg.OnGenerateConfig();
    EXPECT_EQ(ui.messages.size(), 2);
    EXPECT_FALSE(QFile::exists(p.file(0)));
}

TEST(RegisterTableDialog, EditThroughInputDialogAndGenerate)
{
    Project p;
    ASSERT_TRUE(platform::binio::replaceFile(p.file(0), wordRecordBlock()));
    testsupport::ScriptedUi ui;
    CInitKongjianDlg dlg(registertable::VariableMode);
    dlg.OnInitDialog();
    ASSERT_EQ(dlg.list()->rowCount(), 1);
    EXPECT_EQ(dlg.list()->item(0, registertable::ColValue)->text(), QStringLiteral("0102"));

    // Queued now, run when the double click opens the dialog. It plays the user: checks what the
    // dialog was given, changes the value and accepts.
    ui.dialogHandlers.push_back([](QDialog *d) {
        auto *input = static_cast<CInitKongjianInputDlg *>(d);
        EXPECT_EQ(input->m_strValue, QStringLiteral("0102"));
        EXPECT_EQ(input->m_strLabel, QStringLiteral("n    "));
        input->m_strValue = QStringLiteral("abcd1");
        return int(QDialog::Accepted);
    });
    dlg.OnNMDblclkRegisterList(0);
    // Five digits were entered and the last four are kept: abcd1 becomes bcd1.
    EXPECT_EQ(dlg.list()->item(0, registertable::ColValue)->text(), QStringLiteral("bcd1"));
    dlg.OnNMDblclkRegisterList(3); // below the rows: nothing
    EXPECT_EQ(ui.dialogsRun.size(), 1);

    dlg.OnGenerateConfig();
    const QByteArray out = *platform::binio::readFile(p.file(0));
    // Offset 12 is the 6 header bytes plus 6 into the record. 0xBCD1 is stored low byte first,
    // followed by two zero bytes.
    EXPECT_EQ(out.mid(12, 4), QByteArray::fromHex("d1bc0000"));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST(RegisterTableDialog, AddDialogChecksAddress)
{
    Project p;
    testsupport::ScriptedUi ui;
    CInitKongjianTianjiaDlg add(registertable::VariableMode);
    EXPECT_EQ(add.m_nRegisterType, 1);
    EXPECT_EQ(add.addressEdit()->text(), QStringLiteral("0000"));
    // A refused accept() leaves the dialog usable, so the three attempts run on the same object,
    // each correcting the fault before it.
    add.addressEdit()->clear();
    add.accept();
    EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("寄存器地址不能为空！"));
    EXPECT_NE(add.result(), QDialog::Accepted);
    add.addressEdit()->setText(QStringLiteral("10"));
    add.valueEdit()->setPlainText(QString(256, QLatin1Char('x')));
    add.accept();
    EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("输入的字符请不要多于 255 个。"));
    add.valueEdit()->setPlainText(QStringLiteral("7"));
    add.accept();
    EXPECT_EQ(add.result(), QDialog::Accepted);
    // The address text is read as hexadecimal: "10" gives 16.
    EXPECT_EQ(add.m_nAddress, 0x10u);
}

TEST(RegisterTableDialog, InputLimitCountsGbkBytesAndLineBreaksAsTwo)
{
    // The 255 limit counts the bytes the text is stored as: two per Chinese character, and a
    // carriage return with the line feed for every line break.
    const struct {
        QString text;
        bool accepted;
    } cases[] = {
        {QString(255, QLatin1Char('a')), true},
        {QString(127, QChar(0x5B57)) + QLatin1Char('a'), true},     // 254 + 1 bytes
        {QString(128, QChar(0x5B57)), false},                       // 256 bytes in 128 characters
        {QString(253, QLatin1Char('a')) + QLatin1Char('\n'), true}, // 253 + CR LF
        {QString(254, QLatin1Char('a')) + QLatin1Char('\n'), false},
    };
    // Each text goes through both the input and the add dialog, which must agree on the limit.
    for (const auto &c : cases) {
        Project p;
        testsupport::ScriptedUi ui;
        CInitKongjianInputDlg input;
        input.valueEdit()->setPlainText(c.text);
        input.accept();
        EXPECT_EQ(input.result() == QDialog::Accepted, c.accepted) << c.text.size();
        EXPECT_EQ(ui.messages.isEmpty(), c.accepted) << c.text.size();

        // Cleared so that the exact comparison below sees the add dialog's messages alone.
        ui.messages.clear();
        CInitKongjianTianjiaDlg add(registertable::StringMode);
        // A valid address, leaving the length of the text as the only ground for refusal.
        add.addressEdit()->setText(QStringLiteral("1f"));
        add.valueEdit()->setPlainText(c.text);
        add.accept();
        EXPECT_EQ(add.result() == QDialog::Accepted, c.accepted) << c.text.size();
        EXPECT_EQ(ui.messageTexts(),
                  c.accepted ? QStringList() : QStringList{QStringLiteral("输入的字符请不要多于 255 个。")});
    }
}

TEST(RegisterTableDialog, AddedTextKeepsLineBreaksAsCrLf)
{
    Project p;
    // An empty file is enough for the dialog to load, with no rows; a missing one would be
    // reported.
    ASSERT_TRUE(platform::binio::replaceFile(p.file(1), QByteArray()));
    testsupport::ScriptedUi ui;
    CInitKongjianDlg dlg(registertable::StringMode);
    dlg.OnInitDialog();
    ui.dialogHandlers.push_back([](QDialog *d) {
        auto *add = static_cast<CInitKongjianTianjiaDlg *>(d);
        add->addressEdit()->setText(QStringLiteral("1F"));
        add->valueEdit()->setPlainText(QStringLiteral("ab\ncd"));
        // Going through accept() runs the dialog's own checks and takes over the fields, as its OK
        // button would.
        add->accept();
        return add->result();
    });
    dlg.OnBnClickedAdd();
    ASSERT_EQ(dlg.table().rows.size(), 1);
    EXPECT_EQ(dlg.table().rows[0].cells[registertable::ColValue], QByteArray("ab\r\ncd"));
    dlg.OnGenerateConfig();
    const QByteArray out = *platform::binio::readFile(p.file(1));
    // One block header of 6 bytes and one string record of 400.
    ASSERT_EQ(out.size(), 6 + 400);
    // The text starts 7 bytes into the record. The explicit length 7 takes in the zero after the
    // six text bytes, so the end of the text is checked too.
    EXPECT_EQ(out.mid(6 + 7, 7), QByteArray("ab\r\ncd\0", 7));
}
