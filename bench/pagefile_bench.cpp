// Loading and saving a page of 5,000 control records through the page file (target: under
// 20 ms each).
#include "app/drawtypegraph.h"
#include "app/huatypegraph.h"
#include "app/velmdoc.h"
#include "platform/binio.h"

#include <QCoreApplication>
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

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
