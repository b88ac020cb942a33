// The icon look-ups that hostile or unlucky desktops make expensive: a compressed drawing that
// inflates to 2 GiB from 2 MB on disk, named by a desktop entry; the largest plain drawing that is
// still taken; drawings that cost by their elements (300 000 paths), and the costliest still taken; the walk
// of an applications folder with 20 links to itself; and an icon name looked up in a theme of 4096 size
// folders in every base folder, with 16 parents that all inherit each other.
#include "hostile_inputs.h"
#include "shell/application_scan.h"
#include "shell/desktop_entry.h"
#include "shell/icon_theme.h"
#include "shell/image_decode.h"
#include "win16.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>

// The program's name comes before any use of the platform, as at the program's start; it makes
// ZARVO_ICON_THEME the switch that the theme lookup reads.
const bool named = (win16::SetApplicationName("zarvo"), true);

namespace {

namespace fs = std::filesystem;

// One folder of files for the whole run, removed at exit.
class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = (fs::temp_directory_path() / "zarvo-bench-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
    }
    ~BenchFolder() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    std::string Path(std::string_view relative) const { return (folder_ / relative).string(); }
    std::string Write(std::string_view relative, std::string_view bytes) const {
        const fs::path path = folder_ / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

private:
    fs::path folder_;
};

const BenchFolder& Folder() {
    static const BenchFolder folder;
    return folder;
}

void ExtractThroughEntry(benchmark::State& state, const std::string& entry) {
    for (auto _ : state) {
        const win16::HICON icon = win16::ExtractIcon(win16::HINSTANCE{1}, entry.c_str(), 0);
        benchmark::DoNotOptimize(icon);
        win16::DestroyIcon(icon);
    }
}

void BM_SvgzBombNamedByAnEntry(benchmark::State& state) {
    static const std::string entry = [] {
        const std::string bomb = Folder().Write("bomb.svgz", bench::CompressedDrawing(std::size_t{2} << 30));
        return Folder().Write("bomb.desktop", "[Desktop Entry]\nIcon=" + bomb + "\n");
    }();
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(Folder().Path("bomb.svgz")));
    ExtractThroughEntry(state, entry);
}
BENCHMARK(BM_SvgzBombNamedByAnEntry)->Unit(benchmark::kMillisecond);

void BM_LargestTakenSvgz(benchmark::State& state) {
    static const std::string entry = [] {
        const std::string drawing =
            Folder().Write("largest.svgz", bench::CompressedDrawing(win16::maxSvgSize));
        return Folder().Write("largest.desktop", "[Desktop Entry]\nIcon=" + drawing + "\n");
    }();
    ExtractThroughEntry(state, entry);
}
BENCHMARK(BM_LargestTakenSvgz)->Unit(benchmark::kMillisecond);

// Plain drawings that cost by their contents, not their bytes: `paths` tiny squares (about 53
// bytes each, as an editor writes them, or padded with path data to `pathBytes`), or one path of
// `segments` line segments, or uses of uses of a group, `fan` of them at each of `levels`.
std::string ManyPaths(std::size_t paths, std::size_t pathBytes = 0) {
    std::string text = "<svg xmlns='http://www.w3.org/2000/svg' width='32' height='32'>\n";
    for (std::size_t i = 0; i < paths; ++i) {
        std::string path = "<path d='M" + std::to_string(i % 30) + " 1h1v1z";
        while (path.size() + 40 < pathBytes)
            path += "h0";
        text += path + "' fill='#ff0000' stroke='none'/>\n";
    }
    return text + "</svg>\n";
}
std::string LongPath(std::size_t bytes) {
    std::string text = "<svg xmlns='http://www.w3.org/2000/svg' width='32' height='32'><path d='M0 0";
    for (std::size_t i = 0; text.size() + 40 < bytes; ++i)
        text += i % 2 ? "l1 1" : "l-1 1";
    return text + "' stroke='#ff0000'/></svg>\n";
}
std::string UseFanOut(int levels, int fan) {
    std::string text = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                       "width='32' height='32'><defs><path id='g0' d='M1 1h1v1z' fill='#ff0000'/>";
    for (int l = 1; l <= levels; ++l) {
        text += "<g id='g" + std::to_string(l) + "'>";
        for (int f = 0; f < fan; ++f)
            text += "<use xlink:href='#g" + std::to_string(l - 1) + "'/>";
        text += "</g>";
    }
    return text + "</defs><use xlink:href='#g" + std::to_string(levels) + "'/></svg>\n";
}
std::string DeepGroups(std::size_t depth) {
    std::string text = "<svg xmlns='http://www.w3.org/2000/svg' width='32' height='32'>";
    for (std::size_t i = 0; i < depth; ++i)
        text += "<g>";
    text += "<path d='M1 1h1v1z' fill='#ff0000'/>";
    for (std::size_t i = 0; i < depth; ++i)
        text += "</g>";
    return text + "</svg>\n";
}

// The peak resident memory of the whole run so far, in MB: run one benchmark per process
// (--benchmark_filter) to read it as that drawing's peak.
double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// ExtractIcon of a desktop entry naming the drawing `text`; "shown" tells whether it gave an icon.
void DrawingNamedByAnEntry(benchmark::State& state, const std::string& name, const std::string& text) {
    const std::string drawing = Folder().Write(name + ".svg", text);
    const std::string entry = Folder().Write(name + ".desktop", "[Desktop Entry]\nIcon=" + drawing + "\n");
    bool shown = false;
    for (auto _ : state) {
        const win16::HICON icon = win16::ExtractIcon(win16::HINSTANCE{1}, entry.c_str(), 0);
        shown = win16::GetIconImage(icon) != nullptr;
        win16::DestroyIcon(icon);
    }
    state.counters["file_mb"] = static_cast<double>(text.size()) / 1e6;
    state.counters["shown"] = shown;
    state.counters["peak_mb"] = PeakMegabytes();
}

// 300 000 paths (15.9 MB) is the hostile drawing; one path fewer than the bound is the most that is
// still shown.
void BM_ManyPathsNamedByAnEntry(benchmark::State& state) {
    const auto paths = static_cast<std::size_t>(state.range(0));
    DrawingNamedByAnEntry(state, "paths" + std::to_string(paths), ManyPaths(paths));
}
BENCHMARK(BM_ManyPathsNamedByAnEntry)
    ->Arg(5'000)
    ->Arg(win16::maxSvgElements - 1)
    ->Arg(300'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The costliest drawings still taken: as many elements as allowed, padded to the most text, and one
// path as long as the text allows.
void BM_LargestTakenManyPaths(benchmark::State& state) {
    constexpr std::size_t paths = win16::maxSvgElements - 1;
    DrawingNamedByAnEntry(state, "widest", ManyPaths(paths, win16::maxSvgSize / paths - 1));
}
BENCHMARK(BM_LargestTakenManyPaths)->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_LargestTakenLongPath(benchmark::State& state) {
    DrawingNamedByAnEntry(state, "long", LongPath(win16::maxSvgSize));
}
BENCHMARK(BM_LargestTakenLongPath)->Unit(benchmark::kMillisecond)->Iterations(3);

// Shapes that multiply on drawing, and groups nested 10 000 deep: few elements, not more cost.
void BM_UseFanOutNamedByAnEntry(benchmark::State& state) {
    DrawingNamedByAnEntry(state, "fan", UseFanOut(8, 10));
}
BENCHMARK(BM_UseFanOutNamedByAnEntry)->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_DeepGroupsNamedByAnEntry(benchmark::State& state) {
    DrawingNamedByAnEntry(state, "deep", DeepGroups(10'000));
}
BENCHMARK(BM_DeepGroupsNamedByAnEntry)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScanWithTwentyLinksToItself(benchmark::State& state) {
    static const std::string root = [] {
        for (int i = 0; i < 50; ++i)
            Folder().Write("apps/app" + std::to_string(i) + ".desktop",
                           "[Desktop Entry]\nType=Application\nExec=/usr/bin/true\nIcon=app\n");
        for (int i = 0; i < 20; ++i)
            fs::create_directory_symlink(".", Folder().Path("apps/l" + std::to_string(i)));
        return Folder().Path("apps");
    }();
    std::size_t read = 0;
    for (auto _ : state) {
        const win16::ScanResult result = win16::ScanApplicationFolders(
            {root}, [&](const std::string& path) { read += win16::ReadDesktopEntry(path).has_value(); });
        benchmark::DoNotOptimize(result);
    }
    state.counters["entries_per_scan"] = static_cast<double>(read) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ScanWithTwentyLinksToItself)->Unit(benchmark::kMillisecond);

// Theme "Hostile" in the four base folders that the environment below names, each index listing 4096
// size folders that all exist, and 16 parents that each inherit all the others and Hostile again.
void MakeHostileThemes() {
    constexpr int folders = 4096;
    constexpr int parents = 16;
    const std::string index = bench::HostileThemeIndex(folders, parents);
    for (const char* base :
         {"theme/home/.icons", "theme/home/.local/share/icons", "theme/data1/icons", "theme/data2/icons"}) {
        for (int p = -1; p < parents; ++p) {
            const std::string theme = p < 0 ? "Hostile" : "Parent" + std::to_string(p);
            const std::string root = std::string(base) + "/" + theme;
            Folder().Write(root + "/index.theme", index);
            for (int f = 0; f < folders; ++f)
                fs::create_directory(Folder().Path(root + "/s" + std::to_string(f)));
        }
    }
    setenv("HOME", Folder().Path("theme/home").c_str(), 1);
    setenv("XDG_DATA_HOME", Folder().Path("theme/home/.local/share").c_str(), 1);
    setenv("XDG_DATA_DIRS", (Folder().Path("theme/data1") + ":" + Folder().Path("theme/data2")).c_str(), 1);
    setenv("ZARVO_ICON_THEME", "Hostile", 1);
}

// An icon that none of the themes has: every folder of every theme would be looked in before the
// answer, as many as the lookup's limits allow (the unbounded run lifts them).
void MissingIconInHostileTheme(benchmark::State& state, const win16::IconLookupLimits& limits) {
    static const bool made = (MakeHostileThemes(), true);
    benchmark::DoNotOptimize(made);
    win16::IconLookupCost cost;
    for (auto _ : state)
        benchmark::DoNotOptimize(win16::FindIconFile("missing-icon", 32, limits, cost));
    state.counters["file_checks"] = static_cast<double>(cost.fileChecks);
    state.counters["themes"] = static_cast<double>(cost.themes);
    state.counters["cut_short"] = cost.cutShort;
}

void BM_MissingIconInHostileTheme(benchmark::State& state) {
    MissingIconInHostileTheme(state, win16::IconLookupLimits{});
}
BENCHMARK(BM_MissingIconInHostileTheme)->Unit(benchmark::kMillisecond);

void BM_MissingIconInHostileThemeUnbounded(benchmark::State& state) {
    MissingIconInHostileTheme(state,
                              {.fileChecks = 100'000'000, .themes = 1000, .time = std::chrono::hours(1)});
}
BENCHMARK(BM_MissingIconInHostileThemeUnbounded)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
