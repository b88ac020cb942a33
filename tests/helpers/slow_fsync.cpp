// An LD_PRELOAD shim that makes every fsync() and fdatasync() slower by $ZARVO_SLOW_FSYNC_MS
// milliseconds, as on a USB stick or a network home, so that writers hold the settings file's lock
// for long; with $ZARVO_FSYNC_FAILS_WITH (an errno value) each one fails with that error, as a
// full disk or a quota answers a delayed write; it can take the file locks away too (below).
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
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
    // With $ZARVO_FOLDER_FSYNC_FAILS_WITH only the flush of a folder fails, as a rename that an
    // I/O error keeps from the disk.
    struct stat info {};
    if (const char* text = std::getenv("ZARVO_FOLDER_FSYNC_FAILS_WITH");
        text != nullptr && fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        errno = static_cast<int>(std::strtol(text, nullptr, 10));
        if (errno != 0) return -1;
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

// With $ZARVO_FLOCK_FAILS_WITH (an errno value) every flock() fails with it, as on a file system
// without flock() (NFS without its lock service: ENOLCK); with $ZARVO_RECORD_LOCKS_FAIL_WITH every
// record lock (F_SETLK, F_OFD_SETLK and their waiting forms) does too, as where there are no locks
// at all; with $ZARVO_LEASES_FAIL_WITH no lease is lent.
namespace {

int FailureOf(const char* variable) {
    const char* text = std::getenv(variable);
    return text != nullptr ? static_cast<int>(std::strtol(text, nullptr, 10)) : 0;
}

bool IsRecordLock(int command) {
    return command == F_SETLK || command == F_SETLKW || command == F_OFD_SETLK || command == F_OFD_SETLKW;
}

// With $ZARVO_LEASES_FAIL_WITH (an errno value) every lease asked for fails with it, as for a file
// of another owner (EACCES) or on a network file system (EINVAL).
bool RefusedLease(int command, void* argument) {
    if (command != F_SETLEASE || reinterpret_cast<long>(argument) == F_UNLCK) return false;
    const int error = FailureOf("ZARVO_LEASES_FAIL_WITH");
    if (error == 0) return false;
    errno = error;
    return true;
}

} // namespace

extern "C" int flock(int fd, int operation) {
    static const auto real = Next<int (*)(int, int)>("flock");
    if (const int error = FailureOf("ZARVO_FLOCK_FAILS_WITH"); error != 0) {
        errno = error;
        return -1;
    }
    return real(fd, operation);
}

extern "C" int fcntl(int fd, int command, ...) {
    static const auto real = Next<int (*)(int, int, ...)>("fcntl");
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    if (IsRecordLock(command))
        if (const int error = FailureOf("ZARVO_RECORD_LOCKS_FAIL_WITH"); error != 0) {
            errno = error;
            return -1;
        }
    if (RefusedLease(command, argument)) return -1;
    return real(fd, command, argument);
}

extern "C" int fcntl64(int fd, int command, ...) {
    static const auto real = Next<int (*)(int, int, ...)>("fcntl64");
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    if (IsRecordLock(command))
        if (const int error = FailureOf("ZARVO_RECORD_LOCKS_FAIL_WITH"); error != 0) {
            errno = error;
            return -1;
        }
    if (RefusedLease(command, argument)) return -1;
    return real(fd, command, argument);
}
