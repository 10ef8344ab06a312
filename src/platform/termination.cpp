#include "platform/termination.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

std::function<QWidget *()> g_mainWindow;
bool g_pending = false;

// One step of the way out; runs again until the main window has been asked to close.
void closeStep()
{
    // A modal window first: its close box is how the user leaves it (a dialog rejects, the
    // wizard ends). Its nested loop must unwind before the next step.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        QPointer<QWidget> guard(modal);
        modal->close();
        // A box that refuses its close (a question without a Cancel) stays for the user.
        if (guard && guard->isVisible()) {
            g_pending = false;
            return;
        }
        QTimer::singleShot(50, qApp, closeStep);
        return;
    }
    QWidget *main = g_mainWindow ? g_mainWindow() : nullptr;
    if (!main || !main->isVisible()) {
        // Start-up has not shown the main window yet.
        QTimer::singleShot(50, qApp, closeStep);
        return;
    }
    g_pending = false;
    main->close();
}

void request()
{
    if (g_pending)
        return;
    g_pending = true;
    closeStep();
}

#ifdef Q_OS_UNIX
int g_pipe[2] = {-1, -1};

extern "C" void onTerminationSignal(int)
{
    const char byte = 1;
    // Nothing else is safe inside a signal handler; the event loop reads the byte.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
}
#endif

} // namespace

void closeOnTerminationRequest(std::function<QWidget *()> mainWindow)
{
    g_mainWindow = std::move(mainWindow);
#ifdef Q_OS_UNIX
    if (g_pipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char buffer[16];
        while (::read(g_pipe[0], buffer, sizeof buffer) > 0) {
        }
        request();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // SIGINT and SIGHUP that the starting shell set to be ignored (a background job, nohup)
    // stay ignored.
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction previous = {};
        if (sig != SIGTERM && ::sigaction(sig, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        ::sigaction(sig, &action, nullptr);
    }
#endif
}

} // namespace platform
