#include <benchmark/benchmark.h>

#include "shell/journal.h"
#include "support/temp_drive.h"

namespace fkt {
namespace {

// A full examination: every picture marked twice and parenthesised, the personal data filled, and a long
// answer being typed.
JournalRecord Full() {
    JournalRecord r;
    r.personal = {
        "Kov\xE1"
        "cs Erzs\xE9"
        "bet",
        "KE0123",
        "1970.01.02.",
        "gimn\xE1zium",
        "2026.12.30.",
        "dr. Nagy P\xE9ter",
        Sex::Female};
    for (auto& row : r.marks) row = {"EVMV", "NENI", "KE", "(KI)"};
    r.picture = 12;
    r.answer = std::string(400, 'a') + "\r\n" + std::string(400, 'b') + "\r\n";
    return r;
}

// What a mark press adds for the crash journal: the record formatted and written into the next slot (not
// flushed), as ExaminationJournal does it.
void BM_JournalWrite(benchmark::State& state) {
    test::TempDrive t;
    JournalRecord r = Full();
    ExaminationJournal journal;
    journal.start({});
    int press = 0;
    for (auto _ : state) {
        r.marks[0][0] = ++press % 2 ? "EV" : "IV";  // every press a change
        journal.changed(t, r);
    }
}
BENCHMARK(BM_JournalWrite)->Unit(benchmark::kMicrosecond);

void BM_FormatJournal(benchmark::State& state) {
    const JournalRecord r = Full();
    for (auto _ : state) benchmark::DoNotOptimize(FormatJournal(r));
}
BENCHMARK(BM_FormatJournal);

}  // namespace
}  // namespace fkt
