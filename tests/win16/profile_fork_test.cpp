// A process that forks while its other threads work on settings files (the writer thread, the watch
// thread): the child's own settings calls find every lock of the settings layer free and finish.
#include "kernel/profile.h"
#include "profile_test_files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace profile_test;

namespace {

// Not in a build with AddressSanitizer: its allocator (unlike the C library's) is not kept free across
// a fork, so a child forked while the busy thread allocates waits on the sanitizer's own lock, which
// says nothing of the settings layer's.
#if !defined(__SANITIZE_ADDRESS__)

// The child's exit code once it ends within `timeout`; nothing when it had to be killed.
std::optional<int> WaitForChild(pid_t child, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
}

TEST(ProfileFork, AChildForkedWhileOtherThreadsWorkOnSettingsFilesFinishesItsOwnCalls) {
    ScratchDir dir;
    // Another thread's writes keep the writer thread committing and the watch thread (which sees
    // each replacement in the folder) looking at where the files live; its reads of ever more files
    // keep the layer's list of places under its lock.
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int n = 0; !stop; ++n) {
            Write("busy", ("k" + std::to_string(n % 50)).c_str(), std::to_string(n).c_str(),
                  dir / "busy.ini");
            Read("busy", "k", dir / ("read" + std::to_string(n) + ".ini"));
        }
    });
    constexpr int kForks = 300;
    int stuck = 0, failed = 0;
    for (int round = 0; round < kForks; ++round) {
        const fs::path own = dir / ("child" + std::to_string(round) + ".ini");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const bool written = Write("child", "round", std::to_string(round).c_str(), own);
            _exit(written && Read("child", "round", own) == std::to_string(round) ? 0 : 1);
        }
        // Far beyond a write's milliseconds: a child that has not ended by then waits for good.
        const std::optional<int> code = WaitForChild(child, std::chrono::seconds(20));
        if (!code)
            ++stuck;
        else if (*code != 0)
            ++failed;
        if (stuck > 0) break;
    }
    stop = true;
    writer.join();
    EXPECT_EQ(stuck, 0) << "a forked child waited for good on a lock another thread held at the fork";
    EXPECT_EQ(failed, 0);
}
#endif

} // namespace
