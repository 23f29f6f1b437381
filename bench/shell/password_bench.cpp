// The lock matches the password on every keystroke: a keystroke that cannot be the password costs no hash,
// one that could costs one Argon2id verification.
#include <benchmark/benchmark.h>

#include "shell/password.h"

namespace {

const fkt::ProgramPassword& hashed() {
    static const fkt::ProgramPassword p = fkt::ProgramPassword::Hash("482913");
    return p;
}

void BM_KeystrokeThatCannotBeThePassword(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(hashed().Matches("4829"));
}
BENCHMARK(BM_KeystrokeThatCannotBeThePassword);

void BM_KeystrokeThatCouldBeThePassword(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(hashed().Matches("482914"));
}
BENCHMARK(BM_KeystrokeThatCouldBeThePassword)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly();

}  // namespace
