/*
 * Answers the program's dialogs from queues that a test fills beforehand. Constructing the object
 * installs it; from then on each request takes the front entry of its queue, so entries must stand
 * in the order the program asks. Message boxes and modal dialogs are also recorded for later
 * checks.
 */
#include "support/scriptedui.h"

namespace testsupport {

using namespace platform::ui;

ScriptedUi::ScriptedUi()
{
    install(this);
}

ScriptedUi::~ScriptedUi()
{
    install(nullptr);
}

QStringList ScriptedUi::messageTexts() const
{
    QStringList texts;
    for (const Message &m : messages)
        texts << m.text;
    return texts;
}

int ScriptedUi::messageBox(QWidget *, const Message &message)
{
    messages.append(message);
    if (answers.empty())
        return message.defaultAnswer;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

// An empty queue gives T{}, an empty string or list, which stands for a cancelled picker.
template <class T>
static T take(std::deque<T> &queue)
{
    if (queue.empty())
        return T{};
    T value = queue.front();
    queue.pop_front();
    return value;
}

// Open and save share the files queue, so their picks must be queued in the order of the calls.
QString ScriptedUi::openFileName(QWidget *, const QString &, const QString &, const QString &) { return take(files); }
QStringList ScriptedUi::openFileNames(QWidget *, const QString &, const QString &, const QString &) { return take(fileLists); }
QString ScriptedUi::saveFileName(QWidget *, const QString &, const QString &, const QString &) { return take(files); }
QString ScriptedUi::folder(QWidget *, const QString &, const QString &) { return take(folders); }

std::optional<uint32_t> ScriptedUi::color(QWidget *, uint32_t)
{
    // Tested here because take() would turn an empty queue into colour 0, a real pick rather than
    // a cancel.
    if (colors.empty())
        return std::nullopt;
    return take(colors);
}

std::optional<QFont> ScriptedUi::font(QWidget *, const QFont &)
{
    if (fonts.empty())
        return std::nullopt;
    return take(fonts);
}

int ScriptedUi::runModal(QDialog *dialog)
{
    dialogsRun.append(dialog->objectName().isEmpty() ? QString::fromLatin1(dialog->metaObject()->className())
                                                     : dialog->objectName());
    if (dialogHandlers.empty()) {
        dialog->reject();
        return QDialog::Rejected;
    }
    auto handler = dialogHandlers.front();
    // Removed before it runs, so a dialog opened from within the handler gets the next one.
    dialogHandlers.pop_front();
    // The caller receives the handler's return value; result() stays Rejected unless something
    // sets it meanwhile.
    dialog->setResult(QDialog::Rejected);
    const int result = handler(dialog);
    return result;
}

} // namespace testsupport
