// Starting programs with posix_spawn: glibc makes the child without copying the process (a clone
// that shares our memory until the exec) and returns the errno of whatever step failed in it, so
// the caller learns whether the exec happened without a report pipe of its own.
#include "shell/process_spawn.h"

#include "kernel/unique_fd.h"
#include "shell/child_reaper.h"
#include "shell/start_environment.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace win16 {

namespace {

using Clock = std::chrono::steady_clock;

// Kept back from the wait for a command, for ending it: the kill of its group and the collection of
// the command take a few milliseconds, more on a loaded machine.
constexpr std::chrono::milliseconds endingReserve{50};

// A close-on-exec pipe whose ends are both above the standard descriptors, so that setting up the
// child's 0, 1 and 2 can never overwrite one of them.
struct Pipe {
    UniqueFd read;
    UniqueFd write;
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
    Pipe pipe{UniqueFd(aboveStandard(ends[0])), UniqueFd(aboveStandard(ends[1]))};
    if (!pipe.read || !pipe.write) return std::nullopt;
    return pipe;
}

// The attributes and file actions of one start, released with the object.
class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawnattr_init(&attributes_);
        posix_spawn_file_actions_init(&actions_);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attributes_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawnattr_t attributes_;
    posix_spawn_file_actions_t actions_;
};

// What the child gets whoever starts it. `input` becomes its standard input when given, else
// /dev/null. `output` becomes its standard output (and standard error is discarded) when given;
// else both stay ours, one that would not survive the exec (closed, or close-on-exec) being
// /dev/null. Returns the first error.
int prepare(SpawnSetup& s, short sessionFlag, int input, int output, int folder) {
    int error = 0;
    const auto step = [&error](int result) {
        if (error == 0) error = result;
    };
    // Every signal back to its default, glibc's two internal ones too (sigfillset leaves those out,
    // and the spawn would then hand them over ignored), but those the bar was started with ignored
    // (nohup's SIGHUP): the exec keeps them ignored, as the bar keeps them.
    sigset_t all, none;
    std::memset(&all, 0xff, sizeof all);
    const sigset_t inherited = InheritedIgnoredSignals();
    for (int signal = 1; signal < NSIG; ++signal)
        if (sigismember(&inherited, signal) == 1) sigdelset(&all, signal);
    sigemptyset(&none);
    step(posix_spawnattr_setflags(
        &s.attributes_, static_cast<short>(sessionFlag | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK)));
    step(posix_spawnattr_setsigdefault(&s.attributes_, &all));
    step(posix_spawnattr_setsigmask(&s.attributes_, &none));
    step(posix_spawnattr_setpgroup(&s.attributes_, 0)); // with POSIX_SPAWN_SETPGROUP: a group of its own
    if (input >= 0)
        step(posix_spawn_file_actions_adddup2(&s.actions_, input, 0));
    else
        step(posix_spawn_file_actions_addopen(&s.actions_, 0, "/dev/null", O_RDONLY, 0));
    if (output >= 0) {
        step(posix_spawn_file_actions_adddup2(&s.actions_, output, 1));
        step(posix_spawn_file_actions_addopen(&s.actions_, 2, "/dev/null", O_WRONLY, 0));
    } else {
        // A program that finds 1 or 2 closed would take the next file it opens for its output. One
        // of ours that is close-on-exec (a socket that took the number) is closed at the exec too.
        for (const int fd : {1, 2})
            if (const int flags = fcntl(fd, F_GETFD); flags < 0 || (flags & FD_CLOEXEC) != 0)
                step(posix_spawn_file_actions_addopen(&s.actions_, fd, "/dev/null", O_WRONLY, 0));
    }
    if (folder >= 0) step(posix_spawn_file_actions_addfchdir_np(&s.actions_, folder));
    // Nothing but 0, 1 and 2 goes over, close-on-exec or not.
    step(posix_spawn_file_actions_addclosefrom_np(&s.actions_, 3));
    return error;
}

// The working folder, opened before the start so that a missing one is told apart from a missing
// program (the start's errno alone would not say which).
SpawnResult openFolder(const std::string& folder, UniqueFd& opened) {
    if (folder.empty()) return {};
    opened.Reset(open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!opened) return {SpawnStep::Folder, errno};
    if (faccessat(opened.Get(), ".", X_OK, AT_EACCESS) != 0) return {SpawnStep::Folder, errno};
    return {};
}

// What the bar was started with (start_environment.h), and the command's startup id when it has one.
std::vector<std::string> environmentFor(const Command& command) {
    std::vector<std::string> environment = InheritedEnvironment();
    if (command.startupId) environment.push_back("DESKTOP_STARTUP_ID=" + *command.startupId);
    return environment;
}

SpawnResult spawn(const Command& command, short sessionFlag, int output, int input = -1) {
    UniqueFd folder;
    if (const SpawnResult opened = openFolder(command.folder, folder); !opened.started()) return opened;
    SpawnSetup setup;
    if (const int failed = prepare(setup, sessionFlag, input, output, folder.Get()); failed != 0)
        return {SpawnStep::Setup, failed};

    std::vector<char*> argv;
    for (const std::string& argument : command.argv)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const std::vector<std::string> variables = environmentFor(command);
    std::vector<char*> environment;
    for (const std::string& variable : variables)
        environment.push_back(const_cast<char*>(variable.c_str()));
    environment.push_back(nullptr);
    SpawnResult result;
    const int failed = posix_spawn(&result.pid, command.program.c_str(), &setup.actions_, &setup.attributes_,
                                   argv.data(), environment.data());
    if (failed != 0) return {SpawnStep::Exec, failed};
    return result;
}

void reap(pid_t pid, int* status) {
    while (waitpid(pid, status, 0) < 0 && errno == EINTR) {
    }
}

// True once `pid` (a child of ours) has ended; it is left to be reaped.
bool hasEnded(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

// Waits until `pid` has ended (its descriptor `ending` polls readable then, when there is one) or
// `deadline` has come; true when it has ended.
bool waitForEnd(pid_t pid, int ending, Clock::time_point deadline) {
    while (!hasEnded(pid)) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd fd{ending, POLLIN, 0};
        const long long slice = ending >= 0 ? left.count() : std::min<long long>(left.count(), 1);
        if (poll(&fd, 1, static_cast<int>(slice)) < 0 && errno != EINTR) return hasEnded(pid);
    }
    return true;
}

enum class Read { Data, Nothing, End };

// Reads from `fd` into `text`, keeping at most `maxBytes`. An error counts as the end.
Read readSome(int fd, std::string& text, std::size_t maxBytes) {
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0) return errno == EINTR || errno == EAGAIN ? Read::Nothing : Read::End;
    if (n == 0) return Read::End;
    const std::size_t room = maxBytes - std::min(maxBytes, text.size());
    text.append(buffer, std::min(static_cast<std::size_t>(n), room));
    return Read::Data;
}

} // namespace

SpawnResult SpawnDetached(const Command& command) {
    // Children that ended since the last start go now, whether or not a loop watches them.
    ReapEndedChildren();
    const SpawnResult result = spawn(command, POSIX_SPAWN_SETSID, -1);
    if (result.started()) AdoptChild(result.pid);
    return result;
}

SpawnResult SpawnWithFiles(const Command& command, int input, int output) {
    return spawn(command, POSIX_SPAWN_SETPGROUP, output, input);
}

CommandOutput RunForOutput(const Command& command, std::chrono::milliseconds limit, std::size_t maxBytes) {
    CommandOutput result;
    const auto deadline = Clock::now() + limit;
    // The command has until here; what is left of `limit` then is for ending it.
    const auto answerBy = deadline - std::min<std::chrono::milliseconds>(limit / 10, endingReserve);
    std::optional<Pipe> output = makePipe();
    if (!output) {
        result.start = {SpawnStep::Setup, errno};
        return result;
    }
    result.start = spawn(command, POSIX_SPAWN_SETPGROUP, output->write.Get());
    if (!result.start.started()) return result;
    const pid_t pid = result.start.pid;
    output->write.Reset();
    // The process descriptor wakes the wait when the command ends; without one, look every 20 ms.
    const UniqueFd ending(OpenProcessDescriptor(pid));

    bool outputOpen = true;
    bool ended = false;
    while (!ended) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(answerBy - Clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            break;
        }
        pollfd fds[2] = {{outputOpen ? output->read.Get() : -1, POLLIN, 0}, {ending.Get(), POLLIN, 0}};
        const long long slice = ending ? left.count() : std::min<long long>(left.count(), 20);
        if (poll(fds, 2, static_cast<int>(std::min<long long>(slice, 60'000))) < 0 && errno != EINTR) break;
        if (outputOpen && fds[0].revents != 0)
            outputOpen = readSome(output->read.Get(), result.text, maxBytes) != Read::End;
        ended = (!ending || fds[1].revents != 0) && hasEnded(pid);
    }
    // What the command wrote before it ended is in the pipe already; something it started may still
    // hold the pipe open, and is not waited for.
    if (ended && outputOpen) {
        fcntl(output->read.Get(), F_SETFL, O_NONBLOCK);
        Read got = Read::Data;
        while (got == Read::Data && Clock::now() < answerBy)
            got = readSome(output->read.Get(), result.text, maxBytes);
        outputOpen = got != Read::End;
    }
    // The group is the command's while it is unreaped: its pid cannot be reused before that.
    if (!ended || outputOpen) kill(-pid, SIGKILL);
    if (!ended) kill(pid, SIGKILL); // in case it left the group
    // A process killed in an uninterruptible wait (a hung network file system) ends only when that
    // wait does; the reaper collects it then, and the call does not wait for it.
    if (!ended && !waitForEnd(pid, ending.Get(), deadline)) {
        AdoptChild(pid);
        return result;
    }
    int status = 0;
    reap(pid, &status); // it has ended: this does not wait
    if (ended && WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    return result;
}

} // namespace win16
