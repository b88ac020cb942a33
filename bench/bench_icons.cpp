// The icon look-ups that hostile or unlucky desktops make expensive: a compressed drawing that
// inflates to 2 GiB from 2 MB on disk, named by a desktop entry; the largest plain drawing that is
// still taken; and the walk of an applications folder with 20 links to itself.
#include "shell/application_scan.h"
#include "shell/desktop_entry.h"
#include "shell/image_decode.h"
#include "win16.h"

#include <benchmark/benchmark.h>

#include <array>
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
        const win16::ScanResult result = win16::ScanApplicationFolders({root}, [&](const std::string& path) {
            read += win16::ReadDesktopEntry(path).has_value();
        });
        benchmark::DoNotOptimize(result);
    }
    state.counters["entries_per_scan"] = static_cast<double>(read) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ScanWithTwentyLinksToItself)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
