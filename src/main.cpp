#include "app/mainfrm.h"
#include "app/velm.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QK7700Builder"));
    QApplication::setApplicationVersion(QStringLiteral("3.11"));
    if (!theApp().InitInstance(QApplication::arguments()))
        return 0;
    const int code = app.exec();
    theApp().ExitInstance();
    return code;
}
