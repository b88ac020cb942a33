// Several running copies of the program: writers at the same time lose no key, and a writer killed
// in the middle leaves the old or the new file, never a part of one.
#include "kernel/profile.h"
#include "profile_test_files.h"
#include "profile_writer_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace profile_test;

namespace {

std::string Key(int writer, int n) {
    return "p" + std::to_string(writer) + "_k" + std::to_string(n);
}

// Exit codes of the writer children.
constexpr int kWriteFailed = 10;
constexpr int kReadBackWrong = 11;

TEST(ProfileProcesses, TwoWritersAtOnceLoseNoKey) {
    ScratchDir dir;
    const fs::path file = dir / "shared.ini";
    constexpr int kWrites = 1000;
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            ::close(gate[1]);
            char go = 0;
            (void)!::read(gate[0], &go, 1); // both start when the parent closes the gate
            for (int n = 0; n < kWrites; ++n) {
                const std::string key = Key(w, n);
                if (!Write("shared", key.c_str(), std::to_string(n).c_str(), file)) _exit(kWriteFailed);
                if (n % 10 == 0 && Read("shared", key.c_str(), file) != std::to_string(n))
                    _exit(kReadBackWrong);
            }
            _exit(0);
        }
    }
    ::close(gate[0]);
    ::close(gate[1]);
    for (const pid_t writer : writers) {
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }

    const std::string bytes = ReadBytes(file);
    const auto document = win16::profile::ProfileDocument::Parse(bytes, win16::CodePage::Utf8);
    int missing = 0;
    for (int w = 0; w < 2; ++w)
        for (int n = 0; n < kWrites; ++n)
            if (document.Find("shared", Key(w, n)) != std::to_string(n)) ++missing;
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 2 * kWrites + 1);
}

bool IsUniform(std::string_view text) {
    return !text.empty() && text.find_first_not_of(text.front()) == std::string_view::npos;
}

TEST(ProfileProcesses, AWriterKilledMidwayLeavesTheOldOrTheNewFile) {
    ScratchDir dir;
    const fs::path file = dir / "settings.ini";
    constexpr std::size_t kBlob = 200'000;
    std::string base = "[keep]\n";
    for (int i = 0; i < 50; ++i)
        base += "k" + std::to_string(i) + "=value" + std::to_string(i) + "\n";
    base += "\n[big]\nblob=" + std::string(kBlob, 'a') + "\n\n[tail]\nend=1\n";
    WriteBytes(file, base);

    std::mt19937 random(5);
    int killedWithATempFile = 0;
    // Forty rounds at least, and more while no kill has hit a write yet.
    for (int round = 0; round < 40 || (killedWithATempFile == 0 && round < 1000); ++round) {
        // The writer says when its first write is done, so the kill falls among its writes even on a
        // slow machine (a sanitizer build can take longer to get going than the sleep below).
        int started[2];
        ASSERT_EQ(pipe(started), 0);
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            close(started[0]);
            for (int n = 0;; ++n) {
                const std::string blob(kBlob + (n % 5) * 1000, static_cast<char>('a' + n % 26));
                Write("big", "blob", blob.c_str(), file);
                Write("keep", "count", std::to_string(n).c_str(), file);
                if (n == 0) {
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
        // Within the first writes, over a while that grows for as long as no kill has hit a
        // replacement: on a slow machine (a sanitizer build under load) a write takes longer than
        // the 15 ms that suffice elsewhere, and a kill that always comes early never hits one.
        const auto within = 15'000 * (1 + (killedWithATempFile == 0 ? round / 20 : 0));
        std::this_thread::sleep_for(std::chrono::microseconds(random() % within));
        ASSERT_EQ(kill(writer, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        if (FolderNames(dir.path()).size() > 2) ++killedWithATempFile;

        // Whatever moment the kill hit, the file is whole: every line of every version is there.
        const std::string bytes = ReadBytes(file);
        const auto document = win16::profile::ProfileDocument::Parse(bytes, win16::CodePage::Utf8);
        for (int i = 0; i < 50; ++i)
            ASSERT_EQ(document.Find("keep", "k" + std::to_string(i)), "value" + std::to_string(i))
                << "round " << round;
        const auto blob = document.Find("big", "blob");
        ASSERT_TRUE(blob) << "round " << round;
        EXPECT_TRUE(IsUniform(*blob)) << "round " << round;
        EXPECT_TRUE(blob->size() >= kBlob && blob->size() <= kBlob + 4000 && blob->size() % 1000 == 0)
            << blob->size();
        EXPECT_EQ(document.Find("tail", "end"), "1") << "round " << round;
        ASSERT_TRUE(bytes.ends_with("\n[tail]\nend=1\n")) << "round " << round;

        // What the killed writer left (a temporary file, its lock) does not stop the next write.
        ASSERT_TRUE(Write("keep", "after", std::to_string(round).c_str(), file)) << "round " << round;
        EXPECT_EQ(Read("keep", "after", file), std::to_string(round));
        EXPECT_EQ(FolderNames(dir.path()), (std::vector<std::string>{"settings.ini", "settings.ini.lock"}));
    }
    // The kills did land in the middle of writes, or this test proved nothing.
    EXPECT_GT(killedWithATempFile, 0);
}

TEST(ProfileProcesses, AnExitFlushesTheCommitsStillQueued) {
    ScratchDir dir;
    const fs::path file = dir / "settings.ini";
    // Five actions, then exit() at once; each commit's flush takes 200 ms.
    const pid_t writer = StartWriter(file, "x", 5, {std::chrono::milliseconds(200)}, -1, "exit");
    ASSERT_GT(writer, 0);
    EXPECT_EQ(ExitCode(writer), 0);
    const auto document = win16::profile::ProfileDocument::Parse(ReadBytes(file), win16::CodePage::Utf8);
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(document.Find("shared", "x" + std::to_string(n)), std::to_string(n)) << n;
}

// Keys that an exit could not save are no clean end: status 1, and one line on standard error per
// file naming it and the keys, whatever the program's own status would have been.
TEST(ProfileProcesses, AnExitWhoseKeysCouldNotBeSavedSaysWhichAndEndsWithStatusOne) {
    ScratchDir dir;
    const fs::path file = dir / "settings.ini";
    const fs::path said = dir / "said";
    const int errors = ::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(errors, 0);
    FsyncShim shim;
    shim.failsWith = EIO; // every flush fails: no commit lands
    const pid_t writer = StartWriter(file, "x", 3, shim, -1, "exit", errors);
    ::close(errors);
    ASSERT_GT(writer, 0);
    EXPECT_EQ(ExitCode(writer), 1);
    EXPECT_FALSE(fs::exists(file));
    const std::string text = ReadBytes(said);
    EXPECT_NE(text.find("settings not saved to " + file.string()), std::string::npos) << text;
    EXPECT_NE(text.find("[shared] x0, x1, x2"), std::string::npos) << text;
}

// A rename that the folder's flush could not make durable is no save: the commit fails, and says so.
TEST(ProfileProcesses, AFailedFlushOfTheFolderFailsTheCommit) {
    ScratchDir dir;
    const fs::path file = dir / "settings.ini";
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    FsyncShim shim;
    shim.folderFsyncFailsWith = EIO;
    const pid_t writer = StartWriter(file, "x", 1, shim, output[1]);
    ::close(output[1]);
    ASSERT_GT(writer, 0);
    EXPECT_EQ(ExitCode(writer), 10);
    char reason[32] = {};
    ASSERT_GT(::read(output[0], reason, sizeof reason - 1), 0);
    ::close(output[0]);
    EXPECT_EQ(std::stoul(reason), win16::ERROR_WRITE_FAULT);
}

} // namespace
