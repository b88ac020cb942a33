// KERNEL: user actions (ActionScope) and the commits of their settings writes.
#include "kernel/profile_action.h"

#include "kernel/profile.h"
#include "win16.h"

#include <atomic>

namespace win16::profile {

namespace {

// Per thread: a worker's writes are no part of the GUI thread's action.
thread_local ActionWrites* running = nullptr;

} // namespace

ActionWrites* RunningAction() {
    return running;
}

const std::optional<Place>& ActionWrites::PlaceFor(const std::filesystem::path& file,
                                                   const ProfileEnvironment& env) {
    // One action runs under one environment: the file's name alone tells its places apart.
    for (const Pinned& pinned : places_)
        if (pinned.file == file) return pinned.place;
    return places_.emplace_back(Pinned{file, PlaceOf(file, env)}).place;
}

Commit& ActionWrites::CommitFor(const ProfileLocation& location, const ProfileEnvironment& env, CodePage cp) {
    for (Commit& commit : commits_)
        if (commit.location.target == location.target) return commit;
    Commit& commit = commits_.emplace_back();
    commit.id = NextCommitId();
    commit.location = location;
    commit.env = env;
    commit.codePage = cp;
    return commit;
}

void ActionWrites::SubmitAll(std::function<void(WriteError)> ended) {
    std::vector<Commit> commits = std::move(commits_);
    commits_.clear();
    // What follows is another action's to find out afresh (CommitActionWrites ends one early).
    places_.clear();
    if (commits.empty()) {
        if (ended) ended(WriteError::None);
        return;
    }
    // What all of them together came to: the first failure, told once the last has ended.
    struct Together {
        std::atomic<std::size_t> left;
        std::atomic<WriteError> first{WriteError::None};
        std::function<void(WriteError)> ended;
    };
    const auto together = std::make_shared<Together>();
    together->left = commits.size();
    together->ended = std::move(ended);
    for (Commit& commit : commits) {
        const std::shared_ptr<CommitTicket> ticket = Submit(std::move(commit));
        ticket->OnEnd([together](WriteError error) {
            WriteError none = WriteError::None;
            if (error != WriteError::None) together->first.compare_exchange_strong(none, error);
            if (--together->left == 0 && together->ended) together->ended(together->first.load());
        });
    }
}

} // namespace win16::profile

namespace win16 {

/***********************************************************************
 *  ActionScope
 *
 * Not a service of the original platform. While a scope lives, the settings writes made on its
 * thread (WritePrivateProfileString) are one commit per file: each is seen at once by every read in
 * the process, and when the scope ends (or CommitActionWrites is called) they go to the settings
 * layer's writer thread, which puts them into the file together, in one replacement. A scope opened
 * inside another (a handler of a modal dialog that the outer action opened: a new action of the
 * user's) gathers its own.
 */
ActionScope::ActionScope() : writes_(std::make_unique<profile::ActionWrites>()), outer_(profile::running) {
    profile::running = writes_.get();
}

ActionScope::~ActionScope() {
    profile::running = outer_;
    try {
        writes_->SubmitAll(nullptr);
    } catch (const std::exception&) {
        // Out of memory on the way to the queue: the edits stay pending in no commit; nothing to do.
    }
}

/***********************************************************************
 *  CommitActionWrites
 *
 * Not a service of the original platform: commits what the running action wrote so far, now, and
 * tells `ended` what became of it: ERROR_SUCCESS when every write landed, else the reason of the
 * first that failed (the numbers of GetLastError). `ended` runs at once when there is nothing to
 * commit, else on the writer thread.
 */
void CommitActionWrites(std::function<void(DWORD error)> ended) {
    const auto tell = [ended = std::move(ended)](profile::WriteError error) {
        if (ended) ended(profile::LastErrorOf(error));
    };
    if (profile::ActionWrites* action = profile::RunningAction())
        action->SubmitAll(tell);
    else
        tell(profile::WriteError::None);
}

} // namespace win16
