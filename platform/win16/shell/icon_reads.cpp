// SHELL: the icon reader's thread, which works out ExtractIcon's answers off the caller.
#include "shell/icon_reads.h"

#include "shell/decoded_icons.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace win16 {

namespace {

thread_local bool onReader = false;

constexpr std::size_t kKeptAnswers = 64;

// The answers by key, and the work queued: one job per key, the latest work for it. Never
// destroyed: the reader may be at work when the process ends.
struct Reads {
    std::mutex lock;
    std::condition_variable work;
    std::map<std::string, IconAnswer> answers;
    std::map<std::string, std::function<IconAnswer()>> queued;
    std::deque<std::string> order;
    pid_t readerOf = 0; // the process whose reader runs: a forked child starts its own
};

Reads& reads() {
    static Reads& r = []() -> Reads& {
        Reads& made = *std::make_unique<Reads>().release();
        pthread_atfork([] { reads().lock.lock(); }, [] { reads().lock.unlock(); },
                       [] {
                           reads().lock.unlock();
                           reads().readerOf = 0;
                       });
        return made;
    }();
    return r;
}

void readerRuns() {
    onReader = true;
    Reads& r = reads();
    std::unique_lock held(r.lock);
    for (;;) {
        r.work.wait(held, [&] { return !r.order.empty(); });
        const std::string key = std::move(r.order.front());
        r.order.pop_front();
        std::function<IconAnswer()> work = std::move(r.queued[key]);
        r.queued.erase(key);
        held.unlock();
        std::optional<IconAnswer> answer;
        try {
            answer = work();
        } catch (const std::exception&) {
            answer.reset(); // out of memory: the last answer stands
        }
        work = nullptr; // what it holds goes here, off the lock
        held.lock();
        if (!answer) continue;
        // What the caller was given last: the kept answer, or Pending.
        const auto at = r.answers.find(key);
        const bool changed =
            !((at != r.answers.end() ? at->second : IconAnswer{IconAnswer::Kind::Pending, {}}) == *answer);
        // The files of the launchers a person set over a run: a few; those set long ago go first.
        if (at == r.answers.end() && r.answers.size() >= kKeptAnswers)
            std::erase_if(r.answers, [&](const auto& kept) { return !r.queued.contains(kept.first); });
        r.answers[key] = std::move(*answer);
        if (changed) {
            held.unlock();
            PostIconArrival();
            held.lock();
        }
    }
}

} // namespace

IconAnswer AnswerOffTheCaller(const std::string& key, std::function<IconAnswer()> work) {
    Reads& r = reads();
    const std::lock_guard held(r.lock);
    if (r.readerOf != getpid()) {
        std::thread(readerRuns).detach();
        r.readerOf = getpid();
    }
    if (!r.queued.contains(key)) r.order.push_back(key);
    r.queued[key] = std::move(work);
    r.work.notify_one();
    const auto at = r.answers.find(key);
    return at != r.answers.end() ? at->second : IconAnswer{IconAnswer::Kind::Pending, std::nullopt};
}

bool OnIconReader() {
    return onReader;
}

} // namespace win16
