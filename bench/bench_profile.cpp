// GetPrivateProfileString and WritePrivateProfileString on settings files of 10, 1 000 and
// 100 000 sections: one read of a file not yet parsed, the six reads in a row that a drop makes
// (which should cost about one), a read of a parsed file, and a write. And one section of 1 000 or
// 100 000 keys (a 1 MB file): the list of its keys (a null key) against a read of one of them.
#include "win16.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>

namespace {

namespace fs = std::filesystem;

// One section of `keys` keys, about 10 bytes a line.
std::string KeysText(int keys) {
    std::string text = "[many]\n";
    char line[32];
    for (int n = 0; n < keys; ++n) {
        std::snprintf(line, sizeof line, "k%06d=v\n", n);
        text += line;
    }
    return text;
}

// Files shaped like the program's own: [RUNn] with a title and a program path, blank lines between.
std::string SettingsText(int sections) {
    std::string text = "[CONFIG]\r\nONTOP=0\r\nTOP=-26\r\nLEFT=-3\r\n";
    char line[128];
    for (int n = 1; n <= sections; ++n) {
        std::snprintf(line, sizeof line, "\r\n[RUN%d]\r\nTitle=Program %d\r\nFile=/usr/bin/program-%d\r\n", n,
                      n, n);
        text += line;
    }
    return text;
}

// One folder of files for the whole run, removed at exit.
class BenchFiles {
public:
    BenchFiles() {
        std::string pattern = (fs::temp_directory_path() / "zarvo-bench-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
        for (const int sections : {10, 1000, 100000}) {
            for (const char* use : {"read", "write"}) {
                const fs::path file = folder_ / (std::string(use) + std::to_string(sections) + ".ini");
                std::ofstream(file, std::ios::binary) << SettingsText(sections);
            }
        }
        for (const int keys : {1000, 100000})
            std::ofstream(Path("keys", keys), std::ios::binary) << KeysText(keys);
        // A settings file is normally older than the cache's time-stamp slack (2 s); younger files
        // are checked against their bytes at every read, which is not what is measured here.
        std::this_thread::sleep_for(std::chrono::milliseconds(2200));
    }
    ~BenchFiles() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    BenchFiles(const BenchFiles&) = delete;
    BenchFiles& operator=(const BenchFiles&) = delete;

    std::string Path(const char* use, int sections) const {
        return (folder_ / (std::string(use) + std::to_string(sections) + ".ini")).string();
    }

private:
    fs::path folder_;
};

const BenchFiles& Files() {
    static const BenchFiles files;
    return files;
}

// A slot in the middle of the file, so a linear search would have to walk half of it.
std::string MiddleSection(int sections) {
    return "RUN" + std::to_string(sections / 2 + 1);
}

void FlushCache() {
    win16::WritePrivateProfileString(nullptr, nullptr, nullptr, nullptr);
}

void BM_ReadOnce(benchmark::State& state) {
    const int sections = static_cast<int>(state.range(0));
    const std::string file = Files().Path("read", sections);
    const std::string section = MiddleSection(sections);
    char buffer[256];
    for (auto _ : state) {
        FlushCache(); // a file read for the first time
        benchmark::DoNotOptimize(win16::GetPrivateProfileString(section.c_str(), "Title", "", buffer,
                                                                sizeof buffer, file.c_str()));
    }
}

// A drop reads the extension's slots: six keys of one file in a row.
void BM_SixReadsInARow(benchmark::State& state) {
    const int sections = static_cast<int>(state.range(0));
    const std::string file = Files().Path("read", sections);
    const std::string section = MiddleSection(sections);
    const std::string previous = MiddleSection(sections - 2);
    const std::pair<const char*, const char*> kReads[] = {
        {section.c_str(), "Title"}, {section.c_str(), "File"}, {previous.c_str(), "Title"},
        {previous.c_str(), "File"}, {"CONFIG", "ONTOP"},       {"CONFIG", "TOP"}};
    char buffer[256];
    for (auto _ : state) {
        FlushCache();
        for (const auto& [in, key] : kReads)
            benchmark::DoNotOptimize(
                win16::GetPrivateProfileString(in, key, "", buffer, sizeof buffer, file.c_str()));
    }
}

void BM_ReadParsed(benchmark::State& state) {
    const int sections = static_cast<int>(state.range(0));
    const std::string file = Files().Path("read", sections);
    const std::string section = MiddleSection(sections);
    char buffer[256];
    win16::GetPrivateProfileString(section.c_str(), "Title", "", buffer, sizeof buffer, file.c_str());
    for (auto _ : state)
        benchmark::DoNotOptimize(win16::GetPrivateProfileString(section.c_str(), "Title", "", buffer,
                                                                sizeof buffer, file.c_str()));
}

// Each write changes the value, so each one really replaces the file (and flushes it to disk).
void BM_Write(benchmark::State& state) {
    const int sections = static_cast<int>(state.range(0));
    const std::string file = Files().Path("write", sections);
    const std::string section = MiddleSection(sections);
    int n = 0;
    for (auto _ : state) {
        const std::string value = "Program " + std::to_string(++n);
        if (win16::WritePrivateProfileString(section.c_str(), "Title", value.c_str(), file.c_str()) !=
            win16::TRUE)
            state.SkipWithError("the write failed");
    }
}

// Both parse the file first, as the first read of a file does.
void BM_ListKeys(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    const std::string file = Files().Path("keys", keys);
    std::string buffer(static_cast<std::size_t>(keys) * 10 + 16, '\0');
    for (auto _ : state) {
        FlushCache();
        const int copied = win16::GetPrivateProfileString("many", nullptr, "", buffer.data(),
                                                          static_cast<int>(buffer.size()), file.c_str());
        if (copied != keys * 8) state.SkipWithError("the list is not the file's keys");
    }
}

void BM_ReadOneOfManyKeys(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    const std::string file = Files().Path("keys", keys);
    char buffer[256];
    for (auto _ : state) {
        FlushCache();
        benchmark::DoNotOptimize(
            win16::GetPrivateProfileString("many", "k000500", "", buffer, sizeof buffer, file.c_str()));
    }
}

BENCHMARK(BM_ReadOnce)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SixReadsInARow)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadParsed)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Write)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListKeys)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadOneOfManyKeys)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
