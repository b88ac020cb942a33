// Settings files at their worst: the largest one accepted, read and written, with the peak memory of
// each (in a child process of its own, its peak resident size from wait4()), in the shapes that cost
// the most (plain entries; headers alone, whose index is the biggest; UTF-16, which is converted);
// a file just over the limit, which is refused; the line endings of a file of 100 000 keys (LF, CR
// and CRLF should cost the same); and twenty writes beside a folder of many files.
#include "file_helpers.h"
#include "kernel/profile_file_io.h"
#include "win16.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLargest = static_cast<std::size_t>(win16::profile::kLargestFile);

enum Shape { kEntries, kHeaders, kUtf16, kOverTheLimit };

std::string Utf16Le(std::string_view ascii) {
    std::string units = "\xFF\xFE";
    for (const char c : ascii) {
        units += c;
        units += '\0';
    }
    return units;
}

// A file of `shape` as close to `size` bytes as its lines allow, with [CONFIG] TOP=1 at its start.
std::string FileOf(Shape shape, std::size_t size) {
    std::string text = "[CONFIG]\nTOP=1\n";
    const std::size_t target = shape == kUtf16 ? size / 2 - 8 : size;
    char line[40];
    for (int n = 0; text.size() < target; ++n) {
        if (shape == kHeaders) {
            text += "[]\n"; // three bytes, the shortest header: the most sections per byte
            continue;
        }
        const int length = std::snprintf(line, sizeof line, "key%07d=value\n", n);
        if (text.size() + static_cast<std::size_t>(length) > target) break;
        text += line;
    }
    if (shape == kOverTheLimit)
        text += ";" + std::string(kLargest + 1 - std::min(text.size(), kLargest), 'x') + "\n";
    if (shape == kHeaders) text.resize(std::min(text.size(), size) - 1), text += "\n";
    return shape == kUtf16 ? Utf16Le(text) : text;
}

using Folder = testing_support::TempDir;

// A line of /proc/self/status in MB ("VmHWM", "VmRSS").
double StatusMb(std::string_view field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(field)) return std::stod(line.substr(field.size() + 1)) / 1024.0;
    return -1;
}

struct Peak {
    double before = -1; // resident at the start, in MB
    double peak = -1;   // the highest resident size while `work` ran
};

// Runs `work` in a child process and gives its resident size before and at its peak: the heap the
// parent left is given back and the peak reset first, so only the work counts.
template <class Work> Peak ChildPeak(Work work) {
    int report[2];
    if (pipe(report) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5"; // resets VmHWM
        Peak peak;
        peak.before = StatusMb("VmRSS:");
        const bool done = work();
        peak.peak = StatusMb("VmHWM:");
        (void)!write(report[1], &peak, sizeof peak);
        _exit(done ? 0 : 1);
    }
    close(report[1]);
    Peak peak;
    if (read(report[0], &peak, sizeof peak) != sizeof peak) peak = {};
    close(report[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return peak;
}

void Measure(benchmark::State& state, Shape shape, bool write) {
    const Folder folder;
    const fs::path file = folder.path() / "zarvowin.ini";
    std::ofstream(file, std::ios::binary) << FileOf(shape, kLargest - 4096);
    Peak peak;
    int n = 0;
    for (auto _ : state) {
        const std::string value = std::to_string(++n);
        peak = ChildPeak([&] {
            if (write) {
                const bool written = win16::WritePrivateProfileString("CONFIG", "TOP", value.c_str(),
                                                                      file.c_str()) == win16::TRUE;
                return written == (shape != kOverTheLimit);
            }
            char buffer[16];
            win16::GetPrivateProfileString("CONFIG", "TOP", "default", buffer, sizeof buffer, file.c_str());
            return std::string_view(buffer) == (shape == kOverTheLimit ? "default" : "1");
        });
        if (peak.peak < 0) state.SkipWithError("the child failed");
    }
    state.counters["file_MB"] = static_cast<double>(fs::file_size(file)) / 1e6;
    state.counters["peak_MB"] = peak.peak;
    state.counters["before_MB"] = peak.before;
}

void BM_ReadLargest(benchmark::State& state) {
    Measure(state, static_cast<Shape>(state.range(0)), false);
}
void BM_WriteLargest(benchmark::State& state) {
    Measure(state, static_cast<Shape>(state.range(0)), true);
}

// The first read of a file of 100 000 keys, the only thing between its lines being LF, CR or CRLF.
void BM_ReadLineEnds(benchmark::State& state) {
    static constexpr const char* kEnds[] = {"\n", "\r", "\r\n"};
    const char* end = kEnds[state.range(0)];
    const Folder folder;
    const fs::path file = folder.path() / "zarvowin.ini";
    std::string text = std::string("[many]") + end;
    char line[32];
    for (int n = 0; n < 100000; ++n) {
        std::snprintf(line, sizeof line, "k%06d=v%s", n, end);
        text += line;
    }
    std::ofstream(file, std::ios::binary) << text;
    char buffer[16];
    for (auto _ : state) {
        win16::WritePrivateProfileString(nullptr, nullptr, nullptr, file.c_str()); // not parsed yet
        win16::GetPrivateProfileString("many", "k099999", "", buffer, sizeof buffer, file.c_str());
        if (std::string_view(buffer) != "v") state.SkipWithError("the last key was not found");
    }
}

// Twenty writes of a settings file whose folder holds `files` other files.
void BM_TwentyWritesBesideManyFiles(benchmark::State& state) {
    const Folder folder;
    for (int n = 0; n < state.range(0); ++n)
        std::ofstream(folder.path() / ("f" + std::to_string(n)));
    const fs::path file = folder.path() / "zarvowin.ini";
    int n = 0;
    for (auto _ : state)
        for (int k = 0; k < 20; ++k)
            win16::WritePrivateProfileString("CONFIG", "TOP", std::to_string(++n).c_str(), file.c_str());
}

} // namespace

BENCHMARK(BM_ReadLargest)->DenseRange(kEntries, kOverTheLimit)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_WriteLargest)->DenseRange(kEntries, kOverTheLimit)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReadLineEnds)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwentyWritesBesideManyFiles)->Arg(0)->Arg(300000)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
