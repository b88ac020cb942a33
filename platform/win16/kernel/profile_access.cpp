// KERNEL: reads and writes of one settings file: where it is kept, the cache of parsed files with the
// pending edits laid over it, and the commits that the writer thread carries out under the file's
// lock with an atomic replacement.
#include "kernel/profile.h"
#include "kernel/profile_action.h"
#include "kernel/profile_cache.h"
#include "kernel/profile_commit.h"
#include "kernel/profile_file_io.h"
#include "kernel/profile_lease.h"
#include "kernel/profile_lock.h"
#include "kernel/profile_pending.h"
#include "kernel/profile_places.h"

#include <algorithm>
#include <cerrno>
#include <numeric>
#include <sys/stat.h>
#include <thread>
#include <unordered_set>

namespace win16::profile {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Where the kernel cannot say whether another program has the file open for writing (no lease to be
// had), a file that another program changed must stay unchanged this long before it is taken as
// saved: longer than any pause of an editor between the pieces of its save. Nothing waits for it
// but the writer thread.
constexpr std::chrono::milliseconds kQuiet{1000};
constexpr std::int64_t kQuietNs = std::chrono::nanoseconds(kQuiet).count();
// On a file system whose stamps are whole seconds (FAT ticks in two), a change within a tick of
// the read cannot be told from one long before by the stamps alone.
constexpr std::int64_t kCoarseStampNs = 2'000'000'000;
constexpr std::chrono::milliseconds kSettlePoll{5};
// How often a file that another program has open for writing is asked about again.
constexpr std::chrono::milliseconds kWritersPoll{20};

EditResult Apply(ProfileDocument& document, const OwnedEdit& edit) {
    if (!edit.key) return document.RemoveSection(edit.section);
    if (!edit.value) return document.RemoveKey(edit.section, *edit.key);
    return document.Set(edit.section, *edit.key, *edit.value);
}

// The file as reads see it: the store copy when there is one, else the file itself; null when it is
// missing or cannot be read.
std::shared_ptr<const ProfileDocument> ParsedFile(const ProfileLocation& location) {
    Lookup found = Cache().Get(location.target);
    if (found.status == ReadStatus::Missing && location.seed) found = Cache().Get(*location.seed);
    return found.document;
}

// The defaults behind the file, in the order they are asked; those missing or unreadable are left
// out. They are never written, so no pending edit touches them.
std::vector<std::shared_ptr<const ProfileDocument>> ParsedDefaults(const ProfileLocation& location) {
    std::vector<std::shared_ptr<const ProfileDocument>> documents;
    for (const fs::path& defaults : location.defaults)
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

// The outcome of every commit that is not already decided.
void FailOpen(std::vector<WriteError>& outcomes, const std::vector<bool>& decided, WriteError error) {
    for (std::size_t n = 0; n < outcomes.size(); ++n)
        if (!decided[n]) outcomes[n] = error;
}

} // namespace

std::optional<std::string> ReadValue(std::string_view section, std::string_view key, const fs::path& file,
                                     const ProfileEnvironment& env) {
    const std::optional<Place> place = PlaceOf(file, env);
    if (!place) return std::nullopt;
    const ProfileLocation* location = &place->location;
    // The pending edits first: one that is gone by the time the file is read is in the file.
    const std::vector<OwnedEdit> edits = Pending().For(location->target);
    const auto document = ParsedFile(*location);
    std::optional<std::string> value =
        edits.empty() ? (document ? document->Find(section, key) : std::nullopt)
                      : ValueWithEdits(edits, document.get(), section, key, ActiveCodePage());
    if (value) return value;
    for (const auto& defaults : ParsedDefaults(*location))
        if (std::optional<std::string> found = defaults->Find(section, key)) return found;
    return std::nullopt;
}

std::optional<std::vector<std::string>> ReadNames(std::optional<std::string_view> section,
                                                  const fs::path& file, const ProfileEnvironment& env) {
    const std::optional<Place> place = PlaceOf(file, env);
    if (!place) return std::nullopt;
    const ProfileLocation* location = &place->location;
    const std::vector<OwnedEdit> edits = Pending().For(location->target);
    const auto document = ParsedFile(*location);
    std::optional<std::vector<std::string>> own;
    if (!edits.empty())
        own = NamesWithEdits(edits, document.get(), section, ActiveCodePage());
    else if (document)
        own = section ? document->KeyNames(*section) : document->SectionNames();
    const auto defaults = ParsedDefaults(*location);
    // A file alone (no defaults) lists its names as they are, already each once.
    if (defaults.empty()) return own;
    std::optional<NameUnion> names;
    if (own) {
        names.emplace();
        names->Add(*own);
    }
    for (const auto& layer : defaults) {
        const std::optional<std::vector<std::string>> these =
            section ? layer->KeyNames(*section) : layer->SectionNames();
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
    // Where the file lives and what stands there, as its first use found it and the watch thread
    // keeps it: the calling thread asks the file system nothing.
    const std::optional<Place> place = PlaceOf(file, env);
    if (!place) return WriteError::PathNotFound;
    const ProfileLocation* location = &place->location;
    // Only a regular file is replaced; nothing (not even a lock file) is put beside a device or a
    // folder that stands where the file should be.
    if (place->kind == TargetKind::Folder) return WriteError::IsFolder;
    if (place->kind == TargetKind::Other) return WriteError::AccessDenied;
    if (place->kind == TargetKind::Regular && !place->writable) return WriteError::AccessDenied;
    OwnedEdit owned{std::string(edit.section),
                    edit.key ? std::optional<std::string>(*edit.key) : std::nullopt,
                    edit.value ? std::optional<std::string>(*edit.value) : std::nullopt};
    if (ActionWrites* action = RunningAction()) {
        Commit& commit = action->CommitFor(*location, env, cp);
        commit.edits.push_back(owned);
        Pending().Add(commit.id, location->target, std::move(owned));
        return WriteError::None;
    }
    Commit commit;
    commit.id = NextCommitId();
    commit.location = *location;
    commit.env = env;
    commit.codePage = cp;
    commit.edits.push_back(owned);
    commit.waited = true;
    Pending().Add(commit.id, location->target, std::move(owned));
    return Submit(std::move(commit))->Wait();
}

std::vector<WriteError> CarryOut(std::vector<Commit>& commits) {
    std::vector<WriteError> outcomes(commits.size(), WriteError::None);
    std::vector<bool> decided(commits.size(), false);
    if (commits.empty()) return outcomes;
    const ProfileLocation& location = commits.front().location;
    const ProfileEnvironment& env = commits.front().env;
    const CodePage cp = commits.front().codePage;
    const fs::path& target = location.target;
    const Deadline deadline = Clock::now() + kCommitPatience;
    const auto failAll = [&](WriteError error) {
        FailOpen(outcomes, decided, error);
        return outcomes;
    };

    if (location.seed || location.makeFolder) {
        std::error_code error;
        fs::create_directories(target.parent_path(), error);
        if (error) return failAll(FromErrno(error.value()));
    }
    int error = 0;
    std::optional<FileLock> lock = FileLock::Acquire(target, deadline, error);
    if (!lock) return failAll(FromErrno(error));
    if (lock->Kind() != LockKind::None) RemoveOldTemps(target);

    // The identity that a wait for quiet found; a file read with it was saved, whatever its stamps.
    std::optional<std::optional<FileIdentity>> settled;
    const auto settle = [&] {
        settled = WaitUntilQuiet(target, deadline);
        return settled.has_value();
    };
    for (;;) {
        // Another program has the file open for writing (an editor saving it in place): its save is
        // not done, so the file is neither read nor replaced until it is.
        const Writers writers = OpenForWriting(target);
        if (writers == Writers::Some) {
            if (Clock::now() >= deadline) return failAll(WriteError::NeverSettled);
            std::this_thread::sleep_for(kWritersPoll);
            continue;
        }
        const bool kernelTells = writers == Writers::None;
        const std::int64_t readAt = NowNs();
        FileContent current = ReadWholeFile(target, kEditRoom);
        // Never replace what could not be read.
        if (current.status == ReadStatus::Failed) return failAll(FromErrno(current.error));
        const bool exists = current.status == ReadStatus::Read;
        const std::optional<FileIdentity> identity =
            exists ? std::optional(IdentityOf(current.info)) : std::nullopt;
        // Without the kernel's word, a file that changed just before (or while) we read it may be in
        // the middle of a save, unless it is exactly as our last writer left it.
        const bool ours = exists && lock->LastWritten() == identity;
        const bool suspect =
            exists && (!current.stable || (!kernelTells && !ours && !(settled && *settled == identity) &&
                                           ChangedJustBefore(*identity, readAt)));
        if (suspect) {
            if (!settle()) return failAll(WriteError::NeverSettled);
            continue;
        }
        if (exists && env.writable && !env.writable(target)) return failAll(WriteError::AccessDenied);
        if (!exists && location.seed) {
            FileContent seed = ReadWholeFile(*location.seed, kEditRoom);
            if (seed.status == ReadStatus::Failed) return failAll(FromErrno(seed.error));
            current.bytes = std::move(seed.bytes);
        }
        ProfileDocument document = ProfileDocument::ParseOwned(std::move(current.bytes), cp);
        std::fill(outcomes.begin(), outcomes.end(), WriteError::None);
        std::fill(decided.begin(), decided.end(), false);
        bool changed = false;
        for (std::size_t n = 0; n < commits.size(); ++n) {
            // A commit goes in whole or not at all: one whose texts this file cannot hold fails alone.
            bool holds = true;
            for (const OwnedEdit& edit : commits[n].edits)
                holds = holds && document.Holds(edit.section, edit.key, edit.value);
            if (!holds) {
                outcomes[n] = WriteError::RefusedText;
                decided[n] = true;
                continue;
            }
            for (const OwnedEdit& edit : commits[n].edits)
                changed = Apply(document, edit) == EditResult::Changed || changed;
        }
        if (!changed) return outcomes;
        std::string storage;
        const std::vector<std::string_view> pieces = document.Pieces(storage);
        // What could not be read back is never written.
        if (TotalSize(pieces) > static_cast<std::size_t>(kLargestFile)) return failAll(WriteError::TooLarge);
        // Last thing before the rename: nobody has opened it for writing since, and it is as read.
        const auto stillAsRead = [&] {
            if (kernelTells && OpenForWriting(target) == Writers::Some) return false;
            return IdentityAt(target) == identity;
        };
        const std::int64_t writtenAt = NowNs();
        const auto written = ReplaceFile(target, pieces, exists ? &current.info : nullptr, stillAsRead,
                                         lock->Kind() != LockKind::None, error);
        if (!written && error == kChangedMeanwhile) {
            // Changed while we worked on it: read again once it is quiet, and redo the edits.
            if (!kernelTells && !settle()) return failAll(WriteError::NeverSettled);
            if (Clock::now() >= deadline) return failAll(WriteError::NeverSettled);
            continue;
        }
        if (!written) return failAll(FromErrno(error));
        lock->RecordWritten(*written);
        storage.clear();
        storage.shrink_to_fit();
        document.Compact();
        Cache().Put(target, *written, writtenAt,
                    std::make_shared<const ProfileDocument>(std::move(document)));
        // Others may go on while the rename is made durable.
        lock.reset();
        SyncFolder(target.parent_path());
        return outcomes;
    }
}

WriteError FlushFile(const char* file) {
    if (file == nullptr) return Flush(std::nullopt, std::nullopt);
    const auto path = ToUtf8(file);
    if (!path) return WriteError::None;
    const auto location = Locate(*path, ProfileEnvironment::FromProcess());
    if (!location) return WriteError::None;
    return Flush(location->target, std::nullopt);
}

std::string KeptAt(const char* file, const ProfileEnvironment& env) {
    if (file == nullptr) return {};
    try {
        const auto path = ToUtf8(file);
        if (!path) return file;
        const std::optional<Place> place = PlaceOf(*path, env);
        // A link is named as the program named it: the person knows the file by that name.
        if (!place || place->keptAsNamed) return file;
        return FromUtf8(place->location.target.string()).value_or(file);
    } catch (const std::exception&) {
        return file; // the name as the program gave it still says which settings these are
    }
}

void DropCache() {
    Cache().Clear();
}

} // namespace win16::profile
