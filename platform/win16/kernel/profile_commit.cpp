// KERNEL: the settings layer's writer thread and its queue of commits.
#include "kernel/profile_commit.h"

#include "kernel/profile.h"
#include "kernel/profile_cache.h"
#include "kernel/profile_pending.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <pthread.h>
#include <thread>

namespace win16::profile {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// ---- tickets ---------------------------------------------------------------------------------------

void CommitTicket::OnEnd(std::function<void(WriteError)> listener) {
    std::unique_lock lock(mutex_);
    if (!error_) {
        listeners_.push_back(std::move(listener));
        return;
    }
    const WriteError error = *error_;
    lock.unlock();
    listener(error);
}

WriteError CommitTicket::Wait() {
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [this] { return error_.has_value(); });
    return *error_;
}

void CommitTicket::End(WriteError error) {
    std::vector<std::function<void(WriteError)>> listeners;
    {
        const std::lock_guard lock(mutex_);
        error_ = error;
        listeners.swap(listeners_);
    }
    ended_.notify_all();
    for (const auto& listener : listeners)
        listener(error);
}

std::uint64_t NextCommitId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

// ---- the queue -------------------------------------------------------------------------------------

namespace {

class CommitQueue {
public:
    CommitQueue();
    std::shared_ptr<CommitTicket> Submit(Commit commit);
    WriteError Flush(const std::optional<fs::path>& target, std::optional<Clock::time_point> deadline);
    // At exit: the queued commits, for at most kExitFlush; then the thread ends. Keys that were
    // not saved by then are named on standard error and the process ends at once with status 1,
    // never leaving the thread at work over what exit destroys.
    void FlushAtExit();
    // In a child forked while the thread ran: the child has no writer thread and none of the
    // parent's commits.
    void ForgetInChild();

    std::mutex mutex_;

private:
    void Work();
    bool Queued(const std::optional<fs::path>& target) const;

    // Made anew in a forked child: the parent's thread may have been waiting on them, and a
    // condition variable with a waiter that does not exist in the child never wakes anybody.
    std::unique_ptr<std::condition_variable> work_ = std::make_unique<std::condition_variable>();
    std::unique_ptr<std::condition_variable> idle_ = std::make_unique<std::condition_variable>();
    std::deque<Commit> queued_;
    std::optional<fs::path> busy_;             // the file whose commits the thread carries out now
    std::map<fs::path, WriteError> unflushed_; // the first failure of each file since its last flush
    std::vector<Commit> failed_;               // commits that failed since their file's last flush
    std::vector<OwnedEdit> busyEdits_;         // the edits of the commits being carried out
    std::unique_ptr<std::thread> worker_;
    bool stopping_ = false;
};

// "[CONFIG] TOP, LEFT; [RUN1] Title": the keys of `commits` of one file, each section once.
std::string KeysOf(const std::vector<OwnedEdit>& edits) {
    std::vector<std::pair<std::string, std::vector<std::string>>> sections;
    for (const OwnedEdit& edit : edits) {
        auto it = std::find_if(sections.begin(), sections.end(),
                               [&](const auto& section) { return section.first == edit.section; });
        if (it == sections.end()) it = sections.insert(sections.end(), {edit.section, {}});
        const std::string key = edit.key.value_or("(the whole section)");
        if (std::find(it->second.begin(), it->second.end(), key) == it->second.end())
            it->second.push_back(key);
    }
    std::string text;
    for (const auto& [section, keys] : sections) {
        if (!text.empty()) text += "; ";
        text += "[" + section + "]";
        for (std::size_t n = 0; n < keys.size(); ++n)
            text += (n == 0 ? " " : ", ") + keys[n];
    }
    return text;
}

CommitQueue& Queue();

void FlushAtExit() {
    Queue().FlushAtExit();
}

CommitQueue::CommitQueue() {
    // What the thread uses is made first, so that it is destroyed after the flush at exit.
    Cache();
    Pending();
    std::atexit(profile::FlushAtExit);
    pthread_atfork([] { Queue().mutex_.lock(); }, [] { Queue().mutex_.unlock(); },
                   [] {
                       Queue().ForgetInChild();
                       Queue().mutex_.unlock();
                   });
}

std::shared_ptr<CommitTicket> CommitQueue::Submit(Commit commit) {
    std::shared_ptr<CommitTicket> ticket = commit.ticket;
    const std::uint64_t id = commit.id;
    bool queued = false;
    {
        const std::lock_guard lock(mutex_);
        if (!stopping_) {
            queued_.push_back(std::move(commit));
            queued = true;
            if (!worker_) worker_ = std::make_unique<std::thread>([this] { Work(); });
        }
    }
    if (!queued) {
        // After the flush at exit: nothing carries it out any more. Told outside the queue's lock,
        // which a listener may reach (a new commit, a flush).
        Pending().Drop(id);
        ticket->End(WriteError::TimedOut);
        return ticket;
    }
    work_->notify_one();
    return ticket;
}

bool CommitQueue::Queued(const std::optional<fs::path>& target) const {
    if (!target) return busy_ || !queued_.empty();
    if (busy_ == target) return true;
    return std::any_of(queued_.begin(), queued_.end(),
                       [&](const Commit& c) { return c.location.target == *target; });
}

WriteError CommitQueue::Flush(const std::optional<fs::path>& target,
                              std::optional<Clock::time_point> deadline) {
    std::unique_lock lock(mutex_);
    const auto settled = [&] { return !Queued(target); };
    if (deadline) {
        if (!idle_->wait_until(lock, *deadline, settled)) return WriteError::TimedOut;
    } else {
        idle_->wait(lock, settled);
    }
    WriteError error = WriteError::None;
    for (auto it = unflushed_.begin(); it != unflushed_.end();) {
        if (target && it->first != *target) {
            ++it;
            continue;
        }
        if (error == WriteError::None) error = it->second;
        it = unflushed_.erase(it);
    }
    std::erase_if(failed_, [&](const Commit& c) { return !target || c.location.target == *target; });
    return error;
}

void CommitQueue::Work() {
    // Signals for the process are for its other threads (its own signal handling); a write past a
    // file-size limit is this thread's own and stays deliverable, to be caught where it happens.
    sigset_t others;
    sigemptyset(&others);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGIO, SIGCHLD, SIGUSR1, SIGUSR2, SIGALRM})
        sigaddset(&others, signal);
    pthread_sigmask(SIG_BLOCK, &others, nullptr);
    std::unique_lock lock(mutex_);
    for (;;) {
        work_->wait(lock, [this] { return stopping_ || !queued_.empty(); });
        if (queued_.empty()) return; // stopping, with nothing left
        // The first commit waiting, and every later one of the same file: one replacement.
        std::vector<Commit> batch;
        const fs::path target = queued_.front().location.target;
        for (auto it = queued_.begin(); it != queued_.end();) {
            if (it->location.target != target) {
                ++it;
                continue;
            }
            batch.push_back(std::move(*it));
            it = queued_.erase(it);
        }
        busy_ = target;
        busyEdits_.clear();
        for (const Commit& commit : batch)
            busyEdits_.insert(busyEdits_.end(), commit.edits.begin(), commit.edits.end());
        lock.unlock();
        std::vector<WriteError> outcomes;
        try {
            outcomes = CarryOut(batch);
        } catch (const std::exception&) {
            outcomes.assign(batch.size(), WriteError::OutOfMemory); // the file was not replaced
        }
        // The edits are in the file (and its cached version) or failed: reads no longer need them.
        for (const Commit& commit : batch)
            Pending().Drop(commit.id);
        // The outcomes are told before a flush can return, so that what a listener does with one (a
        // message for the program's loop) is done by then.
        for (std::size_t n = 0; n < batch.size(); ++n)
            batch[n].ticket->End(outcomes[n]);
        lock.lock();
        for (std::size_t n = 0; n < batch.size(); ++n)
            if (outcomes[n] != WriteError::None && !batch[n].waited) {
                unflushed_.emplace(target, outcomes[n]);
                failed_.push_back(std::move(batch[n]));
            }
        busy_.reset();
        busyEdits_.clear();
        lock.unlock();
        idle_->notify_all();
        lock.lock();
    }
}

void CommitQueue::FlushAtExit() {
    std::unique_lock lock(mutex_);
    // The wait of a flush, without taking the failures it finds: they are what is told below.
    const bool timedOut =
        !idle_->wait_until(lock, Clock::now() + kExitFlush, [this] { return !Queued(std::nullopt); });
    stopping_ = true;
    // What was not saved: commits that failed (since their file's last flush), and those that had
    // not ended in time.
    std::map<fs::path, std::vector<OwnedEdit>> unsaved;
    for (const Commit& commit : failed_)
        unsaved[commit.location.target].insert(unsaved[commit.location.target].end(), commit.edits.begin(),
                                               commit.edits.end());
    if (timedOut) {
        if (busy_) unsaved[*busy_].insert(unsaved[*busy_].end(), busyEdits_.begin(), busyEdits_.end());
        for (const Commit& commit : queued_)
            unsaved[commit.location.target].insert(unsaved[commit.location.target].end(),
                                                   commit.edits.begin(), commit.edits.end());
    }
    lock.unlock();
    work_->notify_all();
    if (!unsaved.empty()) {
        for (const auto& [file, edits] : unsaved)
            std::fprintf(stderr, "zarvowin: settings not saved to %s: %s\n", file.c_str(),
                         KeysOf(edits).c_str());
        // The writer thread may still be at work (a disk that does not answer): the process ends
        // here, before exit destroys anything that thread uses.
        std::fflush(nullptr);
        std::_Exit(1);
    }
    if (!worker_) return;
    worker_->join();
    worker_.reset();
}

void CommitQueue::ForgetInChild() {
    queued_.clear();
    busy_.reset();
    busyEdits_.clear();
    failed_.clear();
    unflushed_.clear();
    stopping_ = false;
    // The thread is the parent's; its object, and what it waited on, are let go without a join or
    // a destructor (owner mechanics).
    (void)worker_.release();
    (void)work_.release();
    (void)idle_.release();
    work_ = std::make_unique<std::condition_variable>();
    idle_ = std::make_unique<std::condition_variable>();
}

CommitQueue& Queue() {
    // Never destroyed: the flush at exit ends the process itself rather than leave the thread at
    // work, but a forked child's copy is let go unjoined.
    static CommitQueue& queue = *std::make_unique<CommitQueue>().release();
    return queue;
}

} // namespace

std::shared_ptr<CommitTicket> Submit(Commit commit) {
    return Queue().Submit(std::move(commit));
}

WriteError Flush(const std::optional<fs::path>& target, std::optional<Clock::time_point> deadline) {
    return Queue().Flush(target, deadline);
}

} // namespace win16::profile
