// The file side of settings files: reading one whole, telling its versions apart, and replacing it
// atomically with a temporary file beside it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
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

enum class ReadStatus { Read, Missing, Failed };

// ENOENT and ENOTDIR: no such file, which reads treat as an empty file.
bool IsMissing(int error);

struct FileContent {
    ReadStatus status = ReadStatus::Failed;
    std::string bytes;
    struct stat info {};
    bool stable = false; // the file did not change while it was read
};

// The whole file. Anything but a regular file, and a file too big to be a settings file, fails.
FileContent ReadWholeFile(const std::filesystem::path& path);

// A cut of the file's name, for the names of files beside it (its lock, its temporary files), so
// that they stay within the file system's name limit however long the file's own name is.
std::string NameStem(const std::filesystem::path& target);

// Removes temporary files left beside `target` by writers that were killed. Only under the file's
// lock, when no other writer of this file can be using one.
void RemoveStaleTemps(const std::filesystem::path& target);

// Writes `bytes` to a new file beside `target`, flushes it and renames it over `target`, so that
// readers and a crash see the old or the new file, never a part. The new file gets the old one's
// mode and owner (when there was an old one). Gives the new file's identity; nullopt when anything
// failed (a full disk, a file-size limit), and then `target` is as it was.
std::optional<FileIdentity> ReplaceFile(const std::filesystem::path& target, std::string_view bytes,
                                        const struct stat* old);

} // namespace win16::profile
