// KERNEL: the process's copy of the settings files it reads.
#include "kernel/profile_cache.h"

#include "kernel/profile_pending.h"
#include "kernel/profile_watch.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <pthread.h>

namespace win16::profile {

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kSecondNs = 1'000'000'000;
constexpr std::int64_t kFineTimestampSlackNs = 50'000'000;
constexpr std::int64_t kCoarseTimestampSlackNs = 2 * kSecondNs;
// A program reads one file and its defaults; tests and benches read many. One dropped is read again
// at its next use.
constexpr std::size_t kCachedFiles = 16;

// Whether `written` is `before` (null: no file) with nothing but `edits` made to it.
bool HoldsOnlyOurEdits(const ProfileDocument* before, const std::vector<OwnedEdit>& edits,
                       const ProfileDocument& written) {
    ProfileDocument expected =
        ProfileDocument::Parse(before ? before->Serialize() : std::string(), ActiveCodePage());
    for (const OwnedEdit& edit : edits) {
        if (!edit.key)
            expected.RemoveSection(edit.section);
        else if (!edit.value)
            expected.RemoveKey(edit.section, *edit.key);
        else
            expected.Set(edit.section, *edit.key, *edit.value);
    }
    return written.HasBytes(expected.Serialize());
}

} // namespace

std::int64_t TimestampSlackNs(std::int64_t modifiedNs, std::int64_t changedNs) {
    const bool fineStamps = modifiedNs % kSecondNs != 0 || changedNs % kSecondNs != 0;
    return fineStamps ? kFineTimestampSlackNs : kCoarseTimestampSlackNs;
}

bool MayHaveChangedUnseen(const FileIdentity& identity, std::int64_t readAtNs) {
    const std::int64_t slack = TimestampSlackNs(identity.modifiedNs, identity.changedNs);
    // With fine stamps, a file modified at 10.01 s and read at 10.04 s is suspect (10.01 >= 9.99);
    // read at 10.07 s it is not (10.01 < 10.02).
    return std::max(identity.modifiedNs, identity.changedNs) >= readAtNs - slack;
}

Lookup DocumentCache::Get(const fs::path& path) {
    {
        const std::lock_guard lock(mutex_);
        if (const auto at = FindLocked(path); at != entries_.end())
            return {at->file.status, at->file.document};
    }
    // The first read of this file: from here on the watch thread keeps the copy current, and looks
    // at the file once more as soon as it watches it, for a change between this read and then.
    CopiedFile file;
    file.readAtNs = NowNs();
    FileContent content = ReadWholeFile(path);
    file.status = content.status;
    if (content.status == ReadStatus::Read) {
        file.identity = IdentityOf(content.info);
        file.document = std::make_shared<const ProfileDocument>(
            ProfileDocument::ParseOwned(std::move(content.bytes), ActiveCodePage()));
    }
    Lookup found{file.status, file.document};
    {
        const std::lock_guard lock(mutex_);
        if (const auto at = FindLocked(path); at != entries_.end())
            return {at->file.status, at->file.document};
        InsertLocked(path, std::move(file));
    }
    Watch(path);
    return found;
}

void DocumentCache::Put(const fs::path& path, const FileIdentity& identity, std::int64_t readAtNs,
                        std::shared_ptr<const ProfileDocument> document) {
    std::optional<CopiedFile> before = Peek(path);
    // The commit was made on a fresh read of the file: what another program had written meanwhile
    // went in with it, and is a change of theirs for the program to hear of.
    const bool theirs = before && !HoldsOnlyOurEdits(before->document.get(), Pending().For(path), *document);
    {
        const std::lock_guard lock(mutex_);
        if (const auto at = FindLocked(path); at != entries_.end()) entries_.erase(at);
        InsertLocked(path, CopiedFile{ReadStatus::Read, identity, readAtNs, std::move(document), 0});
    }
    if (theirs) AnnounceChange();
    // Another program may have written the file between our rename and now.
    Watch(path);
}

void DocumentCache::Forget(const fs::path& path) {
    const std::lock_guard lock(mutex_);
    const auto at = FindLocked(path);
    if (at != entries_.end()) entries_.erase(at);
}

void DocumentCache::Clear() {
    const std::lock_guard lock(mutex_);
    entries_.clear();
}

std::optional<CopiedFile> DocumentCache::Peek(const fs::path& path) {
    const std::lock_guard lock(mutex_);
    const auto at = FindLocked(path);
    if (at == entries_.end()) return std::nullopt;
    return at->file;
}

bool DocumentCache::Replace(const fs::path& path, std::uint64_t version, CopiedFile file) {
    const std::lock_guard lock(mutex_);
    const auto at = FindLocked(path);
    if (at == entries_.end() || at->file.version != version) return false;
    entries_.erase(at);
    InsertLocked(path, std::move(file));
    return true;
}

std::vector<DocumentCache::Entry>::iterator DocumentCache::FindLocked(const fs::path& path) {
    return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.path == path; });
}

void DocumentCache::InsertLocked(const fs::path& path, CopiedFile file) {
    file.version = nextVersion_++;
    entries_.insert(entries_.begin(), Entry{path, std::move(file)});
    if (entries_.size() > kCachedFiles) entries_.pop_back();
}

DocumentCache& Cache() {
    static DocumentCache& cache = []() -> DocumentCache& {
        // Never destroyed: the watch thread and a writer stuck at exit may still use it.
        DocumentCache& made = *std::make_unique<DocumentCache>().release();
        // A child forked while another thread held the copy's lock would wait for it for ever.
        pthread_atfork([] { Cache().mutex_.lock(); }, [] { Cache().mutex_.unlock(); },
                       [] { Cache().mutex_.unlock(); });
        return made;
    }();
    return cache;
}

} // namespace win16::profile
