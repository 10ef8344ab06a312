// Leaving the program with unsaved work in a modeless window: the window asks like a page does,
// and Cancel keeps the program running.

#include "shell_fixture.h"

#include "macro/hongzhilingbianyikuangdlg.h"

#include <QPlainTextEdit>

using namespace platform;
using namespace platform::cmd;

TEST_F(ShellTest, ExitAsksForChangedMacroTextAndCancelKeepsEverything)
{
    frame->show();
    ASSERT_TRUE(frame->m_pCommands->Execute(ID_MACRO_COMPILER));
    const auto windows = frame->findChildren<macro::CHongzhilingBianyiKuangDlg *>();
    ASSERT_EQ(windows.size(), 1);
    macro::CHongzhilingBianyiKuangDlg *w = windows[0];
    ASSERT_TRUE(w->isVisible());
    w->editor()->insertPlainText(QStringLiteral("END"));

    ui.answers.push_back(ui::IDCANCEL);
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->editor()->toPlainText(), QStringLiteral("END"));
    EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("是否保存对 无标题 的更改?"));

    // No: the window goes and so does the program.
    ui.answers.push_back(ui::IDNO);
    EXPECT_TRUE(frame->close());
    EXPECT_FALSE(w->isVisible());
}
