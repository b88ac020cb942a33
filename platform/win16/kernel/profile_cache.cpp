// KERNEL: the cache of parsed settings files.
#include "kernel/profile_cache.h"

#include <algorithm>
#include <cerrno>

namespace win16::profile {

namespace fs = std::filesystem;

namespace {

// Answers lookups of parsed settings files from a short list, with stat() deciding whether an
// entry still stands. Get reads and parses with the mutex released, so a slow disk holds up no
// other thread; two threads that miss on one file may both parse it, and the later Put stays.
// Documents are shared and const, so an entry can be dropped while a reader still uses its
// document.
constexpr std::int64_t kSecondNs = 1'000'000'000;
constexpr std::int64_t kFineTimestampSlackNs = 50'000'000;
constexpr std::int64_t kCoarseTimestampSlackNs = 2 * kSecondNs;
constexpr std::size_t kCachedFiles = 4;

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
            if (!MayHaveChangedUnseen(at->identity, at->readAtNs)) return {ReadStatus::Read, at->document};
            candidate = at->document;
            candidateIdentity = at->identity;
        } else if (at != entries_.end()) {
            entries_.erase(at); // stale: let it go before the new version is read beside it
        }
    }
    // Taken before the read, so that a write landing during it still counts as suspect later.
    const std::int64_t readAt = NowNs();
    FileContent content = ReadWholeFile(path);
    if (content.status != ReadStatus::Read) {
        Forget(path);
        return {content.status, nullptr};
    }
    std::shared_ptr<const ProfileDocument> document;
    // Equal bytes spare the parse, and the Put below renews the read time, so once the slack has
    // passed stat() alone is enough again.
    if (candidate && candidateIdentity == IdentityOf(content.info) && candidate->HasBytes(content.bytes))
        document = candidate;
    else
        document = std::make_shared<const ProfileDocument>(
            ProfileDocument::ParseOwned(std::move(content.bytes), ActiveCodePage()));
    // Content not reported stable still answers this call but is not remembered.
    if (content.stable) Put(path, IdentityOf(content.info), readAt, document);
    return {ReadStatus::Read, document};
}

void DocumentCache::Put(const fs::path& path, const FileIdentity& identity, std::int64_t readAtNs,
                        std::shared_ptr<const ProfileDocument> document) {
    const std::lock_guard lock(mutex_);
    const auto at = FindLocked(path);
    if (at != entries_.end()) entries_.erase(at);
    entries_.insert(entries_.begin(), CachedFile{path, identity, readAtNs, std::move(document)});
    // Each Put adds at most one entry, so dropping one keeps the limit.
    if (entries_.size() > kCachedFiles) entries_.pop_back();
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

// The caller holds mutex_ and uses the iterator before entries_ changes.
std::vector<DocumentCache::CachedFile>::iterator DocumentCache::FindLocked(const fs::path& path) {
    return std::find_if(entries_.begin(), entries_.end(),
                        [&](const CachedFile& e) { return e.path == path; });
}

DocumentCache& Cache() {
    // Built on the first call; the commit queue makes that call before registering its exit flush,
    // so the cache outlives the flush.
    static DocumentCache cache;
    return cache;
}

} // namespace win16::profile
