/*
 * Reads figures of a process from the text files in its /proc folder, opening them anew at every
 * call and keeping nothing in between. Figures kept per thread are summed over the task folder,
 * which lists living threads, so a total loses the share of a thread that has ended.
 */
#include "process_state.h"

#include <dirent.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace bench_proc {

namespace {

std::string procPath(pid_t pid, const char* what) {
    return "/proc/" + std::to_string(pid) + "/" + what;
}

// Calls `each` with the name of every entry of the folder but . and ..; false when it cannot be read.
template <typename Each> bool forEntries(const std::string& folder, Each each) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return false;
    while (const dirent* e = readdir(dir))
        if (e->d_name[0] != '.') each(e->d_name);
    closedir(dir);
    return true;
}

} // namespace

Memory ReadMemory(pid_t pid) {
    std::ifstream rollup(procPath(pid, "smaps_rollup"));
    Memory m;
    std::string line;
    // The first line names the range; then "Key:   value kB" lines.
    while (std::getline(rollup, line)) {
        // The key must stand at the very start of the line; atol then skips the padding and stops
        // at the unit. "Rss:   1234 kB" adds 1234 to rss and 0 to the other two. A file that
        // cannot be opened leaves the zeros.
        const auto field = [&](const char* key) {
            return line.rfind(key, 0) == 0 ? std::atol(line.c_str() + std::strlen(key)) : 0L;
        };
        m.rss += field("Rss:");
        m.privateClean += field("Private_Clean:");
        m.privateDirty += field("Private_Dirty:");
    }
    return m;
}

long long ContextSwitches(pid_t pid) {
    long long total = 0;
    const std::string tasks = procPath(pid, "task");
    const bool read = forEntries(tasks, [&](const char* task) {
        // A thread may end between the listing and this open; the stream then yields no line and
        // the thread adds nothing.
        std::ifstream status(tasks + "/" + task + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                total += std::atoll(line.substr(line.find(':') + 1).c_str());
    });
    return read ? total : -1;
}

long long CpuTime(pid_t pid) {
    long long total = 0;
    const std::string tasks = procPath(pid, "task");
    const bool read = forEntries(tasks, [&](const char* task) {
        std::ifstream schedstat(tasks + "/" + task + "/schedstat");
        long long onCpu = 0;
        if (schedstat >> onCpu) total += onCpu;
    });
    return read ? total : -1;
}

int OpenDescriptors(pid_t pid) {
    int count = 0;
    // The condition runs first, so count is complete by the time it is returned.
    return forEntries(procPath(pid, "fd"), [&](const char*) { ++count; }) ? count : -1;
}

} // namespace bench_proc
