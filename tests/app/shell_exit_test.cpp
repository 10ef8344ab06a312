// Leaving the program: with unsaved work in a modeless window the window asks like a page does
// and Cancel keeps the program running; the built program ends cleanly when its main window closes.

#include "shell_fixture.h"

#include "macro/hongzhilingbianyikuangdlg.h"

#include <QDataStream>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QProcess>

#include <signal.h>
#include <sys/types.h>

using namespace platform;
using namespace platform::cmd;

TEST_F(ShellTest, ExitAsksForChangedMacroTextAndCancelKeepsEverything)
{
    frame->show();
    ASSERT_TRUE(frame->m_pCommands->Execute(ID_MACRO_COMPILER));
    const auto windows = frame->findChildren<macro::CHongzhilingBianyiKuangDlg *>();
    ASSERT_EQ(windows.size(), 1);
    macro::CHongzhilingBianyiKuangDlg *w = windows[0];
    ASSERT_TRUE(w->isVisible());
    w->editor()->insertPlainText(QStringLiteral("END"));

    ui.answers.push_back(ui::IDCANCEL);
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->editor()->toPlainText(), QStringLiteral("END"));
    EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("是否保存对 无标题 的更改?"));

    // No: the window goes and so does the program.
    ui.answers.push_back(ui::IDNO);
    EXPECT_TRUE(frame->close());
    EXPECT_FALSE(w->isVisible());
}

// ---- The built program as a process ----------------------------------------------------------
//
// The program is ended from outside the way a session or `kill` ends it: SIGTERM, which it takes
// as the user's close (open modal windows closed by their close box, then the main window). The
// child starts with SIGTERM ignored (an ignored signal stays ignored across exec), so a signal
// sent before the program has installed its handler is lost instead of killing it; the test
// repeats the signal until the program has ended.

namespace {

struct ProgramRun {
    bool finished = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QString errors;
};

// Runs the program with args on the offscreen platform (screen of the given size), settings in
// settingsHome, and ends it with SIGTERM.
ProgramRun RunProgram(const QStringList &args, const QString &settingsHome, QSize screen = QSize(1366, 768))
{
    QTemporaryDir runtime;
    const QString config = runtime.filePath(QStringLiteral("screen.json"));
    {
        QJsonObject s{{QStringLiteral("name"), QStringLiteral("screen")},
                      {QStringLiteral("x"), 0},
                      {QStringLiteral("y"), 0},
                      {QStringLiteral("width"), screen.width()},
                      {QStringLiteral("height"), screen.height()}};
        QFile f(config);
        f.open(QIODevice::WriteOnly);
        f.write(QJsonDocument(QJsonObject{{QStringLiteral("screens"), QJsonArray{s}}}).toJson());
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), settingsHome);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    p.setProcessEnvironment(env);
    p.setChildProcessModifier([] { ::signal(SIGTERM, SIG_IGN); });
    p.start(QStringLiteral(QK_PROGRAM_PATH), args);
    ProgramRun run;
    if (!p.waitForStarted(10000))
        return run;
    for (int i = 0; i < 300 && !run.finished; ++i) {
        ::kill(pid_t(p.processId()), SIGTERM);
        run.finished = p.waitForFinished(200);
    }
    if (!run.finished) {
        p.kill();
        p.waitForFinished(5000);
    }
    run.status = p.exitStatus();
    run.code = p.exitCode();
    run.errors = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}

// The main window's outer rectangle as the program stored it at its close.
QRect StoredFrameGeometry(const QString &settingsHome)
{
    const QSettings settings(settingsHome + QStringLiteral("/应用程序向导生成的本地应用程序/QK7700Builder.conf"),
                             QSettings::IniFormat);
    QByteArray geometry = settings.value(QStringLiteral("Workspace/Geometry")).toByteArray();
    QDataStream in(&geometry, QIODevice::ReadOnly);
    quint32 magic = 0;
    quint16 major = 0, minor = 0;
    QRect frame;
    in >> magic >> major >> minor >> frame;
    return magic == 0x1D9D0CB ? frame : QRect();
}

} // namespace

// Started without a file: the wizard comes first; it is cancelled, then the main window closed.
// With a project named on the command line: the same clean end.
TEST_F(ShellTest, TheProgramEndsCleanlyWhenItsMainWindowCloses)
{
    NewProject();
    QueuePage(1, QStringLiteral("first"));
    ASSERT_TRUE(frame->m_pCommands->Execute(platform::cmd::ID_NEW_PAGE));
    const QString project = theApp().m_strProjectFile;
    ASSERT_TRUE(QFileInfo::exists(project));

    const QList<QStringList> starts = {{}, {project}};
    for (const QStringList &args : starts) {
        const ProgramRun run = RunProgram(args, dir.filePath(QStringLiteral("home")));
        EXPECT_TRUE(run.finished) << args.join(' ').toStdString();
        EXPECT_EQ(run.status, QProcess::NormalExit) << args.join(' ').toStdString() << run.errors.toStdString();
        EXPECT_EQ(run.code, 0) << args.join(' ').toStdString() << run.errors.toStdString();
    }
}

// A project file named on the command line opens as the project (as Open Project opens it).
TEST_F(ShellTest, AProjectFileOnTheCommandLineOpensTheProject)
{
    NewProject();
    const QString project = theApp().m_strProjectFile;
    CVELMApp::resetInstance();
    ASSERT_TRUE(theApp().InitInstance({QStringLiteral("qk7700builder"), project}));
    EXPECT_TRUE(theApp().m_bProjectOpen);
    EXPECT_EQ(theApp().m_strProjectFile, QFileInfo(project).absoluteFilePath());
    EXPECT_TRUE(ui.dialogHandlers.empty());
    EXPECT_TRUE(ui.messages.isEmpty());
}

// The first window fits a 1366 x 768 screen whole (status bar included); from then on the
// stored layout is kept, on a bigger screen too (where a first run would place it otherwise).
TEST_F(ShellTest, TheFirstWindowFitsTheScreenAndTheStoredLayoutIsKept)
{
    const QString home = dir.filePath(QStringLiteral("fresh"));
    const ProgramRun first = RunProgram({}, home, QSize(1366, 768));
    ASSERT_EQ(first.code, 0) << first.errors.toStdString();
    const QRect placed = StoredFrameGeometry(home);
    ASSERT_TRUE(placed.isValid());
    EXPECT_TRUE(QRect(0, 0, 1366, 768).contains(placed)) << placed.x() << ',' << placed.y() << ' ' << placed.width()
                                                         << 'x' << placed.height();
    EXPECT_GE(placed.width(), 1000);
    EXPECT_GE(placed.height(), 600);

    const ProgramRun second = RunProgram({}, home, QSize(1600, 900));
    ASSERT_EQ(second.code, 0) << second.errors.toStdString();
    // Same size and column (Qt may nudge a window at the screen's top edge down a little); a first
    // run on this screen would make it 1200 x 780.
    const QRect kept = StoredFrameGeometry(home);
    EXPECT_EQ(kept.size(), placed.size());
    EXPECT_EQ(kept.left(), placed.left());
}
