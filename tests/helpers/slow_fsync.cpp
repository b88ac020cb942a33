// An LD_PRELOAD shim that makes every fsync() and fdatasync() slower by $ZARVO_SLOW_FSYNC_MS
// milliseconds, as on a USB stick or a network home, so that writers hold the settings file's lock
// for long.
#include <cstdlib>
#include <dlfcn.h>
#include <time.h>

namespace {

void Linger() {
    const char* text = std::getenv("ZARVO_SLOW_FSYNC_MS");
    const long ms = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
    if (ms <= 0) return;
    timespec pause{ms / 1000, (ms % 1000) * 1'000'000};
    while (nanosleep(&pause, &pause) != 0) {
    }
}

template <class Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int fsync(int fd) {
    static const auto real = Next<int (*)(int)>("fsync");
    Linger();
    return real(fd);
}

extern "C" int fdatasync(int fd) {
    static const auto real = Next<int (*)(int)>("fdatasync");
    Linger();
    return real(fd);
}
