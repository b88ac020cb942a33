// The settings file as the program reads and writes it: one key per call, the path derived anew,
// on files of 10, 1 000 and 100 000 sections. "A drop" is the six reads that a dropped file makes
// (the three link slots of its extension), which should cost about one scan of the file, not six.
#include "settings.h"
#include "short_string.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

void makeFile(int sections) {
    std::ofstream out(zarvo::SettingsFile(), std::ios::binary | std::ios::trunc);
    out << "[CONFIG]\nONTOP=1\nTOP=-26\nLEFT=-3\nEDITER=/usr/bin/mousepad\n";
    for (int i = 0; i < sections; ++i)
        out << "[.X" << i << "]\nTitle1=Editor " << i << "\nFile1=/usr/bin/editor" << i
            << "\nTitle2=\nFile2=\nTitle3=Viewer\nFile3=/usr/bin/viewer\n";
    // The section that the drop looks up sits at the end, where a linear search is slowest.
    out << "[.TXT]\nTitle1=Memo\nFile1=/usr/bin/mousepad\nTitle2=\nFile2=\nTitle3=\nFile3=\n";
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

void ReadADrop(benchmark::State& state) {
    makeFile(static_cast<int>(state.range(0)));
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

void WriteOneKey(benchmark::State& state) {
    makeFile(static_cast<int>(state.range(0)));
    int i = 0;
    for (auto _ : state)
        zarvo::WriteSetting(".TXT", "Title2", "Viewer " + std::to_string(i++));
    std::filesystem::remove(zarvo::SettingsFile());
}

} // namespace

BENCHMARK(ReadOneKey)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadADrop)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriteOneKey)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
