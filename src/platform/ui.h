#pragma once
// The seam between logic and modal UI. Message boxes, file/folder/colour/font pickers and
// running a modal dialog all go through the installed Ui. The default shows the real Qt dialogs;
// tests install a scripted one that records every message and answers from a queue.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

class QDialog;
class QFont;
class QObject;
class QWidget;

namespace platform::ui {

enum class Icon { None, Information, Warning, Question, Critical };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
// Answers, with the values the system's message boxes return.
enum Answer { IDOK = 1, IDCANCEL = 2, IDRETRY = 4, IDYES = 6, IDNO = 7 };

struct Message {
    QString text;
    QString caption;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    int defaultAnswer = IDOK;
};

class Ui {
public:
    virtual ~Ui() = default;
    virtual int messageBox(QWidget *parent, const Message &message) = 0;
    // File pickers return an empty string (or list) when cancelled.
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter) = 0;
    virtual QStringList openFileNames(QWidget *parent, const QString &caption, const QString &dir,
                                      const QString &filter) = 0;
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &path,
                                 const QString &filter) = 0;
    virtual QString folder(QWidget *parent, const QString &caption, const QString &dir) = 0;
    // Colours are 0x00BBGGRR.
    virtual std::optional<uint32_t> color(QWidget *parent, uint32_t initial) = 0;
    virtual std::optional<QFont> font(QWidget *parent, const QFont &initial) = 0;
    // Runs the dialog modally; returns its result (QDialog::Accepted or Rejected).
    virtual int runModal(QDialog *dialog) = 0;
};

// The installed implementation (the Qt one unless a test installed its own).
Ui &current();
// Installs ui (not owned); nullptr restores the Qt implementation.
void install(Ui *ui);

// Caption of the program's message boxes.
QString appCaption();

// Loads Qt's own Chinese texts (standard buttons, file dialogs, dock buttons) for the whole
// program. False when the catalogue is not installed: Qt's texts then stay English.
bool installQtTranslation();

// A warning box (exclamation icon, OK).
void WarningBox(const QString &text, QWidget *parent = nullptr);
// An information box (OK).
void InfoBox(const QString &text, QWidget *parent = nullptr);
// An error box (stop icon, OK).
void ErrorBox(const QString &text, QWidget *parent = nullptr);
// A plain box with OK and no icon.
void PlainBox(const QString &text, QWidget *parent = nullptr);
// A question; returns the answer (IDYES, IDNO, IDCANCEL, IDOK...).
int Ask(const QString &text, Buttons buttons, int defaultAnswer, Icon icon = Icon::Question,
        QWidget *parent = nullptr);

inline int RunModal(QDialog *dialog) { return current().runModal(dialog); }

// No modal loop may run inside a serial receive handler: the port reports no further bytes while
// its handler runs, so bytes that arrive during a nested loop would never be read. The serial
// control holds a ReceiveDispatch while it hands a receive event to its handler; the boxes above
// (WarningBox, InfoBox, ErrorBox, PlainBox) and afterReceive queue what they would show in that
// time and run it, in order and one at a time, from the event loop once the handler has returned.
class ReceiveDispatch {
public:
    ReceiveDispatch();
    ~ReceiveDispatch();
    ReceiveDispatch(const ReceiveDispatch &) = delete;
    ReceiveDispatch &operator=(const ReceiveDispatch &) = delete;
};
// True while a serial receive handler runs.
bool inReceiveDispatch();
// Runs action now, or, inside a receive handler, queued after it. When context is given and is
// destroyed before the queued action runs, or is a widget whose window was open when the action
// was queued and has been closed since, the action is dropped.
void afterReceive(QObject *context, std::function<void()> action);
// True while queued messages wait to be shown or one of them is open.
bool receiveMessagesPending();

} // namespace platform::ui
