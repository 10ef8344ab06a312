// The register tables as the engineer reaches them: 设置(&S) > 变量/字符串/波形寄存器配置 open
// the table on the project's file, already filled with its rows.

#include "shell_fixture.h"

#include "app/initkongjiandlg.h"
#include "app/registerconfig.h"
#include "app/registertable.h"
#include "platform/binio.h"

#include <QTableWidget>

using namespace platform::cmd;

namespace
{

// What a menu command showed: the row count and the cells of the first row.
struct Shown {
    int rows = -1;
    QStringList first;
};

std::function<int(QDialog *)> recordTable(Shown *shown)
{
    return [shown](QDialog *d) {
        auto *table = dynamic_cast<CInitKongjianDlg *>(d);
        EXPECT_NE(table, nullptr);
        if (!table)
            return int(QDialog::Rejected);
        shown->rows = table->list()->rowCount();
        if (shown->rows > 0)
            for (int c = 0; c < table->list()->columnCount(); ++c)
                shown->first << table->list()->item(0, c)->text();
        return int(QDialog::Rejected);
    };
}

} // namespace

TEST_F(ShellTest, RegisterTableCommandsOpenTheirFileLoaded)
{
    NewProject(); // series K7700P
    const QString config = theApp().ConfigDir();

    // Page 3: a word register 0x0005 of a number (kind 167), initial value 0x1234, name "n1".
    QByteArray var = QByteArray::fromHex("030001003200");
    QByteArray rec(50, '\0');
    rec[0] = 2;
    rec[1] = 5;
    rec[5] = char(167);
    rec[6] = 0x34;
    rec[7] = 0x12;
    rec[10] = 'n';
    rec[11] = '1';
    var += rec;
    ASSERT_TRUE(platform::binio::replaceFile(registerconfig::VariableFilePath(config), var));

    // Page 0xFFFF: string register 0x001F with the text "abc" (length byte 64).
    QByteArray str = QByteArray::fromHex("ffff01009001");
    QByteArray srec(400, '\0');
    srec[0] = 0;
    srec[1] = 0x1F;
    srec[6] = 64;
    srec[7] = 'a';
    srec[8] = 'b';
    srec[9] = 'c';
    str += srec;
    ASSERT_TRUE(platform::binio::replaceFile(registerconfig::StringFilePath(config), str));

    Shown variable, string, waveform;
    ui.dialogHandlers.push_back(recordTable(&variable));
    frame->m_pCommands->action(ID_VAR_REGISTER_CONFIG)->trigger();
    ui.dialogHandlers.push_back(recordTable(&string));
    frame->m_pCommands->action(ID_STRING_REGISTER_CONFIG)->trigger();
    ui.dialogHandlers.push_back(recordTable(&waveform));
    frame->m_pCommands->action(ID_WAVE_REGISTER_CONFIG)->trigger();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messageTexts().join('|').toStdString();

    EXPECT_EQ(variable.rows, 1);
    EXPECT_EQ(variable.first, (QStringList{"n1", "字寄存器", "0x0005    ( 0x000A )", "0003", "数值", "1234", ""}));
    EXPECT_EQ(string.rows, 1);
    EXPECT_EQ(string.first, (QStringList{"", "字符串寄存器", "001F", "无", "无", "abc", ""}));
    // The standard waveform block on a K7700P: the switch and channels 0 to 3.
    EXPECT_EQ(waveform.rows, 13);
    EXPECT_EQ(waveform.first,
              (QStringList{"通道开关", "字节寄存器", "0x1FCD    ( 0x1FCD )", "通道开关", "波形", "00", ""}));
}

TEST_F(ShellTest, RegisterTableCommandReportsAMissingFile)
{
    NewProject();
    ASSERT_TRUE(QFile::remove(registerconfig::StringFilePath(theApp().ConfigDir())));
    Shown shown;
    ui.dialogHandlers.push_back(recordTable(&shown));
    frame->m_pCommands->action(ID_STRING_REGISTER_CONFIG)->trigger();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("无法找到配置文件!")});
    EXPECT_EQ(shown.rows, 0);
}
