// KERNEL: the kernel's word on whether a settings file is open for writing elsewhere.
#include "kernel/profile_lease.h"

#include "kernel/profile_file_io.h"
#include "kernel/unique_fd.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>

namespace win16::profile {

namespace {

void IgnoreLeaseBreakSignal() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current {};
        if (sigaction(SIGIO, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
            (current.sa_flags & SA_SIGINFO) != 0)
            return;
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGIO, &ignore, nullptr);
    });
}

} // namespace

Writers OpenForWriting(const std::filesystem::path& path) {
    IgnoreLeaseBreakSignal();
    // O_NONBLOCK: a FIFO in the file's place must not hang the writer; leases are for regular files.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd) return IsMissing(errno) ? Writers::None : Writers::Unknown;
    if (fcntl(fd.Get(), F_SETLEASE, F_RDLCK) == 0) {
        fcntl(fd.Get(), F_SETLEASE, F_UNLCK);
        return Writers::None;
    }
    return errno == EAGAIN ? Writers::Some : Writers::Unknown;
}

} // namespace win16::profile
