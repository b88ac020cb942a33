// The lock that serialises the writers of one settings file, across running copies of the program.
#pragma once

#include "kernel/unique_fd.h"

#include <chrono>
#include <filesystem>
#include <optional>

namespace win16::profile {

// How long a write waits for another writer before it fails, as a write to a full disk does: a
// dialog's save must not freeze the program because some process sits on the lock.
inline constexpr std::chrono::milliseconds kLockPatience{800};

// flock() on "<file>.lock" beside the file. The lock file is never removed: removing it would let a
// writer that already opened it and one that creates a new one hold "the" lock at the same time.
// Every spelling of the file's folder reaches the same lock file, and the kernel drops the lock of a
// writer that dies.
class FileLock {
public:
    // nullopt when the lock file cannot be opened, or another holder keeps the lock for longer than
    // `patience`.
    static std::optional<FileLock> Acquire(const std::filesystem::path& target,
                                           std::chrono::milliseconds patience = kLockPatience);

private:
    explicit FileLock(UniqueFd fd) : fd_(std::move(fd)) {}
    UniqueFd fd_;
};

} // namespace win16::profile
