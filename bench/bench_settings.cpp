// The settings file as the program reads and writes it: one key per call, the path derived anew,
// on files of 10, 1 000 and 50 000 sections (the last one near the largest settings file). "A drop" is the
// six reads that a dropped file makes (the three link slots of its extension), which should cost about one
// scan of the file, not six.
#include "settings.h"
#include "short_string.h"
#include "win16.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

void writeSections(std::ofstream& out, int sections) {
    out << "[CONFIG]\nONTOP=1\nTOP=-26\nLEFT=-3\nEDITER=/usr/bin/mousepad\n";
    for (int i = 0; i < sections; ++i)
        out << "[.X" << i << "]\nTitle1=Editor " << i << "\nFile1=/usr/bin/editor" << i
            << "\nTitle2=\nFile2=\nTitle3=Viewer\nFile3=/usr/bin/viewer\n";
    // The section that the drop looks up sits at the end, where a linear search is slowest.
    out << "[.TXT]\nTitle1=Memo\nFile1=/usr/bin/mousepad\nTitle2=\nFile2=\nTitle3=\nFile3=\n";
}

enum class Age { Settled, JustWritten };

// A settings file is written rarely: a settled one was last changed over two seconds ago. A file
// changed within the last moments is checked against its bytes at every read, since a rewrite within
// one tick of the file system's clock would keep its time stamps.
void makeFile(int sections, Age age = Age::Settled) {
    {
        std::ofstream out(zarvo::SettingsFile(), std::ios::binary | std::ios::trunc);
        writeSections(out, sections);
    }
    if (age == Age::Settled) std::this_thread::sleep_for(std::chrono::milliseconds(2100));
}

// The first read of the file: the cache of parsed files is dropped before each one.
void ReadFirstKey(benchmark::State& state) {
    makeFile(static_cast<int>(state.range(0)));
    zarvo::TitleString title;
    for (auto _ : state) {
        win16::WritePrivateProfileString(nullptr, nullptr, nullptr, nullptr);
        zarvo::ReadSetting(".TXT", "Title1", title, 31);
        benchmark::DoNotOptimize(title);
    }
    std::filesystem::remove(zarvo::SettingsFile());
}

void ReadOneKey(benchmark::State& state) {
    makeFile(static_cast<int>(state.range(0)));
    zarvo::TitleString title;
    for (auto _ : state) {
        zarvo::ReadSetting(".TXT", "Title1", title, 31);
        benchmark::DoNotOptimize(title);
    }
    std::filesystem::remove(zarvo::SettingsFile());
}

void readDrop(benchmark::State& state, Age age) {
    makeFile(static_cast<int>(state.range(0)), age);
    zarvo::TitleString title;
    zarvo::FileNameString file;
    for (auto _ : state) {
        for (const char n : {'1', '2', '3'}) {
            zarvo::ReadSetting(".TXT", std::string("Title") + n, title, 31);
            zarvo::ReadSetting(".TXT", std::string("File") + n, file, 256);
        }
        benchmark::DoNotOptimize(file);
    }
    std::filesystem::remove(zarvo::SettingsFile());
}

void ReadADrop(benchmark::State& state) {
    readDrop(state, Age::Settled);
}
void ReadADropJustAfterAWrite(benchmark::State& state) {
    readDrop(state, Age::JustWritten);
}

void WriteOneKey(benchmark::State& state) {
    makeFile(static_cast<int>(state.range(0)));
    int i = 0;
    for (auto _ : state)
        zarvo::WriteSetting(".TXT", "Title2", "Viewer " + std::to_string(i++));
    std::filesystem::remove(zarvo::SettingsFile());
}

} // namespace

BENCHMARK(ReadFirstKey)->Arg(10)->Arg(1000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadOneKey)->Arg(10)->Arg(1000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadADrop)->Arg(10)->Arg(1000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadADropJustAfterAWrite)->Arg(10)->Arg(1000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriteOneKey)->Arg(10)->Arg(1000)->Arg(50000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
