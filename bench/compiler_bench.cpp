// Picture conversion and frame CRC throughput: every pixel of every picture goes through the
// pixel conversion, and every byte of the image through the CRC step. Then the Compile command
// of a whole project on disk, against the picture decode floor.

#include "app/drawtypegraph.h"
#include "app/huatypegraph.h"
#include "app/mainfrm.h"
#include "app/projectfile.h"
#include "app/registerconfig.h"
#include "app/velm.h"
#include "app/velmdoc.h"
#include "compiler/devicecolor.h"
#include "compiler/downloadimage.h"
#include "compiler/picture.h"
#include "compiler/projectcompiler.h"
#include "platform/binio.h"
#include "platform/commands.h"
#include "platform/ui.h"
#include "support/fixedui.h"
#include "support/jpegfiles.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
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

// The Compile command as the user runs it: a project opened in the program (main window up, no
// page open), page files and pictures on disk, the command run through the command table; the
// events the run leaves behind (layout, paint) are processed inside the timing. The same pictures
// decoded by QImage alone give the floor the run is measured against ("floor_ms" and
// "budget_ratio": twice the floor plus 1 ms per page). Peak memory is the process's resident
// peak during the run ("peak_mb"; "memory_ratio" against twice the image plus 300 MB). The second
// argument forces the threads that convert pictures ahead (0: one per core): the peak stays
// bounded however many there are.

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
    QString projectFile;
    QStringList pictureFiles;
};

// pages page files of 100 static records each; page p shows picture p % pictures in a box of
// `box` at the top left (full-screen unless given), the other 99 records are lines, rectangles
// and ellipses. The Configuration folder holds the register files a new project starts with.
// addPictures writes the pictures into the picture folder it is given and names their files.
std::unique_ptr<Project> makeProject(int pages, const std::function<QStringList(const QDir &)> &addPictures,
                                     QSize box = QSize(800, 480))
{
    auto p = std::make_unique<Project>();
    const QDir d(p->dir.path());
    const QString picDir = QString::fromUtf8("图片文件");
    d.mkdir(picDir);
    d.mkdir(QStringLiteral("Configuration"));
    const QString config = d.filePath(QStringLiteral("Configuration"));
    platform::binio::replaceFile(registerconfig::VariableFilePath(config), {});
    platform::binio::replaceFile(registerconfig::StringFilePath(config), {});
    platform::binio::replaceFile(registerconfig::WaveformFilePath(config), registerconfig::StandardWaveformBlock());
    p->pictureFiles = addPictures(QDir(d.filePath(picDir)));
    const int pictures = int(p->pictureFiles.size());
    p->projectFile = d.filePath("bench.kvgc");
    projectfile::CreateProjectFile(p->projectFile, projectfile::NewProjectSettings{});
    for (int page = 0; page < pages; ++page) {
        const QByteArray name = QByteArray("page") + QByteArray::number(page);
        projectfile::WriteSlot(p->projectFile, page, true, name);
        QList<std::shared_ptr<CDrawTypeGraph>> controls;
        const QByteArray pic = QFileInfo(p->pictureFiles[page % pictures]).fileName().toLatin1();
        controls << staticRecord(KIND_STATIC_PICTURE, {0, 0}, {box.width(), box.height()}, pic);
        for (int i = 1; i < 100; ++i) {
            const int kind = i % 3 == 0 ? KIND_LINE : i % 3 == 1 ? KIND_RECTANGLE : KIND_ELLIPSE;
            controls << staticRecord(kind, {i, i}, {i + 200, i + 100});
        }
        platform::binio::replaceFile(d.filePath(QString::fromLatin1(name) + ".kvx"),
                                     CVELMDoc::PageFileBytes(CHuaTypeGraph::Make(page, 0, 0, 0x00FFFFFF, 0), controls));
    }
    return p;
}

// pictures pictures of 800 x 480, bitmaps and PNGs by turns, no two alike.
std::unique_ptr<Project> makeProject(int pages, int pictures)
{
    return makeProject(pages, [pictures](const QDir &dir) {
        QStringList files;
        for (int i = 0; i < pictures; ++i) {
            QImage img = gradient(800, 480);
            img.setPixel(i % 800, 0, qRgba(i, 0, 0, 255));
            const QString file = dir.filePath(QStringLiteral("pic%1.%2").arg(i).arg(i % 2 ? "png" : "bmp"));
            img.convertToFormat(QImage::Format_RGB32).save(file);
            files << file;
        }
        return files;
    });
}

// The process's resident peak (VmHWM) in bytes; resetPeak starts it over from the current size.
qint64 residentPeak()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    return 0;
}

void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// What the timed Compile runs of one benchmark came to.
struct CompileRuns {
    double compileMs = 0, floorMs = 0; // per run
    qint64 peak = 0, imageBytes = 0;
    int openFrames = 0;
};

// Runs the Compile command on project once per iteration, each time in a freshly opened program;
// the floor is the project's pictures decoded by QImage alone.
CompileRuns runCompiles(benchmark::State &state, const Project &project)
{
    FixedUi ui;
    ui.path = project.projectFile;
    platform::ui::install(&ui);
    CompileRuns r;
    for (auto _ : state) {
        state.PauseTiming();
        CVELMApp::resetInstance();
        theApp().InitInstance({QStringLiteral("qk7700builder")}, false);
        theApp().OnOpenProject();
        QCoreApplication::processEvents();
        resetPeak();
        state.ResumeTiming();

        QElapsedTimer t;
        t.start();
        theApp().m_pMainWnd->m_pCommands->Execute(platform::cmd::ID_COMPILE);
        QCoreApplication::processEvents();
        r.compileMs += double(t.nsecsElapsed()) / 1e6;

        state.PauseTiming();
        r.peak = std::max(r.peak, residentPeak());
        if (theApp().m_nBuildSucceeded != 1 || !ui.messages.isEmpty()) {
            state.SkipWithError("the benchmark project did not compile");
            break;
        }
        r.openFrames = int(theApp().m_pMainWnd->ChildFrames().size());
        const QDir projectDir = QFileInfo(project.projectFile).dir();
        r.imageBytes = QFileInfo(projectDir.filePath(QStringLiteral("HuamianBianyi.byp"))).size();
        t.restart();
        qint64 pixels = 0;
        for (const QString &file : project.pictureFiles)
            pixels += QImage(file).sizeInBytes();
        benchmark::DoNotOptimize(pixels);
        r.floorMs += double(t.nsecsElapsed()) / 1e6;
        CVELMApp::resetInstance();
        state.ResumeTiming();
    }
    platform::ui::install(nullptr);
    const double n = std::max(1.0, double(state.iterations()));
    r.compileMs /= n;
    r.floorMs /= n;
    return r;
}

void BM_CompileCommand(benchmark::State &state)
{
    const int scale = int(state.range(0));
    const int pages = 200 * scale, pictures = 100 * scale;
    compiler::ProjectCompiler::SetPictureAheadLimits({unsigned(state.range(1)), 0, 0});
    const auto project = makeProject(pages, pictures);
    const CompileRuns r = runCompiles(state, *project);
    state.counters["threads"] = compiler::ProjectCompiler::EffectivePictureAheadLimits().threads;
    compiler::ProjectCompiler::SetPictureAheadLimits({});
    state.counters["pages"] = pages;
    state.counters["pictures"] = pictures;
    state.counters["open_frames"] = r.openFrames;
    state.counters["compile_ms"] = r.compileMs;
    state.counters["floor_ms"] = r.floorMs;
    // The budget: twice the decode floor plus 1 ms per page; below 1 the run is within it.
    state.counters["budget_ratio"] = r.compileMs / (2 * r.floorMs + pages);
    state.counters["image_mb"] = double(r.imageBytes) / (1 << 20);
    state.counters["peak_mb"] = double(r.peak) / (1 << 20);
    state.counters["memory_ratio"] = double(r.peak) / (2.0 * double(r.imageBytes) + 300.0 * (1 << 20));
}
BENCHMARK(BM_CompileCommand)
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 32})
    ->Args({1, 64})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Pictures far larger than the boxes that show them, on one page each (full-screen unless said):
// what the compile's resident peak comes to with every core converting ahead ("peak_mb").
//  1: eight PNGs of 5,600 x 5,600: 120 MiB of decode each;
//  2: sixteen 24-bit bitmaps of 2,400 x 1,800: 12 MiB of file and 16 MiB of decode each;
//  3: eight progressive CMYK JPEGs of 3,000 x 3,000 in boxes of 100 x 100: 34 MiB of decode and
//     69 MiB of coefficients each, held until the last scan is read;
//  4: the same pictures baseline, as the comparison for 3.
void BM_CompileLargePictures(benchmark::State &state)
{
    const int kind = int(state.range(0));
    const int pictures = kind == 2 ? 16 : 8;
    compiler::ProjectCompiler::SetPictureAheadLimits({});
    const bool jpeg = kind == 3 || kind == 4;
    const auto project = makeProject(pictures, [kind, jpeg, pictures](const QDir &dir) {
        QStringList files;
        if (jpeg) {
            // One file encoded once and written under every name: the compile decodes each file.
            const QByteArray data = testsupport::jpegFile(
                {.width = 3000, .height = 3000, .inComponents = 4, .in = JCS_CMYK, .h = 1, .v = 1,
                 .progressive = kind == 3});
            for (int i = 0; i < pictures; ++i) {
                const QString file = dir.filePath(QStringLiteral("cmyk%1.jpg").arg(i));
                platform::binio::replaceFile(file, data);
                files << file;
            }
            return files;
        }
        if (kind == 2) {
            for (int i = 0; i < pictures; ++i) {
                QImage img = gradient(2400, 1800).convertToFormat(QImage::Format_RGB32);
                img.setPixel(i, 0, qRgb(i, 1, 2));
                const QString file = dir.filePath(QStringLiteral("big%1.bmp").arg(i));
                img.save(file);
                files << file;
            }
            return files;
        }
        // One PNG encoded once and written under every name: the compile decodes each file.
        QByteArray png;
        {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            gradient(5600, 5600).convertToFormat(QImage::Format_RGB32).save(&buffer, "png");
        }
        for (int i = 0; i < pictures; ++i) {
            const QString file = dir.filePath(QStringLiteral("large%1.png").arg(i));
            platform::binio::replaceFile(file, png);
            files << file;
        }
        return files;
    }, jpeg ? QSize(100, 100) : QSize(800, 480));
    const CompileRuns r = runCompiles(state, *project);
    state.counters["pictures"] = pictures;
    state.counters["compile_ms"] = r.compileMs;
    state.counters["peak_mb"] = double(r.peak) / (1 << 20);
}
BENCHMARK(BM_CompileLargePictures)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
