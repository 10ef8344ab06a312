#pragma once
// The seam between logic and modal UI. Message boxes, file/folder/colour/font pickers and
// running a modal dialog all go through the installed Ui. The default shows the real Qt dialogs;
// tests install a scripted one that records every message and answers from a queue.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class QDialog;
class QFont;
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

} // namespace platform::ui
