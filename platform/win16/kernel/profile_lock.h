// The lock that serialises the writers of one settings file, across running copies of the program.
#pragma once

#include "kernel/profile_file_io.h"
#include "kernel/unique_fd.h"

#include <chrono>
#include <filesystem>
#include <optional>

namespace win16::profile {

using Deadline = std::chrono::steady_clock::time_point;

// How long a write outside any user action waits for another writer (and for another program to
// finish saving the file) before it fails, as a write to a full disk does: as long as the
// writes of one action share together (action_budget.h), so that no write freezes the program.
inline constexpr std::chrono::milliseconds kLockPatience{900};

// flock() on "<file>.lock" beside the file. The lock file is never removed: removing it would let a
// writer that already opened it and one that creates a new one hold "the" lock at the same time.
// Every spelling of the file's folder reaches the same lock file, and the kernel drops the lock of a
// writer that dies.
// Waiters take turns: before the flock() a writer takes a second lock, the gate (a lock on the lock
// file's first byte), and lets it go once it holds the flock(). A writer that has just let the
// flock() go must pass the gate again, which the waiting one holds, so it cannot take the lock back
// before the other had its turn, however quickly it comes back.
class FileLock {
public:
    // nullopt when the lock file cannot be opened (`error` is its errno), or another holder keeps the
    // lock until `deadline` (`error` is ETIMEDOUT). A deadline already past still gets one try.
    static std::optional<FileLock> Acquire(const std::filesystem::path& target, Deadline deadline,
                                           int& error);

    // The identity of the settings file as the last of our writers left it, kept in the lock file;
    // a file that still has it was not touched by anyone else since.
    std::optional<FileIdentity> LastWritten() const;
    void RecordWritten(const FileIdentity& identity) const;

private:
    explicit FileLock(UniqueFd fd) : fd_(std::move(fd)) {}
    UniqueFd fd_;
};

} // namespace win16::profile
