// The writers' lock held by another process: a commit waits for it on the writer thread, long enough
// for any save of another copy to end, and gives up (FALSE, the file untouched) only after its
// patience. The lock file is only ever locked, never taken over.
#include "kernel/profile_lock.h"
#include "profile_lock_holder.h"
#include "profile_test_files.h"

#include <gtest/gtest.h>

#include <chrono>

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

} // namespace
