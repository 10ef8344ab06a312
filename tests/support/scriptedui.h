#pragma once
// A scripted Ui for tests: records every message box and answers it from a queue (or with its
// default answer), returns queued file/folder/colour picks, and runs modal dialogs through
// queued handlers that fill the dialog and return the result (no handler: rejected).
// Installing it is scoped: the destructor restores the previous Ui.

#include "platform/ui.h"

#include <QDialog>
#include <QFont>
#include <QList>

#include <deque>
#include <functional>
#include <optional>

namespace testsupport {

class ScriptedUi : public platform::ui::Ui {
public:
    ScriptedUi();
    ~ScriptedUi() override;

    // What was shown, in order.
    QList<platform::ui::Message> messages;
    QStringList messageTexts() const;
    QList<QString> dialogsRun; // object names (or class names) of the dialogs run modally

    // Answers for message boxes; when empty a box gets its default answer.
    std::deque<int> answers;
    // Results of the pickers; when empty a picker is cancelled.
    std::deque<QString> files;
    std::deque<QStringList> fileLists;
    std::deque<QString> folders;
    std::deque<uint32_t> colors;
    std::deque<QFont> fonts;
    // Handlers for modal dialogs: each fills the dialog it gets and returns the result
    // (QDialog::Accepted or Rejected); the handler may also call dialog->accept() itself.
    std::deque<std::function<int(QDialog *)>> dialogHandlers;

    int messageBox(QWidget *parent, const platform::ui::Message &message) override;
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override;
    QStringList openFileNames(QWidget *, const QString &, const QString &, const QString &) override;
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override;
    QString folder(QWidget *, const QString &, const QString &) override;
    std::optional<uint32_t> color(QWidget *, uint32_t) override;
    std::optional<QFont> font(QWidget *, const QFont &) override;
    int runModal(QDialog *dialog) override;

};

} // namespace testsupport
