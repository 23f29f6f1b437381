// Mapping a logical path to a host path walks its components once: the time grows in proportion to the
// number of components, through folders that exist (a link to "." exists at every depth) as past them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "support/temp_drive.h"

namespace {

void mapDeepPath(benchmark::State& state, const char* component) {
    fkt::test::TempDrive t;
    std::filesystem::create_symlink(".", t.root() / "loop");
    std::string logical = "c:";
    for (int i = 0; i < state.range(0); ++i) logical += component;
    for (auto _ : state) benchmark::DoNotOptimize(t.drive().hostPath(logical));
    state.SetComplexityN(state.range(0));
}

void BM_MapPathThroughExistingFolders(benchmark::State& state) {
    mapDeepPath(state, "\\loop");
}
BENCHMARK(BM_MapPathThroughExistingFolders)->RangeMultiplier(4)->Range(125, 8000)->Complexity();

void BM_MapPathPastTheLastFolder(benchmark::State& state) {
    mapDeepPath(state, "\\x");
}
BENCHMARK(BM_MapPathPastTheLastFolder)->RangeMultiplier(4)->Range(125, 8000)->Complexity();

}  // namespace
