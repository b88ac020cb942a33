// Another running copy of the program, as far as the settings lock goes: a process of its own that
// takes the lock of a settings file with flock() and holds it for a while, or until it is killed.
#pragma once

#include "profile_test_files.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace profile_test {

class LockHolder {
public:
    LockHolder(const fs::path& file, std::chrono::milliseconds hold) {
        int ready[2];
        if (pipe(ready) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            const int fd = ::open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT, 0644);
            if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
            const char held = 1;
            if (write(ready[1], &held, 1) != 1) _exit(1);
            usleep(static_cast<useconds_t>(hold.count() * 1000));
            _exit(0); // the kernel drops the lock with the process
        }
        close(ready[1]);
        char held = 0;
        held_ = pid_ > 0 && read(ready[0], &held, 1) == 1;
        close(ready[0]);
    }
    ~LockHolder() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    bool Held() const { return held_; }

private:
    pid_t pid_ = -1;
    bool held_ = false;
};

} // namespace profile_test
