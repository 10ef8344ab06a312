/*
 * Opens the debugging dialogs: two as independent windows that delete themselves, one as a modal
 * dialog on the stack.
 */
#include "debug/debugcommands.h"

#include "debug/debugcontext.h"
#include "debug/lianjitiaoshidlg.h"
#include "debug/wavetiaoshidlg.h"
#include "debug/zaixiantiaoshidlg.h"
#include "platform/ui.h"

namespace debug {

namespace {

template <typename Dialog>
Dialog *showModeless(Dialog *dialog)
{
    // No one else deletes the dialog, so the returned pointer is valid only until the window
    // closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(false);
    dialog->show();
    return dialog;
}

} // namespace

CZaixianTiaoshiDlg *OpenOnlineDebug(QWidget *mainWindow)
{
    return showModeless(new CZaixianTiaoshiDlg(mainWindow));
}

CWaveTiaoshiDlg *OpenWaveDebug(QWidget *mainWindow)
{
    return showModeless(new CWaveTiaoshiDlg(DebugContext::fromApp().series, mainWindow));
}

void RunLinkDebug(QWidget *mainWindow)
{
    // The dialog works on a snapshot of the project settings taken here.
    CLianjiTiaoshiDlg dialog(DebugContext::fromApp(), mainWindow);
    platform::ui::RunModal(&dialog);
}

} // namespace debug
