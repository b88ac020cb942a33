// Many drops on the real, running bar, each as a file manager makes it (XDND, text/uri-list): the
// linked-launch dialog must show and take the focus, and is closed with Esc, before the next drop. Every
// `every` drops it notes the bar's memory, its open descriptors and the windows on the X server, to show what
// a long use leaves behind.
//
//   drop_soak PID DROPS FILE [EVERY]
//
// PID is the bar's process, FILE the absolute path that is dropped. Prints one line per sample:
//   drops=N private_dirty_kb=... rss_kb=... fds=... x_windows=...
// and then: drop_cycle_ms median=... max=... (drop, dialog shown, Esc, dialog gone).
#include "fake_input.h"
#include "process_state.h"
#include "x_windows.h"
#include "xdnd_source.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint32_t escapeKey = 0xff1b;
constexpr auto patience = std::chrono::seconds(5);

// Waits until `done` holds, asking every 0.2 ms; false after `patience`.
template <typename Condition> bool waitUntil(Condition done) {
    const auto until = Clock::now() + patience;
    while (!done()) {
        if (Clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

void sample(int drops, pid_t pid, xcb_connection_t* c, xcb_window_t root) {
    // The window manager's own windows for the dialog come and go a moment after it hides.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const bench_proc::Memory m = bench_proc::ReadMemory(pid);
    std::printf("drops=%d private_dirty_kb=%ld rss_kb=%ld fds=%d x_windows=%d\n", drops, m.privateDirty,
                m.rss, bench_proc::OpenDescriptors(pid), bench_x::CountWindows(c, root));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s PID DROPS FILE [EVERY]\n", argv[0]);
        return 2;
    }
    const pid_t pid = std::atoi(argv[1]);
    const int drops = std::atoi(argv[2]);
    const std::string file = argv[3];
    const int every = argc > 4 ? std::max(1, std::atoi(argv[4])) : 1000;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    bench_x::XdndSource source;
    if (xcb_connection_has_error(c) || !source.Connect()) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_window_t bar = bench_x::FindWindow(c, root, "Zarvo for Win", bench_x::Where::AtCorner);
    if (bar == 0) {
        std::fprintf(stderr, "no bar at the screen's corner\n");
        return 1;
    }
    sample(0, pid, c, root);
    xcb_window_t dialog = 0;
    std::vector<double> cycles;
    for (int i = 1; i <= drops; ++i) {
        const auto begun = Clock::now();
        if (const std::string failure = source.Drop(bar, 100, 18, file); !failure.empty()) {
            std::fprintf(stderr, "drop %d: %s\n", i, failure.c_str());
            return 1;
        }
        const bool shown = waitUntil([&] {
            if (dialog == 0) dialog = bench_x::FindWindow(c, root, "連動起動", bench_x::Where::Anywhere);
            // Esc goes where the focus is: the dialog counts as shown once it has it.
            return dialog != 0 && bench_x::Viewable(c, dialog) && bench_x::HasFocus(c, dialog);
        });
        if (!shown) {
            std::fprintf(stderr, "drop %d: the linked-launch dialog did not show with the focus\n", i);
            return 1;
        }
        bench_x::PressKey(c, root, escapeKey);
        if (!waitUntil([&] { return !bench_x::Viewable(c, dialog); })) {
            std::fprintf(stderr, "drop %d: Esc did not close the linked-launch dialog\n", i);
            return 1;
        }
        cycles.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begun).count());
        if (i % every == 0 || i == drops) sample(i, pid, c, root);
    }
    std::sort(cycles.begin(), cycles.end());
    std::printf("drop_cycle_ms median=%.2f max=%.2f n=%zu\n", cycles[cycles.size() / 2], cycles.back(),
                cycles.size());
    xcb_disconnect(c);
    return 0;
}
