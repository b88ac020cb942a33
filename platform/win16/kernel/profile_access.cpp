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
#include <chrono>
#include <fcntl.h>
#include <iterator>
#include <numeric>
#include <sys/stat.h>
#include <thread>
#include <unordered_set>

namespace win16::profile {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// How often a file that another program has open for writing is asked about again.
constexpr std::chrono::milliseconds kWritersPoll{2};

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
    case kOverSizeLimit:
        return WriteError::SizeLimit;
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

std::size_t TotalSize(const std::vector<std::string_view>& pieces) {
    return std::accumulate(pieces.begin(), pieces.end(), std::size_t{0},
                           [](std::size_t sum, std::string_view piece) { return sum + piece.size(); });
}

// Puts into `into` what another program changed from `before` to `after`, key by key: a save of
// its that went into a file that ours had just replaced, laid over what stands there now. Only what
// it set: a key missing from its save may only be one it never saw (it read the file before
// another save), and dropping it would lose that save.
void ApplyChanges(ProfileDocument& into, const ProfileDocument& before, const ProfileDocument& after) {
    for (const std::string& section : after.SectionNames()) {
        const auto keys = after.KeyNames(section);
        for (const std::string& key : keys.value_or(std::vector<std::string>{}))
            if (std::optional<std::string> value = after.Find(section, key);
                value != before.Find(section, key))
                into.Set(section, key, *value);
    }
}

// Why `file` has no place to be written: an installed copy's own file with no folder of the user's
// to keep it in (no usable HOME or XDG_CONFIG_HOME), else no such folder.
WriteError Unplaced(const fs::path& file, const ProfileEnvironment& env) {
    if (!env.installed || env.installed->userFolder) return WriteError::PathNotFound;
    std::error_code error;
    const fs::path folder = fs::canonical(fs::absolute(file, error).parent_path(), error);
    return !error && folder == env.installed->folder ? WriteError::NoUserFolder : WriteError::PathNotFound;
}

// Whether another program has the file of `fd` open for writing: the kernel's word where a lease can
// be asked for, else what /proc shows.
bool StillWritten(int fd) {
    if (const std::optional<bool> writing = OpenForWriting(fd)) return *writing;
    struct stat info {};
    return fstat(fd, &info) == 0 && WritersSeen(info.st_dev, info.st_ino);
}

std::optional<FileIdentity> IdentityOfOpen(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return std::nullopt;
    return IdentityOf(info);
}

// A commit of its own for another program's save that a commit could not wait for any longer: the
// file it went into (`replaced`, once its writer is done), or its texts. Queued behind what waits.
void HandOver(const ProfileLocation& location, const ProfileEnvironment& env, CodePage cp,
              std::shared_ptr<UniqueFd> replaced, std::string replacedBefore,
              std::vector<Commit::ForeignSave> foreign) {
    Commit again;
    again.id = NextCommitId();
    again.location = location;
    again.env = env;
    again.codePage = cp;
    again.replaced = std::move(replaced);
    again.replacedBefore = std::move(replacedBefore);
    again.foreign = std::move(foreign);
    Submit(std::move(again));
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
    // keeps it: the calling thread asks the file system nothing. Within an action, as its first
    // write found it.
    ActionWrites* action = RunningAction();
    const std::optional<Place> place = action ? action->PlaceFor(file, env) : PlaceOf(file, env);
    if (!place) return Unplaced(file, env);
    const ProfileLocation* location = &place->location;
    // Only a regular file is replaced; nothing (not even a lock file) is put beside a device or a
    // folder that stands where the file should be.
    if (place->kind == TargetKind::Folder) return WriteError::IsFolder;
    if (place->kind == TargetKind::Other) return WriteError::AccessDenied;
    if (place->kind == TargetKind::Regular && !place->writable) return WriteError::AccessDenied;
    OwnedEdit owned{std::string(edit.section),
                    edit.key ? std::optional<std::string>(*edit.key) : std::nullopt,
                    edit.value ? std::optional<std::string>(*edit.value) : std::nullopt};
    if (action) {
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

namespace {

// Whether another program has the file that `lease` is on open for writing: the lease's word where
// it has one, else what /proc shows.
bool HasWriters(const ReadLease& lease, const struct stat& info) {
    if (lease.Got() == ReadLease::State::Held) return lease.Broken();
    return WritersSeen(info.st_dev, info.st_ino);
}

// Waits until nobody has the file of `lease` open for writing (a lease can be had again, or /proc
// shows no writer); false when that does not happen before `deadline`.
bool WaitForWriters(ReadLease& lease, const struct stat& info, Deadline deadline) {
    for (;;) {
        const bool writers = lease.Got() == ReadLease::State::Refused
                                 ? WritersSeen(info.st_dev, info.st_ino)
                                 : lease.Retake() == ReadLease::State::Writers;
        if (!writers) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kWritersPoll);
    }
}

} // namespace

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

    // What stands there now decides, not what the action was told when the commit was made: a
    // folder or a device that took the file's place since gets nothing beside it, not even a lock.
    if (struct stat info{}; ::lstat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return failAll(S_ISDIR(info.st_mode) ? WriteError::IsFolder : WriteError::AccessDenied);
    if (location.seed || location.makeFolder) {
        std::error_code error;
        fs::create_directories(target.parent_path(), error);
        if (error) return failAll(FromErrno(error.value()));
    }
    int error = 0;
    std::optional<FileLock> lock = FileLock::Acquire(target, deadline, error);
    if (!lock) return failAll(FromErrno(error));
    if (lock->Kind() != LockKind::None) RemoveOldTemps(target);

    // The saves of other programs that went into a file that a rename of ours had just replaced:
    // what that file held when we read it, and what they left in it. Every later round lays their
    // changes over the file as it then is, until a replacement holds them.
    using Save = Commit::ForeignSave;
    std::vector<Save> carried;
    // Another program's save is never dropped for our patience: while it is still being made (the
    // file it goes into keeps changing), it is handed to a commit of its own. A file held open
    // through a whole patience without a change is held, not saved: no end of it is waited for.
    const std::optional<FileIdentity> targetAtStart = IdentityAt(target);
    const auto outOfPatience = [&](const std::vector<Save>& saves) {
        if (!saves.empty() && IdentityAt(target) != targetAtStart)
            HandOver(location, env, cp, nullptr, {}, saves);
        return failAll(WriteError::NeverSettled);
    };
    for (const Commit& commit : commits)
        carried.insert(carried.end(), commit.foreign.begin(), commit.foreign.end());
    // Saves that reached a file of ours just replaced: once their writers are done, what they wrote.
    for (auto it = commits.begin(); it != commits.end(); ++it) {
        const Commit& commit = *it;
        if (!commit.replaced) continue;
        const std::optional<FileIdentity> replacedAtStart = IdentityOfOpen(commit.replaced->Get());
        while (StillWritten(commit.replaced->Get())) {
            if (Clock::now() >= deadline) {
                if (IdentityOfOpen(commit.replaced->Get()) != replacedAtStart)
                    HandOver(location, env, cp, commit.replaced, commit.replacedBefore, {});
                // Those of the batch not yet waited for go on as they came.
                for (auto later = std::next(it); later != commits.end(); ++later)
                    if (later->replaced)
                        HandOver(location, env, cp, later->replaced, later->replacedBefore, {});
                return outOfPatience(carried);
            }
            std::this_thread::sleep_for(kWritersPoll);
        }
        FileContent theirs = ReadOpenFile(commit.replaced->Get(), kEditRoom);
        if (theirs.status == ReadStatus::Failed) return failAll(FromErrno(theirs.error));
        carried.push_back({commit.replacedBefore, std::move(theirs.bytes)});
    }
    for (;;) {
        if (Clock::now() >= deadline) return outOfPatience(carried);
        // The lease is held from the read to past the rename: whoever opens the file for writing
        // meanwhile breaks it, gets it back at once, and this round starts over or is redone.
        ReadLease lease = ReadLease::Take(target);
        if (lease.Got() == ReadLease::State::Failed) return failAll(FromErrno(lease.Error()));
        if (lease.Got() == ReadLease::State::Writers) {
            // Another program has the file open for writing (an editor saving it in place): its save
            // is not done, so the file is neither read nor replaced until it is.
            std::this_thread::sleep_for(kWritersPoll);
            continue;
        }
        const bool exists = lease.Got() != ReadLease::State::Missing;
        FileContent current;
        std::string before; // the text as read, for a save of another program's that it may meet
        if (exists) {
            current = ReadOpenFile(lease.Fd(), kEditRoom);
            // Never replace what could not be read.
            if (current.status == ReadStatus::Failed) return failAll(FromErrno(current.error));
            // Where no lease can be had, the writers that /proc shows; a file that changed while it
            // was read is in the middle of a save.
            if (HasWriters(lease, current.info) || !current.stable) {
                std::this_thread::sleep_for(kWritersPoll);
                continue;
            }
        } else {
            current.status = ReadStatus::Missing;
        }
        const std::optional<FileIdentity> identity =
            exists ? std::optional(IdentityOf(current.info)) : std::nullopt;
        if (exists && env.writable && !env.writable(target)) return failAll(WriteError::AccessDenied);
        const bool redo = !carried.empty();
        if (!exists && location.seed) {
            FileContent seed = ReadWholeFile(*location.seed, kEditRoom);
            if (seed.status == ReadStatus::Failed) return failAll(FromErrno(seed.error));
            current.bytes = std::move(seed.bytes);
        }
        before = current.bytes;
        ProfileDocument document = ProfileDocument::ParseOwned(std::move(current.bytes), cp);
        for (const Save& save : carried)
            ApplyChanges(document, ProfileDocument::Parse(save.before, cp),
                         ProfileDocument::Parse(save.after, cp));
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
        // A redone round puts the other programs' saves in place even when our keys are in the file.
        if (!changed && !redo) return outcomes;
        std::string storage;
        const std::vector<std::string_view> pieces = document.Pieces(storage);
        // What could not be read back is never written.
        if (TotalSize(pieces) > static_cast<std::size_t>(kLargestFile)) return failAll(WriteError::TooLarge);
        // Last thing before the rename: nobody has opened it for writing since, and it is as read.
        const auto stillAsRead = [&] {
            if (exists && HasWriters(lease, current.info)) return false;
            return IdentityAt(target) == identity;
        };
        const std::int64_t writtenAt = NowNs();
        const auto written = ReplaceFile(target, pieces, exists ? &current.info : nullptr, stillAsRead,
                                         lock->Kind() != LockKind::None, error);
        if (!written && error == kChangedMeanwhile) continue; // read again, and redo the edits
        if (!written) return failAll(FromErrno(error));
        // Between the last look and the rename another program may have opened the file that was
        // replaced: it writes into that one. Once it is done, what it wrote goes in over ours, with
        // this commit's keys, in another round.
        bool waitedFor = true; // every opener of the replaced file is done with it
        if (exists) {
            struct stat after {};
            // An opener that has its right to write but has not yet broken the lease shows too: the
            // kernel lends no lease again while anyone may write.
            const bool opened =
                HasWriters(lease, current.info) ||
                (lease.Got() == ReadLease::State::Held && lease.Retake() == ReadLease::State::Writers);
            // This commit's keys are in the file. A save into the replaced one that is not done
            // within our patience goes in by a commit of its own, once its writer is.
            waitedFor = !opened || WaitForWriters(lease, current.info, deadline);
            if (!waitedFor)
                if (const int kept = fcntl(lease.Fd(), F_DUPFD_CLOEXEC, 0); kept >= 0)
                    HandOver(location, env, cp, std::make_shared<UniqueFd>(kept), before, {});
            // Its change time moved with the rename (one name fewer); a write moves its modification
            // time or its size.
            const bool rewritten =
                waitedFor && fstat(lease.Fd(), &after) == 0 &&
                (after.st_size != identity->size || Nanoseconds(after.st_mtim) != identity->modifiedNs);
            if (waitedFor && (opened || rewritten)) {
                FileContent theirs = ReadOpenFile(lease.Fd(), kEditRoom);
                if (theirs.status == ReadStatus::Failed) return failAll(FromErrno(theirs.error));
                carried.push_back({std::move(before), std::move(theirs.bytes)});
                continue;
            }
        }
        // The other program's save is in the file now, under ours.
        carried.clear();
        lock->RecordWritten(*written);
        storage.clear();
        storage.shrink_to_fit();
        document.Compact();
        Cache().Put(target, *written, writtenAt,
                    std::make_shared<const ProfileDocument>(std::move(document)));
        // A program whose open of the replaced file was under way at the rename breaks the lease,
        // which stays on that file: its save is then put in again by a commit of its own.
        if (exists && waitedFor)
            std::move(lease).Retire(
                target, [location, env, cp, before = std::move(before)](std::shared_ptr<UniqueFd> replaced) {
                    HandOver(location, env, cp, std::move(replaced), before, {});
                });
        // Others may go on while the rename is made durable; a rename that was not is no save.
        lock.reset();
        if (const int failed = SyncFolder(target.parent_path()); failed != 0)
            return failAll(FromErrno(failed));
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
