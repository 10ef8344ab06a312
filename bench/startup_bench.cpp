// Start-up to the shown main window (wizard skipped), and opening a project whose 1024 page
// slots are all used (the project tree filled).

#include "app/fileview.h"
#include "app/mainfrm.h"
#include "app/projectfile.h"
#include "app/velm.h"
#include "platform/ui.h"

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Answers the project file picker with one path; everything else is cancelled.
class FixedUi : public platform::ui::Ui {
public:
    QString path;
    int messageBox(QWidget *, const platform::ui::Message &m) override { return m.defaultAnswer; }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override { return path; }
    QStringList openFileNames(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString folder(QWidget *, const QString &, const QString &) override { return {}; }
    std::optional<uint32_t> color(QWidget *, uint32_t) override { return std::nullopt; }
    std::optional<QFont> font(QWidget *, const QFont &) override { return std::nullopt; }
    int runModal(QDialog *) override { return QDialog::Rejected; }
};

void BM_StartupToShownWindow(benchmark::State &state)
{
    for (auto _ : state) {
        CVELMApp::resetInstance();
        theApp().InitInstance({QStringLiteral("qk7700builder")}, false);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(theApp().m_pMainWnd->isVisible());
        state.PauseTiming();
        CVELMApp::resetInstance();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToShownWindow)->Unit(benchmark::kMillisecond);

void BM_OpenProjectWith1024Pages(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/Big.kvgc");
    projectfile::CreateProjectFile(file, {});
    for (int i = 0; i < 1024; ++i)
        projectfile::WriteSlot(file, i, true, QStringLiteral("Page%1").arg(i).toLatin1());
    FixedUi ui;
    ui.path = file;
    platform::ui::install(&ui);
    CVELMApp::resetInstance();
    theApp().InitInstance({QStringLiteral("qk7700builder")}, false);
    for (auto _ : state) {
        theApp().OnOpenProject();
        benchmark::DoNotOptimize(theApp().m_pMainWnd->m_wndProjectPane->m_hPages->childCount());
    }
    if (theApp().m_pMainWnd->m_wndProjectPane->m_hPages->childCount() != 1024)
        state.SkipWithError("tree not filled");
    CVELMApp::resetInstance();
    platform::ui::install(nullptr);
}
BENCHMARK(BM_OpenProjectWith1024Pages)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
