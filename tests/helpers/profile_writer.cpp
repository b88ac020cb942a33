// The tests' settings writer, a process of its own (so that it can run under a shim, be stopped or
// killed): writes `count` keys "<prefix><n>=<n>" into section [shared] of FILE.
//   profile_writer FILE PREFIX COUNT          one WritePrivateProfileString each, outside any action
//   profile_writer FILE PREFIX COUNT actions  each key in an action of its own, as a bar's OKs, then
//                                             the flush
//   profile_writer FILE PREFIX COUNT exit     each key in an action of its own, then exit() at once:
//                                             the settings layer's flush at exit is all that saves them
//   profile_writer FILE PREFIX COUNT until    each key in an action of its own, each flushed, until
//                                             FILE.stop exists (at most COUNT), then done=1, flushed
// Exit 0 when every write succeeded; 10 at the first failure, with GetLastError on standard output.
#include "win16.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace {

int Failed() {
    std::printf("%u\n", static_cast<unsigned>(win16::GetLastError()));
    return 10;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    const std::string file = argv[1];
    const std::string prefix = argv[2];
    const int count = std::atoi(argv[3]);
    const std::string_view mode = argc > 4 ? argv[4] : "";
    const std::string stop = file + ".stop";
    const auto stopped = [&] {
        struct stat info {};
        return mode == "until" && stat(stop.c_str(), &info) == 0;
    };
    for (int n = 0; n < count && !stopped(); ++n) {
        const std::string key = prefix + std::to_string(n);
        const std::string value = std::to_string(n);
        const auto write = [&] {
            return win16::WritePrivateProfileString("shared", key.c_str(), value.c_str(), file.c_str()) ==
                   win16::TRUE;
        };
        if (mode.empty()) {
            if (!write()) return Failed();
            continue;
        }
        {
            const win16::ActionScope action;
            if (!write()) return Failed();
        }
        if (mode == "until" &&
            win16::WritePrivateProfileString(nullptr, nullptr, nullptr, file.c_str()) != win16::TRUE)
            return Failed();
    }
    if (mode == "until" &&
        win16::WritePrivateProfileString("shared", "done", "1", file.c_str()) != win16::TRUE)
        return Failed();
    if (mode == "exit") std::exit(0);
    if (mode == "actions" &&
        win16::WritePrivateProfileString(nullptr, nullptr, nullptr, file.c_str()) != win16::TRUE)
        return Failed();
    return 0;
}
