// The standard descriptors at process start: each closed one of 0, 1 and 2 gets /dev/null, so the
// next file the process opens never takes its number; open ones stay as they were.
#include "kernel/standard_handles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool isDevNull(int fd) {
    struct stat at {
    }, null{};
    return fstat(fd, &at) == 0 && stat("/dev/null", &null) == 0 && S_ISCHR(at.st_mode) &&
           at.st_rdev == null.st_rdev;
}

// Runs in a child process, which may close its own standard descriptors: the exit code says what
// went wrong (0: nothing).
int checkInChild(const bool (&closed)[3]) {
    // A file of our own on every descriptor that stays open, to see that it is kept.
    char name[] = "/tmp/zarvo-std-XXXXXX";
    const int ours = mkstemp(name);
    if (ours < 0) return 10;
    unlink(name);
    for (int fd = 0; fd <= 2; ++fd) {
        if (closed[fd])
            close(fd);
        else if (dup2(ours, fd) != fd)
            return 11;
    }
    close(ours);
    if (!win16::OpenStandardHandles()) return 12;
    for (int fd = 0; fd <= 2; ++fd) {
        const int flags = fcntl(fd, F_GETFD);
        if (flags < 0 || (flags & FD_CLOEXEC) != 0) return 20 + fd;
        if (isDevNull(fd) != closed[fd]) return 30 + fd;
        const int mode = fcntl(fd, F_GETFL) & O_ACCMODE;
        if (closed[fd] && mode != (fd == 0 ? O_RDONLY : O_WRONLY)) return 40 + fd;
    }
    // The next file opened is past the standard three.
    const int next = open("/dev/null", O_RDONLY);
    return next > 2 ? 0 : 50;
}

TEST(OpenStandardHandles, PutsDevNullOnEachClosedStandardDescriptorOnly) {
    const bool cases[][3] = {
        {false, false, false}, {false, true, true},  {true, false, false},
        {true, true, true},    {false, false, true},
    };
    for (const auto& closed : cases) {
        SCOPED_TRACE(std::to_string(closed[0]) + std::to_string(closed[1]) + std::to_string(closed[2]));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) _exit(checkInChild(closed));
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

} // namespace
