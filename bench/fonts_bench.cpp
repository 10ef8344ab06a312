// Conversion of glyph pictures into art-font pixel blocks and building the font registry.
#include "fonts/userhzk.h"
#include "fonts/yzk.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace
{

// Fills the picture row by row with channels that wrap at 256: in a picture 300 high, row 256 has
// green 0 again. Alpha comes from x * 7, so column 37 gets 259 & 0xFF = 3 and neighbouring pixels
// differ in opacity as well as colour.
QImage gradient(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgba(x & 0xFF, y & 0xFF, (x + y) & 0xFF, (x * 7) & 0xFF);
    }
    return img;
}

void BM_GlyphBlock(benchmark::State &state)
{
    const int format = int(state.range(0));
    const bool vertical = state.range(1) != 0;
    const QImage glyph = gradient(64, 96);
    QByteArray out;
    for (auto _ : state) {
        // Emptied on each pass so that no bytes of the previous block stay in front of the new
        // one.
        out.clear();
        fonts::appendArtGlyphBlock(out, glyph, format, vertical, true);
        benchmark::DoNotOptimize(out.data());
    }
    // An item is one source pixel, 6144 per pass.
    state.SetItemsProcessed(state.iterations() * 64 * 96);
}
BENCHMARK(BM_GlyphBlock)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({3, 1});

void BM_GlyphScale(benchmark::State &state)
{
    const QImage picture = gradient(200, 300);
    for (auto _ : state)
        benchmark::DoNotOptimize(fonts::artGlyphImage(picture, state.range(0) != 0, 64, 96));
}
BENCHMARK(BM_GlyphScale)->Arg(0)->Arg(1);

void BM_BuildRegistry(benchmark::State &state)
{
    std::vector<fonts::UserFontRow> rows;
    // Page numbers run downwards, 255 to 4, so the builder gets 252 rows in descending order.
    for (int n = 255; n >= 4; --n)
        rows.push_back({n, 2048, 1, 24, 24, 2, QStringLiteral("font%1.hzk").arg(n)});
    for (auto _ : state)
        benchmark::DoNotOptimize(fonts::buildUserHZK(fonts::UserHZKHeader(), rows));
}
BENCHMARK(BM_BuildRegistry);

} // namespace
