// KERNEL: settings ("profile") files on disk. Reads go through a small cache of parsed files;
// writes take the file's lock, edit the parsed file and replace it atomically. A file whose folder
// cannot be written is kept in a per-user store instead.
#include "kernel/profile.h"
#include "kernel/unique_fd.h"
#include "win16.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace win16::profile {

namespace fs = std::filesystem;

namespace {

// A file bigger than this is not a settings file; it is refused rather than read into memory.
constexpr off_t kLargestFile = off_t{256} << 20;

// File time stamps come from a coarse clock, so a file rewritten in place within one tick of our
// read may keep its size and times. A cached file whose times are this close to the moment it was
// read is checked against its bytes. File systems with nanosecond stamps tick with the kernel's coarse
// clock (a few milliseconds); one whose stamps are whole seconds may tick in seconds (two on FAT).
constexpr std::int64_t kFineTimestampSlackNs = 50'000'000;
constexpr std::int64_t kCoarseTimestampSlackNs = 2'000'000'000;

constexpr std::size_t kCachedFiles = 4;
constexpr std::size_t kTempSuffixLength = 8;
constexpr std::string_view kTempEnding = ".tmp";

std::int64_t Nanoseconds(const timespec& t) {
    return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

std::int64_t NowNs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

// What tells one version of a file from another without reading it.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

FileIdentity IdentityOf(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_size, Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim)};
}

enum class ReadStatus { Read, Missing, Failed };

bool IsMissing(int error) {
    return error == ENOENT || error == ENOTDIR;
}

struct FileContent {
    ReadStatus status = ReadStatus::Failed;
    std::string bytes;
    struct stat info {};
    bool stable = false; // the file did not change while it was read
};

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

// ---- The cache of parsed files ---------------------------------------------------------------

struct CachedFile {
    fs::path path;
    FileIdentity identity;
    std::int64_t readAtNs = 0; // when the bytes behind the document were read or written
    std::shared_ptr<const ProfileDocument> document;

    bool MayHaveChangedUnseen() const {
        constexpr std::int64_t second = 1'000'000'000;
        const bool fineStamps = identity.modifiedNs % second != 0 || identity.changedNs % second != 0;
        const std::int64_t slack = fineStamps ? kFineTimestampSlackNs : kCoarseTimestampSlackNs;
        return std::max(identity.modifiedNs, identity.changedNs) >= readAtNs - slack;
    }
};

struct Lookup {
    ReadStatus status = ReadStatus::Failed;
    std::shared_ptr<const ProfileDocument> document;
};

// A drop reads several keys of one file in a row; each read after the first costs a stat() as long
// as the file keeps its identity. A replaced file (new inode), a new size or new times miss.
class DocumentCache {
public:
    Lookup Get(const fs::path& path) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) {
            const ReadStatus status = IsMissing(errno) ? ReadStatus::Missing : ReadStatus::Failed;
            Forget(path);
            return {status, nullptr};
        }
        std::shared_ptr<const ProfileDocument> candidate;
        FileIdentity candidateIdentity;
        {
            const std::lock_guard lock(mutex_);
            const auto at = FindLocked(path);
            if (at != entries_.end() && at->identity == IdentityOf(info)) {
                if (!at->MayHaveChangedUnseen()) return {ReadStatus::Read, at->document};
                candidate = at->document;
                candidateIdentity = at->identity;
            }
        }
        const std::int64_t readAt = NowNs();
        const FileContent content = ReadWholeFile(path);
        if (content.status != ReadStatus::Read) {
            Forget(path);
            return {content.status, nullptr};
        }
        std::shared_ptr<const ProfileDocument> document;
        if (candidate && candidateIdentity == IdentityOf(content.info) && candidate->HasBytes(content.bytes))
            document = candidate;
        else
            document = std::make_shared<const ProfileDocument>(
                ProfileDocument::Parse(content.bytes, ActiveCodePage()));
        if (content.stable) Put(path, IdentityOf(content.info), readAt, document);
        return {ReadStatus::Read, document};
    }

    void Put(const fs::path& path, const FileIdentity& identity, std::int64_t readAtNs,
             std::shared_ptr<const ProfileDocument> document) {
        const std::lock_guard lock(mutex_);
        const auto at = FindLocked(path);
        if (at != entries_.end()) entries_.erase(at);
        entries_.insert(entries_.begin(), CachedFile{path, identity, readAtNs, std::move(document)});
        if (entries_.size() > kCachedFiles) entries_.pop_back();
    }

    void Forget(const fs::path& path) {
        const std::lock_guard lock(mutex_);
        const auto at = FindLocked(path);
        if (at != entries_.end()) entries_.erase(at);
    }

    void Clear() {
        const std::lock_guard lock(mutex_);
        entries_.clear();
    }

private:
    std::vector<CachedFile>::iterator FindLocked(const fs::path& path) {
        return std::find_if(entries_.begin(), entries_.end(),
                            [&](const CachedFile& e) { return e.path == path; });
    }

    std::mutex mutex_;
    std::vector<CachedFile> entries_; // most recently used first
};

// Windows keeps its own cache of profile files; this is ours, one per process.
DocumentCache& Cache() {
    static DocumentCache cache;
    return cache;
}

// ---- Locking and replacing -------------------------------------------------------------------

// Names beside the file are built from a cut of its name, so that they stay within the file
// system's name limit (255 bytes) however long the file's own name is.
std::string NameStem(const fs::path& target) {
    return target.filename().native().substr(0, 200);
}

// Writers of one file are serialised by flock() on "<file>.lock" beside it. The lock file is never
// removed: removing it would let a writer that already opened it and one that creates a new one
// hold "the" lock at the same time. Every spelling of the file's folder reaches the same lock file,
// and the kernel drops the lock of a writer that dies.
class FileLock {
public:
    static std::optional<FileLock> Acquire(const fs::path& target) {
        const fs::path lockPath = target.parent_path() / (NameStem(target) + ".lock");
        constexpr int flags = O_CREAT | O_CLOEXEC | O_NOFOLLOW;
        UniqueFd fd(::open(lockPath.c_str(), O_RDWR | flags, 0644));
        if (!fd && errno == EACCES) fd = UniqueFd(::open(lockPath.c_str(), O_RDONLY | flags, 0644));
        if (!fd) return std::nullopt;
        while (flock(fd.Get(), LOCK_EX) != 0)
            if (errno != EINTR) return std::nullopt;
        return FileLock(std::move(fd));
    }

private:
    explicit FileLock(UniqueFd fd) : fd_(std::move(fd)) {}
    UniqueFd fd_;
};

std::string TempPrefix(const fs::path& target) {
    return "." + NameStem(target) + ".";
}

bool IsTempName(std::string_view name, std::string_view prefix) {
    return name.size() == prefix.size() + kTempSuffixLength + kTempEnding.size() &&
           name.starts_with(prefix) && name.ends_with(kTempEnding);
}

// Temporary files left by writers that were killed. Only called under the file's lock, when no other
// writer of this file can be using one.
void RemoveStaleTemps(const fs::path& target) {
    const std::string prefix = TempPrefix(target);
    std::error_code error;
    for (fs::directory_iterator it(target.parent_path(), error), end; !error && it != end;
         it.increment(error))
        if (IsTempName(it->path().filename().native(), prefix)) ::unlink(it->path().c_str());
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

bool WriteAll(int fd, std::string_view bytes) {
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

// Writes `bytes` to a new file beside `target`, flushes it and renames it over `target`, so that
// readers and a crash see the old or the new file, never a part. The new file gets the old one's
// mode and owner (when there was an old one). Gives the new file's identity.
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

// ---- Where the file is -----------------------------------------------------------------------

// The location of `file`, or nullopt when its folder does not exist (or the path names no file).
std::optional<ProfileLocation> Locate(const fs::path& file, const ProfileEnvironment& env) {
    std::error_code error;
    fs::path path = fs::absolute(file, error);
    if (error || !path.has_filename() || path.filename() == "." || path.filename() == "..")
        return std::nullopt;
    // A settings file that is a symbolic link is edited where it points, so the link survives.
    if (fs::is_symlink(fs::symlink_status(path, error))) {
        fs::path resolved = fs::weakly_canonical(path, error);
        if (error) return std::nullopt;
        path = std::move(resolved);
    }
    const fs::path folder = path.parent_path();
    if (!fs::is_directory(folder, error)) return std::nullopt;
    const bool writable = !env.writable || env.writable(folder);
    if (writable || !env.storeRoot) return ProfileLocation{path, std::nullopt};
    // Every spelling of the file (through links, `..`) shares one store copy.
    fs::path real = fs::weakly_canonical(path, error);
    if (error) real = path;
    ProfileLocation location = ChooseLocation(real, false, env.storeRoot);
    location.seed = path;
    return location;
}

EditResult Apply(ProfileDocument& document, const ProfileEdit& edit) {
    if (!edit.key) return document.RemoveSection(edit.section);
    if (!edit.value) return document.RemoveKey(edit.section, *edit.key);
    return document.Set(edit.section, *edit.key, *edit.value);
}

std::string_view DefaultText(const char* defaultValue) {
    std::string_view text = defaultValue != nullptr ? defaultValue : "";
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace

// ---- Internal interface ----------------------------------------------------------------------

std::optional<fs::path> VirtualStoreRoot(const char* xdgConfigHome, const char* home) {
    const auto absolute = [](const char* text) { return text != nullptr && text[0] == '/'; };
    if (absolute(xdgConfigHome)) return fs::path(xdgConfigHome) / "zarvo" / "VirtualStore";
    if (absolute(home)) return fs::path(home) / ".config" / "zarvo" / "VirtualStore";
    return std::nullopt;
}

fs::path StoreCopyPath(const fs::path& storeRoot, const fs::path& file) {
    return storeRoot / file.lexically_normal().relative_path();
}

ProfileLocation ChooseLocation(const fs::path& file, bool folderWritable,
                               const std::optional<fs::path>& storeRoot) {
    if (folderWritable || !storeRoot) return {file, std::nullopt};
    return {StoreCopyPath(*storeRoot, file), file};
}

ProfileEnvironment ProfileEnvironment::FromProcess() {
    return {VirtualStoreRoot(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")),
            [](const fs::path& path) { return ::access(path.c_str(), W_OK) == 0; }};
}

std::optional<std::string> ReadValue(std::string_view section, std::string_view key, const fs::path& file,
                                     const ProfileEnvironment& env) {
    const auto location = Locate(file, env);
    if (!location) return std::nullopt;
    Lookup found = Cache().Get(location->target);
    if (found.status == ReadStatus::Missing && location->seed) found = Cache().Get(*location->seed);
    if (!found.document) return std::nullopt;
    return found.document->Find(section, key);
}

std::optional<std::vector<std::string>> ReadNames(std::optional<std::string_view> section,
                                                  const fs::path& file, const ProfileEnvironment& env) {
    const auto location = Locate(file, env);
    if (!location) return std::nullopt;
    Lookup found = Cache().Get(location->target);
    if (found.status == ReadStatus::Missing && location->seed) found = Cache().Get(*location->seed);
    if (!found.document) return std::nullopt;
    if (!section) return found.document->SectionNames();
    return found.document->KeyNames(*section);
}

bool WriteValue(const ProfileEdit& edit, const fs::path& file, const ProfileEnvironment& env) {
    const CodePage cp = ActiveCodePage();
    // Refused text is turned away before anything (a folder, a lock file) is created for it.
    if (!AcceptsSection(edit.section, cp) || (edit.key && !AcceptsKey(*edit.key, cp)) ||
        (edit.key && edit.value && !AcceptsValue(*edit.value)))
        return false;
    const auto location = Locate(file, env);
    if (!location) return false;
    if (location->seed) {
        std::error_code error;
        fs::create_directories(location->target.parent_path(), error);
        if (error) return false;
    }
    const auto lock = FileLock::Acquire(location->target);
    if (!lock) return false;
    RemoveStaleTemps(location->target);

    FileContent current = ReadWholeFile(location->target);
    if (current.status == ReadStatus::Failed) return false; // never replace what could not be read
    const bool exists = current.status == ReadStatus::Read;
    if (exists && env.writable && !env.writable(location->target)) return false;
    if (!exists && location->seed) {
        FileContent seed = ReadWholeFile(*location->seed);
        if (seed.status == ReadStatus::Failed) return false;
        current.bytes = std::move(seed.bytes);
    }
    ProfileDocument document = ProfileDocument::Parse(current.bytes, cp);
    switch (Apply(document, edit)) {
    case EditResult::Refused:
        return false;
    case EditResult::Unchanged:
        return true;
    case EditResult::Changed:
        break;
    }
    const std::int64_t writtenAt = NowNs();
    const auto identity =
        ReplaceFile(location->target, document.Serialize(), exists ? &current.info : nullptr);
    if (!identity) {
        Cache().Forget(location->target);
        return false;
    }
    Cache().Put(location->target, *identity, writtenAt,
                std::make_shared<const ProfileDocument>(std::move(document)));
    return true;
}

void DropCache() {
    Cache().Clear();
}

} // namespace win16::profile

namespace win16::profile {

int CopyNameList(LPCSTR section, LPSTR buffer, int size, LPCSTR file) {
    std::optional<std::vector<std::string>> names;
    try {
        if (file != nullptr)
            if (const auto path = ToUtf8(file))
                names =
                    ReadNames(section != nullptr ? std::optional<std::string_view>(section) : std::nullopt,
                              *path, ProfileEnvironment::FromProcess());
    } catch (const std::exception&) {
        names.reset();
    }
    std::string list;
    for (const std::string& name : names.value_or(std::vector<std::string>{})) {
        list += name;
        list += '\0';
    }
    const auto room = static_cast<std::size_t>(size);
    if (room < 2) {
        buffer[0] = '\0';
        return 0;
    }
    if (list.size() + 1 <= room) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        if (list.empty()) buffer[1] = '\0';
        return static_cast<int>(list.size());
    }
    std::memcpy(buffer, list.data(), room - 2);
    buffer[room - 2] = '\0';
    buffer[room - 1] = '\0';
    return size - 2;
}

} // namespace win16::profile

namespace win16 {

/***********************************************************************
 *  GetPrivateProfileString
 *
 * Copies the value of `key` in `section` of the settings file `file` into `buffer`: at most
 * size - 1 bytes and a NUL; returns the number of bytes copied. As on Windows: names match without
 * regard to case (single-byte letters only, never a trail byte), blanks around names and values are
 * ignored, one pair of quotes around the value is stripped, the first of duplicate sections or keys
 * wins, and a missing file, section or key gives `defaultValue` (null is the empty text) without its
 * trailing spaces. A file with a byte-order mark is read in its encoding.
 * A null section lists every section name of the file, a null key every key of the section: each
 * name followed by a NUL, the list by one more. A list that does not fit is cut, its last name
 * truncated and followed by two NULs, and the result is then size - 2. A missing file or section
 * gives the empty list and 0.
 * Differs on purpose: a value that the active code page cannot represent gives the default rather
 * than a substitute.
 */
int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size,
                            LPCSTR file) {
    if (buffer == nullptr || size <= 0) return 0;
    if (section == nullptr || key == nullptr) return profile::CopyNameList(section, buffer, size, file);
    std::optional<std::string> value;
    try {
        if (section != nullptr && key != nullptr && file != nullptr)
            if (const auto path = ToUtf8(file))
                value = profile::ReadValue(section, key, *path, profile::ProfileEnvironment::FromProcess());
    } catch (const std::exception&) {
        value.reset(); // out of memory: the default, as for a file that cannot be read
    }
    const std::string_view text = value ? std::string_view(*value) : profile::DefaultText(defaultValue);
    const std::size_t copied = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
    return static_cast<int>(copied);
}

/***********************************************************************
 *  WritePrivateProfileString
 *
 * Sets key=value in `section` of the settings file `file`, creating the file (its folder must
 * exist), the section and the key as needed; a null value removes the key and a null key removes
 * the whole section; all three null drops the cache of parsed files. Every line that the write does
 * not change stays byte for byte, including the file's encoding and line endings.
 * Beyond Windows: the file is replaced atomically under a lock shared by all writers; a section,
 * key or value holding CR, LF or NUL, a section holding `]`, or a key that is empty, holds `=` or
 * starts with `;` or `[` is refused (FALSE, nothing written), since it would change the file's
 * structure. A file whose folder cannot be written is kept in the per-user store
 * ($XDG_CONFIG_HOME/zarvo/VirtualStore/<full path>), which reads then prefer.
 */
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    try {
        if (section == nullptr) {
            if (key != nullptr || value != nullptr) return FALSE;
            profile::DropCache();
            return TRUE;
        }
        if (file == nullptr) return FALSE;
        const auto path = ToUtf8(file);
        if (!path) return FALSE;
        profile::ProfileEdit edit{section, std::nullopt, std::nullopt};
        if (key != nullptr) edit.key = key;
        if (value != nullptr) edit.value = value;
        return profile::WriteValue(edit, *path, profile::ProfileEnvironment::FromProcess()) ? TRUE : FALSE;
    } catch (const std::exception&) {
        return FALSE; // out of memory; the file was not replaced
    }
}

} // namespace win16
