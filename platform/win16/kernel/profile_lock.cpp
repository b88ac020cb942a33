// KERNEL: the writers' lock of a settings file, waited for on the writer thread for a bounded time.
#include "kernel/profile_lock.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace win16::profile {

namespace fs = std::filesystem;

namespace {

// The locks have no time limit in the kernel, so they are tried without blocking, with short pauses
// in between; the pause only sets how soon a released lock is seen.
constexpr std::chrono::milliseconds kRetryPause{2};
// The most that the lock file of ours ever holds: one record.
constexpr std::size_t kRecordRoom = 160;

// The folders (lock files) whose lack of locks the journal has been told of, once each.
std::mutex toldMutex;
std::set<fs::path> toldNoLocks;
// A child forked while the writer thread held it would wait for it for ever.
const int toldKeptFreeAcrossFork =
    pthread_atfork([] { toldMutex.lock(); }, [] { toldMutex.unlock(); }, [] { toldMutex.unlock(); });

void TellNoLocks(const fs::path& lockPath) {
    {
        const std::lock_guard lock(toldMutex);
        if (!toldNoLocks.insert(lockPath).second) return;
    }
    std::fprintf(stderr,
                 "zarvowin: %s: the file system takes no locks; settings are saved without one, checked "
                 "against the file as it was read just before each replacement\n",
                 lockPath.c_str());
}

// The answer of a file system that has no such lock at all.
bool NoSuchLock(int error) {
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP || error == EINVAL || error == ENOSYS;
}

enum class Try { Taken, Busy, Unsupported, Failed };

Try TryFlock(int fd) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return Try::Taken;
    if (errno == EWOULDBLOCK || errno == EINTR) return Try::Busy;
    return NoSuchLock(errno) ? Try::Unsupported : Try::Failed;
}

// A write lock on the whole lock file, shared by no one (an open-file-description lock, so a thread
// of ours and a forked child cannot both hold it by accident).
Try TryRecordLock(int fd, short type) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    if (fcntl(fd, F_OFD_SETLK, &range) == 0) return Try::Taken;
    if (errno == EAGAIN || errno == EACCES || errno == EINTR) return Try::Busy;
    return NoSuchLock(errno) ? Try::Unsupported : Try::Failed;
}

std::optional<FileIdentity> ParseRecord(std::string_view text) {
    std::uintmax_t device = 0, inode = 0;
    std::intmax_t size = 0, modified = 0, changed = 0;
    int used = 0;
    const std::string copy(text);
    if (std::sscanf(copy.c_str(), "%ju %ju %jd %jd %jd\n%n", &device, &inode, &size, &modified, &changed,
                    &used) != 5 ||
        static_cast<std::size_t>(used) != copy.size())
        return std::nullopt;
    return FileIdentity{static_cast<dev_t>(device), static_cast<ino_t>(inode), static_cast<off_t>(size),
                        modified, changed};
}

// What the lock file holds, when it is small enough to be ours; nullopt otherwise.
std::optional<std::string> LockFileText(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > static_cast<off_t>(kRecordRoom))
        return std::nullopt;
    char text[kRecordRoom + 1] = {};
    const ssize_t got = ::pread(fd, text, kRecordRoom, 0);
    if (got < 0) return std::nullopt;
    return std::string(text, static_cast<std::size_t>(got));
}

} // namespace

std::optional<FileLock> FileLock::Acquire(const fs::path& target, Deadline deadline, int& error) {
    const fs::path lockPath = target.parent_path() / (NameStem(target) + ".lock");
    // Never truncated, and never followed through a link: what stands there is only locked.
    constexpr int flags = O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    bool readOnly = false;
    UniqueFd fd(::open(lockPath.c_str(), O_RDWR | flags, 0644));
    if (!fd && errno == EACCES) {
        fd = UniqueFd(::open(lockPath.c_str(), O_RDONLY | flags, 0644));
        readOnly = true;
    }
    if (!fd) {
        error = errno;
        return std::nullopt;
    }
    LockKind kind = LockKind::Flock;
    for (;;) {
        const Try tried = kind == LockKind::Flock ? TryFlock(fd.Get()) : TryRecordLock(fd.Get(), F_WRLCK);
        if (tried == Try::Taken) return FileLock(std::move(fd), kind);
        if (tried == Try::Unsupported) {
            // A record lock needs a lock file that can be written; without one, or without record
            // locks either, the save goes ahead unlocked.
            if (kind == LockKind::Flock && !readOnly) {
                kind = LockKind::RecordLock;
                continue;
            }
            TellNoLocks(lockPath);
            return FileLock(std::move(fd), LockKind::None);
        }
        if (tried == Try::Failed) {
            error = errno;
            return std::nullopt;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            error = ETIMEDOUT;
            return std::nullopt;
        }
        std::this_thread::sleep_for(kRetryPause);
    }
}

FileLock::~FileLock() {
    if (!fd_) return;
    // Let go explicitly: a child forked meanwhile shares the descriptor, and closing ours alone would
    // leave the lock held until that child ends.
    if (kind_ == LockKind::Flock) flock(fd_.Get(), LOCK_UN);
    if (kind_ == LockKind::RecordLock) TryRecordLock(fd_.Get(), F_UNLCK);
}

bool FileLock::OursToWrite() const {
    const std::optional<std::string> text = LockFileText(fd_.Get());
    return text && (text->empty() || ParseRecord(*text));
}

std::optional<FileIdentity> FileLock::LastWritten() const {
    const std::optional<std::string> text = LockFileText(fd_.Get());
    return text ? ParseRecord(*text) : std::nullopt;
}

void FileLock::RecordWritten(const FileIdentity& identity) const {
    // Unlocked, another writer could be writing its record at the same moment.
    if (kind_ == LockKind::None || !OursToWrite()) return;
    char text[kRecordRoom];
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
