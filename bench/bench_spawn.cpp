// Starting a program: what one detached start (ShellExecute's) and one run read to its end (an
// xdg-mime question) cost the caller, in a process of the bar's size and in one that has written
// a few hundred MB, where copying the process for a start would show.
#include "shell/process_spawn.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstring>
#include <memory>

namespace {

using win16::Command;

// Memory the process has written, as a larger program would have.
class WrittenMemory {
public:
    explicit WrittenMemory(std::size_t megabytes) : size_(megabytes << 20), bytes_(new char[size_]) {
        std::memset(bytes_.get(), 1, size_);
        benchmark::DoNotOptimize(bytes_.get());
    }

private:
    std::size_t size_;
    std::unique_ptr<char[]> bytes_;
};

const Command kTrue{"/bin/true", {"true"}, "/"};

void BM_SpawnDetached(benchmark::State& state) {
    const WrittenMemory memory(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const win16::SpawnResult result = win16::SpawnDetached(kTrue);
        if (!result.started()) state.SkipWithError("the start failed");
    }
}
BENCHMARK(BM_SpawnDetached)->Arg(0)->Arg(512)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RunForOutput(benchmark::State& state) {
    const WrittenMemory memory(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const win16::CommandOutput output = win16::RunForOutput(kTrue, std::chrono::seconds(5));
        if (output.exitStatus != 0) state.SkipWithError("the run failed");
    }
}
BENCHMARK(BM_RunForOutput)->Arg(0)->Arg(512)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
