// Reading a project file whose 1024 page slots are all used.
#include "app/projectfile.h"

#include "platform/binio.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

static void BM_ReadPagesAllSlotsUsed(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("full.kvgc");
    QByteArray d = projectfile::NewProjectBytes({});
    const projectfile::Layout layout;
    // Marks each slot as used and gives it a name directly in the file's bytes, so the file is
    // written just once.
    for (unsigned n = 0; n < projectfile::kPageSlots; ++n) {
        d[layout.flagsOffset() + n] = 1;
        const QByteArray name = "Image " + QByteArray::number(n);
        // Names lie 10 bytes apart, and the longest, "Image 1023", fills its 10 bytes exactly.
        // Replacing as many bytes as are inserted keeps all later offsets in place.
        d.replace(layout.namesOffset() + 10 * n, name.size(), name);
    }
    platform::binio::replaceFile(path, d);
    for (auto _ : state) {
        QList<projectfile::PageSlot> pages;
        projectfile::ReadPages(path, &pages);
        benchmark::DoNotOptimize(pages);
    }
}
BENCHMARK(BM_ReadPagesAllSlotsUsed)->Unit(benchmark::kMillisecond);
