// The command table as the running shell connects it: every command whose subsystem is part
// of the program reaches its handler from its menu or toolbar while a project is open, and the
// commands of the subsystems that are not part of it yet stay greyed out in every state.

#include "shell_fixture.h"

using namespace platform::cmd;

namespace
{

// Connected, enabled while a project is open.
const QList<int> kConnected = {
    ID_VAR_REGISTER_CONFIG,
    ID_STRING_REGISTER_CONFIG,
    ID_WAVE_REGISTER_CONFIG, // 32877 32878 32892
    ID_USER_FONT_CONFIG,
    ID_MAKE_ART_NUMERALS, // 32907 32973
    ID_PROJECT_DOWNLOAD,
    ID_COMPILE,
    ID_PROJECT_SETTINGS, // 32811 32810 32830
    ID_MACRO_COMPILER,   // 32922
    ID_PRODUCTION_DOWNLOAD, ID_PICTURE_CHANGE, ID_DISPLAY_EFFECT, // 32913 32902 32865
    ID_ONLINE_DEBUG, ID_WAVE_DEBUG, ID_LINK_DEBUG,                // 32863 32895 32915
    ID_CLOSE_PROJECT,
    ID_OPEN_ALL_PAGE,
    ID_SAVE_ALL,
    ID_NEW_PAGE,
    ID_OPEN_PAGE,
};

// Every command of the table is connected now.
const QList<int> kNotLanded = {};

// Connected commands that do not need a project.
const QList<int> kAlwaysEnabled = {ID_MACRO_COMPILER, ID_PRODUCTION_DOWNLOAD, ID_ONLINE_DEBUG, ID_WAVE_DEBUG};

} // namespace

TEST_F(ShellTest, LandedCommandsAreConnectedAndTheOthersStayDisabled)
{
    for (int id : kConnected) {
        EXPECT_TRUE(theApp().HasHandler(id)) << id;
        // No project yet: only the commands that need none are available.
        EXPECT_EQ(Enabled(id), kAlwaysEnabled.contains(id)) << id;
    }
    for (int id : kNotLanded) {
        EXPECT_FALSE(theApp().HasHandler(id)) << id;
        EXPECT_FALSE(Enabled(id)) << id;
    }
    EXPECT_TRUE(Enabled(ID_NEW_PROJECT));
    EXPECT_TRUE(Enabled(ID_OPEN_PROJECT));
    EXPECT_TRUE(Enabled(ID_APP_ABOUT));

    NewProject();
    frame->m_pCommands->UpdateAll();
    for (int id : kConnected) {
        EXPECT_TRUE(Enabled(id)) << id;
        EXPECT_TRUE(frame->m_pCommands->action(id)->isEnabled()) << id;
    }
    for (int id : kNotLanded) {
        EXPECT_FALSE(Enabled(id)) << id;
        EXPECT_FALSE(frame->m_pCommands->action(id)->isEnabled()) << id;
        EXPECT_FALSE(frame->m_pCommands->Execute(id)) << id;
    }

    // The connected dialogs open from their actions (cancelled by the scripted ui).
    const QList<int> dialogs = {ID_VAR_REGISTER_CONFIG, ID_STRING_REGISTER_CONFIG, ID_WAVE_REGISTER_CONFIG,
                                ID_PROJECT_SETTINGS, ID_PROJECT_DOWNLOAD};
    const qsizetype before = ui.dialogsRun.size();
    for (int id : dialogs)
        frame->m_pCommands->action(id)->trigger();
    EXPECT_EQ(ui.dialogsRun.size() - before, dialogs.size()) << ui.dialogsRun.join('|').toStdString();

    frame->m_pCommands->Execute(ID_CLOSE_PROJECT);
    for (int id : kConnected)
        EXPECT_EQ(Enabled(id), kAlwaysEnabled.contains(id)) << id;
}
