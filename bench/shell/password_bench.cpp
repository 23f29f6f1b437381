// The lock matches the password on every keystroke: a keystroke that cannot be the password costs no hash,
// one that could costs one Argon2id verification. The dearest records the lock accepts (four times the
// memory, four times the passes, or the same work over the least memory) cost about four times a record it
// writes.
#include <benchmark/benchmark.h>
#include <sodium.h>

#include <stdexcept>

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

// A record of the given passes and KiB, as another installation could have written it.
void BM_KeystrokeOnTheDearestAcceptedRecord(benchmark::State& state) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium");
    char out[crypto_pwhash_argon2id_STRBYTES];
    if (crypto_pwhash_argon2id_str(out, "482913", 6, state.range(0), std::size_t(state.range(1)) * 1024) != 0)
        throw std::runtime_error("hash");
    const auto p = fkt::ProgramPassword::FromLine(std::string(20, ' ') + out);
    if (!p) throw std::runtime_error("not accepted");
    for (auto _ : state) benchmark::DoNotOptimize(p->Matches("482914"));
}
BENCHMARK(BM_KeystrokeOnTheDearestAcceptedRecord)
    ->ArgNames({"t", "m_KiB"})
    ->Args({2, 19456})  // the program's own record
    ->Args({4, 38912})
    ->Args({8, 19456})
    ->Args({19456, 8})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

}  // namespace
