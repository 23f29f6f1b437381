// What the shipped files' check adds to every start: on a drive already brought up to date, the manifest and
// the drive's record are read and each shipped file is looked up, none hashed; once after an upgrade (no
// record yet), every shipped file is hashed.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "model/paths.h"
#include "platform/install_tree.h"
#include "support/temp_drive.h"

namespace {

void BM_StartOnAnUpToDateDrive(benchmark::State& state) {
    fkt::test::TempDrive t(false);
    fkt::platform::UpdateInstallTree(FKT_SHIPPED_TREE, t, fkt::paths::InstallRoot);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            fkt::platform::UpdateInstallTree(FKT_SHIPPED_TREE, t, fkt::paths::InstallRoot));
}
BENCHMARK(BM_StartOnAnUpToDateDrive)->Unit(benchmark::kMillisecond);

void BM_FirstStartAfterAnUpgrade(benchmark::State& state) {
    fkt::test::TempDrive t(false);
    fkt::platform::UpdateInstallTree(FKT_SHIPPED_TREE, t, fkt::paths::InstallRoot);
    const std::filesystem::path record = t.root() / "kelmar/fkt" / fkt::platform::kUpgradeRecordName;
    for (auto _ : state) {
        std::filesystem::remove(record);
        benchmark::DoNotOptimize(
            fkt::platform::UpdateInstallTree(FKT_SHIPPED_TREE, t, fkt::paths::InstallRoot));
    }
}
BENCHMARK(BM_FirstStartAfterAnUpgrade)->Unit(benchmark::kMillisecond);

}  // namespace
