// Loading and saving a page of 5,000 control records through the page file (target: under
// 20 ms each), and the save of such a page inside a project as the Save command does it: the
// register update of the page's blocks included, every file written to disk.
#include "app/drawtypegraph.h"
#include "app/huatypegraph.h"
#include "app/projectfile.h"
#include "app/registerconfig.h"
#include "app/velm.h"
#include "app/velmdoc.h"
#include "platform/binio.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QList<std::shared_ptr<CDrawTypeGraph>> makePage(int count)
{
    QList<std::shared_ptr<CDrawTypeGraph>> graph;
    graph.reserve(count);
    for (int i = 0; i < count; ++i) {
        std::array<int32_t, 30> a{};
        a[0] = 0x62 + i % 18;
        a[9] = i;
        a[28] = i % 3;      // a few name slots (picture names)
        a[29] = 1 + i % 2;  // the control name and sometimes a text
        auto g = std::make_shared<CDrawTypeGraph>(QPoint(i % 800, i % 480), QPoint(i % 800 + 40, i % 480 + 20), a,
                                                  std::array<uint32_t, 10>{});
        g->SetTextSlot(0, QByteArray("control") + QByteArray::number(i));
        graph.append(g);
    }
    return graph;
}

const auto kPage = CHuaTypeGraph::Make(1, 0, 0, 0xFFFFFF, 0);

void BM_SavePage5000(benchmark::State &state)
{
    const auto graph = makePage(5000);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Page.kvx"));
    for (auto _ : state) {
        const bool ok = platform::binio::replaceFile(path, CVELMDoc::PageFileBytes(kPage, graph));
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_SavePage5000)->Unit(benchmark::kMillisecond);

// The page document's save inside a project: tidying, the register update (the variable and string
// files rewritten with the page's blocks among those of 50 other pages) and the page file. The
// pages of the other blocks make the register files as large as a real project's.
void BM_SavePage5000InProject(benchmark::State &state)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    d.mkdir(QStringLiteral("Configuration"));
    const QString config = d.filePath(QStringLiteral("Configuration"));
    const QString projectFile = d.filePath(QStringLiteral("Bench.kvgc"));
    projectfile::CreateProjectFile(projectFile, {});
    projectfile::WriteSlot(projectFile, 1, true, "Page");
    platform::binio::replaceFile(registerconfig::WaveformFilePath(config), registerconfig::StandardWaveformBlock());
    QByteArray vars, strs;
    for (uint16_t other = 2; other < 52; ++other) {
        vars += registerconfig::BlockHeader(other, 100, registerconfig::kVarRecordSize);
        vars += QByteArray(100 * registerconfig::kVarRecordSize, '\x11');
        strs += registerconfig::BlockHeader(other, 20, registerconfig::kStringRecordSize);
        strs += QByteArray(20 * registerconfig::kStringRecordSize, '\x22');
    }
    platform::binio::replaceFile(registerconfig::VariableFilePath(config), vars);
    platform::binio::replaceFile(registerconfig::StringFilePath(config), strs);

    CVELMApp::resetInstance();
    CVELMApp &app = theApp();
    app.m_bProjectOpen = true;
    app.m_strProjectDir = dir.path();
    app.m_strProjectFile = projectFile;
    app.m_nHeaderSize = projectfile::kHeaderSize;
    app.m_nPageSlots = projectfile::kPageSlots;
    app.SetSeriesLimits(0);
    app.m_arrPageInfo = {CHuaTypeGraph::Make(1, 0, 0, 0xFFFFFF, 0)};
    {
        PageViewData view;
        view.m_arrGraph = makePage(5000);
        CVELMDoc doc;
        doc.SetView(&view);
        const QString path = d.filePath(QStringLiteral("Page.kvx"));
        doc.SetPathName(path);
        for (auto _ : state) {
            const bool ok = doc.OnSaveDocument(path);
            if (!ok)
                state.SkipWithError("page not saved");
        }
        QList<registerconfig::Block> blocks;
        registerconfig::ReadBlocks(registerconfig::VariableFilePath(config), &blocks);
        if (blocks.size() != 51 || blocks.last().page != 1 || view.m_arrGraph.size() != 5000)
            state.SkipWithError("register update did not take place");
        state.counters["var_records"] = blocks.isEmpty() ? 0 : blocks.last().count;
    }
    CVELMApp::resetInstance();
}
BENCHMARK(BM_SavePage5000InProject)->Unit(benchmark::kMillisecond);

// The page file's bytes alone, without the file system.
void BM_StorePage5000(benchmark::State &state)
{
    const auto graph = makePage(5000);
    for (auto _ : state)
        benchmark::DoNotOptimize(CVELMDoc::PageFileBytes(kPage, graph));
}
BENCHMARK(BM_StorePage5000)->Unit(benchmark::kMillisecond);

void BM_LoadPage5000(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Page.kvx"));
    platform::binio::replaceFile(path, CVELMDoc::PageFileBytes(kPage, makePage(5000)));
    for (auto _ : state) {
        std::shared_ptr<CHuaTypeGraph> page;
        QList<std::shared_ptr<CDrawTypeGraph>> graph;
        const auto bytes = platform::binio::readFile(path);
        const bool ok = bytes && CVELMDoc::ReadPageFile(*bytes, &page, &graph);
        if (!ok || graph.size() != 5000)
            state.SkipWithError("page did not load");
        benchmark::DoNotOptimize(graph);
    }
}
BENCHMARK(BM_LoadPage5000)->Unit(benchmark::kMillisecond);

} // namespace
