// The tests' settings writer, a process of its own (so that it can run under a shim): writes
// `count` keys "<prefix><n>=<n>" into section [shared] of FILE, one WritePrivateProfileString each.
// Exit 0 when every write succeeded; 10 at the first failure, with GetLastError on standard output.
#include "win16.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    const std::string file = argv[1];
    const std::string prefix = argv[2];
    const int count = std::atoi(argv[3]);
    for (int n = 0; n < count; ++n) {
        const std::string key = prefix + std::to_string(n);
        const std::string value = std::to_string(n);
        if (win16::WritePrivateProfileString("shared", key.c_str(), value.c_str(), file.c_str()) !=
            win16::TRUE) {
            std::printf("%u\n", static_cast<unsigned>(win16::GetLastError()));
            return 10;
        }
    }
    return 0;
}
