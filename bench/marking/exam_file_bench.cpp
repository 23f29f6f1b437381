/*
 * Times the formatting, parsing, writing, loading and applying of one examination, taken from the
 * same fixture throughout. Formatting and parsing work in memory, while the other three go through
 * a temporary drive of their own. What each needs is prepared before its loop, so that reading the
 * fixture and filling the drive are not timed.
 */
#include <benchmark/benchmark.h>

#include "marking/exam_file.h"
#include "model/paths.h"
#include "support/temp_drive.h"

namespace fkt {
namespace {

const std::string kPath = "c:\\kelmar\\fkt\\archivum\\bench.fkt";

// The fixture must parse, as the result is dereferenced unchecked.
ExaminationFile Sample() {
    return *ParseExaminationFile(test::fixture("exam_complete.fkt"));
}

// Pictures count from 1 in the grid and from 0 in the file: marks[0][0] goes to column OD of
// picture 1, marks[0][3] to the third column after it.
MarkingGrid GridOf(const ExaminationFile& file) {
    MarkingGrid grid;
    for (int p = 1; p <= kPictureCount; ++p)
        for (int c = 0; c < 4; ++c) grid.setCell(MarkColumn::OD + c, p, file.marks[p - 1][c]);
    return grid;
}

void BM_FormatExaminationFile(benchmark::State& state) {
    const ExaminationFile file = Sample();
    const MarkingGrid grid = GridOf(file);
    for (auto _ : state) benchmark::DoNotOptimize(FormatExaminationFile(file.personal, grid, file.answers));
}
BENCHMARK(BM_FormatExaminationFile);

void BM_ParseExaminationFile(benchmark::State& state) {
    const std::string bytes = test::fixture("exam_complete.fkt");
    for (auto _ : state) benchmark::DoNotOptimize(ParseExaminationFile(bytes));
    // Adds a throughput to the report: 1000 passes over 2000 bytes count as 2,000,000 bytes.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(BM_ParseExaminationFile);

// Reads the 24 answer files and writes the examination file atomically (flushed to disk).
void BM_WriteExaminationFile(benchmark::State& state) {
    test::TempDrive t;
    const ExaminationFile file = Sample();
    PersonalData personal = file.personal;
    MarkingGrid grid = GridOf(file);
    // Puts the answers on the drive, since the write is not handed them and reads them from there.
    ApplyExaminationFile(t, kPath, file, personal, grid);
    for (auto _ : state) WriteExaminationFile(t, kPath, personal, grid);
}
BENCHMARK(BM_WriteExaminationFile)->Unit(benchmark::kMicrosecond);

void BM_LoadExaminationFile(benchmark::State& state) {
    test::TempDrive t;
    t.put(kPath, test::fixture("exam_complete.fkt"));
    for (auto _ : state) benchmark::DoNotOptimize(LoadExaminationFile(t, kPath));
}
BENCHMARK(BM_LoadExaminationFile)->Unit(benchmark::kMicrosecond);

// Dominated by the 24 atomic answer-file writes, each flushed to disk.
void BM_ApplyExaminationFile(benchmark::State& state) {
    test::TempDrive t;
    const ExaminationFile file = Sample();
    PersonalData personal;
    MarkingGrid grid;
    // From the second pass on, the answer files are already there and are written again with the
    // same contents.
    for (auto _ : state) ApplyExaminationFile(t, kPath, file, personal, grid);
}
BENCHMARK(BM_ApplyExaminationFile)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fkt
