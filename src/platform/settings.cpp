/*
 * Builds a QSettings for one fixed organisation and application, directly in the caller's object
 * because QSettings cannot be copied.
 */
#include "platform/settings.h"

#include <QSettings>

namespace platform {

QString settingsKey()
{
    return QStringLiteral("应用程序向导生成的本地应用程序");
}

QString settingsApplication()
{
    return QStringLiteral("QK7700Builder");
}

QSettings appSettings()
{
    return QSettings(settingsKey(), settingsApplication());
}

} // namespace platform
