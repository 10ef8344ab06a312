#pragma once
// The debugging commands of the application object: online debugging (32863, modeless),
// waveform debugging (32895, modeless) and linked debugging (32915, modal, only with an open
// project). Each use of a modeless command opens one more independent window.

class QWidget;

namespace debug {

class CZaixianTiaoshiDlg;
class CWaveTiaoshiDlg;

// Opens a new online debugging window owned by the main window; it frees itself when closed.
CZaixianTiaoshiDlg *OpenOnlineDebug(QWidget *mainWindow);
// Opens a new waveform debugging window for the open project's series.
CWaveTiaoshiDlg *OpenWaveDebug(QWidget *mainWindow);
// Runs the linked debugging dialog modally on the open project.
void RunLinkDebug(QWidget *mainWindow);

} // namespace debug
