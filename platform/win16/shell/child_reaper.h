// The programs ShellExecute started: they are children of ours until they end, and are reaped then
// without a wait that blocks, a thread or a timer. Each child has a process descriptor that becomes
// readable when it ends; the event loop watches those (through the hook) and calls ReapEndedChildren
// when one does. Without a loop that watches, ended children are reaped at the next start or when
// a loop without descriptors pumps its queue.
//
// Only the children handed to AdoptChild are ever waited for, never one another part of the
// program (or a test) started and waits for itself.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

namespace win16 {

// `hook(fd, true)` when a child's descriptor is to be watched for reading, `hook(fd, false)` before
// it is closed. Setting the hook reports every descriptor already open; null stops the reports.
void SetChildWatchHook(std::function<void(int fd, bool watch)> hook);

// Takes the started process `pid` into the reaper's care.
void AdoptChild(pid_t pid);

// What else the reaper does for a child it takes: `ended` is called with how it ended once it has
// been reaped (from ReapEndedChildren, never while the reaper is held), and one still running at
// `deadline` is killed then. The deadline has a descriptor of its own (a timer) that the hook
// watches as it watches the child's, so the loop wakes for it.
struct ChildCare {
    std::function<void(const siginfo_t& how)> ended;
    std::optional<std::chrono::steady_clock::time_point> deadline;
};
void AdoptChild(pid_t pid, ChildCare care);

// Another descriptor for the loop to watch beside the children's (the answers of a child that
// lives on, as the image decoder does): `readable` is called from ReapEndedChildren whenever it
// polls readable (or hung up), until UnwatchDescriptor, which comes before the descriptor closes.
void WatchDescriptor(int fd, std::function<void()> readable);
void UnwatchDescriptor(int fd);

// Whether an event loop watches the children (a hook is set): then what a child hands back can be
// waited for there rather than by the caller.
bool ChildrenWatched();

// waitid(2) for one child that also gives the processor time it used (user and system) in
// `info.si_utime` and `info.si_stime`, in clock ticks, as a SIGCHLD's siginfo carries them; glibc's
// waitid leaves them unset. `idType` is P_PID or P_PIDFD.
int WaitForChild(idtype_t idType, id_t id, siginfo_t& info, int options);

// Reaps every adopted child that has ended, and kills each one past its deadline; never waits for
// one that has not ended.
void ReapEndedChildren();

// A close-on-exec descriptor of the process `pid` that polls readable once it has ended; -1 on a
// kernel without them (before 5.3).
int OpenProcessDescriptor(pid_t pid);

} // namespace win16
