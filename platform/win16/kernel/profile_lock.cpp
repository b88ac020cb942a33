// KERNEL: the writers' lock of a settings file, waited for a bounded time.
#include "kernel/profile_lock.h"

#include "kernel/profile_file_io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>

namespace win16::profile {

namespace fs = std::filesystem;

namespace {

// flock() has no time limit, so the lock is tried without blocking, with short pauses in between;
// short enough that a writer that holds the lock most of the time still lets the other one in.
constexpr std::chrono::milliseconds kRetryPause{1};

} // namespace

std::optional<FileLock> FileLock::Acquire(const fs::path& target, std::chrono::milliseconds patience) {
    const fs::path lockPath = target.parent_path() / (NameStem(target) + ".lock");
    constexpr int flags = O_CREAT | O_CLOEXEC | O_NOFOLLOW;
    UniqueFd fd(::open(lockPath.c_str(), O_RDWR | flags, 0644));
    if (!fd && errno == EACCES) fd = UniqueFd(::open(lockPath.c_str(), O_RDONLY | flags, 0644));
    if (!fd) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if (flock(fd.Get(), LOCK_EX | LOCK_NB) == 0) return FileLock(std::move(fd));
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return std::nullopt;
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(kRetryPause);
    }
}

} // namespace win16::profile
