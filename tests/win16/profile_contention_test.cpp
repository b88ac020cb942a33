// Writers that wait: for each other on a slow disk (they take turns), for a lock held too long (one
// user action waits a second in all), and for another program that saves the file in place, as a
// text editor does (never renamed over, read again once it is quiet).
#include "kernel/action_budget.h"
#include "kernel/profile_document.h"
#include "kernel/profile_lock.h"
#include "profile_test_files.h"
#include "profile_writer_process.h"
#include "settings_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace profile_test;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

win16::profile::ProfileDocument Parsed(const fs::path& file) {
    return win16::profile::ProfileDocument::Parse(ReadBytes(file), win16::CodePage::Utf8);
}

int MissingKeys(const fs::path& file, const std::string& prefix, int count) {
    const auto document = Parsed(file);
    int missing = 0;
    for (int n = 0; n < count; ++n)
        if (document.Find("shared", prefix + std::to_string(n)) != std::to_string(n)) ++missing;
    return missing;
}

using HeldLock = testing_support::HeldSettingsLock;

TEST(ProfileContention, TwoWritersOnASlowDiskTakeTurnsAndNeitherFails) {
    ScratchDir dir;
    const fs::path file = dir / "shared.ini";
    // Each write holds the lock for two slow flushes (the file's and its folder's): 60 ms or more.
    // One writer alone would keep the lock for longer than a write waits, if it could take it back
    // at once each time.
    constexpr int kWrites = 40;
    const pid_t first = StartWriter(file, "a", kWrites, {milliseconds(30)});
    const pid_t second = StartWriter(file, "b", kWrites, {milliseconds(30)});
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_EQ(ExitCode(first), 0);
    EXPECT_EQ(ExitCode(second), 0);
    EXPECT_EQ(MissingKeys(file, "a", kWrites), 0);
    EXPECT_EQ(MissingKeys(file, "b", kWrites), 0);
}

class ProfileActionBudget : public testing::Test {
protected:
    ScratchDir dir_;
    fs::path file_ = dir_ / "zarvowin.ini";
    const std::string original_ = "[CONFIG]\nTOP=-26\n";
    void SetUp() override { WriteBytes(file_, original_); }
};

TEST_F(ProfileActionBudget, TheWritesOfOneActionWaitOneSecondInAll) {
    const HeldLock lock(file_);
    ASSERT_TRUE(lock.Held());
    const auto start = Clock::now();
    {
        const win16::ActionScope action;
        for (const char* key : {"ONTOP", "TOP", "LEFT", "EDITER"}) {
            win16::SetLastError(win16::ERROR_SUCCESS);
            EXPECT_FALSE(Write("CONFIG", key, "1", file_)) << key;
            EXPECT_EQ(win16::GetLastError(), win16::ERROR_LOCK_VIOLATION) << key;
        }
    }
    const auto spent = Clock::now() - start;
    // Four writes of their own would wait kLockPatience each; together they wait the budget once.
    EXPECT_GE(spent, win16::profile::kActionBudget);
    EXPECT_LT(spent, 2 * win16::profile::kActionBudget);
    EXPECT_EQ(ReadBytes(file_), original_);
}

TEST_F(ProfileActionBudget, AWriteAfterTheBudgetIsSpentStillGoesAheadWhenItNeedNotWait) {
    const win16::ActionScope action;
    {
        const HeldLock lock(file_);
        EXPECT_FALSE(Write("CONFIG", "TOP", "1", file_));
    }
    const auto start = Clock::now();
    EXPECT_TRUE(Write("CONFIG", "TOP", "2", file_));
    EXPECT_LT(Clock::now() - start, milliseconds(500));
    EXPECT_EQ(Read("CONFIG", "TOP", file_), "2");
}

TEST_F(ProfileActionBudget, AnActionWithinAnotherHasABudgetOfItsOwn) {
    const HeldLock lock(file_);
    const win16::ActionScope outer;
    EXPECT_FALSE(Write("CONFIG", "TOP", "1", file_)); // spends the outer action's budget
    {
        // A handler of a modal dialog that the outer action opened: the user's next action.
        const win16::ActionScope inner;
        const auto start = Clock::now();
        EXPECT_FALSE(Write("CONFIG", "TOP", "2", file_));
        EXPECT_GE(Clock::now() - start, win16::profile::kActionBudget);
    }
    const auto start = Clock::now();
    EXPECT_FALSE(Write("CONFIG", "TOP", "3", file_));
    EXPECT_LT(Clock::now() - start, milliseconds(500)); // the outer budget is still spent
}

// Rewrites `file` in place as a text editor saves: truncates it and writes it back in `pieces`
// parts with a pause between them.
void SaveInPlace(const fs::path& file, std::string_view bytes, int pieces, milliseconds pause) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0) return;
    const std::size_t step = bytes.size() / static_cast<std::size_t>(pieces) + 1;
    for (std::size_t at = 0; at < bytes.size(); at += step) {
        const std::string_view piece = bytes.substr(at, step);
        if (::write(fd, piece.data(), piece.size()) != static_cast<ssize_t>(piece.size())) break;
        std::this_thread::sleep_for(pause);
    }
    ::close(fd);
}

std::string EditorVersion(const std::string& current, int round) {
    auto document = win16::profile::ProfileDocument::Parse(current, win16::CodePage::Utf8);
    document.Set("editor", "e" + std::to_string(round), std::to_string(round));
    return document.Serialize();
}

TEST(ProfileInPlaceEditor, AFileSavedInPiecesMeanwhileLosesNeitherSidesKeys) {
    ScratchDir dir;
    const fs::path file = dir / "zarvowin.ini";
    std::string base = "[links]\n";
    for (int i = 0; i < 200; ++i)
        base += "File" + std::to_string(i) + "=/usr/bin/program" + std::to_string(i) + "\n";
    WriteBytes(file, base);
    constexpr int kRounds = 40;
    const pid_t editor = fork();
    ASSERT_GE(editor, 0);
    if (editor == 0) {
        std::mt19937 random(static_cast<unsigned>(getpid()));
        for (int round = 0; round < kRounds; ++round) {
            // The editor reads the file and starts its save under the writers' lock, so that what it
            // saves holds every key written before; the rest of its save runs without the lock,
            // as any other program's would.
            const int lock = ::open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT, 0644);
            if (lock < 0 || flock(lock, LOCK_EX) != 0) _exit(1);
            const std::string bytes = EditorVersion(ReadBytes(file), round);
            const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC);
            const std::size_t first = bytes.size() / 4;
            if (fd < 0 || ::write(fd, bytes.data(), first) != static_cast<ssize_t>(first)) _exit(2);
            ::close(lock);
            for (std::size_t at = first; at < bytes.size(); at += first) {
                std::this_thread::sleep_for(milliseconds(2));
                const std::string_view piece = std::string_view(bytes).substr(at, first);
                if (::write(fd, piece.data(), piece.size()) != static_cast<ssize_t>(piece.size())) _exit(3);
            }
            ::close(fd);
            std::this_thread::sleep_for(milliseconds(random() % 30));
        }
        _exit(0);
    }
    std::vector<int> written;
    for (int n = 0; n < 60; ++n) {
        if (Write("shared", ("o" + std::to_string(n)).c_str(), std::to_string(n).c_str(), file))
            written.push_back(n);
        std::this_thread::sleep_for(milliseconds(n % 7));
    }
    EXPECT_EQ(ExitCode(editor), 0);
    const auto document = Parsed(file);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(document.Find("links", "File" + std::to_string(i)), "/usr/bin/program" + std::to_string(i));
    for (int round = 0; round < kRounds; ++round)
        EXPECT_EQ(document.Find("editor", "e" + std::to_string(round)), std::to_string(round));
    for (const int n : written)
        EXPECT_EQ(document.Find("shared", "o" + std::to_string(n)), std::to_string(n));
    // The editor waits for our lock, and we for its save: no write had to give up.
    EXPECT_EQ(written.size(), 60u);
}

TEST(ProfileInPlaceEditor, AFileChangedWhileOurCopyIsFlushedIsReadAgainAndTheEditRedone) {
    ScratchDir dir;
    const fs::path file = dir / "zarvowin.ini";
    WriteBytes(file, "[shared]\nold=1\n");
    std::this_thread::sleep_for(milliseconds(150)); // a settled file: only the rewrite below is new
    const pid_t writer = StartWriter(file, "w", 1, {milliseconds(400)});
    ASSERT_GT(writer, 0);
    // Our temporary file appears, and its flush takes the next 400 ms: the editor saves meanwhile.
    ASSERT_TRUE(testing_support::WaitFor([&] { return fs::exists(dir / ".zarvowin.ini.tmp"); }));
    SaveInPlace(file, "[shared]\nold=1\n[editor]\nsaved=1\n", 3, milliseconds(2));
    EXPECT_EQ(ExitCode(writer), 0);
    const auto document = Parsed(file);
    EXPECT_EQ(document.Find("editor", "saved"), "1");
    EXPECT_EQ(document.Find("shared", "w0"), "0");
    EXPECT_EQ(document.Find("shared", "old"), "1");
}

TEST(ProfileInPlaceEditor, AFileThatNeverSettlesIsLeftAloneAndTheWriteSaysWhy) {
    ScratchDir dir;
    const fs::path file = dir / "zarvowin.ini";
    const std::string editors = "[CONFIG]\nEDITER=NOTEPAD.EXE\n";
    WriteBytes(file, editors);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    const pid_t editor = fork();
    ASSERT_GE(editor, 0);
    if (editor == 0) {
        const auto end = Clock::now() + milliseconds(2500);
        while (Clock::now() < end)
            SaveInPlace(file, editors, 2, milliseconds(10));
        _exit(0);
    }
    std::this_thread::sleep_for(milliseconds(50));
    const auto start = Clock::now();
    {
        const win16::ActionScope action;
        EXPECT_FALSE(Write("CONFIG", "ONTOP", "1", file));
        EXPECT_EQ(win16::GetLastError(), win16::ERROR_SHARING_VIOLATION);
    }
    EXPECT_LT(Clock::now() - start, milliseconds(1500));
    EXPECT_EQ(ExitCode(editor), 0);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino); // never renamed over
    EXPECT_EQ(ReadBytes(file), editors);
}

} // namespace
