// Picture conversion and frame CRC throughput: every pixel of every picture goes through the
// pixel conversion, and every byte of the image through the CRC step.

#include "compiler/devicecolor.h"
#include "compiler/downloadimage.h"
#include "compiler/picture.h"

#include <QImage>

#include <benchmark/benchmark.h>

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

} // namespace

BENCHMARK_MAIN();
