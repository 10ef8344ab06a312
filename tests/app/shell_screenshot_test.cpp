// The main window with a project open renders as a whole: panes, toolbars with icons, page
// tabs. With QK_SHELL_SCREENSHOT set the picture is kept at that path for a look.

#include "shell_fixture.h"

#include <QImage>
#include <QPixmap>
#include <QToolBar>

TEST_F(ShellTest, MainWindowWithAProjectRendersPanesToolbarsAndTabs)
{
    NewProject({.name = QStringLiteral("演示工程"), .resolution = 0});
    for (unsigned i = 0; i < 3; ++i) {
        QueuePage(i, QStringLiteral("画面%1").arg(i + 1));
        theApp().OnNewPage();
    }
    frame->m_wndOutput->AddBuildString(QStringLiteral("1>------ 已启动生成 ------"));
    frame->m_wndOutput->AddBuildString(QStringLiteral("1>生成: 成功 0 个，失败 0 个，警告 0 个"));
    frame->resize(1200, 780);
    frame->show();
    QCoreApplication::processEvents();

    ASSERT_EQ(Frames().size(), 3);
    EXPECT_EQ(frame->m_wndProjectPane->PageItemTexts().size(), 3);
    const QImage image = frame->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), frame->size() * image.devicePixelRatio());
    // The toolbars are laid out with their icons (each button wider than a bare separator).
    EXPECT_GT(frame->m_wndToolBar->width(), 31 * 16);
    EXPECT_TRUE(frame->m_wndProjectPane->isVisible());
    EXPECT_TRUE(frame->m_wndOutput->isVisible());

    const QString keep = qEnvironmentVariable("QK_SHELL_SCREENSHOT");
    if (!keep.isEmpty())
        EXPECT_TRUE(image.save(keep));
}
