// Reaping the started programs through their process descriptors (pidfd).
#include "shell/child_reaper.h"

#include "kernel/unique_fd.h"

#include <cerrno>
#include <mutex>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace win16 {

namespace {

struct Child {
    pid_t pid = -1;
    UniqueFd descriptor; // none on a kernel without pidfd: then the child is only found at a pump
};

struct Reaper {
    std::mutex lock;
    std::vector<Child> children;
    std::function<void(int, bool)> hook;
};

Reaper& reaper() {
    static Reaper instance;
    return instance;
}

// Reaps `child` if it has ended. A descriptor names the process itself, so a recycled pid can
// never make this wait for someone else's.
bool reapedNow(const Child& child) {
    siginfo_t info{};
    int result = 0;
    do {
        result = child.descriptor
                     ? waitid(P_PIDFD, static_cast<id_t>(child.descriptor.Get()), &info, WEXITED | WNOHANG)
                     : waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOHANG);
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
            if (child.descriptor) open.push_back(child.descriptor.Get());
    }
    if (!hook) return;
    for (const int fd : open)
        hook(fd, true);
}

void AdoptChild(pid_t pid) {
    Reaper& r = reaper();
    Child child{pid, UniqueFd(OpenProcessDescriptor(pid))};
    const int fd = child.descriptor.Get();
    std::function<void(int, bool)> hook;
    {
        const std::lock_guard held(r.lock);
        r.children.push_back(std::move(child));
        hook = r.hook;
    }
    if (hook && fd >= 0) hook(fd, true);
}

void ReapEndedChildren() {
    Reaper& r = reaper();
    std::vector<Child> ended;
    std::function<void(int, bool)> hook;
    {
        const std::lock_guard held(r.lock);
        for (auto it = r.children.begin(); it != r.children.end();) {
            if (reapedNow(*it)) {
                ended.push_back(std::move(*it));
                it = r.children.erase(it);
            } else {
                ++it;
            }
        }
        hook = r.hook;
    }
    // The loop stops watching each descriptor before it closes with `ended`.
    if (hook)
        for (const Child& child : ended)
            if (child.descriptor) hook(child.descriptor.Get(), false);
}

int OpenProcessDescriptor(pid_t pid) {
    // glibc 2.36 declares pidfd_open without C linkage for C++, so the call is made directly.
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

} // namespace win16
