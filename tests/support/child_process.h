// Programs that a test starts: spawned with an argument vector and an environment of their own (no
// shell in between), stopped and reaped when the object goes, whatever the test's outcome.
#pragma once

#include "kernel/unique_fd.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qt_testing {

using Fd = win16::UniqueFd;

struct Pipe {
    Fd read, write;
    Pipe() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) == 0) read.Reset(fds[0]), write.Reset(fds[1]);
    }
};

// Reads what arrives on `fd` until it closes or `timeout` passes.
inline std::string ReadAll(int fd, std::chrono::milliseconds timeout) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[4096];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

class ChildProcess {
public:
    // `outputTo` becomes the child's standard output (and `errorTo` its standard error) when not
    // negative, else /dev/null; `extraFd` is handed over as descriptor 3.
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                 int outputTo = -1, int errorTo = -1, int extraFd = -1) {
        // Everything the child needs is made before the fork: after it, only calls that are safe in
        // the child of a threaded process. (fork and execve rather than posix_spawn: the platform's
        // own spawn.h hides the system's in this build's include path.)
        std::vector<char*> args, env;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const std::string& e : environment)
            env.push_back(const_cast<char*>(e.c_str()));
        env.push_back(nullptr);
        pid_ = fork();
        if (pid_ != 0) return;
        // Every signal as a session gives it, whatever the tests were started with: a background job
        // of a script has SIGINT and SIGQUIT ignored, which would pass on through execve to the bar
        // and everything it starts. A test that wants one ignored starts its program under nohup.
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        for (int signal = 1; signal < NSIG; ++signal)
            sigaction(signal, &byDefault, nullptr);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, 0);
        dup2(outputTo >= 0 ? outputTo : devNull, 1);
        dup2(errorTo >= 0 ? errorTo : devNull, 2);
        if (extraFd >= 0) dup2(extraFd, 3);
        execve(args[0], args.data(), env.data());
        _exit(127);
    }
    ~ChildProcess() { Stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    bool Running() {
        if (pid_ <= 0 || status_) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
        return !status_;
    }
    // The exit code once the child ended by itself within `timeout`; nothing otherwise.
    std::optional<int> Wait(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (Running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!status_ || !WIFEXITED(*status_)) return std::nullopt;
        return WEXITSTATUS(*status_);
    }
    // "runs", or how the child ended, for a test that failed to say.
    std::string State() {
        if (Running()) return "runs";
        if (!status_) return "never started";
        if (WIFSIGNALED(*status_)) return "ended by signal " + std::to_string(WTERMSIG(*status_));
        return "ended with status " + std::to_string(WEXITSTATUS(*status_));
    }
    // Sends `signal` to the child while it runs.
    void Signal(int signal) {
        if (Running()) kill(pid_, signal);
    }
    // Asks the child to end, then makes it.
    void Stop() {
        if (!Running()) return;
        kill(pid_, SIGTERM);
        if (Wait(std::chrono::seconds(3))) return;
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        status_ = status;
    }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

struct Output {
    std::optional<int> exitCode; // nothing when the program had to be stopped
    std::string out;
    std::string err;
};

// Runs a program to its end (at most `timeout`) and collects what it wrote.
inline Output RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                         std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    Pipe out, err;
    ChildProcess child(argv, environment, out.write.Get(), err.write.Get());
    out.write.Reset();
    err.write.Reset();
    Output result;
    result.out = ReadAll(out.read.Get(), timeout);
    result.err = ReadAll(err.read.Get(), std::chrono::milliseconds(500));
    result.exitCode = child.Wait(std::chrono::milliseconds(500));
    return result;
}

// The full path of a program found in PATH, or nothing.
inline std::optional<std::string> FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate =
            std::filesystem::path(folders.substr(start, end - start)) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return std::nullopt;
}

// The desktop executable that the build made.
inline std::filesystem::path ZarvowinExecutable() {
#ifdef ZARVOWIN_EXE
    return ZARVOWIN_EXE;
#else
    // Beside the tests' folder: build/tests/qt_tests and build/src/zarvowin.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "src" / "zarvowin";
#endif
}

} // namespace qt_testing
