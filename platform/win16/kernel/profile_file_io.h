// The file side of settings files: reading one whole, telling its versions apart, and replacing it
// atomically with a temporary file beside it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace win16::profile {

// Nanoseconds of the real-time clock, the one file time stamps come from.
std::int64_t Nanoseconds(const timespec& t);
std::int64_t NowNs();

// What tells one version of a file from another without reading it.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

FileIdentity IdentityOf(const struct stat& info);
// The identity of what stands at `path` now (links followed); nullopt when nothing does.
std::optional<FileIdentity> IdentityAt(const std::filesystem::path& path);

// A file bigger than this is not a settings file (a real one is a few KB): it is refused rather than
// read, and reads give the defaults. At this size the worst file (nothing but three-byte headers,
// the most sections per byte) costs about 90 MB and half a second to read or write; twice the size
// would still fit in 256 MB, but not in a second.
inline constexpr off_t kLargestFile = off_t{8} << 20;

// The room a file that is to be edited is read with beyond its size, so that the edit is made in
// place rather than in a second copy. A file read only to be looked up is read without it.
inline constexpr std::size_t kEditRoom = std::size_t{64} << 10;

enum class ReadStatus { Read, Missing, Failed };

// ENOENT and ENOTDIR: no such file, which reads treat as an empty file.
bool IsMissing(int error);

struct FileContent {
    ReadStatus status = ReadStatus::Failed;
    std::string bytes;
    struct stat info {};
    bool stable = false; // the file did not change while it was read
    int error = 0;       // why a read failed: an errno value, EFBIG for a file too big
};

// The whole file, in a string with `room` bytes to spare. Anything but a regular file, and a file
// too big to be a settings file, fails.
FileContent ReadWholeFile(const std::filesystem::path& path, std::size_t room = 0);
// The same through a descriptor open for reading, from its start.
FileContent ReadOpenFile(int fd, std::size_t room = 0);

// A cut of the file's name, for the names of files beside it (its lock, its temporary files), so
// that they stay within the file system's name limit however long the file's own name is.
std::string NameStem(const std::filesystem::path& target);

// Removes temporary files with random names (".<name>.<8 letters>.tmp": those of earlier versions,
// and the fresh ones taken when something else stands at the usual name) left beside `target` by
// writers that were killed. Only under the file's lock. It looks once per process and file, and at
// no more than the first few thousand names of the folder, so that a write beside a huge folder
// never lists it.
void RemoveOldTemps(const std::filesystem::path& target);

// What ReplaceFile gives as its error when the file changed, or another program opened it for
// writing, since it was read: nothing was renamed, and the caller reads it again.
inline constexpr int kChangedMeanwhile = -1;
// What ReplaceFile gives as its error when a write went past the process's file-size limit
// (RLIMIT_FSIZE, `ulimit -f`): EFBIG from the kernel, but no fault of the file's.
inline constexpr int kOverSizeLimit = -2;

// Writes `pieces`, one after the other, to a new file beside `target`, flushes it and renames it
// over `target`, so that readers and a crash see the old or the new file, never a part. The new file
// gets the old one's mode, its group when the user may give it that group, and its owner when the
// user may (root). Only under the file's lock (or
// where there are no locks at all): the temporary has one name per settings file, so one left by a
// writer that was killed is simply replaced; when something that may not be removed stands there
// (a folder, another user's file), a fresh name is taken beside it.
// Last thing before the rename, `stillAsRead` is asked whether the file is still as it was read
// (and nobody has it open for writing); if not, nothing is renamed and the error is
// kChangedMeanwhile.
// Without a lock (`locked` false) the temporary always gets a fresh name, since another writer may be
// at the usual one at the same moment.
// Gives the new file's identity; nullopt when anything failed (a full disk, a file-size limit), with
// the errno value of the call that failed in `error`, and then `target` is as it was. The folder is
// not flushed: SyncFolder does that, once the lock is let go.
std::optional<FileIdentity> ReplaceFile(const std::filesystem::path& target,
                                        std::span<const std::string_view> pieces, const struct stat* old,
                                        const std::function<bool()>& stillAsRead, bool locked, int& error);

// Makes a rename in `folder` durable: 0, or the errno value of a flush that failed (an I/O error,
// a full disk). A file system that cannot sync a folder at all (EINVAL) counts as done.
int SyncFolder(const std::filesystem::path& folder);

} // namespace win16::profile
