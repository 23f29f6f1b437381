// A mark press in the real marking window, offscreen: the mark entered, the GCR recomputed, the grid
// refreshed and the crash journal written.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "marking/jelol.h"
#include "model/mark_code.h"
#include "shell/fo_menu.h"
#include "shell/journal.h"
#include "shell/window_set.h"
#include "support/app_fixture.h"

namespace fkt {
namespace {

void BM_MarkPress(benchmark::State& state) {
    const test::UnlockedProgram program;
    WindowSet& ws = *program.ws;
    int press = 0;
    for (auto _ : state) {
        // The row emptied and EV and IV in turn, so that every press changes the examination.
        state.PauseTiming();
        ws.exam.marks().setCell(MarkColumn::OD, 1, "");
        state.ResumeTiming();
        ws.Jeloles->EnterMark(MarkCodeOf(1 + ++press % 2));
    }
    if (!JournalPresent(program.drive)) state.SkipWithError("no journal written");
}
BENCHMARK(BM_MarkPress)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fkt
