// Starting programs with fork and execve. Every failure up to the exec is written to a
// close-on-exec pipe, so the caller learns the real errno; end of file on the pipe means the exec
// happened.
#include "shell/process_spawn.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace win16 {

namespace {

// What the child writes to the report pipe when a step fails.
struct Report {
    SpawnStep step;
    int error;
};

class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&&) = delete;

    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

// A close-on-exec pipe whose ends are both above the standard descriptors, so that setting up the
// child's 0, 1 and 2 can never overwrite one of them.
struct Pipe {
    Descriptor read;
    Descriptor write;
};

int aboveStandard(int fd) {
    if (fd > 2) return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    close(fd);
    return moved;
}

std::optional<Pipe> makePipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
    const int readEnd = aboveStandard(ends[0]);
    const int writeEnd = aboveStandard(ends[1]);
    Pipe pipe{Descriptor(readEnd), Descriptor(writeEnd)};
    if (readEnd < 0 || writeEnd < 0) return std::nullopt;
    return pipe;
}

// Everything the child needs, made before fork: between fork and exec only async-signal-safe
// calls are allowed (another thread may have held the allocator's lock).
struct Prepared {
    const char* program;
    std::vector<char*> argv;
    const char* folder;
    char** envp;
    int highestDescriptor;
};

Prepared prepare(const Command& command) {
    Prepared p{command.program.c_str(), {}, nullptr, environ, 1 << 16};
    for (const std::string& argument : command.argv)
        p.argv.push_back(const_cast<char*>(argument.c_str()));
    p.argv.push_back(nullptr);
    if (!command.folder.empty()) p.folder = command.folder.c_str();
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        p.highestDescriptor = static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 1 << 20));
    return p;
}

// All signals blocked in the caller around fork, so no handler of the caller's runs in the child
// before the child has reset them.
class SignalsBlocked {
public:
    SignalsBlocked() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &saved_);
    }
    ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
    SignalsBlocked(const SignalsBlocked&) = delete;
    SignalsBlocked& operator=(const SignalsBlocked&) = delete;

private:
    sigset_t saved_;
};

[[noreturn]] void fail(int reportFd, SpawnStep step, int error) {
    const Report report{step, error};
    [[maybe_unused]] const ssize_t written = write(reportFd, &report, sizeof report);
    _exit(127);
}

void closeRange(unsigned first, unsigned last, int highest) {
    if (first > last) return;
    if (close_range(first, last, 0) == 0) return;
    // Kernels before 5.9 have no close_range.
    for (unsigned fd = first; fd <= last && fd < static_cast<unsigned>(highest); ++fd)
        close(static_cast<int>(fd));
}

// The child's side, after fork: async-signal-safe calls only.
[[noreturn]] void execChild(const Prepared& p, int reportFd, int outputFd, bool newSession) {
    if (newSession)
        setsid();
    else
        setpgid(0, 0); // a group of its own, so a timeout can end everything it started

    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    for (int sig = 1; sig < NSIG; ++sig)
        sigaction(sig, &defaults, nullptr); // SIGKILL/SIGSTOP refuse

    int null = open("/dev/null", O_RDWR);
    if (null < 0) fail(reportFd, SpawnStep::Input, errno);
    if (null <= 2) null = fcntl(null, F_DUPFD, 3); // the low copy fills a closed standard slot
    if (null < 0 || dup2(null, 0) < 0) fail(reportFd, SpawnStep::Input, errno);
    if (outputFd >= 0 && (dup2(outputFd, 1) < 0 || dup2(null, 2) < 0))
        fail(reportFd, SpawnStep::Input, errno);
    if (p.folder != nullptr && chdir(p.folder) != 0) fail(reportFd, SpawnStep::Folder, errno);

    // Nothing but 0, 1, 2 and the report pipe (closed by the exec) goes over.
    const auto keep = static_cast<unsigned>(reportFd);
    closeRange(3, keep - 1, p.highestDescriptor);
    closeRange(keep + 1, ~0U, p.highestDescriptor);

    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(p.program, p.argv.data(), p.envp);
    fail(reportFd, SpawnStep::Exec, errno);
}

void reap(pid_t pid, int* status = nullptr) {
    int ignored = 0;
    while (waitpid(pid, status != nullptr ? status : &ignored, 0) < 0 && errno == EINTR) {
    }
}

// Reads the child's report; end of file without one means the exec succeeded.
SpawnResult readReport(int fd) {
    Report report{};
    for (;;) {
        const ssize_t n = read(fd, &report, sizeof report);
        if (n < 0 && errno == EINTR) continue;
        if (n == static_cast<ssize_t>(sizeof report)) return {report.step, report.error};
        if (n == 0) return {};
        return {SpawnStep::Exec, n < 0 ? errno : EIO};
    }
}

} // namespace

SpawnResult SpawnDetached(const Command& command) {
    const Prepared p = prepare(command);
    std::optional<Pipe> report = makePipe();
    if (!report) return {SpawnStep::Fork, errno};

    pid_t middle = 0;
    {
        const SignalsBlocked blocked;
        middle = fork();
        if (middle == 0) {
            // The middle process exits at once, so its child belongs to init, not to the caller.
            close(report->read.get());
            const pid_t child = fork();
            if (child < 0) fail(report->write.get(), SpawnStep::Fork, errno);
            if (child == 0) execChild(p, report->write.get(), -1, true);
            _exit(0);
        }
    }
    if (middle < 0) return {SpawnStep::Fork, errno};
    report->write.reset();
    reap(middle);
    return readReport(report->read.get());
}

CommandOutput RunForOutput(const Command& command, std::chrono::milliseconds limit, std::size_t maxBytes) {
    CommandOutput result;
    const Prepared p = prepare(command);
    std::optional<Pipe> report = makePipe();
    std::optional<Pipe> output = report ? makePipe() : std::nullopt;
    if (!output) {
        result.start = {SpawnStep::Fork, errno};
        return result;
    }

    pid_t pid = 0;
    {
        const SignalsBlocked blocked;
        pid = fork();
        if (pid == 0) {
            close(report->read.get());
            close(output->read.get());
            execChild(p, report->write.get(), output->write.get(), false);
        }
    }
    if (pid < 0) {
        result.start = {SpawnStep::Fork, errno};
        return result;
    }
    setpgid(pid, pid); // also done by the child; whichever comes first
    report->write.reset();
    output->write.reset();

    // Both pipes are read until they close: the report pipe at the exec, the output at the end.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::optional<SpawnResult> failure;
    std::string reportBytes;
    bool reportOpen = true;
    bool outputOpen = true;
    char buffer[4096];
    while (reportOpen || outputOpen) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            break;
        }
        pollfd fds[2] = {{reportOpen ? report->read.get() : -1, POLLIN, 0},
                         {outputOpen ? output->read.get() : -1, POLLIN, 0}};
        const int ready = poll(fds, 2, static_cast<int>(std::min<long long>(left.count(), 60'000)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        if (reportOpen && fds[0].revents != 0) {
            const ssize_t n = read(report->read.get(), buffer, sizeof buffer);
            if (n > 0) reportBytes.append(buffer, static_cast<std::size_t>(n));
            if (n == 0 || (n < 0 && errno != EINTR)) reportOpen = false;
        }
        if (outputOpen && fds[1].revents != 0) {
            const ssize_t n = read(output->read.get(), buffer, sizeof buffer);
            if (n > 0) {
                const std::size_t room = maxBytes - std::min(maxBytes, result.text.size());
                result.text.append(buffer, std::min(static_cast<std::size_t>(n), room));
            }
            if (n == 0 || (n < 0 && errno != EINTR)) outputOpen = false;
        }
    }
    if (result.timedOut || reportOpen || outputOpen) {
        kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
    }
    int status = 0;
    reap(pid, &status);
    if (reportBytes.size() >= sizeof(Report)) {
        Report r{};
        std::memcpy(&r, reportBytes.data(), sizeof r);
        result.start = {r.step, r.error};
        return result;
    }
    if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    return result;
}

} // namespace win16
