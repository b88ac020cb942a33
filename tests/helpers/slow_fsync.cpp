// An LD_PRELOAD shim that makes every fsync() and fdatasync() slower by $ZARVO_SLOW_FSYNC_MS
// milliseconds, as on a USB stick or a network home, so that writers hold the settings file's lock
// for long; with $ZARVO_FSYNC_FAILS_WITH (an errno value) each one fails with that error, as a
// full disk or a quota answers a delayed write.
#include <cerrno>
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

// The errno value the flush is to fail with, 0 for none.
int Failure() {
    const char* text = std::getenv("ZARVO_FSYNC_FAILS_WITH");
    return text != nullptr ? static_cast<int>(std::strtol(text, nullptr, 10)) : 0;
}

template <class Function> Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int fsync(int fd) {
    static const auto real = Next<int (*)(int)>("fsync");
    Linger();
    if (const int error = Failure(); error != 0) {
        errno = error;
        return -1;
    }
    return real(fd);
}

extern "C" int fdatasync(int fd) {
    static const auto real = Next<int (*)(int)>("fdatasync");
    Linger();
    if (const int error = Failure(); error != 0) {
        errno = error;
        return -1;
    }
    return real(fd);
}
