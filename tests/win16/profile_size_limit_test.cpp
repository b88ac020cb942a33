// A write under a file-size limit (ulimit -f): it fails and says so, the old file stays whole, and
// the program lives on (the kernel's answer to a write past the limit is SIGXFSZ, which ends a
// program that does not expect it).
#include "profile_test_files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace profile_test;

namespace {

// Exit codes of the limited child.
enum Outcome {
    kFine = 0,
    kNoLimit = 10,
    kBigWriteSucceeded,
    kFileChanged,
    kSmallWriteFailed,
    kSignalStillBlocked,
    kDispositionChanged,
    kWrongReason,
};

TEST(ProfileSizeLimit, AWritePastTheLimitFailsAndTheOldFileStays) {
    ScratchDir dir;
    const fs::path file = dir / "zarvowin.ini";
    const std::string original = "[CONFIG]\nTOP=-26\n";
    WriteBytes(file, original);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(kNoLimit);
        const std::string big(8000, 'x');
        if (Write("CONFIG", "BIG", big.c_str(), file)) _exit(kBigWriteSucceeded);
        // Said as what it is, at once: the process's own limit, neither a file too big for a
        // settings file nor a full disk.
        if (win16::GetLastError() != win16::ERROR_NOT_ENOUGH_QUOTA) _exit(kWrongReason);
        if (ReadBytes(file) != original) _exit(kFileChanged);
        // What fits still goes in, and the signal is as it was before the write.
        if (!Write("CONFIG", "TOP", "5", file)) _exit(kSmallWriteFailed);
        sigset_t blocked;
        sigprocmask(SIG_BLOCK, nullptr, &blocked);
        if (sigismember(&blocked, SIGXFSZ)) _exit(kSignalStillBlocked);
        struct sigaction action {};
        sigaction(SIGXFSZ, nullptr, &action);
        if (action.sa_handler != SIG_DFL) _exit(kDispositionChanged);
        _exit(kFine);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), kFine);
    EXPECT_EQ(ReadBytes(file), "[CONFIG]\nTOP=5\n");
    EXPECT_EQ(FolderNames(dir.path()), (std::vector<std::string>{"zarvowin.ini", "zarvowin.ini.lock"}));
}

} // namespace
