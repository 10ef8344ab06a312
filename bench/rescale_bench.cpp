// Rescaling a project of 100 pages with 500 control records each to a new screen size: every
// record's points scaled and every page saved with its register update (target: under 1 s).
#include "app/drawtypegraph.h"
#include "app/huatypegraph.h"
#include "app/pagecommands.h"
#include "app/projectfile.h"
#include "app/registerconfig.h"
#include "app/velm.h"
#include "app/velmdoc.h"
#include "platform/binio.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace
{

constexpr int kPages = 100;
constexpr int kRecords = 500;

// Replaces the program's window for the page commands: OpenDocuments hands out the prepared list,
// and the other calls do nothing or return null.
class Shell : public pagecommands::PageShell
{
  public:
    void RefreshPageTree(const QString &) override {}
    void AppendPageItem(const QString &) override {}
    void CloseDocument(CVELMDoc *) override {}
    CVELMDoc *OpenPageFile(const QString &) override { return nullptr; }
    void OpenAllPages() override {}
    QList<CVELMDoc *> OpenDocuments() override { return docs; }
    // Not owned; the documents belong to the benchmark function and must outlive their use through
    // the shell.
    QList<CVELMDoc *> docs;
};

void BM_RescaleProject(benchmark::State &state)
{
    QTemporaryDir dir;
    CVELMApp &app = theApp();
    app.InitProjectDefaults();
    app.SetSeriesLimits(0);
    app.m_strProjectDir = dir.path();
    app.m_strProjectFile = dir.filePath(QStringLiteral("p.kvgc"));
    projectfile::CreateProjectFile(app.m_strProjectFile, {});
    // The folder has to exist before the three register files are written into it. Variables and
    // strings start as empty files, the waveform file with its standard block.
    QDir(dir.path()).mkdir(QStringLiteral("Configuration"));
    platform::binio::replaceFile(registerconfig::VariableFilePath(app.ConfigDir()), {});
    platform::binio::replaceFile(registerconfig::StringFilePath(app.ConfigDir()), {});
    platform::binio::replaceFile(registerconfig::WaveformFilePath(app.ConfigDir()),
                                 registerconfig::StandardWaveformBlock());

    Shell shell;
    // Declared before the documents, so destroyed after them: each document is given a raw pointer
    // to its view.
    std::vector<std::unique_ptr<PageViewData>> views;
    std::vector<std::unique_ptr<CVELMDoc>> docs;
    for (int n = 0; n < kPages; ++n) {
        const QString name = QStringLiteral("P%1").arg(n);
        projectfile::WriteSlot(app.m_strProjectFile, n, true, name.toLatin1());
        app.m_arrPageInfo = {CHuaTypeGraph::Make(n, 0, 0, 0, 0xFFFFFF)};
        auto view = std::make_unique<PageViewData>();
        for (int i = 0; i < kRecords; ++i) {
            std::array<int32_t, 30> a{};
            a[0] = 0x31 + i % 3;
            // With 500 records x never wraps, but y does at 400: record 450 spans (450, 50) to
            // (510, 90). The largest corner values, 559 and 439, stay inside the 800 x 480
            // starting screen.
            view->m_arrGraph.append(std::make_shared<CDrawTypeGraph>(
                QPoint(i % 700, i % 400), QPoint(i % 700 + 60, i % 400 + 40), a, std::array<uint32_t, 10>{}));
        }
        auto doc = std::make_unique<CVELMDoc>();
        doc->SetView(view.get());
        doc->SetPathName(app.PageFilePath(name));
        shell.docs << doc.get();
        views.push_back(std::move(view));
        docs.push_back(std::move(doc));
    }
    // Has to be in place before the first rescale, which reaches the documents through it.
    pagecommands::InstallShell(&shell);
    bool wide = false;
    for (auto _ : state) {
        // Alternate between 800 x 480 and 1024 x 600.
        const unsigned oldW = app.m_nWidth = wide ? 1024 : 800;
        const unsigned oldH = app.m_nHeight = wide ? 600 : 480;
        app.m_nWidth = wide ? 800 : 1024;
        app.m_nHeight = wide ? 480 : 600;
        wide = !wide;
        if (!pagecommands::RescaleAllPages(app, oldW, oldH))
            state.SkipWithError("rescale failed");
    }
    // The shell is a local object, so the global pointer to it is cleared before it goes out of
    // scope.
    pagecommands::InstallShell(nullptr);
}
BENCHMARK(BM_RescaleProject)->Unit(benchmark::kMillisecond);

} // namespace
