// A QR-code control is encoded and drawn every time it is painted: measure both.
#include "qrcode/qrcode2.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

static void BM_CreateVersion1(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(qrcode2::Create("K7700 QR", 1));
}
BENCHMARK(BM_CreateVersion1);

static void BM_CreateVersion10(benchmark::State &state)
{
    const QByteArray text(271, 'q');
    for (auto _ : state)
        benchmark::DoNotOptimize(qrcode2::Create(text, 1));
}
BENCHMARK(BM_CreateVersion10);

static void BM_DrawVersion10(benchmark::State &state)
{
    const auto symbol = qrcode2::Create(QByteArray(271, 'q'), 1);
    QImage image(600, 600, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        symbol->Draw(painter, 8, 16, 0, 0, 0x000000, 0xFFFFFF);
    }
}
BENCHMARK(BM_DrawVersion10);

BENCHMARK_MAIN();
