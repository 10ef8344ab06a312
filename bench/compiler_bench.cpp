// Picture conversion and frame CRC throughput: every pixel of every picture goes through the
// pixel conversion, and every byte of the image through the CRC step.

#include "app/drawtypegraph.h"
#include "app/huatypegraph.h"
#include "app/projectfile.h"
#include "compiler/devicecolor.h"
#include "compiler/downloadimage.h"
#include "compiler/picture.h"
#include "compiler/projectcompiler.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

namespace {

QImage gradient(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgba(x & 0xFF, y & 0xFF, (x + y) & 0xFF, (x * 7 + y) & 0xFF);
    }
    return img;
}

void BM_ConvertImage(benchmark::State &state)
{
    const QImage img = gradient(800, 480);
    const auto mode = compiler::PixelMode(state.range(0));
    const bool portrait = state.range(1) != 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(compiler::ConvertImage(mode, img, 0, 0, portrait));
    state.SetItemsProcessed(state.iterations() * 800 * 480);
}
BENCHMARK(BM_ConvertImage)->Args({0, 0})->Args({1, 0})->Args({3, 0})->Args({0, 1})->Args({3, 1});

void BM_FrameCrc(benchmark::State &state)
{
    const QByteArray data(1 << 20, '\x5A');
    for (auto _ : state)
        benchmark::DoNotOptimize(compiler::Crc16(data));
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_FrameCrc);

void BM_PageBlocks(benchmark::State &state)
{
    const QByteArray command = QByteArray::fromHex("1B1B0D5A007C140072013200640001FF");
    for (auto _ : state) {
        compiler::DownloadImageWriter w;
        w.WriteProperties(QByteArray(2048, '\0'));
        w.WriteScreenRegistry(1024);
        for (unsigned page = 0; page < 64; ++page) {
            w.BeginPage(page, page * 4, 0);
            for (int i = 0; i < 500; ++i)
                w.AppendCommand(command);
            w.FinishPage();
        }
        benchmark::DoNotOptimize(w.Bytes().size());
    }
}
BENCHMARK(BM_PageBlocks);

// A whole project: pages of static records and full-screen pictures, compiled with the project
// compiler while the pages come from memory (no editor windows). The same pictures decoded by
// QImage alone give the floor that the run is measured against ("floor_ms" and "ratio").
class MemoryHost : public compiler::CompileHost {
public:
    std::map<QString, compiler::CompilePage> pages;
    std::optional<compiler::CompilePage> OpenPage(const QString &path) override
    {
        const auto it = pages.find(path);
        if (it == pages.end())
            return std::nullopt;
        return it->second;
    }
    void SavePage(const QString &) override {}
    void AddBuildString(const QString &) override {}
    void MessageBox(const QString &) override {}
};

std::shared_ptr<CDrawTypeGraph> staticRecord(int kind, QPoint a, QPoint b, const QByteArray &picture = {})
{
    std::array<int32_t, 30> attr{};
    attr[0] = kind;
    attr[28] = 1;
    attr[29] = 1;
    std::array<uint32_t, 10> colours{};
    colours[3] = 0x00336699;
    auto r = std::make_shared<CDrawTypeGraph>(a, b, attr, colours);
    r->SetNameSlot(0, picture);
    return r;
}

struct Project {
    QTemporaryDir dir;
    compiler::ProjectState state;
    MemoryHost host;
    QStringList pictureFiles;
};

// pages pages of 100 static records each; page p shows picture p % pictures full-screen, the
// other 99 records are lines, rectangles and ellipses.
std::unique_ptr<Project> makeProject(int pages, int pictures)
{
    auto p = std::make_unique<Project>();
    const QDir d(p->dir.path());
    const QString picDir = QString::fromUtf8("图片文件");
    d.mkdir(picDir);
    for (int i = 0; i < pictures; ++i) {
        QImage img = gradient(800, 480);
        img.setPixel(i % 800, 0, qRgba(i, 0, 0, 255)); // no two pictures alike
        const QString name = QStringLiteral("pic%1.%2").arg(i).arg(i % 2 ? "png" : "bmp");
        const QString file = QDir(d.filePath(picDir)).filePath(name);
        img.convertToFormat(QImage::Format_RGB32).save(file);
        p->pictureFiles << file;
    }
    p->state.projectName = "bench";
    p->state.projectDir = p->dir.path();
    p->state.projectFile = d.filePath("bench.kvgc");
    p->state.settings.series = 0;
    p->state.settings.width = 800;
    p->state.settings.height = 480;
    p->state.settings.varRegBytes = 8192;
    p->state.settings.stringRegCount = 384;
    projectfile::CreateProjectFile(p->state.projectFile, projectfile::NewProjectSettings{});
    for (int page = 0; page < pages; ++page) {
        const QByteArray name = QByteArray("page") + QByteArray::number(page);
        projectfile::WriteSlot(p->state.projectFile, page, true, name);
        const QString path = d.filePath(QString::fromLatin1(name) + ".kvx");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.close();
        compiler::CompilePage cp{CHuaTypeGraph::Make(page, 0, 0, 0x00FFFFFF, 0), {}};
        const QByteArray pic = QFileInfo(p->pictureFiles[page % pictures]).fileName().toLatin1();
        cp.controls << staticRecord(KIND_STATIC_PICTURE, {0, 0}, {800, 480}, pic);
        for (int i = 1; i < 100; ++i) {
            const int kind = i % 3 == 0 ? KIND_LINE : i % 3 == 1 ? KIND_RECTANGLE : KIND_ELLIPSE;
            cp.controls << staticRecord(kind, {i, i}, {i + 200, i + 100});
        }
        p->host.pages[path] = cp;
    }
    return p;
}

void BM_CompileProject(benchmark::State &state)
{
    const int scale = int(state.range(0));
    const int pages = 200 * scale, pictures = 100 * scale;
    const auto project = makeProject(pages, pictures);
    double compileMs = 0, floorMs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const compiler::CompileOutcome out = compiler::ProjectCompiler(project->state, project->host).Run();
        compileMs += double(t.nsecsElapsed()) / 1e6;
        if (out.buildSucceeded != 1) {
            state.SkipWithError("the benchmark project did not compile");
            return;
        }
        state.PauseTiming();
        t.restart();
        qint64 pixels = 0;
        for (const QString &file : project->pictureFiles)
            pixels += QImage(file).sizeInBytes();
        benchmark::DoNotOptimize(pixels);
        floorMs += double(t.nsecsElapsed()) / 1e6;
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["pages"] = pages;
    state.counters["pictures"] = pictures;
    state.counters["compile_ms"] = compileMs / n;
    state.counters["floor_ms"] = floorMs / n;
    // The budget: twice the decode floor plus 1 ms per page; below 1 the run is within it.
    state.counters["budget_ratio"] = (compileMs / n) / (2 * floorMs / n + pages);
}
BENCHMARK(BM_CompileProject)->Arg(1)->Arg(2)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
