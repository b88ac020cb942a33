// Drops one address, as it stands, on a window through XDND, as a file manager would:
//   zarvo_xdnd_drop WINDOW X Y ADDRESS
// Exits 0 once the target has finished the drop; else says why on standard error.
#include "xdnd_source.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s WINDOW X Y ADDRESS\n", argv[0]);
        return 2;
    }
    bench_x::XdndSource source;
    if (!source.Connect()) {
        std::fprintf(stderr, "%s: no X display\n", argv[0]);
        return 1;
    }
    const std::string failed =
        source.DropAddress(static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0)), std::atoi(argv[2]),
                           std::atoi(argv[3]), argv[4]);
    if (failed.empty()) return 0;
    std::fprintf(stderr, "%s: %s\n", argv[0], failed.c_str());
    return 1;
}
