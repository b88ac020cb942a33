// The lock that serialises the writers of one settings file, across running copies of the program.
#pragma once

#include "kernel/profile_file_io.h"
#include "kernel/unique_fd.h"

#include <chrono>
#include <filesystem>
#include <optional>

namespace win16::profile {

using Deadline = std::chrono::steady_clock::time_point;

// How long a commit waits for its turn (for another writer's lock, and for another program to finish
// writing the file) before it fails, as a write to a full disk does. It waits on the settings
// layer's writer thread, never on the program's, so it may be long.
inline constexpr std::chrono::seconds kCommitPatience{10};

// How the writers of a file exclude each other: flock() on "<file>.lock" beside the file, which
// every copy of the program since the first takes; record locks on that file where the file
// system has no flock() (NFS without its lock service, some FUSE and CIFS mounts); nothing where it
// has no locks at all, and then only the check of the file's identity just before the rename
// guards the save.
enum class LockKind { Flock, RecordLock, None };

// The lock file is never removed: removing it would let a writer that already opened it and one
// that creates a new one hold "the" lock at the same time. Every spelling of the file's folder
// reaches the same lock file, and the kernel drops the lock of a writer that dies. A waiter only
// polls: a waiter that is stopped or killed holds nothing, so it delays nobody.
class FileLock {
public:
    // nullopt when the lock file cannot be opened (`error` is its errno), or another holder keeps the
    // lock until `deadline` (`error` is ETIMEDOUT). A deadline already past still gets one try.
    static std::optional<FileLock> Acquire(const std::filesystem::path& target, Deadline deadline,
                                           int& error);
    ~FileLock();
    FileLock(FileLock&&) = default;
    FileLock& operator=(FileLock&&) = default;

    LockKind Kind() const { return kind_; }

    // The identity of the settings file as the last of our writers left it, kept in the lock file;
    // a file that still has it was not touched by anyone else since. Only in a file that holds
    // nothing but such a record (or nothing): a file of another program at the lock file's name is
    // never written.
    std::optional<FileIdentity> LastWritten() const;
    void RecordWritten(const FileIdentity& identity) const;

private:
    FileLock(UniqueFd fd, LockKind kind) : fd_(std::move(fd)), kind_(kind) {}
    bool OursToWrite() const;
    UniqueFd fd_;
    LockKind kind_ = LockKind::None;
};

} // namespace win16::profile
