// Start-up of the program as the user starts it: the executable run as a process through main,
// without arguments, on an X server. The times run from starting the process to the first window
// on the screen (the new-project wizard), and from cancelling the wizard to the main window on
// the screen. Opening a project whose 1024 page slots are all used (the project tree filled) is
// measured in process.

#include "app/fileview.h"
#include "app/mainfrm.h"
#include "app/projectfile.h"
#include "app/velm.h"
#include "platform/ui.h"
#include "support/fixedui.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <poll.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace {

// An X server for the program: the one of DISPLAY, or a virtual one started for the run.
class Display
{
public:
    // Finds or starts the server, connects, then subscribes to window events and looks up the
    // atoms that close() needs. On failure m_connection stays null, which ok() reports; the other
    // methods that talk to the server need ok() to be true first.
    Display()
    {
        m_name = qEnvironmentVariable("DISPLAY");
        if (m_name.isEmpty()) {
            // A display number no server holds yet.
            int number = 90;
            // Either the lock file or the socket marks a number as taken: if :90 has one of them,
            // :91 is tried next.
            while (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)) ||
                   QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
                ++number;
            m_name = QStringLiteral(":%1").arg(number);
            m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            m_server.start(QStringLiteral("Xvfb"), {m_name, QStringLiteral("-screen"), QStringLiteral("0"),
                                                    QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                                    QStringLiteral("tcp")});
        }
        // The server accepts connections once it is up.
        for (int i = 0; i < 200; ++i) {
            m_connection = xcb_connect(m_name.toLocal8Bit().constData(), nullptr);
            if (!xcb_connection_has_error(m_connection))
                break;
            // xcb_connect returns an object even when it fails, and that object must be released
            // too. The null afterwards tells the code below that no try succeeded.
            xcb_disconnect(m_connection);
            m_connection = nullptr;
            QThread::msleep(50);
        }
        if (!m_connection)
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        // Every window mapped on the screen is reported here.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        m_protocols = atom("WM_PROTOCOLS");
        m_deleteWindow = atom("WM_DELETE_WINDOW");
        xcb_flush(m_connection);
    }

    ~Display()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
        // True only for a server started by the constructor; one named by DISPLAY is left running.
        // The connection is closed first, while its server still exists.
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            m_server.waitForFinished(5000);
        }
    }

    bool ok() const { return m_connection && !xcb_connection_has_error(m_connection); }
    QString name() const { return m_name; }

    // Drops the events that arrived so far.
    void drain()
    {
        // Polling returns null at once when the queue is empty, so this does not wait. Each event
        // is allocated by xcb and has to be freed by the caller.
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
            std::free(event);
    }

    // The next top-level window (not a popup) mapped within the time, or nothing.
    std::optional<xcb_window_t> nextMappedWindow(int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            // The queue is emptied before waiting on the socket, because xcb may already have read
            // events into memory, and poll() would not wake for those.
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                std::optional<xcb_window_t> mapped;
                // The top bit only marks events sent by another client, so it is masked off before
                // the type is compared.
                if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
                    const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                    // Menus and tooltips set override_redirect and are passed over.
                    if (!map->override_redirect)
                        mapped = map->window;
                }
                // The window id was copied out above, so the event can be freed before returning.
                std::free(event);
                if (mapped)
                    return mapped;
            }
            // Worked out anew on each round, so unrelated events cannot stretch the wait: with
            // 30000 ms allowed and 12000 gone, 18000 remain.
            const qint64 left = timeoutMs - timer.elapsed();
            if (left <= 0)
                return std::nullopt;
            pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&fd, 1, int(left));
        }
    }

    // The window's title.
    QString title(xcb_window_t window)
    {
        const xcb_atom_t utf8Name = atom("_NET_WM_NAME");
        const xcb_atom_t utf8String = atom("UTF8_STRING");
        // The length counts 32-bit units, so up to 4096 bytes of title are read. A failed request
        // gives a null reply and a window without this property gives a value of length 0; both
        // end as an empty title.
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, utf8Name, utf8String, 0, 1024), nullptr);
        QString text;
        if (reply) {
            text = QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply)),
                                     xcb_get_property_value_length(reply));
            std::free(reply);
        }
        return text;
    }

    // Asks the window to close, as its title bar's close button does.
    void close(xcb_window_t window)
    {
        // A request that the program handles itself, so its own close or cancel code runs, unlike
        // with a killed process.
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = m_protocols;
        message.data.data32[0] = m_deleteWindow;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
        // Without the flush the message could stay in xcb's buffer while the caller waits for its
        // effect.
        xcb_flush(m_connection);
    }

private:
    xcb_atom_t atom(const char *name)
    {
        // The 0 asks the server to create the atom if it does not exist yet. This waits for the
        // reply, and a failed request yields XCB_ATOM_NONE.
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : XCB_ATOM_NONE;
        std::free(reply);
        return value;
    }

    QString m_name;
    QProcess m_server;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_protocols = XCB_ATOM_NONE, m_deleteWindow = XCB_ATOM_NONE;
};

// Each pass runs one whole life of the program: start, wizard, cancel, main window, close. The two
// waits are timed separately, and a window that fails to appear ends the benchmark after the
// process is killed and waited for.
void BM_ProcessStartToWizardAndMainWindow(benchmark::State &state)
{
    Display display;
    if (!display.ok()) {
        state.SkipWithError("no X server");
        return;
    }
    QTemporaryDir home; // settings of the run, away from the user's
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());

    double toWizard = 0, toMainWindow = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        // Map events left over from the previous pass would otherwise be taken for this run's
        // wizard.
        display.drain();
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        QElapsedTimer timer;
        timer.start();
        program.start(QStringLiteral(QK_PROGRAM_PATH), {});
        const std::optional<xcb_window_t> wizard = display.nextMappedWindow(30000);
        // Read straight after the wait, before any other work can add to the span.
        const qint64 wizardNs = timer.nsecsElapsed();
        if (!wizard) {
            state.SkipWithError("the wizard never showed");
            program.kill();
            program.waitForFinished();
            return;
        }
        timer.restart();
        display.close(*wizard); // cancel: no project
        const std::optional<xcb_window_t> mainWindow = display.nextMappedWindow(30000);
        const qint64 mainNs = timer.nsecsElapsed();
        // With manual time, this sum is what the benchmark reports: 400 ms to the wizard and 100
        // ms to the main window count as 0.5 s. Reading the title and shutting down are left out.
        state.SetIterationTime(double(wizardNs + mainNs) / 1e9);
        // The title tells the main window from another window that might be mapped first, such as
        // a message box.
        if (!mainWindow || !display.title(*mainWindow).startsWith(QStringLiteral("QK7700Builder"))) {
            state.SkipWithError("the main window never showed");
            program.kill();
            program.waitForFinished();
            return;
        }
        // Reached only when both windows appeared, so the averages cover complete runs;
        // nanoseconds become milliseconds.
        toWizard += double(wizardNs) / 1e6;
        toMainWindow += double(mainNs) / 1e6;
        ++runs;
        display.close(*mainWindow);
        // The program must be gone before the next pass starts, so one that does not quit within
        // 10 seconds is killed.
        if (!program.waitForFinished(10000)) {
            program.kill();
            program.waitForFinished();
        }
    }
    // Guards the averages against division by zero.
    if (runs > 0) {
        state.counters["to_wizard_ms"] = toWizard / double(runs);
        state.counters["cancel_to_main_window_ms"] = toMainWindow / double(runs);
    }
}
// Fixed at ten passes, since each one launches a whole process.
BENCHMARK(BM_ProcessStartToWizardAndMainWindow)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_OpenProjectWith1024Pages(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/Big.kvgc");
    projectfile::CreateProjectFile(file, {});
    for (int i = 0; i < 1024; ++i)
        projectfile::WriteSlot(file, i, true, QStringLiteral("Page%1").arg(i).toLatin1());
    FixedUi ui;
    ui.path = file;
    // Installed before the application starts and opens the project, so that the file picker
    // returns this path instead of waiting for a user.
    platform::ui::install(&ui);
    CVELMApp::resetInstance();
    theApp().InitInstance({QStringLiteral("qk7700builder")}, false);
    for (auto _ : state) {
        // Every pass opens the same file again in the same application instance.
        theApp().OnOpenProject();
        benchmark::DoNotOptimize(theApp().m_pMainWnd->m_wndProjectPane->m_hPages->childCount());
    }
    // Checked after all passes: exactly 1024 children shows that reopening refills the tree
    // instead of adding to it.
    if (theApp().m_pMainWnd->m_wndProjectPane->m_hPages->childCount() != 1024)
        state.SkipWithError("tree not filled");
    // The application is reset while the substitute user is still installed; the pointer to that
    // local object is cleared last.
    CVELMApp::resetInstance();
    platform::ui::install(nullptr);
}
BENCHMARK(BM_OpenProjectWith1024Pages)->Unit(benchmark::kMillisecond);

} // namespace
