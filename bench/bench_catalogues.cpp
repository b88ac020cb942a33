// What choosing the bar's language and loading its catalogues costs a start, per language: Japanese
// (the source: Qt's Japanese catalogue only), English (the program's catalogue only: Qt speaks
// English already) and German (the program's and Qt's). Each repetition is one start's load, from
// the catalogues built into the program; the figure to read is the median of 50.
#include "language.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void loadIn(benchmark::State& state, const char* lang) {
    setenv("LANG", lang, 1);
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        unsetenv(name);
    for (auto _ : state) {
        vcl::qt::Translations translations;
        benchmark::DoNotOptimize(translations.Language().data());
    }
}

void Japanese(benchmark::State& state) {
    loadIn(state, "ja_JP.UTF-8");
}
void English(benchmark::State& state) {
    loadIn(state, "en_US.UTF-8");
}
void German(benchmark::State& state) {
    loadIn(state, "de_DE.UTF-8");
}

BENCHMARK(Japanese)->Iterations(1)->Repetitions(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(English)->Iterations(1)->Repetitions(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(German)->Iterations(1)->Repetitions(50)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
