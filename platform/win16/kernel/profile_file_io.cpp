// KERNEL: settings files read whole and replaced atomically.
#include "kernel/profile_file_io.h"

#include "kernel/unique_fd.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <set>
#include <unistd.h>
#include <utility>

namespace win16::profile {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTempEnding = ".tmp";
constexpr std::size_t kOldSuffixLength = 8;
constexpr int kSweptNames = 4096;

fs::path TempPath(const fs::path& target) {
    return target.parent_path() / ("." + NameStem(target) + std::string(kTempEnding));
}

// Under a file-size limit the kernel answers a write past it with SIGXFSZ, whose default action ends
// the program. While this object lives the signal is blocked for this thread only (the disposition
// is the whole process's, other threads may be writing too), so the write fails with EFBIG; a
// signal raised meanwhile is taken off again before the old mask comes back.
class FileSizeSignalDeferral {
public:
    FileSizeSignalDeferral() {
        sigemptyset(&signal_);
        sigaddset(&signal_, SIGXFSZ);
        active_ = pthread_sigmask(SIG_BLOCK, &signal_, &old_) == 0 && sigismember(&old_, SIGXFSZ) == 0;
    }
    ~FileSizeSignalDeferral() {
        if (!active_) return;
        const timespec now{};
        while (sigtimedwait(&signal_, nullptr, &now) == SIGXFSZ) {
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    FileSizeSignalDeferral(const FileSizeSignalDeferral&) = delete;
    FileSizeSignalDeferral& operator=(const FileSizeSignalDeferral&) = delete;

private:
    sigset_t signal_{};
    sigset_t old_{};
    bool active_ = false;
};

bool WriteAll(int fd, std::string_view bytes) {
    const FileSizeSignalDeferral deferral;
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put == 0) errno = ENOSPC;
        if (put <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

// Removes a temporary file unless it was renamed into place.
class TempFile {
public:
    explicit TempFile(fs::path path) : path_(std::move(path)) {}
    ~TempFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const fs::path& Path() const { return path_; }
    void Keep() { path_.clear(); }

private:
    fs::path path_;
};

} // namespace

std::int64_t Nanoseconds(const timespec& t) {
    return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

std::int64_t NowNs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

FileIdentity IdentityOf(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_size, Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim)};
}

std::optional<FileIdentity> IdentityAt(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return IdentityOf(info);
}

bool IsMissing(int error) {
    return error == ENOENT || error == ENOTDIR;
}

FileContent ReadWholeFile(const fs::path& path) {
    FileContent content;
    // O_NONBLOCK: a FIFO in the file's place must not hang the program; it is refused below.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd) {
        content.error = errno;
        content.status = IsMissing(errno) ? ReadStatus::Missing : ReadStatus::Failed;
        return content;
    }
    if (fstat(fd.Get(), &content.info) != 0) {
        content.error = errno;
        return content;
    }
    if (!S_ISREG(content.info.st_mode)) {
        content.error = S_ISDIR(content.info.st_mode) ? EISDIR : EACCES;
        return content;
    }
    if (content.info.st_size > kLargestFile) {
        content.error = EFBIG;
        return content;
    }
    // One allocation with room for an edit: the document takes these bytes over as its text.
    content.bytes.reserve(static_cast<std::size_t>(content.info.st_size) + kEditRoom);
    content.bytes.resize(static_cast<std::size_t>(content.info.st_size));
    std::size_t filled = 0;
    for (;;) {
        if (filled == content.bytes.size()) {
            if (content.bytes.size() > static_cast<std::size_t>(kLargestFile)) {
                content.error = EFBIG;
                return content;
            }
            content.bytes.resize(content.bytes.size() + 4096); // the file grew while we read it
        }
        const ssize_t got = ::read(fd.Get(), content.bytes.data() + filled, content.bytes.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            content.error = errno;
            return content;
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    content.bytes.resize(filled);
    struct stat after {};
    content.stable = fstat(fd.Get(), &after) == 0 && IdentityOf(after) == IdentityOf(content.info) &&
                     filled == static_cast<std::size_t>(after.st_size);
    content.status = ReadStatus::Read;
    return content;
}

std::string NameStem(const fs::path& target) {
    return target.filename().native().substr(0, 200);
}

void RemoveOldTemps(const fs::path& target) {
    static std::mutex mutex;
    static std::set<fs::path> swept; // the files whose folder this process has looked at
    {
        const std::lock_guard lock(mutex);
        if (!swept.insert(target).second) return;
    }
    const std::string prefix = "." + NameStem(target) + ".";
    const auto isOld = [&prefix](std::string_view name) {
        return name.size() == prefix.size() + kOldSuffixLength + kTempEnding.size() &&
               name.starts_with(prefix) && name.ends_with(kTempEnding);
    };
    std::error_code error;
    int looked = 0;
    for (fs::directory_iterator it(target.parent_path(), error), end;
         !error && it != end && looked < kSweptNames; it.increment(error), ++looked)
        if (isOld(it->path().filename().native())) ::unlink(it->path().c_str());
}

std::optional<FileIdentity> ReplaceFile(const fs::path& target, std::span<const std::string_view> pieces,
                                        const struct stat* old, const FileIdentity* expected, int& error) {
    const fs::path folder = target.parent_path();
    const fs::path tempPath = TempPath(target);
    const auto fail = [&error](int cause) {
        error = cause;
        return std::nullopt;
    };
    // A temporary of a writer that was killed; O_EXCL below then refuses anything (a link) put there
    // since.
    if (::unlink(tempPath.c_str()) != 0 && errno != ENOENT) return fail(errno);
    UniqueFd fd(::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (!fd) return fail(errno);
    TempFile temp(tempPath);
    if (old != nullptr) {
        // A private file must not become readable by others, so a failure here fails the write.
        if (fchmod(fd.Get(), old->st_mode & 07777) != 0) return fail(errno);
        // Only root may give a file away (EPERM for anyone else, who then owns the new file).
        const bool sameOwner = old->st_uid == geteuid() && old->st_gid == getegid();
        if (!sameOwner && fchown(fd.Get(), old->st_uid, old->st_gid) != 0 && errno != EPERM)
            return fail(errno);
    }
    for (const std::string_view piece : pieces)
        if (!WriteAll(fd.Get(), piece)) return fail(errno);
    if (fsync(fd.Get()) != 0) return fail(errno);
    // The flush above may take long on a slow disk: whatever another program did to the file
    // meanwhile is looked at last thing before the rename.
    const std::optional<FileIdentity> now = IdentityAt(target);
    if (expected != nullptr ? now != *expected : now.has_value()) return fail(EAGAIN);
    if (::rename(tempPath.c_str(), target.c_str()) != 0) return fail(errno);
    temp.Keep();
    struct stat info {};
    const bool known = fstat(fd.Get(), &info) == 0; // after the rename, which may touch its ctime
    // Makes the rename itself durable; a file system that cannot sync a folder still has the file.
    if (const UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dir) fsync(dir.Get());
    if (!known) return FileIdentity{};
    return IdentityOf(info);
}

} // namespace win16::profile
