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
#include <pthread.h>
#include <sys/random.h>
#include <unistd.h>
#include <utility>

namespace win16::profile {

namespace fs = std::filesystem;

namespace {

// A file bigger than this is not a settings file; it is refused rather than read into memory.
constexpr off_t kLargestFile = off_t{256} << 20;

constexpr std::size_t kTempSuffixLength = 8;
constexpr std::string_view kTempEnding = ".tmp";

std::string TempPrefix(const fs::path& target) {
    return "." + NameStem(target) + ".";
}

bool IsTempName(std::string_view name, std::string_view prefix) {
    return name.size() == prefix.size() + kTempSuffixLength + kTempEnding.size() &&
           name.starts_with(prefix) && name.ends_with(kTempEnding);
}

std::string RandomSuffix() {
    static constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::array<unsigned char, kTempSuffixLength> noise{};
    if (getrandom(noise.data(), noise.size(), 0) != static_cast<ssize_t>(noise.size())) {
        const auto fallback = static_cast<std::uint64_t>(NowNs()) ^ static_cast<std::uint64_t>(getpid());
        std::memcpy(noise.data(), &fallback, std::min(noise.size(), sizeof fallback));
    }
    std::string suffix;
    for (const unsigned char byte : noise)
        suffix += kAlphabet[byte % kAlphabet.size()];
    return suffix;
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

bool IsMissing(int error) {
    return error == ENOENT || error == ENOTDIR;
}

FileContent ReadWholeFile(const fs::path& path) {
    FileContent content;
    // O_NONBLOCK: a FIFO in the file's place must not hang the program; it is refused below.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd) {
        content.status = IsMissing(errno) ? ReadStatus::Missing : ReadStatus::Failed;
        return content;
    }
    if (fstat(fd.Get(), &content.info) != 0 || !S_ISREG(content.info.st_mode) ||
        content.info.st_size > kLargestFile)
        return content;
    content.bytes.resize(static_cast<std::size_t>(content.info.st_size));
    std::size_t filled = 0;
    for (;;) {
        if (filled == content.bytes.size()) {
            if (content.bytes.size() > static_cast<std::size_t>(kLargestFile)) return content;
            content.bytes.resize(content.bytes.size() + 4096); // the file grew while we read it
        }
        const ssize_t got = ::read(fd.Get(), content.bytes.data() + filled, content.bytes.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return content;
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

void RemoveStaleTemps(const fs::path& target) {
    const std::string prefix = TempPrefix(target);
    std::error_code error;
    for (fs::directory_iterator it(target.parent_path(), error), end; !error && it != end;
         it.increment(error))
        if (IsTempName(it->path().filename().native(), prefix)) ::unlink(it->path().c_str());
}

std::optional<FileIdentity> ReplaceFile(const fs::path& target, std::string_view bytes,
                                        const struct stat* old) {
    const fs::path folder = target.parent_path();
    const std::string prefix = TempPrefix(target);
    UniqueFd fd;
    std::optional<TempFile> temp;
    for (int attempt = 0; attempt < 16 && !fd; ++attempt) {
        fs::path path = folder / (prefix + RandomSuffix() + std::string(kTempEnding));
        fd = UniqueFd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644));
        if (fd)
            temp.emplace(std::move(path));
        else if (errno != EEXIST)
            return std::nullopt;
    }
    if (!fd) return std::nullopt;
    if (old != nullptr) {
        // A private file must not become readable by others, so a failure here fails the write.
        if (fchmod(fd.Get(), old->st_mode & 07777) != 0) return std::nullopt;
        // Only root may give a file away (EPERM for anyone else, who then owns the new file).
        const bool sameOwner = old->st_uid == geteuid() && old->st_gid == getegid();
        if (!sameOwner && fchown(fd.Get(), old->st_uid, old->st_gid) != 0 && errno != EPERM)
            return std::nullopt;
    }
    if (!WriteAll(fd.Get(), bytes) || fsync(fd.Get()) != 0) return std::nullopt;
    if (::rename(temp->Path().c_str(), target.c_str()) != 0) return std::nullopt;
    temp->Keep();
    struct stat info {};
    const bool known = fstat(fd.Get(), &info) == 0; // after the rename, which may touch its ctime
    // Makes the rename itself durable; a file system that cannot sync a folder still has the file.
    if (const UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dir) fsync(dir.Get());
    if (!known) return FileIdentity{};
    return IdentityOf(info);
}

} // namespace win16::profile
