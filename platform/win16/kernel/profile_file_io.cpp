// KERNEL: settings files read whole and replaced atomically.
#include "kernel/profile_file_io.h"

#include "kernel/unique_fd.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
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
        // sigtimedwait sets errno (EAGAIN when nothing is pending): the caller's reason stays.
        const int saved = errno;
        const timespec now{};
        while (sigtimedwait(&signal_, nullptr, &now) == SIGXFSZ) {
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
        errno = saved;
    }
    FileSizeSignalDeferral(const FileSizeSignalDeferral&) = delete;
    FileSizeSignalDeferral& operator=(const FileSizeSignalDeferral&) = delete;

private:
    sigset_t signal_{};
    sigset_t old_{};
    bool active_ = false;
};

// 0, or the errno value of the write that failed, taken where it failed.
int WriteAll(int fd, std::string_view bytes) {
    const FileSizeSignalDeferral deferral;
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put == 0) return ENOSPC;
        if (put < 0) return errno == EFBIG ? kOverSizeLimit : errno;
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return 0;
}

// The files whose folder this process has looked at for old temporaries. At namespace scope, so that
// they outlive the writer thread's last commit at exit.
std::mutex sweptMutex;
std::set<fs::path> swept;
// A child forked while the writer thread held it would wait for it for ever at its first commit.
const int sweptKeptFreeAcrossFork =
    pthread_atfork([] { sweptMutex.lock(); }, [] { sweptMutex.unlock(); }, [] { sweptMutex.unlock(); });

constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// A new file at a fresh name ".<name>.<8 letters>.tmp" beside `target`, for when something that may
// not be removed stands at the usual one.
UniqueFd CreateFreshTemp(const fs::path& target, fs::path& path) {
    std::uint64_t seed = static_cast<std::uint64_t>(NowNs()) ^ (static_cast<std::uint64_t>(getpid()) << 32);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix;
        for (std::size_t n = 0; n < kOldSuffixLength; ++n) {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            suffix += kLetters[(seed >> 33) % kLetters.size()];
        }
        path = target.parent_path() / ("." + NameStem(target) + "." + suffix + std::string(kTempEnding));
        UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644));
        if (fd || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return UniqueFd();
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

FileContent ReadWholeFile(const fs::path& path, std::size_t room) {
    // O_NONBLOCK: a FIFO in the file's place must not hang the program; it is refused below.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd) {
        FileContent content;
        content.error = errno;
        content.status = IsMissing(errno) ? ReadStatus::Missing : ReadStatus::Failed;
        return content;
    }
    return ReadOpenFile(fd.Get(), room);
}

FileContent ReadOpenFile(int fd, std::size_t room) {
    FileContent content;
    if (fstat(fd, &content.info) != 0) {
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
    // One allocation, with room for an edit when one is to come: the document takes these bytes
    // over as its text.
    content.bytes.reserve(static_cast<std::size_t>(content.info.st_size) + room);
    content.bytes.resize(static_cast<std::size_t>(content.info.st_size));
    // From the start, whoever read it before: pread, at offsets of its own.
    std::size_t filled = 0;
    while (filled < content.bytes.size()) {
        const ssize_t got = ::pread(fd, content.bytes.data() + filled, content.bytes.size() - filled,
                                    static_cast<off_t>(filled));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            content.error = errno;
            return content;
        }
        if (got == 0) break; // it shrank while we read it
        filled += static_cast<std::size_t>(got);
    }
    content.bytes.resize(filled);
    // It may have grown while we read it: the rest is appended, through a small buffer so that the
    // text of a file that did not grow keeps exactly its own size.
    for (std::array<char, 4096> more{};;) {
        const ssize_t got = ::pread(fd, more.data(), more.size(), static_cast<off_t>(filled));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            content.error = errno;
            return content;
        }
        if (got == 0) break;
        if (filled + static_cast<std::size_t>(got) > static_cast<std::size_t>(kLargestFile)) {
            content.error = EFBIG;
            return content;
        }
        content.bytes.append(more.data(), static_cast<std::size_t>(got));
        filled += static_cast<std::size_t>(got);
    }
    struct stat after {};
    content.stable = fstat(fd, &after) == 0 && IdentityOf(after) == IdentityOf(content.info) &&
                     filled == static_cast<std::size_t>(after.st_size);
    content.status = ReadStatus::Read;
    return content;
}

std::string NameStem(const fs::path& target) {
    return target.filename().native().substr(0, 200);
}

void RemoveOldTemps(const fs::path& target) {
    {
        const std::lock_guard lock(sweptMutex);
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
                                        const struct stat* old, const std::function<bool()>& stillAsRead,
                                        bool locked, int& error) {
    fs::path tempPath = TempPath(target);
    const auto fail = [&error](int cause) {
        error = cause;
        return std::nullopt;
    };
    // A temporary of a writer that was killed; O_EXCL below then refuses anything (a link) put there
    // since. What may not be removed (a folder, another user's file in a sticky folder) is left
    // alone, and the save takes a fresh name.
    UniqueFd fd;
    if (!locked)
        errno = EEXIST;
    else if (::unlink(tempPath.c_str()) == 0 || errno == ENOENT)
        fd.Reset(::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (!fd) {
        const int cause = errno;
        if (cause == ENOSPC || cause == EDQUOT || cause == EROFS || IsMissing(cause)) return fail(cause);
        fd = CreateFreshTemp(target, tempPath);
        if (!fd) return fail(errno);
    }
    TempFile temp(tempPath);
    if (old != nullptr) {
        // The group first, on its own: a member of it may give the file to it (a shared file,
        // root:staff 0664, stays the group's); only root may give a file away to another owner
        // (EPERM for anyone else, who then owns the new file).
        if (fchown(fd.Get(), static_cast<uid_t>(-1), old->st_gid) != 0 && errno != EPERM) return fail(errno);
        if (fchown(fd.Get(), old->st_uid, static_cast<gid_t>(-1)) != 0 && errno != EPERM) return fail(errno);
        // After the owner, whose change would clear set-id bits; before any byte is written. A
        // private file must not become readable by others, so a failure here fails the write.
        if (fchmod(fd.Get(), old->st_mode & 07777) != 0) return fail(errno);
    }
    for (const std::string_view piece : pieces)
        if (const int failed = WriteAll(fd.Get(), piece); failed != 0) return fail(failed);
    if (fsync(fd.Get()) != 0) return fail(errno);
    // The flush above may take long on a slow disk: whatever another program did to the file
    // meanwhile is looked at last thing before the rename.
    if (stillAsRead && !stillAsRead()) return fail(kChangedMeanwhile);
    if (::rename(tempPath.c_str(), target.c_str()) != 0) return fail(errno);
    temp.Keep();
    struct stat info {};
    if (fstat(fd.Get(), &info) != 0) return FileIdentity{}; // after the rename, which may touch its ctime
    return IdentityOf(info);
}

int SyncFolder(const fs::path& folder) {
    const UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir) return errno;
    if (fsync(dir.Get()) == 0) return 0;
    // A file system that cannot sync a folder (EINVAL) keeps the rename as it keeps everything.
    return errno == EINVAL || errno == EROFS ? 0 : errno;
}

} // namespace win16::profile
