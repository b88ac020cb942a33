// Writers that meet: copies of the program on a slow disk (all of them land every key), a copy that
// is stopped while it waits (it holds up nobody), an action whose keys are one commit (seen at once,
// in the file together), and another program that saves the file in place as a text editor does,
// without our lock (never renamed over while it has the file open: its file is never torn).
#include "kernel/profile_document.h"
#include "kernel/profile_lease.h"
#include "kernel/profile_lock.h"
#include "profile_lock_holder.h"
#include "profile_test_files.h"
#include "profile_writer_process.h"
#include "settings_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <random>
#include <sys/prctl.h>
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

// Whether process `pid` has `path` open, as /proc/<pid>/fd shows.
bool HasOpen(pid_t pid, const fs::path& path) {
    struct stat wanted {};
    if (stat(path.c_str(), &wanted) != 0) return false;
    std::error_code error;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        struct stat info {};
        if (stat(fd.path().c_str(), &info) == 0 && info.st_dev == wanted.st_dev &&
            info.st_ino == wanted.st_ino)
            return true;
    }
    return false;
}

bool Flush(const fs::path& file) {
    return win16::WritePrivateProfileString(nullptr, nullptr, nullptr, file.c_str()) == win16::TRUE;
}

TEST(ProfileContention, TwoWritersOnASlowDiskTakeTurnsAndNeitherFails) {
    ScratchDir dir;
    const fs::path file = dir / "shared.ini";
    // Each write holds the lock for a slow flush. One writer alone would keep the lock for longer
    // than the other's patience, if it could take it back at once each time.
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

TEST(ProfileContention, EightCopiesSavingOnASlowDiskAllLandEveryKey) {
    ScratchDir dir;
    const fs::path file = dir / "shared.ini";
    constexpr int kWriters = 8;
    constexpr int kKeys = 20;
    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.push_back(
            StartWriter(file, "w" + std::to_string(w) + "_", kKeys, {milliseconds(60)}, -1, "actions"));
    for (const pid_t writer : writers) {
        ASSERT_GT(writer, 0);
        EXPECT_EQ(ExitCode(writer), 0);
    }
    for (int w = 0; w < kWriters; ++w)
        EXPECT_EQ(MissingKeys(file, "w" + std::to_string(w) + "_", kKeys), 0) << w;
}

TEST(ProfileContention, ACopyStoppedWhileItWaitsHoldsUpNobody) {
    ScratchDir dir;
    const fs::path file = dir / "shared.ini";
    WriteBytes(file, "[shared]\n");
    std::optional<LockHolder> holder(std::in_place, file, std::chrono::minutes(5));
    ASSERT_TRUE(holder->Held());
    // A copy that waits for the lock, then is stopped (Ctrl-Z, a debugger, a frozen cgroup).
    const pid_t stopped = StartWriter(file, "s", 1, {});
    ASSERT_GT(stopped, 0);
    // It waits once it has the lock file open (it opens it only to wait for the lock), as /proc
    // shows; only then is it stopped.
    ASSERT_TRUE(
        testing_support::WaitFor([&] { return HasOpen(stopped, fs::path(file.string() + ".lock")); }));
    ASSERT_EQ(kill(stopped, SIGSTOP), 0);
    holder.reset();
    // The lock is free: this write must not wait for the stopped one.
    EXPECT_TRUE(Write("shared", "mine", "1", file));
    EXPECT_EQ(Read("shared", "mine", file), "1");
    EXPECT_EQ(MissingKeys(file, "s", 1), 1);
    ASSERT_EQ(kill(stopped, SIGCONT), 0);
    EXPECT_EQ(ExitCode(stopped), 0);
    EXPECT_EQ(MissingKeys(file, "s", 1), 0);
    EXPECT_EQ(Parsed(file).Find("shared", "mine"), "1");
}

class ProfileActionCommit : public testing::Test {
protected:
    ScratchDir dir_;
    fs::path file_ = dir_ / "zarvowin.ini";
    const std::string original_ = "[CONFIG]\nTOP=-26\n";
    void SetUp() override { WriteBytes(file_, original_); }
};

TEST_F(ProfileActionCommit, TheKeysOfOneActionAreSeenAtOnceAndReachTheFileTogether) {
    std::optional<testing_support::HeldSettingsLock> lock(std::in_place, file_);
    ASSERT_TRUE(lock->Held());
    {
        const win16::ActionScope action;
        for (const char* key : {"ONTOP", "TOP", "LEFT", "EDITER"})
            EXPECT_TRUE(Write("CONFIG", key, "1", file_)) << key;
        EXPECT_EQ(Read("CONFIG", "TOP", file_), "1");
    }
    // Committed but not yet in the file (the other copy holds the lock): every read sees it all.
    for (const char* key : {"ONTOP", "TOP", "LEFT", "EDITER"})
        EXPECT_EQ(Read("CONFIG", key, file_), "1") << key;
    EXPECT_EQ(ReadBytes(file_), original_);
    lock.reset();
    EXPECT_TRUE(Flush(file_));
    EXPECT_EQ(ReadBytes(file_), "[CONFIG]\nTOP=1\nONTOP=1\nLEFT=1\nEDITER=1\n");
}

TEST_F(ProfileActionCommit, ACommitThatFailsTellsWhyAndItsKeysReadAsTheFileHasThem) {
    // An edit that would make the file bigger than a settings file may be: known only when the
    // commit reads the file.
    const std::string big(static_cast<std::size_t>(win16::profile::kLargestFile) - 100, 'x');
    const std::string bytes = "[CONFIG]\nTOP=1\n;" + big + "\n";
    WriteBytes(file_, bytes);
    const std::string longValue(200, 't');
    constexpr win16::DWORD kUntold = ~win16::DWORD{0};
    std::atomic<win16::DWORD> told{kUntold}; // told on the writer thread
    std::atomic<int> tellings{0};
    {
        const win16::ActionScope action;
        EXPECT_TRUE(Write("CONFIG", "TOP", "2", file_));
        EXPECT_TRUE(Write("CONFIG", "TITLE", longValue.c_str(), file_));
        win16::CommitActionWrites([&](win16::DWORD error) {
            ++tellings;
            told = error;
        });
    }
    EXPECT_TRUE(testing_support::WaitFor([&] { return told != kUntold; }));
    EXPECT_EQ(told, win16::ERROR_FILE_TOO_LARGE);
    EXPECT_FALSE(Flush(file_));
    EXPECT_EQ(win16::GetLastError(), win16::ERROR_FILE_TOO_LARGE);
    EXPECT_EQ(tellings, 1);
    // Neither key went in, and neither reads as written any more.
    EXPECT_TRUE(ReadBytes(file_) == bytes);
    EXPECT_EQ(Read("CONFIG", "TOP", file_), "1");
    EXPECT_EQ(Read("CONFIG", "TITLE", file_), "(default)");
    // A flush reports each failure once.
    EXPECT_TRUE(Flush(file_));
}

TEST(ProfileKill, AKillBetweenTwoKeysOfOneActionNeverLeavesOneWithoutTheOther) {
    ScratchDir dir;
    const fs::path file = dir / "zarvowin.ini";
    WriteBytes(file, "[RUN1]\nTitle=0\nFile=0\n");
    std::mt19937 random(19);
    for (int round = 0; round < 30; ++round) {
        int started[2];
        ASSERT_EQ(pipe(started), 0);
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            close(started[0]);
            for (int n = 1;; ++n) {
                {
                    // One OK of the entry dialog: the title, then the file.
                    const win16::ActionScope action;
                    const std::string value = std::to_string(round * 100000 + n);
                    Write("RUN1", "Title", value.c_str(), file);
                    Write("RUN1", "File", value.c_str(), file);
                }
                Flush(file);
                if (n == 1) {
                    const char ready = 1;
                    if (write(started[1], &ready, 1) != 1) _exit(1);
                    close(started[1]);
                }
            }
        }
        close(started[1]);
        char ready = 0;
        ASSERT_EQ(read(started[0], &ready, 1), 1);
        close(started[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20'000));
        ASSERT_EQ(kill(writer, SIGKILL), 0);
        ASSERT_EQ(waitpid(writer, nullptr, 0), writer);
        const auto document = Parsed(file);
        const auto title = document.Find("RUN1", "Title");
        ASSERT_TRUE(title) << "round " << round;
        ASSERT_EQ(title, document.Find("RUN1", "File")) << "round " << round;
        ASSERT_NE(title, "0") << "round " << round; // the first action did land
    }
}

// Rewrites `file` in place as a text editor saves, without any lock: opens it for writing,
// truncates it and writes it back in `pieces` parts with a pause between them.
void SaveInPlace(const fs::path& file, std::string_view bytes, int pieces, milliseconds pause) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0) return;
    const std::size_t step = bytes.size() / static_cast<std::size_t>(pieces) + 1;
    for (std::size_t at = 0; at < bytes.size(); at += step) {
        const std::string_view piece = bytes.substr(at, step);
        if (::write(fd, piece.data(), piece.size()) != static_cast<ssize_t>(piece.size())) break;
        if (at + step < bytes.size()) std::this_thread::sleep_for(pause);
    }
    ::close(fd);
}

std::string EditorVersion(const std::string& current, int round) {
    auto document = win16::profile::ProfileDocument::Parse(current, win16::CodePage::Utf8);
    document.Set("editor", "e" + std::to_string(round), std::to_string(round));
    return document.Serialize();
}

TEST(ProfileInPlaceEditor, AFileSavedInPiecesWithLongPausesIsNeverTorn) {
    ScratchDir dir;
    const fs::path file = dir / "zarvowin.ini";
    std::string base = "[links]\n";
    for (int i = 0; i < 200; ++i)
        base += "File" + std::to_string(i) + "=/usr/bin/program" + std::to_string(i) + "\n";
    WriteBytes(file, base);
    // Pauses between the pieces from a few milliseconds to longer than any quiet window.
    const std::vector<milliseconds> pauses{milliseconds(2), milliseconds(150), milliseconds(1500),
                                           milliseconds(30), milliseconds(1200)};
    const pid_t editor = fork();
    ASSERT_GE(editor, 0);
    if (editor == 0) {
        for (std::size_t round = 0; round < pauses.size(); ++round) {
            SaveInPlace(file, EditorVersion(ReadBytes(file), static_cast<int>(round)), 4, pauses[round]);
            std::this_thread::sleep_for(milliseconds(20));
        }
        _exit(0);
    }
    // The bar saves all the while, one action after another.
    int saved = 0;
    for (int n = 0; waitpid(editor, nullptr, WNOHANG) == 0; ++n) {
        {
            const win16::ActionScope action;
            Write("shared", ("o" + std::to_string(n)).c_str(), std::to_string(n).c_str(), file);
        }
        saved += Flush(file);
        std::this_thread::sleep_for(milliseconds(5));
    }
    // Had a save of ours been renamed over the file while the editor was writing it, the editor's
    // later pieces would have gone into the file that was replaced: lines would be missing.
    const auto document = Parsed(file);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(document.Find("links", "File" + std::to_string(i)), "/usr/bin/program" + std::to_string(i));
    // The editor's saves each went into a file that stayed in place: none was renamed over.
    for (std::size_t round = 0; round < pauses.size(); ++round)
        EXPECT_EQ(document.Find("editor", "e" + std::to_string(round)), std::to_string(round)) << round;
    EXPECT_GT(saved, 0);
    // After the editor, a save lands as ever.
    EXPECT_TRUE(Write("shared", "after", "1", file));
    EXPECT_EQ(Parsed(file).Find("shared", "after"), "1");
}

// Where the kernel lends no lease (the bar is not the file's owner), the writers that /proc shows
// are waited for: an editor of the same user in the middle of a save with a long pause.
TEST(ProfileInPlaceEditor, WithoutALeaseAWriterThatTheUserMaySeeIsWaitedFor) {
    ScratchDir dir;
    const fs::path file = dir / "zarvowin.ini";
    std::string base = "[links]\n";
    for (int i = 0; i < 200; ++i)
        base += "File" + std::to_string(i) + "=/usr/bin/program" + std::to_string(i) + "\n";
    WriteBytes(file, base);
    // The file is the test's (root's); the bar and the editor run as another user who may write
    // it but gets no lease on it.
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    ASSERT_EQ(chmod(file.c_str(), 0666), 0);
    constexpr uid_t kNobody = 65534;
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to run the bar as a user who does not own the file";
    const std::string saved = EditorVersion(base, 0);
    int middle[2];
    ASSERT_EQ(pipe(middle), 0);
    const pid_t editor = fork();
    ASSERT_GE(editor, 0);
    if (editor == 0) {
        close(middle[0]);
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(100);
        // A process that changed its user is hidden from that user's /proc until it says otherwise;
        // an editor that the user started is not.
        if (prctl(PR_SET_DUMPABLE, 1) != 0) _exit(105);
        const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC);
        const std::size_t half = saved.size() / 2;
        if (fd < 0 || ::write(fd, saved.data(), half) != static_cast<ssize_t>(half)) _exit(101);
        const char inTheMiddle = 1;
        if (write(middle[1], &inTheMiddle, 1) != 1) _exit(102);
        std::this_thread::sleep_for(milliseconds(2000)); // longer than any quiet window guessed
        if (::write(fd, saved.data() + half, saved.size() - half) !=
            static_cast<ssize_t>(saved.size() - half))
            _exit(103);
        _exit(close(fd) == 0 ? 0 : 104);
    }
    const pid_t bar = fork();
    ASSERT_GE(bar, 0);
    if (bar == 0) {
        close(middle[1]);
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(100);
        char inTheMiddle = 0;
        if (read(middle[0], &inTheMiddle, 1) != 1) _exit(101);
        // The kernel's own answer, not a switch: no lease for a file of another owner.
        if (win16::profile::ReadLease::Take(file).Got() != win16::profile::ReadLease::State::Refused)
            _exit(102);
        _exit(Write("shared", "o", "1", file) ? 0 : 103);
    }
    close(middle[0]);
    close(middle[1]);
    EXPECT_EQ(ExitCode(editor), 0);
    EXPECT_EQ(ExitCode(bar), 0);
    const auto document = Parsed(file);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(document.Find("links", "File" + std::to_string(i)), "/usr/bin/program" + std::to_string(i));
    EXPECT_EQ(document.Find("editor", "e0"), "0");
    EXPECT_EQ(document.Find("shared", "o"), "1");
}

TEST(ProfileInPlaceEditor, AFileChangedWhileOurCopyIsFlushedIsReadAgainAndTheEditRedone) {
    ScratchDir dir;
    const fs::path file = dir / "zarvowin.ini";
    WriteBytes(file, "[shared]\nold=1\n");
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

TEST(ProfileInPlaceEditor, AnEditorThatKeepsSavingHoldsTheCommitBackUntilItIsDone) {
    ScratchDir dir;
    const fs::path file = dir / "zarvowin.ini";
    const std::string editors = "[CONFIG]\nEDITER=NOTEPAD.EXE\n";
    WriteBytes(file, editors);
    const pid_t editor = fork();
    ASSERT_GE(editor, 0);
    if (editor == 0) {
        // Keeps the file open for writing for 2.5 s, saving it again and again.
        const int fd = ::open(file.c_str(), O_WRONLY);
        const auto end = Clock::now() + milliseconds(2500);
        while (fd >= 0 && Clock::now() < end) {
            if (ftruncate(fd, 0) != 0 || pwrite(fd, editors.data(), 10, 0) != 10) _exit(1);
            std::this_thread::sleep_for(milliseconds(5));
            if (pwrite(fd, editors.data() + 10, editors.size() - 10, 10) !=
                static_cast<ssize_t>(editors.size() - 10))
                _exit(1);
        }
        _exit(0);
    }
    std::this_thread::sleep_for(milliseconds(50));
    EXPECT_TRUE(Write("CONFIG", "ONTOP", "1", file));
    EXPECT_EQ(ExitCode(editor), 0);
    EXPECT_EQ(ReadBytes(file), editors + "ONTOP=1\n");
}

// A program that reached the file just before one of our replacements writes into the replaced file.
// Its save is put in once it is done, however long it takes, while it keeps writing.
TEST(ProfileInPlaceEditor, ASaveIntoAReplacedFileThatOutlastsOurPatienceStillLands) {
    ScratchDir dir;
    const fs::path file = dir / "zarvowin.ini";
    WriteBytes(file, "[shared]\nold=1\n");
    ASSERT_TRUE(Write("shared", "ours", "1", file));
    // The replaced file, which the settings layer keeps open to see a late opener.
    std::optional<std::string> replaced;
    for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (fs::read_symlink(fd.path(), error).string() == file.string() + " (deleted)")
            replaced = "/proc/" + std::to_string(getpid()) + "/fd/" + fd.path().filename().string();
    }
    ASSERT_TRUE(replaced);
    const auto pieces = win16::profile::kCommitPatience / milliseconds(500) + 4;
    const pid_t editor = fork();
    ASSERT_GE(editor, 0);
    if (editor == 0) {
        // Opens it as the late opener does, and saves into it piece by piece for longer than a
        // commit's patience.
        const int fd = ::open(replaced->c_str(), O_WRONLY | O_TRUNC);
        if (fd < 0) _exit(1);
        std::string text = "[shared]\nold=1\n[editor]\n";
        for (int n = 0; n < pieces; ++n) {
            text += "late" + std::to_string(n) + "=1\n";
            if (pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) _exit(1);
            std::this_thread::sleep_for(milliseconds(500));
        }
        ::close(fd);
        _exit(0);
    }
    EXPECT_EQ(ExitCode(editor), 0);
    // Its save is then put in by the commits that waited for it (a flush waits for them); ours stays.
    Flush(file);
    const auto document = Parsed(file);
    for (int n = 0; n < pieces; ++n)
        EXPECT_EQ(document.Find("editor", "late" + std::to_string(n)), "1") << n;
    EXPECT_EQ(document.Find("shared", "ours"), "1");
    EXPECT_EQ(document.Find("shared", "old"), "1");
}

} // namespace
