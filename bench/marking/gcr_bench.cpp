#include <benchmark/benchmark.h>

#include "marking/gcr.h"

namespace fkt {
namespace {

// Every picture marked, a mix of single and double keys and of one or two marks.
void BM_RecomputeGcr(benchmark::State& state) {
    GcrKeys keys;
    MarkingGrid grid;
    for (int p = 1; p <= kPictureCount; ++p) {
        keys[p - 1] = p % 2 ? GcrKey{"EV", ""} : GcrKey{"NI", "KE"};
        grid.setCell(MarkColumn::OD, p, p % 3 ? "EV" : "EVIV");
        grid.setCell(MarkColumn::ED, p, p % 4 ? "" : "NI");
        grid.setCell(MarkColumn::NP, p, p % 5 ? "" : "KE");
        grid.setCell(MarkColumn::Parenthesised, p, p % 6 ? "" : "(MV)");
    }
    for (auto _ : state) {
        GcrFigures figures = RecomputeGcr(grid, keys, Sex::Female);
        benchmark::DoNotOptimize(figures);
    }
}
BENCHMARK(BM_RecomputeGcr);

}  // namespace
}  // namespace fkt
