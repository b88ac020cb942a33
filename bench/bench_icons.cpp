// The icon look-ups that hostile or unlucky desktops make expensive: a compressed drawing that
// inflates to 2 GiB from 2 MB on disk, named by a desktop entry; the largest plain drawing that is
// still taken; the walk of an applications folder with 20 links to itself; and an icon name looked up
// in a theme of 4096 size folders in every base folder, with 16 parents that all inherit each other.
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
#include <zlib.h>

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

// An SVG of `size` bytes, most of them a comment of blanks, gzip-compressed as one member.
std::string CompressedDrawing(std::size_t size) {
    const std::string head = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                             "<rect width='10' height='10' fill='#ff0000'/><!--";
    const std::string tail = "--></svg>";
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    std::string out;
    std::array<char, 1 << 16> chunk{};
    const std::string blanks(1 << 20, ' ');
    std::size_t left = size - head.size() - tail.size();
    const auto feed = [&](std::string_view text, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        stream.avail_in = static_cast<uInt>(text.size());
        do {
            stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
            stream.avail_out = static_cast<uInt>(chunk.size());
            deflate(&stream, flush);
            out.append(chunk.data(), chunk.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    };
    feed(head, Z_NO_FLUSH);
    while (left > 0) {
        const std::size_t now = std::min(left, blanks.size());
        feed(std::string_view(blanks).substr(0, now), Z_NO_FLUSH);
        left -= now;
    }
    feed(tail, Z_FINISH);
    deflateEnd(&stream);
    return out;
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
        const std::string bomb = Folder().Write("bomb.svgz", CompressedDrawing(std::size_t{2} << 30));
        return Folder().Write("bomb.desktop", "[Desktop Entry]\nIcon=" + bomb + "\n");
    }();
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(Folder().Path("bomb.svgz")));
    ExtractThroughEntry(state, entry);
}
BENCHMARK(BM_SvgzBombNamedByAnEntry)->Unit(benchmark::kMillisecond);

void BM_LargestTakenSvgz(benchmark::State& state) {
    static const std::string entry = [] {
        const std::string drawing = Folder().Write("largest.svgz", CompressedDrawing(win16::maxSvgSize));
        return Folder().Write("largest.desktop", "[Desktop Entry]\nIcon=" + drawing + "\n");
    }();
    ExtractThroughEntry(state, entry);
}
BENCHMARK(BM_LargestTakenSvgz)->Unit(benchmark::kMillisecond);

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
    std::string inherits;
    for (int p = 0; p < parents; ++p)
        inherits += (p == 0 ? "" : ",") + ("Parent" + std::to_string(p));
    std::string directories;
    std::string groups;
    for (int f = 0; f < folders; ++f) {
        const std::string name = "s" + std::to_string(f);
        directories += (f == 0 ? "" : ",") + name;
        groups += "[" + name + "]\nSize=" + std::to_string(16 + f % 64) + "\nType=Fixed\n";
    }
    const std::string index =
        "[Icon Theme]\nInherits=" + inherits + ",Hostile\nDirectories=" + directories + "\n" + groups;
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
    win16::SetApplicationName("zarvo"); // which makes ZARVO_ICON_THEME the switch that is read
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
