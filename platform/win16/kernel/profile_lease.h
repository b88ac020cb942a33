// Another program writing a settings file, as the kernel tells it: a read lease (F_SETLEASE with
// F_RDLCK on a read-only descriptor) is refused with EAGAIN while anyone has the file open for
// writing, and once held, every open for writing breaks it. Where no lease can be had (not the
// file's owner, a network file system), the processes the user may see are looked at instead: a
// descriptor of theirs open for writing on the file shows in /proc/<pid>/fd and fdinfo.
#pragma once

#include "kernel/unique_fd.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

namespace win16::profile {

// A read lease on one settings file, from its fresh read to its replacement and past it: the
// descriptor stays on the file that was read (after the rename, the old one).
// A break is taken at once, by a thread of the settings layer that does nothing else: the lease is
// given back at once (an opener waits microseconds, not the kernel's lease-break-time of 45 s) and
// Broken() says so, so that the commit starts over or, after its rename, reads again what the
// opener wrote into the old file. Its signal (F_SETSIG) is blocked in that thread and ignored by
// the process while nobody handles it; an overflow of its queue falls back to SIGIO, which is
// ignored likewise (its default would end the process).
class ReadLease {
public:
    enum class State {
        Held,    // nobody had the file open for writing; now any opener breaks the lease
        Writers, // somebody has the file open for writing
        Refused, // no lease to be had here: ask WritersSeen
        Missing, // there is no file
        Failed,  // the file could not be opened (errno in Error)
    };

    // Opens `path` read-only and asks for a lease.
    static ReadLease Take(const std::filesystem::path& path);
    ~ReadLease();
    ReadLease(ReadLease&&) noexcept;
    ReadLease& operator=(ReadLease&&) = delete;
    ReadLease(const ReadLease&) = delete;

    State Got() const { return state_; }
    int Error() const { return error_; }
    // The file as it was opened (-1 when it is missing): read it through this.
    int Fd() const { return fd_.Get(); }
    // Someone opened the file for writing since the lease was taken (it was given back to them).
    bool Broken() const;
    // Asks again on the same file (after a break, the old one): Held once nobody has it open for
    // writing any more.
    State Retake();

    // After a replacement: the lease stays on the replaced file, kept by the breaks' thread until
    // the next replacement of `target` retires its own, so that a program that reached that file
    // just before the rename (its open under way) is still seen: its break calls `broken` (on the
    // breaks' thread), which is given the replaced file's descriptor, to read once it is written.
    void Retire(const std::filesystem::path& target,
                std::function<void(std::shared_ptr<UniqueFd>)> broken) &&;

    struct Entry; // what the breaks' thread knows of a lease

private:
    ReadLease() = default;
    UniqueFd fd_;
    State state_ = State::Failed;
    int error_ = 0;
    std::shared_ptr<Entry> entry_;
};

// Whether someone has the file of `fd` open for writing (a lease is refused with EAGAIN): nullopt
// where no lease can be had.
std::optional<bool> OpenForWriting(int fd);

// Whether a process the user may see has the file (device, inode) open for writing, from /proc;
// the processes of other users, other PID namespaces and other machines are not seen.
bool WritersSeen(dev_t device, ino_t inode);

} // namespace win16::profile
