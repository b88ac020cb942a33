// The process's copy of each settings file it reads: parsed once, at the first read, and afterwards
// answered from memory; the watch thread (profile_watch.h) reads a file again when it changes, and
// the writer thread puts in what it wrote. A read never asks the file system after the first.
#pragma once

#include "kernel/profile_document.h"
#include "kernel/profile_file_io.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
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

// One file as the copy holds it.
struct CopiedFile {
    ReadStatus status = ReadStatus::Failed;
    FileIdentity identity;     // when Read
    std::int64_t readAtNs = 0; // when its bytes were read or written
    std::shared_ptr<const ProfileDocument> document;
    std::uint64_t version = 0; // changes with every new content
};

class DocumentCache {
public:
    // The file as the copy holds it; at its first read (the caller waits for the disk) it is read,
    // and from then on watched.
    Lookup Get(const std::filesystem::path& path);
    // Remembers `document` as `path` in the version `identity`, whose bytes were written at
    // `readAtNs` (the writer thread's commit); the watch thread looks at the file once more.
    void Put(const std::filesystem::path& path, const FileIdentity& identity, std::int64_t readAtNs,
             std::shared_ptr<const ProfileDocument> document);
    void Forget(const std::filesystem::path& path);
    void Clear();

    // For the watch thread: what the copy holds of `path`, nothing when it holds nothing.
    std::optional<CopiedFile> Peek(const std::filesystem::path& path);
    // Puts `file` in the copy of `path` when the copy still holds `version`; false when something
    // else came meanwhile (the file is then looked at again).
    bool Replace(const std::filesystem::path& path, std::uint64_t version, CopiedFile file);

private:
    struct Entry {
        std::filesystem::path path;
        CopiedFile file;
    };
    std::vector<Entry>::iterator FindLocked(const std::filesystem::path& path);
    void InsertLocked(const std::filesystem::path& path, CopiedFile file);

    friend DocumentCache& Cache(); // holds the lock over a fork
    std::mutex mutex_;
    std::vector<Entry> entries_; // most recently used first
    std::uint64_t nextVersion_ = 1;
};

// Windows keeps its own cache of profile files; this is ours, one per process.
DocumentCache& Cache();

} // namespace win16::profile
