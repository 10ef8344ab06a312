#include "platform/ui.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QTranslator>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QtGlobal>

#include <deque>

namespace platform::ui {

namespace {

QColor toQColor(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
uint32_t fromQColor(const QColor &c) { return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16); }

class QtUi final : public Ui {
public:
    int messageBox(QWidget *parent, const Message &m) override
    {
        struct B { QMessageBox::StandardButton qt; int answer; };
        QList<B> buttons;
        switch (m.buttons) {
        case Buttons::Ok: buttons = {{QMessageBox::Ok, IDOK}}; break;
        case Buttons::OkCancel: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
        case Buttons::YesNo: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
        case Buttons::YesNoCancel:
            buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
            break;
        case Buttons::RetryCancel: buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
        }
        const int dismissed = m.buttons == Buttons::Ok ? IDOK : (m.buttons == Buttons::YesNo ? IDNO : IDCANCEL);
        // The box lives on the heap: a parent destroyed while the box's loop runs takes the box
        // with it, and the answer is then the one of a dismissed box.
        QPointer<QMessageBox> box = new QMessageBox(parent);
        box->setWindowTitle(m.caption.isEmpty() ? appCaption() : m.caption);
        box->setText(m.text);
        switch (m.icon) {
        case Icon::None: box->setIcon(QMessageBox::NoIcon); break;
        case Icon::Information: box->setIcon(QMessageBox::Information); break;
        case Icon::Warning: box->setIcon(QMessageBox::Warning); break;
        case Icon::Question: box->setIcon(QMessageBox::Question); break;
        case Icon::Critical: box->setIcon(QMessageBox::Critical); break;
        }
        for (const B &b : buttons) {
            QPushButton *button = box->addButton(b.qt);
            if (b.answer == m.defaultAnswer)
                box->setDefaultButton(button);
        }
        box->exec();
        if (!box)
            return dismissed;
        const auto clicked = box->standardButton(box->clickedButton());
        delete box;
        for (const B &b : buttons)
            if (b.qt == clicked)
                return b.answer;
        return dismissed;
    }

    QString openFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter) override
    {
        return QFileDialog::getOpenFileName(parent, caption, dir, filter);
    }

    QStringList openFileNames(QWidget *parent, const QString &caption, const QString &dir,
                              const QString &filter) override
    {
        return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
    }

    QString saveFileName(QWidget *parent, const QString &caption, const QString &path, const QString &filter) override
    {
        return QFileDialog::getSaveFileName(parent, caption, path, filter);
    }

    QString folder(QWidget *parent, const QString &caption, const QString &dir) override
    {
        return QFileDialog::getExistingDirectory(parent, caption, dir);
    }

    std::optional<uint32_t> color(QWidget *parent, uint32_t initial) override
    {
        const QColor c = QColorDialog::getColor(toQColor(initial), parent);
        if (!c.isValid())
            return std::nullopt;
        return fromQColor(c);
    }

    std::optional<QFont> font(QWidget *parent, const QFont &initial) override
    {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, initial, parent);
        if (!ok)
            return std::nullopt;
        return f;
    }

    int runModal(QDialog *dialog) override { return dialog->exec(); }
};

QtUi &qtUi()
{
    static QtUi ui;
    return ui;
}

Ui *g_installed = nullptr;

// Actions queued by receive handlers, and whether a flush is posted or running. An action whose
// context is destroyed, or whose context's window was on screen when it was queued and has been
// closed since, is dropped at its turn.
struct Deferred {
    QPointer<QObject> context;
    bool guarded = false;
    bool windowShown = false;
    std::function<void()> action;
};

bool windowShownOf(const QObject *context)
{
    const auto *widget = qobject_cast<const QWidget *>(context);
    return widget && widget->window()->isVisible();
}
int g_dispatchDepth = 0;
std::deque<Deferred> g_deferred;
bool g_flushPosted = false;
bool g_flushing = false;

void flushDeferred()
{
    g_flushPosted = false;
    if (g_flushing)
        return; // the running flush takes the new entries once its open box is closed
    g_flushing = true;
    while (!g_deferred.empty()) {
        Deferred next = std::move(g_deferred.front());
        g_deferred.pop_front();
        if (next.guarded && (!next.context || (next.windowShown && !windowShownOf(next.context))))
            continue;
        next.action();
    }
    g_flushing = false;
}

void postFlush()
{
    if (g_flushPosted || g_flushing)
        return;
    g_flushPosted = true;
    // Posted, not run here: the handler's caller (the port's read notification) is still on the
    // stack and would not report new bytes during a box's loop.
    QTimer::singleShot(0, [] { flushDeferred(); });
}

void box(const QString &text, Icon icon, QWidget *parent)
{
    Message m;
    m.text = text;
    m.icon = icon;
    afterReceive(parent, [parent, m] { current().messageBox(parent, m); });
}

} // namespace

Ui &current() { return g_installed ? *g_installed : qtUi(); }

void install(Ui *ui) { g_installed = ui; }

QString appCaption() { return QStringLiteral("QK7700Builder"); }

bool installQtTranslation()
{
    // The program speaks Chinese whatever the desktop's language, and so do Qt's own dialogs.
    auto *translator = new QTranslator(qApp);
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void WarningBox(const QString &text, QWidget *parent) { box(text, Icon::Warning, parent); }
void InfoBox(const QString &text, QWidget *parent) { box(text, Icon::Information, parent); }
void ErrorBox(const QString &text, QWidget *parent) { box(text, Icon::Critical, parent); }
void PlainBox(const QString &text, QWidget *parent) { box(text, Icon::None, parent); }

ReceiveDispatch::ReceiveDispatch() { ++g_dispatchDepth; }

ReceiveDispatch::~ReceiveDispatch()
{
    if (--g_dispatchDepth == 0 && !g_deferred.empty())
        postFlush();
}

bool inReceiveDispatch() { return g_dispatchDepth > 0; }

void afterReceive(QObject *context, std::function<void()> action)
{
    // Outside a handler an action still waits its turn behind messages queued before it.
    if (g_dispatchDepth == 0 && g_deferred.empty() && !g_flushing) {
        action();
        return;
    }
    g_deferred.push_back(
        Deferred{QPointer<QObject>(context), context != nullptr, windowShownOf(context), std::move(action)});
    if (g_dispatchDepth == 0)
        postFlush();
}

bool receiveMessagesPending() { return !g_deferred.empty() || g_flushing; }

int Ask(const QString &text, Buttons buttons, int defaultAnswer, Icon icon, QWidget *parent)
{
    // A question needs its answer at once, so it cannot wait for the handler to return.
    if (g_dispatchDepth > 0)
        qWarning("A question was asked inside a serial receive handler: bytes may be lost meanwhile");
    Message m;
    m.text = text;
    m.buttons = buttons;
    m.icon = icon;
    m.defaultAnswer = defaultAnswer;
    return current().messageBox(parent, m);
}

} // namespace platform::ui
