#pragma once
// The application's settings store: the recent-file list, the window and pane layout and the
// serial port folder all live under one key, as the registry key of the Windows build.

#include <QString>

class QSettings;

namespace platform {

// The organisation part of the store, the registry key "应用程序向导生成的本地应用程序".
QString settingsKey();
// The application part of the store.
QString settingsApplication();

// The store itself. Every reader and writer of application settings opens it through here.
QSettings appSettings();

} // namespace platform
