// Whole-process figures of a desktop program on the running X server: the time from exec until its
// window named NAME shows its first paint on the screen, with its client area at the screen corner
// (for the bar: where it belongs, without settings), and the processor time it had used by then
// (which a busy machine disturbs less than the time itself), then its resident and private memory
// and its wake-ups (context switches of all its threads) over a rest period, and, if asked, the
// time from a click on the window to a child program that the click starts running.
//
// The first paint is seen on the screen itself, the same way for every program: the screen is read
// before the program starts; once its window is mapped where it belongs, the row of pixels across
// the middle of the window is read again and again until a pixel of it differs from before. (A
// window that the server maps shows what was beneath it until its program draws; the tool bars that
// copy the screen beneath as their background differ where they draw their icons.) The moment the
// window was found mapped where it belongs is reported too (mapped_ms), and the moment it was first
// found mapped anywhere (viewable_ms): a window that maps elsewhere and then moves to where it belongs
// shows the hop as the time between the two.
//
//   process_figures NAME REST_SECONDS [--anywhere] [--click X,Y [--clicks N]] -- PROGRAM [ARGS...]
//
// With --anywhere the window counts as soon as it is mapped, wherever it is (a bare window, which
// the window manager places below its own frame). With --click, after the rest, the window is
// clicked N times (5 unless told) at (X, Y) of its own through XTest; the program must start
// bench/child_stamp for it, which writes the moment it runs to $BENCH_STAMP_FILE (set here). The
// program finds the moment it was started in $BENCH_EXEC_NS (steady clock, nanoseconds).
//
// Prints one line: start_ms=... (to the first paint) viewable_ms=... mapped_ms=... start_cpu_ms=...
// rss_kb=... private_dirty_kb=... private_clean_kb=... wakeups=..., with --click also click_ms=... (the
// median of the clicks) click_first_ms=...
#include "fake_input.h"
#include "process_state.h"
#include "x_windows.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

struct Options {
    std::string name;
    int rest = 3;
    bench_x::Where where = bench_x::Where::AtCorner;
    std::optional<bench_x::Point> click;
    int clicks = 5;
    char** command = nullptr;
};

std::optional<Options> parse(int argc, char** argv) {
    if (argc < 5) return std::nullopt;
    Options options;
    options.name = argv[1];
    options.rest = std::atoi(argv[2]);
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            if (i + 1 == argc) return std::nullopt;
            options.command = argv + i + 1;
            return options;
        }
        if (arg == "--anywhere") {
            options.where = bench_x::Where::Anywhere;
        } else if (arg == "--click" && i + 1 < argc) {
            bench_x::Point at;
            if (std::sscanf(argv[++i], "%d,%d", &at.x, &at.y) != 2) return std::nullopt;
            options.click = at;
        } else if (arg == "--clicks" && i + 1 < argc) {
            options.clicks = std::atoi(argv[++i]);
            if (options.clicks < 1) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// The first stamp in `file`, as a steady_clock moment, once the child has written it.
std::optional<Clock::time_point> waitForStamp(const std::string& file, Clock::duration patience) {
    const auto until = Clock::now() + patience;
    while (Clock::now() < until) {
        std::ifstream in(file);
        long long nanoseconds = 0;
        if (in >> nanoseconds) return Clock::time_point(std::chrono::nanoseconds(nanoseconds));
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return std::nullopt;
}

// Click to child started, `count` times; empty when a click started nothing.
std::vector<double> clickTimes(xcb_connection_t* c, xcb_window_t root, xcb_window_t window, bench_x::Point at,
                               int count, const std::string& stamp) {
    std::vector<double> times;
    const auto origin = bench_x::RootPosition(c, root, window);
    if (!origin) return {};
    for (int i = 0; i < count; ++i) {
        std::remove(stamp.c_str());
        const auto clicked = Clock::now();
        bench_x::Click(c, root, origin->x + at.x, origin->y + at.y);
        const auto started = waitForStamp(stamp, std::chrono::seconds(5));
        if (!started) return {};
        times.push_back(std::chrono::duration<double, std::milli>(*started - clicked).count());
        std::this_thread::sleep_for(milliseconds(300)); // the child gone, the program at rest again
    }
    // Out of the way of the next program's window.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    bench_x::MovePointer(c, root, screen->width_in_pixels - 1, screen->height_in_pixels - 1);
    return times;
}

// Whether `area`'s middle row shows something other than `before` (the whole screen) anywhere.
bool Painted(xcb_connection_t* c, xcb_window_t root, const std::vector<std::uint32_t>& before,
             int screenWidth, int screenHeight, bench_x::Rect area) {
    const int left = std::max(area.x, 0), right = std::min(area.x + area.width, screenWidth);
    const int y = area.y + area.height / 2;
    if (right <= left || y < 0 || y >= screenHeight) return false;
    const std::vector<std::uint32_t> row = bench_x::ScreenPixels(c, root, {left, y, right - left, 1});
    if (row.empty()) return false;
    for (int x = left; x < right; ++x)
        if ((row[x - left] & 0xFFFFFF) != (before[static_cast<std::size_t>(y) * screenWidth + x] & 0xFFFFFF))
            return true;
    return false;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    const auto options = parse(argc, argv);
    if (!options) {
        std::fprintf(
            stderr,
            "usage: %s NAME REST_SECONDS [--anywhere] [--click X,Y [--clicks N]] -- PROGRAM [ARGS...]\n",
            argv[0]);
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    if (options->click && !bench_x::HasFakeInput(c)) {
        std::fprintf(stderr, "the X server has no XTest extension\n");
        return 2;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t root = screen->root;
    const int screenWidth = screen->width_in_pixels, screenHeight = screen->height_in_pixels;
    const std::vector<std::uint32_t> screenBefore =
        bench_x::ScreenPixels(c, root, {0, 0, screenWidth, screenHeight});
    if (screenBefore.empty()) {
        std::fprintf(stderr, "the screen cannot be read\n");
        return 2;
    }
    const std::string stamp = "/tmp/process_figures_stamp." + std::to_string(getpid());
    setenv("BENCH_STAMP_FILE", stamp.c_str(), 1);

    const auto start = Clock::now();
    setenv("BENCH_EXEC_NS", std::to_string(start.time_since_epoch().count()).c_str(), 1);
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(options->command[0], options->command);
        _exit(127);
    }
    const auto stop = [&] {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        std::remove(stamp.c_str());
        xcb_disconnect(c);
    };
    const auto since = [&] {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    std::optional<double> startMs, viewableMs, mappedMs;
    double startCpuMs = 0;
    xcb_window_t window = 0;
    while (Clock::now() - start < std::chrono::seconds(20)) {
        // The window is looked for by its name anywhere in the tree (a walk of it, every 0.5 ms);
        // once known, where it is and what it shows are asked of it alone (every 0.2 ms), so that
        // its mapping and its first paint are not timed by the slower walk.
        if (window == 0) {
            window = bench_x::FindWindow(c, root, options->name, bench_x::Where::Anywhere);
            if (window == 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(500));
                continue;
            }
        }
        const std::optional<bench_x::Rect> area = bench_x::RootGeometry(c, root, window);
        const bool placed =
            area && (options->where == bench_x::Where::Anywhere || (area->x == 0 && area->y == 0));
        const bool viewable = area && bench_x::Viewable(c, window);
        if (viewable && !viewableMs) viewableMs = since();
        if (placed && viewable) {
            if (!mappedMs) mappedMs = since();
            if (Painted(c, root, screenBefore, screenWidth, screenHeight, *area)) {
                startMs = since();
                startCpuMs = static_cast<double>(bench_proc::CpuTime(pid)) / 1e6;
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!startMs) {
        stop();
        std::fprintf(
            stderr, "%s %s%s\n", window == 0 ? "no window named" : "nothing painted in the window named",
            options->name.c_str(), options->where == bench_x::Where::AtCorner ? " at the corner" : "");
        return 1;
    }
    std::this_thread::sleep_for(milliseconds(500)); // let the start-up settle
    const long long before = bench_proc::ContextSwitches(pid);
    std::this_thread::sleep_for(std::chrono::seconds(options->rest));
    const long long after = bench_proc::ContextSwitches(pid);
    const bench_proc::Memory m = bench_proc::ReadMemory(pid);
    std::printf(
        "start_ms=%.1f viewable_ms=%.1f mapped_ms=%.1f start_cpu_ms=%.1f rss_kb=%ld private_dirty_kb=%ld "
        "private_clean_kb=%ld wakeups=%lld",
        *startMs, *viewableMs, *mappedMs, startCpuMs, m.rss, m.privateDirty, m.privateClean, after - before);
    if (options->click) {
        const std::vector<double> times =
            clickTimes(c, root, window, *options->click, options->clicks, stamp);
        if (times.empty()) {
            std::printf("\n");
            stop();
            std::fprintf(stderr, "a click on %s started no child\n", options->name.c_str());
            return 1;
        }
        std::printf(" click_ms=%.2f click_first_ms=%.2f", median(times), times.front());
    }
    std::printf("\n");
    stop();
    return 0;
}
