// A thread that may not make some system calls: a seccomp filter on it (and threads it starts)
// refuses each with SIGSYS, which the process counts instead of ending, so that a test can say
// that a thread (the bar's, a GUI thread) asked the kernel nothing of a kind.
#pragma once

#include <atomic>
#include <cstddef>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <span>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace testing_support {

// Counts the refused calls while it lives, the first one's number with them; the handler of SIGSYS
// that was there before comes back after.
class ForbiddenCalls {
public:
    ForbiddenCalls() {
        count_ = 0;
        first_ = -1;
        struct sigaction trap {};
        trap.sa_sigaction = [](int, siginfo_t* info, void*) {
            if (count_++ == 0) first_ = info->si_syscall;
        };
        trap.sa_flags = SA_SIGINFO;
        installed_ = sigaction(SIGSYS, &trap, &old_) == 0;
    }
    ~ForbiddenCalls() {
        if (installed_) sigaction(SIGSYS, &old_, nullptr);
    }
    ForbiddenCalls(const ForbiddenCalls&) = delete;
    ForbiddenCalls& operator=(const ForbiddenCalls&) = delete;

    bool Installed() const { return installed_; }
    int Count() const { return count_.load(); }
    long First() const { return first_.load(); }

private:
    // A signal handler has no object to reach: the counts are the process's, one trap at a time.
    static inline std::atomic<int> count_{0};
    static inline std::atomic<long> first_{-1};
    struct sigaction old_ {};
    bool installed_ = false;
};

// From now on the calling thread may not make any of `calls`: each is refused with SIGSYS rather
// than made. It cannot be taken back. False when the kernel would not have the filter.
inline bool TrapCallsOnThisThread(std::span<const long> calls) {
    std::vector<sock_filter> filter{BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
    for (const long call : calls) {
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call), 0, 1));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP));
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}

} // namespace testing_support
