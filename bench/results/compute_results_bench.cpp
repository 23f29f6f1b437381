// ComputeResults runs on every repaint of the results window, so one call must stay in microseconds.

#include <benchmark/benchmark.h>

#include <string>

#include "marking/gcr.h"
#include "platform/cp1250.h"
#include "results/results_sheet.h"

namespace {

// 22 marked pictures, single and double marks, parenthesised marks and the GCR columns filled as the
// marking window leaves them.
fkt::MarkingGrid MarkedGrid() {
    // One row a picture, in order, so there must be at least kPictureCount of them. Two marks in
    // one column stand together ("EVIV"); a key is its first code, a space and the second code, so
    // a single key ends in the space ("NE "). Pictures 16 and 22 have no mark and therefore empty
    // points, unlike picture 6, whose wrong mark has "0.0".
    struct Row {
        const char *od, *ed, *np, *paren, *key, *points;
    } rows[] = {
        {"EV", "", "", "", "EV NE", "1"},   {"", "NE", "", "", "NE ", "1"},
        {"IV", "", "", "(KI)", "IV ", "1"}, {"", "", "KE", "", "KE ", "1"},
        {"EV", "NE", "", "", "EV NE", "1"}, {"", "EE", "", "", "NE ", "0.0"},
        {"MV", "", "", "", "MV ", "1"},     {"", "NI", "KI", "", "KI ", "0.5"},
        {"", "", "KM", "", "KM ", "1"},     {"EVIV", "", "", "", "EV ", "0.5"},
        {"", "NM", "", "(MV)", "NM ", "1"}, {"", "II", "", "", "II ", "1"},
        {"", "", "KEKI", "", "KE ", "0.5"}, {"EV", "", "", "", "EV ", "1"},
        {"", "NE", "KE", "", "NE ", "0.5"}, {"", "", "", "", "IV ", ""},
        {"IV", "NI", "", "", "NI ", "0.5"}, {"", "NINM", "", "", "NI ", "0.5"},
        {"MV", "", "KM", "", "MV ", "0.5"}, {"", "EE", "", "", "EE ", "1"},
        {"EV", "", "", "", "EV ", "1"},     {"", "", "", "", "KI ", ""},
        {"", "NE", "", "", "NE ", "1"},     {"IV", "", "", "", "IV ", "1"},
    };
    fkt::MarkingGrid grid;
    // Row 0 holds the headings, which is why pictures start at row 1. The texts are in code page
    // 1250, where E9 is é; the escape ends there because p is no hexadecimal digit.
    const char* headers[] = {"K\xE9p", "O-D", "E-D", "N-P", "  ( )", "GCR", "pont"};
    for (int c = 0; c < 7; ++c) grid.setCell(c, 0, headers[c]);
    for (int p = 1; p <= fkt::kPictureCount; ++p) {
        const Row& r = rows[p - 1];
        grid.setCell(0, p, std::to_string(p) + ".");
        grid.setCell(1, p, r.od);
        grid.setCell(2, p, r.ed);
        grid.setCell(3, p, r.np);
        grid.setCell(4, p, r.paren);
        grid.setCell(5, p, r.key);
        grid.setCell(6, p, r.points);
    }
    return grid;
}

void BM_ComputeResults(benchmark::State& state) {
    const fkt::MarkingGrid marks = MarkedGrid();
    const std::string name = fkt::hu("Kovács Éva");
    const fkt::GcrFigures gcr{14.5, 56};
    fkt::ResultsSheet sheet;
    // The headings are written once, outside the timing. The loop then fills the same sheet and
    // profile again and again, so later passes work on a sheet already filled.
    fkt::WriteSheetHeaders(sheet);
    fkt::ScoreProfile profile;
    for (auto _ : state) {
        fkt::ComputeResults(sheet, marks, name, fkt::Sex::Female, gcr, profile);
        // The results come back through the arguments, so both are marked as used to keep the
        // compiler from dropping the work.
        benchmark::DoNotOptimize(sheet);
        benchmark::DoNotOptimize(profile);
    }
}
BENCHMARK(BM_ComputeResults);

}  // namespace
