// Whole-process figures of a desktop program on the running X server: the time from exec until its
// window named NAME is mapped with its client area at the screen corner (for the bar: until its
// first activation has moved it there), then its resident and private memory and its wake-ups
// (context switches of all its threads) over a rest period.
//
//   process_figures NAME REST_SECONDS [--anywhere] -- PROGRAM [ARGS...]
//
// With --anywhere the window counts as soon as it is mapped, wherever it is (a bare window, which
// the window manager places below its own frame).
//
// Prints one line: start_ms=... rss_kb=... private_dirty_kb=... private_clean_kb=... wakeups=...
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string windowName(xcb_connection_t* c, xcb_window_t w) {
    const auto cookie = xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    if (reply == nullptr) return {};
    std::string name(static_cast<const char*>(xcb_get_property_value(reply)),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    free(reply);
    return name;
}

// A viewable window called `name` whose top-left corner sits at the screen's (0, 0), or anywhere.
bool findAtCorner(xcb_connection_t* c, xcb_window_t root, xcb_window_t w, const std::string& name,
                  bool anywhere) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
    if (tree == nullptr) return false;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    bool found = false;
    for (int i = 0; i < count && !found; ++i) {
        const xcb_window_t child = children[i];
        xcb_get_window_attributes_reply_t* attrs =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, child), nullptr);
        const bool viewable = attrs != nullptr && attrs->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attrs);
        if (!viewable) continue;
        if (windowName(c, child) == name) {
            xcb_translate_coordinates_reply_t* at =
                xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, child, root, 0, 0), nullptr);
            found = anywhere || (at != nullptr && at->dst_x == 0 && at->dst_y == 0);
            free(at);
        } else {
            found = findAtCorner(c, root, child, name, anywhere);
        }
    }
    free(tree);
    return found;
}

long long switches(pid_t pid) {
    long long total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (dir == nullptr) return -1;
    while (const dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream status(tasks + "/" + e->d_name + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                total += std::atoll(line.substr(line.find(':') + 1).c_str());
    }
    closedir(dir);
    return total;
}

struct Memory {
    long rss = 0;
    long privateClean = 0; // file pages only this process maps: its own program, fonts
    long privateDirty = 0; // what it allocated and wrote: the real cost of running it
};

Memory memory(pid_t pid) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    Memory m;
    std::string line;
    // The first line names the range; then "Key:   value kB" lines.
    while (std::getline(rollup, line)) {
        const auto field = [&](const char* key) {
            return line.rfind(key, 0) == 0 ? std::atol(line.c_str() + std::strlen(key)) : 0L;
        };
        m.rss += field("Rss:");
        m.privateClean += field("Private_Clean:");
        m.privateDirty += field("Private_Dirty:");
    }
    return m;
}

} // namespace

int main(int argc, char** argv) {
    const bool anywhere = argc > 3 && std::strcmp(argv[3], "--anywhere") == 0;
    const int dashes = anywhere ? 4 : 3;
    if (argc < dashes + 2 || std::strcmp(argv[dashes], "--") != 0) {
        std::fprintf(stderr, "usage: %s NAME REST_SECONDS [--anywhere] -- PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const std::string name = argv[1];
    const int rest = std::atoi(argv[2]);
    char** command = argv + dashes + 1;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;

    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(command[0], command);
        _exit(127);
    }
    std::optional<double> startMs;
    while (Clock::now() - start < std::chrono::seconds(20)) {
        if (findAtCorner(c, root, root, name, anywhere)) {
            startMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (!startMs) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        std::fprintf(stderr, "no window named %s at the corner\n", name.c_str());
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // let the start-up settle
    const long long before = switches(pid);
    std::this_thread::sleep_for(std::chrono::seconds(rest));
    const long long after = switches(pid);
    const Memory m = memory(pid);
    std::printf("start_ms=%.1f rss_kb=%ld private_dirty_kb=%ld private_clean_kb=%ld wakeups=%lld\n", *startMs,
                m.rss, m.privateDirty, m.privateClean, after - before);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    xcb_disconnect(c);
    return 0;
}
