// The writers' lock held by another process: a write waits a little for it, and gives up (FALSE,
// the file untouched) rather than freezing the program while the other one sits on it.
#include "kernel/profile_lock.h"
#include "profile_test_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace profile_test;

namespace {

using Clock = std::chrono::steady_clock;

// A second process that takes the lock of `file` and holds it for `hold` (or until it is stopped).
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

class ProfileLock : public testing::Test {
protected:
    ScratchDir dir_;
    fs::path file_ = dir_ / "zarvowin.ini";
    const std::string original_ = "[CONFIG]\nTOP=-26\n";
    void SetUp() override { WriteBytes(file_, original_); }
};

TEST_F(ProfileLock, AWriteGivesUpOnALockHeldTooLongAndLeavesTheFileAlone) {
    const LockHolder holder(file_, std::chrono::minutes(5));
    ASSERT_TRUE(holder.Held());
    const auto start = Clock::now();
    EXPECT_FALSE(Write("CONFIG", "TOP", "5", file_));
    // It did wait (a short clash with another writer is no failure) and it did come back.
    EXPECT_GE(Clock::now() - start, win16::profile::kLockPatience);
    EXPECT_EQ(ReadBytes(file_), original_);
    EXPECT_EQ(Read("CONFIG", "TOP", file_), "-26");
    EXPECT_EQ(FolderNames(dir_.path()), (std::vector<std::string>{"zarvowin.ini", "zarvowin.ini.lock"}));
}

TEST_F(ProfileLock, AWriteWaitsForALockThatIsSoonReleased) {
    const LockHolder holder(file_, std::chrono::milliseconds(200));
    ASSERT_TRUE(holder.Held());
    EXPECT_TRUE(Write("CONFIG", "TOP", "5", file_));
    EXPECT_EQ(ReadBytes(file_), "[CONFIG]\nTOP=5\n");
}

} // namespace
