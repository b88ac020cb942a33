// The cache of parsed settings files: a drop reads several keys of one file in a row, and each read
// after the first costs a stat() as long as the file keeps its identity.
#pragma once

#include "kernel/profile_document.h"
#include "kernel/profile_file_io.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

namespace win16::profile {

// File time stamps come from a coarse clock, so a file rewritten in place within one tick of our read
// may keep its size and times. This is how far back from the moment of a read the file's times may
// lie and still be suspect: 50 ms on file systems with sub-second stamps (they tick with the
// kernel's coarse clock, a few milliseconds), 2 s on one whose stamps are whole seconds (FAT ticks
// in two). Whole seconds in both times tell the second kind.
std::int64_t TimestampSlackNs(std::int64_t modifiedNs, std::int64_t changedNs);

// Whether a file whose identity was seen at `readAtNs` may since have been rewritten in place without
// any change to that identity, so that only its bytes can tell.
bool MayHaveChangedUnseen(const FileIdentity& identity, std::int64_t readAtNs);

struct Lookup {
    ReadStatus status = ReadStatus::Failed;
    std::shared_ptr<const ProfileDocument> document;
};

// A replaced file (new inode), a new size or new times miss; a file whose times are too close to
// the read is checked against its bytes.
class DocumentCache {
public:
    Lookup Get(const std::filesystem::path& path);
    // Remembers `document` as `path` in the version `identity`, whose bytes were read or written at
    // `readAtNs`.
    void Put(const std::filesystem::path& path, const FileIdentity& identity, std::int64_t readAtNs,
             std::shared_ptr<const ProfileDocument> document);
    void Forget(const std::filesystem::path& path);
    void Clear();

private:
    struct CachedFile {
        std::filesystem::path path;
        FileIdentity identity;
        std::int64_t readAtNs = 0;
        std::shared_ptr<const ProfileDocument> document;
    };
    std::vector<CachedFile>::iterator FindLocked(const std::filesystem::path& path);

    std::mutex mutex_;
    std::vector<CachedFile> entries_; // most recently used first
};

// Windows keeps its own cache of profile files; this is ours, one per process.
DocumentCache& Cache();

} // namespace win16::profile
