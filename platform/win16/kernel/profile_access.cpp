// KERNEL: reads and writes of one settings file: where it is kept, the cache of parsed files, and
// writes under the file's lock with an atomic replacement.
#include "kernel/action_budget.h"
#include "kernel/profile.h"
#include "kernel/profile_cache.h"
#include "kernel/profile_file_io.h"
#include "kernel/profile_lock.h"

#include <cerrno>
#include <numeric>
#include <sys/stat.h>
#include <thread>
#include <unordered_set>

namespace win16::profile {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// How long a file that another program changed must stay unchanged before it is taken as saved.
// An editor writes its pieces far quicker than this; the file's time stamps tick with the kernel's
// coarse clock, a few milliseconds.
constexpr std::chrono::milliseconds kQuiet{100};
constexpr std::int64_t kQuietNs = std::chrono::nanoseconds(kQuiet).count();
// On a file system whose stamps are whole seconds (FAT ticks in two), a change within a tick of
// the read cannot be told from one long before by the stamps alone.
constexpr std::int64_t kCoarseStampNs = 2'000'000'000;
constexpr std::chrono::milliseconds kSettlePoll{5};

EditResult Apply(ProfileDocument& document, const ProfileEdit& edit) {
    if (!edit.key) return document.RemoveSection(edit.section);
    if (!edit.value) return document.RemoveKey(edit.section, *edit.key);
    return document.Set(edit.section, *edit.key, *edit.value);
}

// The files as reads see them, in the order they are asked: the store copy when there is one, else
// the file itself, then the defaults; those missing or unreadable are left out.
std::vector<std::shared_ptr<const ProfileDocument>> ParsedFiles(const fs::path& file,
                                                                const ProfileEnvironment& env) {
    std::vector<std::shared_ptr<const ProfileDocument>> documents;
    const auto location = Locate(file, env);
    if (!location) return documents;
    Lookup found = Cache().Get(location->target);
    if (found.status == ReadStatus::Missing && location->seed) found = Cache().Get(*location->seed);
    if (found.document) documents.push_back(std::move(found.document));
    for (const fs::path& defaults : location->defaults)
        if (Lookup layer = Cache().Get(defaults); layer.document)
            documents.push_back(std::move(layer.document));
    return documents;
}

// The names of every layer, each once: those of the first layer that has it, as it spells them.
class NameUnion {
public:
    void Add(const std::vector<std::string>& names) {
        for (const std::string& name : names)
            if (seen_.insert(FoldName(name, cp_)).second) names_.push_back(name);
    }
    std::vector<std::string> Take() && { return std::move(names_); }

private:
    CodePage cp_ = ActiveCodePage();
    std::unordered_set<std::string> seen_;
    std::vector<std::string> names_;
};

WriteError FromErrno(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return WriteError::DiskFull;
    case EFBIG:
        return WriteError::TooLarge;
    case EACCES:
    case EPERM:
    case EROFS:
        return WriteError::AccessDenied;
    case EISDIR:
        return WriteError::IsFolder;
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
        return WriteError::PathNotFound;
    case ENOMEM:
        return WriteError::OutOfMemory;
    case ETIMEDOUT:
        return WriteError::LockNeverCame;
    default:
        return WriteError::Other;
    }
}

// Whether a file that our writers did not leave as it is may still be in the middle of being
// written: it changed just before it was read at `readAtNs`.
bool ChangedJustBefore(const FileIdentity& identity, std::int64_t readAtNs) {
    const bool coarse = identity.modifiedNs % 1'000'000'000 == 0 && identity.changedNs % 1'000'000'000 == 0;
    return std::max(identity.modifiedNs, identity.changedNs) >=
           readAtNs - (coarse ? kCoarseStampNs : kQuietNs);
}

// Waits until `path` has kept one identity for kQuiet, and gives that identity (an empty one for a
// file that is gone); nullopt when that cannot happen before `deadline`, and then the wait ends at
// once rather than at the deadline.
std::optional<std::optional<FileIdentity>> WaitUntilQuiet(const fs::path& path, Deadline deadline) {
    std::optional<FileIdentity> seen = IdentityAt(path);
    auto since = Clock::now();
    for (;;) {
        const auto now = Clock::now();
        if (now - since >= kQuiet) return seen;
        if (since + kQuiet > deadline) return std::nullopt;
        std::this_thread::sleep_for(kSettlePoll);
        if (std::optional<FileIdentity> current = IdentityAt(path); current != seen) {
            seen = current;
            since = Clock::now();
        }
    }
}

std::size_t TotalSize(const std::vector<std::string_view>& pieces) {
    return std::accumulate(pieces.begin(), pieces.end(), std::size_t{0},
                           [](std::size_t sum, std::string_view piece) { return sum + piece.size(); });
}

} // namespace

std::optional<std::string> ReadValue(std::string_view section, std::string_view key, const fs::path& file,
                                     const ProfileEnvironment& env) {
    for (const auto& document : ParsedFiles(file, env))
        if (std::optional<std::string> value = document->Find(section, key)) return value;
    return std::nullopt;
}

std::optional<std::vector<std::string>> ReadNames(std::optional<std::string_view> section,
                                                  const fs::path& file, const ProfileEnvironment& env) {
    const auto documents = ParsedFiles(file, env);
    // A file alone (no defaults) lists its names as they are, already each once.
    if (documents.size() == 1)
        return section ? documents.front()->KeyNames(*section) : documents.front()->SectionNames();
    std::optional<NameUnion> names;
    for (const auto& document : documents) {
        const std::optional<std::vector<std::string>> these =
            section ? document->KeyNames(*section) : document->SectionNames();
        if (!these) continue;
        if (!names) names.emplace();
        names->Add(*these);
    }
    if (!names) return std::nullopt;
    return std::move(*names).Take();
}

WriteError WriteValue(const ProfileEdit& edit, const fs::path& file, const ProfileEnvironment& env) {
    const CodePage cp = ActiveCodePage();
    // Refused text is turned away before anything (a folder, a lock file) is created for it.
    if (!AcceptsSection(edit.section, cp) || (edit.key && !AcceptsKey(*edit.key, cp)) ||
        (edit.key && edit.value && !AcceptsValue(*edit.value)))
        return WriteError::RefusedText;
    const auto location = Locate(file, env);
    if (!location) return WriteError::PathNotFound;
    // Only a regular file is replaced; nothing (not even a lock file) is put beside a device or a
    // folder that stands where the file should be.
    if (struct stat info{}; ::lstat(location->target.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return S_ISDIR(info.st_mode) ? WriteError::IsFolder : WriteError::AccessDenied;
    if (location->makeFolder) {
        std::error_code error;
        fs::create_directories(location->target.parent_path(), error);
        if (error) return FromErrno(error.value());
    }
    const WriteWait wait(kLockPatience);
    int error = 0;
    const auto lock = FileLock::Acquire(location->target, wait.Deadline(), error);
    if (!lock) return FromErrno(error);
    RemoveOldTemps(location->target);
    // The write parses the file itself; a parsed copy in the cache would only double what a big
    // file costs. The new version goes into the cache below.
    Cache().Forget(location->target);

    // The identity that a wait for quiet found; a file read with it was saved, whatever its stamps.
    std::optional<std::optional<FileIdentity>> settled;
    const auto settle = [&] {
        settled = WaitUntilQuiet(location->target, wait.Deadline());
        return settled.has_value();
    };
    for (;;) {
        const std::int64_t readAt = NowNs();
        FileContent current = ReadWholeFile(location->target);
        // Never replace what could not be read.
        if (current.status == ReadStatus::Failed) return FromErrno(current.error);
        const bool exists = current.status == ReadStatus::Read;
        const std::optional<FileIdentity> identity =
            exists ? std::optional(IdentityOf(current.info)) : std::nullopt;
        // Another program may be saving the file in place right now: one that changed it just before
        // (or while) we read it, unless it is exactly as our last writer left it.
        const bool ours = exists && lock->LastWritten() == identity;
        const bool suspect = exists && (!current.stable || (!ours && !(settled && *settled == identity) &&
                                                            ChangedJustBefore(*identity, readAt)));
        if (suspect) {
            if (!settle()) return WriteError::NeverSettled;
            continue;
        }
        if (exists && env.writable && !env.writable(location->target)) return WriteError::AccessDenied;
        if (!exists && location->seed) {
            FileContent seed = ReadWholeFile(*location->seed);
            if (seed.status == ReadStatus::Failed) return FromErrno(seed.error);
            current.bytes = std::move(seed.bytes);
        }
        ProfileDocument document = ProfileDocument::ParseOwned(std::move(current.bytes), cp);
        switch (Apply(document, edit)) {
        case EditResult::Refused:
            return WriteError::RefusedText;
        case EditResult::Unchanged:
            return WriteError::None;
        case EditResult::Changed:
            break;
        }
        std::string storage;
        const std::vector<std::string_view> pieces = document.Pieces(storage);
        // What could not be read back is never written.
        if (TotalSize(pieces) > static_cast<std::size_t>(kLargestFile)) return WriteError::TooLarge;
        const std::int64_t writtenAt = NowNs();
        const auto written = ReplaceFile(location->target, pieces, exists ? &current.info : nullptr,
                                         identity ? &*identity : nullptr, error);
        if (!written && error == EAGAIN) {
            // Changed while we worked on it: read again once it is quiet, and redo the edit.
            if (!settle()) return WriteError::NeverSettled;
            continue;
        }
        if (!written) return FromErrno(error);
        lock->RecordWritten(*written);
        storage.clear();
        storage.shrink_to_fit();
        Cache().Put(location->target, *written, writtenAt,
                    std::make_shared<const ProfileDocument>(std::move(document)));
        return WriteError::None;
    }
}

void DropCache() {
    Cache().Clear();
}

} // namespace win16::profile
