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
    // At exit: the queued commits, for at most kExitFlush; then the thread ends.
    void FlushAtExit();
    // In a child forked while the thread ran: the child has no writer thread and none of the
    // parent's commits.
    void ForgetInChild();

    std::mutex mutex_;

private:
    void Work();
    bool Queued(const std::optional<fs::path>& target) const;

    std::condition_variable work_;
    std::condition_variable idle_;
    std::deque<Commit> queued_;
    std::optional<fs::path> busy_;             // the file whose commits the thread carries out now
    std::map<fs::path, WriteError> unflushed_; // the first failure of each file since its last flush
    std::unique_ptr<std::thread> worker_;
    bool stopping_ = false;
};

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
    {
        const std::lock_guard lock(mutex_);
        if (stopping_) {
            // After the flush at exit: nothing carries it out any more.
            Pending().Drop(commit.id);
            ticket->End(WriteError::TimedOut);
            return ticket;
        }
        queued_.push_back(std::move(commit));
        if (!worker_) worker_ = std::make_unique<std::thread>([this] { Work(); });
    }
    work_.notify_one();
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
        if (!idle_.wait_until(lock, *deadline, settled)) return WriteError::TimedOut;
    } else {
        idle_.wait(lock, settled);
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
        work_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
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
            if (outcomes[n] != WriteError::None && !batch[n].waited) unflushed_.emplace(target, outcomes[n]);
        busy_.reset();
        lock.unlock();
        idle_.notify_all();
        lock.lock();
    }
}

void CommitQueue::FlushAtExit() {
    if (Flush(std::nullopt, Clock::now() + kExitFlush) == WriteError::TimedOut) {
        std::fprintf(stderr, "zarvowin: settings still being saved after %lld s were not saved\n",
                     static_cast<long long>(kExitFlush.count()));
    }
    std::unique_lock lock(mutex_);
    stopping_ = true;
    const bool idle = !busy_;
    lock.unlock();
    work_.notify_all();
    if (!worker_) return;
    if (idle) {
        worker_->join();
        worker_.reset();
        return;
    }
    // Stuck (a disk that does not answer): the process ends without it. The thread and the queue it
    // works on are left to the end of the process rather than destroyed under it.
    worker_->detach();
    (void)worker_.release(); // owner mechanics: the detached thread's object outlives us on purpose
}

void CommitQueue::ForgetInChild() {
    queued_.clear();
    busy_.reset();
    unflushed_.clear();
    stopping_ = false;
    // The thread is the parent's; its object is let go without a join (owner mechanics).
    (void)worker_.release();
}

CommitQueue& Queue() {
    // Never destroyed: a thread stuck at exit may still hold it.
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
