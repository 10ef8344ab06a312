// A QR-code control is encoded and drawn every time it is painted: measure both at level H, the
// level the controls use, against qrcodegen encoding the same texts into the same version and
// level in the same run.
#include "qrcode/qrcode2.h"
#include "qrcode/qrcodeutil.h"

#include <QImage>
#include <QPainter>

#include <qrcodegen.hpp>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

QByteArray repeatedTo(const char *piece, int size)
{
    QByteArray text;
    while (text.size() < size)
        text += piece;
    return text.left(size);
}

// Texts that need version 10 at level H in byte, alphanumeric and numeric mode.
const QByteArray &textOf(int index)
{
    static const QByteArray texts[] = {repeatedTo("K7700 touch ", 110), repeatedTo("K7700-QR $%*+./:", 170),
                                       repeatedTo("31415926535", 280)};
    return texts[index];
}

qrcodegen::QrCode anchorSymbol(const QByteArray &text)
{
    // The same version and level, its own mask choice: no level boost, no version search.
    return qrcodegen::QrCode::encodeSegments(qrcodegen::QrSegment::makeSegments(text.constData()),
                                             qrcodegen::QrCode::Ecc::HIGH, 10, 10, -1, false);
}

void BM_CreateVersion1LevelH(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(qrcode2::Create("K7700 QR", EcLevelH));
}
BENCHMARK(BM_CreateVersion1LevelH)->Unit(benchmark::kMicrosecond);

void BM_CreateVersion10LevelH(benchmark::State &state)
{
    const QByteArray &text = textOf(int(state.range(0)));
    if (qrcode2::Create(text, EcLevelH)->GetVersion() != 10)
        state.SkipWithError("the text is not a version-10 symbol");
    for (auto _ : state)
        benchmark::DoNotOptimize(qrcode2::Create(text, EcLevelH));
}
BENCHMARK(BM_CreateVersion10LevelH)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_QrcodegenVersion10LevelH(benchmark::State &state)
{
    const QByteArray &text = textOf(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(anchorSymbol(text));
}
BENCHMARK(BM_QrcodegenVersion10LevelH)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// CPU time of the calling thread in microseconds: on a shared machine wall time mostly measures
// the other work.
double threadMicroseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// Both encoders in turn on each text, timed in the same loop: the counters give each one's CPU
// time per symbol and the anchor's time over ours (the goal is at least 3).
void BM_Version10LevelHAgainstQrcodegen(benchmark::State &state)
{
    double ours = 0, anchor = 0;
    int64_t symbols = 0;
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            const QByteArray &text = textOf(i);
            const double t0 = threadMicroseconds();
            auto symbol = qrcode2::Create(text, EcLevelH);
            benchmark::DoNotOptimize(symbol);
            const double t1 = threadMicroseconds();
            auto other = anchorSymbol(text);
            benchmark::DoNotOptimize(other);
            const double t2 = threadMicroseconds();
            ours += t1 - t0;
            anchor += t2 - t1;
            ++symbols;
        }
    }
    const double oursUs = ours / double(symbols);
    const double anchorUs = anchor / double(symbols);
    state.counters["ours_us"] = oursUs;
    state.counters["qrcodegen_us"] = anchorUs;
    state.counters["qrcodegen_over_ours"] = anchorUs / oursUs;
}
BENCHMARK(BM_Version10LevelHAgainstQrcodegen)->Unit(benchmark::kMicrosecond);

void BM_DrawVersion10LevelH(benchmark::State &state)
{
    const auto symbol = qrcode2::Create(textOf(0), EcLevelH);
    QImage image(600, 600, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        symbol->Draw(painter, 8, 16, 0, 0, 0x000000, 0xFFFFFF);
    }
}
BENCHMARK(BM_DrawVersion10LevelH);

} // namespace
