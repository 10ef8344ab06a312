#pragma once

// A request to end the program from outside (SIGTERM from a session that ends or from `kill`,
// SIGINT from a terminal, SIGHUP when the terminal goes) is taken the way a user ends the
// program: the open modal windows are closed as their close box closes them, then the main
// window is closed, which asks about unsaved work like every close does and leaves through
// the normal shut-down. A request the user refuses there (Cancel) keeps the program running.

#include <QtGlobal>

#include <functional>

class QWidget;

namespace platform {

// Installs the handlers; mainWindow returns the window whose close ends the program (or
// nullptr while there is none). Does nothing where the platform has no such signals.
void closeOnTerminationRequest(std::function<QWidget *()> mainWindow);

} // namespace platform
