// What /proc tells about another running process: its memory, its wake-ups so far, its descriptors.
#pragma once

#include <sys/types.h>

namespace bench_proc {

struct Memory {
    long rss = 0;          // kB
    long privateClean = 0; // kB of file pages only this process maps: its own program, fonts
    long privateDirty = 0; // kB it allocated and wrote: the real cost of running it
};

Memory ReadMemory(pid_t pid);
// Context switches of all its threads so far, voluntary or not: each is a wake-up; -1 when gone.
long long ContextSwitches(pid_t pid);
// The processor time all its threads have had so far, in nanoseconds (from schedstat); -1 when gone.
long long CpuTime(pid_t pid);
// Its open file descriptors; -1 when gone.
int OpenDescriptors(pid_t pid);

} // namespace bench_proc
