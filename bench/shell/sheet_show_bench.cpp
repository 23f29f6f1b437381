// The results sheet shown from its menu item, offscreen, until painted: what the program itself spends on a
// showing, without the window system (bench/desktop/latency.cpp measures it under X).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>

#include "results/eredmeny.h"
#include "shell/fo_menu.h"
#include "shell/window_set.h"
#include "support/app_fixture.h"

namespace fkt {
namespace {

void BM_ResultsSheetShown(benchmark::State& state) {
    const test::UnlockedProgram program;
    WindowSet& ws = *program.ws;
    for (int p = 1; p <= 18; ++p) ws.exam.marks().setCell(1, p, "EV");
    QTest::qWait(500);  // the sheet drawn ahead while idle
    for (auto _ : state) {
        state.PauseTiming();
        ws.Eredm->hide();
        QApplication::processEvents();
        state.ResumeTiming();
        ws.fomenu->Eredmnyek1->trigger();
        QApplication::processEvents();
        ws.Eredm->repaint();
    }
}
BENCHMARK(BM_ResultsSheetShown)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fkt
