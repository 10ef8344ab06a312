/*
 * Runs the two font dialogs modally on the open project's settings; each handler repeats the
 * open-project check, so a call without a project does nothing.
 */
#include "fonts/fontcommands.h"

#include "app/velm.h"
#include "fonts/makeyishuzidlg.h"
#include "fonts/userhzkdlg.h"
#include "platform/ui.h"

namespace fonts
{

bool fontCommandsEnabled()
{
    return theApp().m_bProjectOpen;
}

void OnUserFontConfig(QWidget *parent)
{
    if (!fontCommandsEnabled())
        return;
    const CVELMApp &app = theApp();
    // A slot count of 0 is passed on as 256.
    CUserHZKDlg dlg(app.m_strProjectDir, app.m_nFontSlots ? app.m_nFontSlots : 256, app.m_nSeries,
                    app.m_nColorDepth, parent);
    platform::ui::RunModal(&dlg);
}

void OnMakeArtNumerals(QWidget *parent)
{
    if (!fontCommandsEnabled())
        return;
    CMakeYishuZiDlg dlg(theApp().m_bPortrait, parent);
    platform::ui::RunModal(&dlg);
}

} // namespace fonts
