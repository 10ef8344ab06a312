// Macro assembler throughput on a full program space (5104 instructions with labels, jumps and
// calls), and the program file's parse of such a program.

#include "macro/macroassembler.h"
#include "macro/macroprogramfile.h"

#include <benchmark/benchmark.h>

namespace
{

// Labels carry the running count n, which keeps them unique, and each JB refers to the label of
// the MOV just before it. The CALL lines all share the one routine F at the end.
QByteArray fullProgram(int instructions, bool manyCalls)
{
    QByteArray s = ";benchmark\r\n";
    int n = 0;
    // Leaves room for the closing END and RET lines: without calls, 5104 stops the loop at n =
    // 5102.
    while (n + 2 < instructions) {
        s += "L" + QByteArray::number(n) + ": MOV R1,R2,3 ;copy\r\n";
        s += "JB R1,0x0F,L" + QByteArray::number(n) + "\r\n";
        n += 2;
        if (manyCalls && n + 1 < instructions) {
            s += "CALL F\r\n";
            ++n;
        }
    }
    s += "END\r\nF: RET\r\n";
    return s;
}

void BM_AssembleProgram(benchmark::State &state)
{
    const QByteArray source = fullProgram(int(state.range(0)), state.range(1) != 0);
    // Read once, so that the clock is not timed and every pass gets the same time.
    const QDateTime now = QDateTime::currentDateTime();
    for (auto _ : state) {
        // A new assembler for each pass, so no labels or other state carry over.
        macro::MacroAssembler a;
        benchmark::DoNotOptimize(a.Assemble(source, now));
    }
    state.SetBytesProcessed(state.iterations() * source.size());
}
BENCHMARK(BM_AssembleProgram)->Args({5104, 0})->Args({5104, 1})->Args({50000, 1});

void BM_ParseProgramFile(benchmark::State &state)
{
    macro::MacroAssembler a;
    macro::MacroProgram p = macro::MacroProgram::created();
    p.source = fullProgram(5104, true);
    // Needs the source set above; assembling and serialising stay outside the timed loop.
    p.image = a.Assemble(p.source).image;
    const QByteArray bytes = p.bytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(macro::MacroProgram::parse(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ParseProgramFile);

} // namespace
