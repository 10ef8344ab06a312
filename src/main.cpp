/*
 * Starts the Qt application and runs its event loop only if InitInstance succeeds; a failed start
 * skips the loop and still returns 0.
 */
#include "app/mainfrm.h"
#include "app/velm.h"
#include "platform/termination.h"
#include "platform/ui.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QK7700Builder"));
    QApplication::setApplicationVersion(QStringLiteral("3.11"));
    platform::ui::installQtTranslation();
    // The window is looked up when the request arrives, not here, where InitInstance has yet to
    // run.
    platform::closeOnTerminationRequest([]() -> QWidget * { return theApp().m_pMainWnd; });

    int code = 0;
    if (theApp().InitInstance(QApplication::arguments()))
        code = app.exec();
    // Windows and the application object go while QApplication is still there.
    CVELMApp::destroyInstance();
    return code;
}
