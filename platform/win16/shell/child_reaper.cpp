// Reaping the started programs through their process descriptors (pidfd).
#include "shell/child_reaper.h"

#include "kernel/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/timerfd.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace win16 {

namespace {

using Clock = std::chrono::steady_clock;

struct Child {
    pid_t pid = -1;
    UniqueFd descriptor; // none on a kernel without pidfd: then the child is only found at a pump
    ChildCare care;
    UniqueFd timer; // readable at care.deadline, until the child has been killed
    siginfo_t how{};
};

struct Watched {
    int fd;
    std::shared_ptr<std::function<void()>> readable;
};

struct Reaper {
    std::mutex lock;
    std::vector<Child> children;
    std::vector<Watched> watched;
    std::function<void(int, bool)> hook;
};

Reaper& reaper() {
    static Reaper instance;
    return instance;
}

// Reaps `child` if it has ended, noting how. A descriptor names the process itself, so a recycled
// pid can never make this wait for someone else's.
bool reapedNow(Child& child) {
    siginfo_t& info = child.how;
    int result = 0;
    do {
        result =
            child.descriptor
                ? WaitForChild(P_PIDFD, static_cast<id_t>(child.descriptor.Get()), info, WEXITED | WNOHANG)
                : WaitForChild(P_PID, static_cast<id_t>(child.pid), info, WEXITED | WNOHANG);
    } while (result < 0 && errno == EINTR);
    // ECHILD: it is no child of ours any more, so there is nothing left to reap.
    if (result < 0) return errno == ECHILD;
    return info.si_pid != 0;
}

} // namespace

void SetChildWatchHook(std::function<void(int fd, bool watch)> hook) {
    Reaper& r = reaper();
    std::vector<int> open;
    {
        const std::lock_guard held(r.lock);
        r.hook = hook;
        for (const Child& child : r.children)
            for (const UniqueFd* fd : {&child.descriptor, &child.timer})
                if (*fd) open.push_back(fd->Get());
        for (const Watched& w : r.watched)
            open.push_back(w.fd);
    }
    if (!hook) return;
    for (const int fd : open)
        hook(fd, true);
}

void AdoptChild(pid_t pid) {
    AdoptChild(pid, ChildCare{});
}

void AdoptChild(pid_t pid, ChildCare care) {
    Reaper& r = reaper();
    Child child{pid, UniqueFd(OpenProcessDescriptor(pid)), std::move(care), UniqueFd(), {}};
    if (child.care.deadline) {
        child.timer.Reset(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK));
        // steady_clock is CLOCK_MONOTONIC on Linux, so the deadline is set as it stands.
        const auto since = child.care.deadline->time_since_epoch();
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
        itimerspec at{};
        at.it_value.tv_sec = seconds.count();
        at.it_value.tv_nsec = std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count();
        if (at.it_value.tv_sec == 0 && at.it_value.tv_nsec == 0) at.it_value.tv_nsec = 1;
        if (child.timer) timerfd_settime(child.timer.Get(), TFD_TIMER_ABSTIME, &at, nullptr);
    }
    const int fd = child.descriptor.Get();
    const int timer = child.timer.Get();
    std::function<void(int, bool)> hook;
    {
        const std::lock_guard held(r.lock);
        r.children.push_back(std::move(child));
        hook = r.hook;
    }
    if (hook && fd >= 0) hook(fd, true);
    if (hook && timer >= 0) hook(timer, true);
}

void WatchDescriptor(int fd, std::function<void()> readable) {
    Reaper& r = reaper();
    std::function<void(int, bool)> hook;
    {
        const std::lock_guard held(r.lock);
        r.watched.push_back({fd, std::make_shared<std::function<void()>>(std::move(readable))});
        hook = r.hook;
    }
    if (hook) hook(fd, true);
}

void UnwatchDescriptor(int fd) {
    Reaper& r = reaper();
    std::function<void(int, bool)> hook;
    bool found = false;
    {
        const std::lock_guard held(r.lock);
        found = std::erase_if(r.watched, [fd](const Watched& w) { return w.fd == fd; }) > 0;
        hook = r.hook;
    }
    if (hook && found) hook(fd, false);
}

bool ChildrenWatched() {
    Reaper& r = reaper();
    const std::lock_guard held(r.lock);
    return static_cast<bool>(r.hook);
}

void ReapEndedChildren() {
    Reaper& r = reaper();
    std::vector<Child> ended;
    std::vector<UniqueFd> spentTimers;
    std::function<void(int, bool)> hook;
    {
        const std::lock_guard held(r.lock);
        const auto now = Clock::now();
        for (auto it = r.children.begin(); it != r.children.end();) {
            if (reapedNow(*it)) {
                ended.push_back(std::move(*it));
                it = r.children.erase(it);
                continue;
            }
            // Unreaped, its pid is still its own, so the kill cannot reach another process.
            if (it->care.deadline && *it->care.deadline <= now && it->timer) {
                kill(it->pid, SIGKILL);
                spentTimers.push_back(std::move(it->timer));
            }
            ++it;
        }
        hook = r.hook;
    }
    // The loop stops watching each descriptor before it closes with `ended`.
    if (hook) {
        for (const Child& child : ended)
            for (const UniqueFd* fd : {&child.descriptor, &child.timer})
                if (*fd) hook(fd->Get(), false);
        for (const UniqueFd& timer : spentTimers)
            hook(timer.Get(), false);
    }
    for (const Child& child : ended)
        if (child.care.ended) child.care.ended(child.how);
    // The other descriptors last: a child's end is known before its hung-up socket is looked at.
    std::vector<Watched> watched;
    {
        const std::lock_guard held(r.lock);
        watched = r.watched;
    }
    for (const Watched& w : watched) {
        {
            // One an earlier call stopped watching may be closed, its number someone else's.
            const std::lock_guard held(r.lock);
            if (std::none_of(r.watched.begin(), r.watched.end(),
                             [&w](const Watched& now) { return now.readable == w.readable; }))
                continue;
        }
        pollfd ready{w.fd, POLLIN, 0};
        if (poll(&ready, 1, 0) == 1 && (ready.revents & (POLLIN | POLLHUP | POLLERR)) != 0) (*w.readable)();
    }
}

int WaitForChild(idtype_t idType, id_t id, siginfo_t& info, int options) {
    info = {};
    rusage used{};
    // The system call's fifth argument, which glibc's wrapper does not pass.
    const int result = static_cast<int>(syscall(SYS_waitid, idType, id, &info, options, &used));
    if (result == 0 && info.si_pid != 0) {
        const long ticks = sysconf(_SC_CLK_TCK);
        const auto inTicks = [ticks](const timeval& t) {
            return static_cast<clock_t>(t.tv_sec * ticks + t.tv_usec * ticks / 1'000'000);
        };
        info.si_utime = inTicks(used.ru_utime);
        info.si_stime = inTicks(used.ru_stime);
    }
    return result;
}

int OpenProcessDescriptor(pid_t pid) {
    // glibc 2.36 declares pidfd_open without C linkage for C++, so the call is made directly.
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

} // namespace win16
