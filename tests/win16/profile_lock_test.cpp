// The writers' lock held by another process: a commit waits for it on the writer thread, long enough
// for any save of another copy to end, and gives up (FALSE, the file untouched) only after its
// patience. The lock file is only ever locked, never taken over.
#include "kernel/profile_lock.h"
#include "profile_lock_holder.h"
#include "profile_test_files.h"
#include "profile_writer_process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>

using namespace profile_test;

namespace {

using Clock = std::chrono::steady_clock;

class ProfileLock : public testing::Test {
protected:
    ScratchDir dir_;
    fs::path file_ = dir_ / "zarvowin.ini";
    const std::string original_ = "[CONFIG]\nTOP=-26\n";
    void SetUp() override { WriteBytes(file_, original_); }
};

TEST_F(ProfileLock, AWriteGivesUpOnALockHeldPastItsPatienceAndLeavesTheFileAlone) {
    const LockHolder holder(file_, std::chrono::minutes(5));
    ASSERT_TRUE(holder.Held());
    const auto start = Clock::now();
    win16::SetLastError(win16::ERROR_SUCCESS);
    EXPECT_FALSE(Write("CONFIG", "TOP", "5", file_));
    EXPECT_EQ(win16::GetLastError(), win16::ERROR_LOCK_VIOLATION);
    // It did wait (another copy's slow save is no failure) and it did come back.
    EXPECT_GE(Clock::now() - start, win16::profile::kCommitPatience);
    EXPECT_EQ(ReadBytes(file_), original_);
    EXPECT_EQ(Read("CONFIG", "TOP", file_), "-26");
    EXPECT_EQ(FolderNames(dir_.path()), (std::vector<std::string>{"zarvowin.ini", "zarvowin.ini.lock"}));
}

TEST_F(ProfileLock, AWriteWaitsForALockHeldForSecondsAndLands) {
    // Far longer than a bar could ever wait on its own thread: the writer thread waits instead.
    const LockHolder holder(file_, std::chrono::milliseconds(2500));
    ASSERT_TRUE(holder.Held());
    EXPECT_TRUE(Write("CONFIG", "TOP", "5", file_));
    EXPECT_EQ(ReadBytes(file_), "[CONFIG]\nTOP=5\n");
}

TEST_F(ProfileLock, AFileOfAnotherProgramAtTheLockFilesNameIsLockedButNeverWritten) {
    const std::string theirs = "this file is not a lock file of the bar's\n";
    WriteBytes(dir_ / "zarvowin.ini.lock", theirs);
    EXPECT_TRUE(Write("CONFIG", "TOP", "5", file_));
    EXPECT_TRUE(Write("CONFIG", "LEFT", "7", file_));
    EXPECT_EQ(ReadBytes(file_), "[CONFIG]\nTOP=5\nLEFT=7\n");
    EXPECT_EQ(ReadBytes(dir_ / "zarvowin.ini.lock"), theirs);
}

// What a file system without flock() (NFS without its lock service, some FUSE and CIFS mounts), or
// without any locks, answers: with record locks two copies saving at once still lose no key; without
// any locks a copy's saves still land, and a journal line says once that they go unlocked (two
// copies at once could then lose a key in the instant between the last check and the rename).
TEST(ProfileLockFallback, WithoutFlockOrWithoutAnyLocksEveryKeyLands) {
    const struct {
        const char* what;
        FsyncShim shim;
        bool unlocked;
    } cases[] = {
        {"no flock (ENOLCK): record locks", {std::chrono::milliseconds(5), 0, ENOLCK, 0}, false},
        {"no flock (EOPNOTSUPP): record locks", {std::chrono::milliseconds(5), 0, EOPNOTSUPP, 0}, false},
        {"no locks at all", {std::chrono::milliseconds(5), 0, ENOLCK, ENOLCK}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const fs::path file = dir / "shared.ini";
        int journal[2];
        ASSERT_EQ(pipe(journal), 0);
        constexpr int kWrites = 15;
        const pid_t first = StartWriter(file, "a", kWrites, c.shim, -1, "", journal[1]);
        const pid_t second = c.unlocked ? 0 : StartWriter(file, "b", kWrites, c.shim, -1, "", journal[1]);
        ::close(journal[1]);
        ASSERT_GT(first, 0);
        ASSERT_GE(second, 0);
        std::string said;
        char buffer[512];
        for (ssize_t got; (got = ::read(journal[0], buffer, sizeof buffer)) > 0;)
            said.append(buffer, static_cast<std::size_t>(got));
        ::close(journal[0]);
        EXPECT_EQ(ExitCode(first), 0);
        if (second > 0) {
            EXPECT_EQ(ExitCode(second), 0);
        }
        for (const char* prefix : {"a", "b"})
            if (second > 0 || prefix[0] == 'a') {
                for (int n = 0; n < kWrites; ++n)
                    EXPECT_EQ(Read("shared", (prefix + std::to_string(n)).c_str(), file), std::to_string(n))
                        << prefix << n;
            }
        // One line when unlocked, none otherwise.
        std::size_t lines = 0;
        for (std::size_t at = said.find("takes no locks"); at != std::string::npos;
             at = said.find("takes no locks", at + 1))
            ++lines;
        EXPECT_EQ(lines, c.unlocked ? 1u : 0u) << said;
    }
}

} // namespace
