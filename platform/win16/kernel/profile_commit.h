// Commits of settings writes: the edits of one action, queued for the settings layer's writer thread,
// which puts all of them into the file in one replacement, or none. Until a commit has ended, its
// edits are pending: every read in the process sees them (profile_pending.h).
#pragma once

#include "kernel/codepage.h"
#include "kernel/profile_store.h"
#include "kernel/unique_fd.h"

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace win16::profile {

enum class WriteError;

// One edit, owning its texts: key=value; no value removes the key; no key removes the section.
struct OwnedEdit {
    std::string section;
    std::optional<std::string> key;
    std::optional<std::string> value;
};

// What became of one commit, once it has ended; outcomes may be waited for or listened to.
class CommitTicket {
public:
    // Calls `listener` with the outcome once the commit has ended: at once (on this thread) when it
    // has, else on the writer thread.
    void OnEnd(std::function<void(WriteError)> listener);
    // The outcome, once the commit has ended.
    WriteError Wait();
    void End(WriteError error);

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    std::optional<WriteError> error_;
    std::vector<std::function<void(WriteError)>> listeners_;
};

// The edits of one action to one file.
struct Commit {
    std::uint64_t id = 0; // its pending edits' tag
    ProfileLocation location;
    ProfileEnvironment env;
    CodePage codePage = CodePage::Utf8;
    std::vector<OwnedEdit> edits;
    // The writer waits for it and is told its outcome (a write outside any action): a flush does not
    // tell it again.
    bool waited = false;
    std::shared_ptr<CommitTicket> ticket = std::make_shared<CommitTicket>();
    // A save of another program's that went into the file that a replacement of ours had just
    // replaced (its open was under way at the rename): that file, and what it held when we read
    // it. Such a commit has no edits of its own; it puts that save in again, over the file.
    std::shared_ptr<UniqueFd> replaced;
    std::string replacedBefore;
    // Saves of other programs that an earlier commit took in but could not put into the file
    // before its patience ran out (the file was still being written): the text each was made
    // over, and the text it left. Laid over the file as it then is, as a replaced file's save is.
    struct ForeignSave {
        std::string before;
        std::string after;
    };
    std::vector<ForeignSave> foreign;
};

// A new commit's tag.
std::uint64_t NextCommitId();

// Hands `commit` to the writer thread (started on the first one). Commits of one file are put into
// it in the order they came; those that queued up meanwhile go in together, in one replacement.
std::shared_ptr<CommitTicket> Submit(Commit commit);

// Waits until every commit queued for `target` (every file: nullopt) has ended, or until
// `deadline` (none: as long as they take; each has its own patience); gives the first failure of a
// commit of that file since the last flush of it (a success once all landed), or TimedOut.
WriteError Flush(const std::optional<std::filesystem::path>& target,
                 std::optional<std::chrono::steady_clock::time_point> deadline);

// Carries out commits of one file, in their order, in one replacement under the file's lock
// (profile_access.cpp): one outcome per commit. A commit whose texts the file cannot hold fails
// alone; the others go in.
std::vector<WriteError> CarryOut(std::vector<Commit>& commits);

// The wait of the flush at exit: as long as one commit may wait for its turn.
inline constexpr std::chrono::seconds kExitFlush{10};

} // namespace win16::profile
