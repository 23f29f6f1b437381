// The main of the window benchmarks: the program's windows offscreen, set up as the program sets itself up,
// then the benchmarks linked with it.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "shell/startup.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fkt::SetUpApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
