#pragma once
// What the debugging dialogs read of the open project: folder, project file, series, colour
// depth and the series limits. Taken from the application object when a dialog opens.

#include <QString>

namespace debug {

struct DebugContext {
    QString projectDir;
    QString projectFile;
    int series = 0;
    int colorDepth = 0;
    unsigned stringRegLength = 64;
    unsigned stringRegCount = 384;
    unsigned pictureSlots = 1600;

    static DebugContext fromApp();
};

} // namespace debug
