// KERNEL: the writers' lock of a settings file, taken in turn and waited for a bounded time.
#include "kernel/profile_lock.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace win16::profile {

namespace fs = std::filesystem;

namespace {

// Neither lock has a time limit in the kernel, so both are tried without blocking, with short pauses
// in between. The gate makes the order fair; the pause only sets how soon a released lock is seen.
constexpr std::chrono::milliseconds kRetryPause{1};

// The gate: an open-file-description lock on byte 0, which is independent of flock() (older copies
// of the program, which know only the flock(), still exclude each other and us).
bool TryRangeLock(int fd, short type) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 1;
    return fcntl(fd, F_OFD_SETLK, &range) == 0;
}

enum class Try { Taken, Busy, Failed };

Try TryGate(int fd) {
    if (TryRangeLock(fd, F_WRLCK)) return Try::Taken;
    return errno == EAGAIN || errno == EACCES || errno == EINTR ? Try::Busy : Try::Failed;
}

} // namespace

std::optional<FileLock> FileLock::Acquire(const fs::path& target, Deadline deadline, int& error) {
    const fs::path lockPath = target.parent_path() / (NameStem(target) + ".lock");
    constexpr int flags = O_CREAT | O_CLOEXEC | O_NOFOLLOW;
    UniqueFd fd(::open(lockPath.c_str(), O_RDWR | flags, 0644));
    if (!fd && errno == EACCES) fd = UniqueFd(::open(lockPath.c_str(), O_RDONLY | flags, 0644));
    if (!fd) {
        error = errno;
        return std::nullopt;
    }
    // A lock file that can only be read takes no write lock: such a writer waits without the gate.
    bool useGate = true;
    bool gateHeld = false;
    for (;;) {
        if (useGate && !gateHeld) {
            const Try gate = TryGate(fd.Get());
            gateHeld = gate == Try::Taken;
            useGate = gate != Try::Failed;
        }
        if (gateHeld || !useGate) {
            if (flock(fd.Get(), LOCK_EX | LOCK_NB) == 0) {
                if (gateHeld) TryRangeLock(fd.Get(), F_UNLCK);
                return FileLock(std::move(fd));
            }
            if (errno != EWOULDBLOCK && errno != EINTR) {
                error = errno;
                return std::nullopt;
            }
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            error = ETIMEDOUT;
            return std::nullopt; // closing the descriptor lets the gate go
        }
        std::this_thread::sleep_for(kRetryPause);
    }
}

std::optional<FileIdentity> FileLock::LastWritten() const {
    char text[160] = {};
    const ssize_t got = ::pread(fd_.Get(), text, sizeof text - 1, 0);
    if (got <= 0) return std::nullopt;
    std::uintmax_t device = 0, inode = 0;
    std::intmax_t size = 0, modified = 0, changed = 0;
    if (std::sscanf(text, "%ju %ju %jd %jd %jd", &device, &inode, &size, &modified, &changed) != 5)
        return std::nullopt;
    return FileIdentity{static_cast<dev_t>(device), static_cast<ino_t>(inode), static_cast<off_t>(size),
                        modified, changed};
}

void FileLock::RecordWritten(const FileIdentity& identity) const {
    char text[160];
    const int length = std::snprintf(
        text, sizeof text, "%ju %ju %jd %jd %jd\n", static_cast<std::uintmax_t>(identity.device),
        static_cast<std::uintmax_t>(identity.inode), static_cast<std::intmax_t>(identity.size),
        static_cast<std::intmax_t>(identity.modifiedNs), static_cast<std::intmax_t>(identity.changedNs));
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof text) return;
    // A lock file that cannot be written keeps no record; the next writer is then only more careful.
    if (::pwrite(fd_.Get(), text, static_cast<std::size_t>(length), 0) == length)
        (void)!::ftruncate(fd_.Get(), length);
}

} // namespace win16::profile
