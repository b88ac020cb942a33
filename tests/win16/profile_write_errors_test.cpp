// A write that fails says why, in the thread's last error: one case per reason, each with the file
// (or what stands in its place) left as it was.
#include "kernel/profile.h"
#include "kernel/profile_file_io.h"
#include "kernel/profile_watch.h"
#include "profile_test_files.h"
#include "profile_writer_process.h"
#include "settings_lock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace profile_test;

namespace {

// Provokes failing writes and checks three things after each: the result, the reason and the bytes
// on disk. The table covers what a prepared folder can cause; each row builds its situation in a
// new scratch folder and then goes through the ordinary write call. The later tests need more than
// files: a separate writer process given an errno value, a lock held by the test, or an
// environment that refuses one path. The closing test checks the opposite case, that success
// leaves the last error alone.
struct Case {
    const char* name;
    // Makes the situation in `dir` and gives the settings file's path.
    std::function<fs::path(const fs::path& dir)> arrange;
    const char* key;
    const char* value;
    win16::DWORD lastError;
};

TEST(ProfileWriteErrors, EachFailureLeavesItsReasonAsTheLastError) {
    const std::string big(static_cast<std::size_t>(win16::profile::kLargestFile), 'x');
    // Declared ahead of the rows, which keep a reference to `big` and a raw pointer into this
    // string; both must outlive them.
    const std::string longValue(200, 't');
    const std::vector<Case> cases{
        {"a key that would change the file's structure",
         [](const fs::path& dir) { return dir / "zarvowin.ini"; }, "A=B", "1",
         win16::ERROR_INVALID_PARAMETER},
        {"a missing folder", [](const fs::path& dir) { return dir / "gone" / "zarvowin.ini"; }, "TOP", "1",
         win16::ERROR_PATH_NOT_FOUND},
        {"a folder in the file's place",
         [](const fs::path& dir) {
             fs::create_directory(dir / "zarvowin.ini");
             return dir / "zarvowin.ini";
         },
         "TOP", "1", win16::ERROR_DIRECTORY},
        {"a device in the file's place",
         [](const fs::path& dir) {
             // The link leads to a device, so the regular-file check below is false and no bytes
             // are compared for this row.
             fs::create_symlink("/dev/null", dir / "zarvowin.ini");
             return dir / "zarvowin.ini";
         },
         "TOP", "1", win16::ERROR_ACCESS_DENIED},
        {"a file over the largest settings file",
         [&big](const fs::path& dir) {
             // The lines around `big` add 17 bytes, so the file is 17 bytes over the limit before
             // any edit.
             WriteBytes(dir / "zarvowin.ini", "[CONFIG]\nTOP=1\n;" + big + "\n");
             return dir / "zarvowin.ini";
         },
         "TOP", "2", win16::ERROR_FILE_TOO_LARGE},
        {"an edit that would make the file too large",
         [&big](const fs::path& dir) {
             // This file is 83 bytes under the limit. The new line, `TITLE=` with 200 letters and
             // a line ending, adds 207 bytes and would take it 124 over.
             WriteBytes(dir / "zarvowin.ini", "[CONFIG]\nTOP=1\n;" + big.substr(0, big.size() - 100) + "\n");
             return dir / "zarvowin.ini";
         },
         "TITLE", longValue.c_str(), win16::ERROR_FILE_TOO_LARGE},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        const fs::path file = c.arrange(dir.path());
        // With an error code the check answers false for a missing file or folder instead of
        // throwing.
        std::error_code ignored;
        const bool regular = fs::is_regular_file(file, ignored);
        const std::string before = regular ? ReadBytes(file) : "";
        // Clears what the previous row left, so an old error cannot pass for this one's.
        win16::SetLastError(win16::ERROR_SUCCESS);
        EXPECT_FALSE(Write("CONFIG", c.key, c.value, file)) << c.name;
        EXPECT_EQ(win16::GetLastError(), c.lastError) << c.name;
        if (regular) {
            // Compared inside EXPECT_TRUE so that a failure does not print two very large strings.
            EXPECT_TRUE(ReadBytes(file) == before) << c.name;
        }
    }
}

TEST(ProfileWriteErrors, AFileOverTheLargestReadsAsDefaultsAndIsNeverWritten) {
    ScratchDir dir;
    const fs::path file = dir / "zarvowin.ini";
    const std::string bytes =
        "[CONFIG]\nTOP=1\n;" + std::string(static_cast<std::size_t>(win16::profile::kLargestFile), 'x');
    WriteBytes(file, bytes);
    EXPECT_EQ(Read("CONFIG", "TOP", file), "(default)");
    EXPECT_FALSE(Write("CONFIG", "TOP", "2", file));
    EXPECT_EQ(win16::GetLastError(), win16::ERROR_FILE_TOO_LARGE);
    EXPECT_TRUE(ReadBytes(file) == bytes);
    // One of the largest size is a settings file like any other.
    WriteBytes(file, bytes.substr(0, static_cast<std::size_t>(win16::profile::kLargestFile) - 1) + "\n");
    ASSERT_TRUE(win16::profile::CatchUp()); // the watch thread has read it again
    EXPECT_EQ(Read("CONFIG", "TOP", file), "1");
}

TEST(ProfileWriteErrors, AFailedFlushSaysWhetherTheDiskIsFull) {
    // A used-up quota counts as a full disk; an I/O error must stay distinct from both.
    const struct {
        int error;
        win16::DWORD lastError;
    } cases[] = {
        {ENOSPC, win16::ERROR_DISK_FULL}, {EDQUOT, win16::ERROR_DISK_FULL}, {EIO, win16::ERROR_WRITE_FAULT}};
    // A write of its own says it; the writes of actions say it at the flush.
    for (const std::string mode : {"", "actions"})
        for (const auto& c : cases) {
            ScratchDir dir;
            const fs::path file = dir / "zarvowin.ini";
            WriteBytes(file, "[shared]\nold=1\n");
            // Carries the writer's last error back as decimal text. The parent closes its own
            // writing end, so the read ends instead of waiting forever if the writer dies without
            // a word.
            int output[2];
            ASSERT_EQ(pipe(output), 0);
            const pid_t writer =
                StartWriter(file, "k", 3, {std::chrono::milliseconds(0), c.error}, output[1], mode);
            ::close(output[1]);
            ASSERT_GT(writer, 0);
            // Zero-filled and read one byte short, so the text is always terminated for strtoul.
            char text[32] = {};
            const ssize_t got = ::read(output[0], text, sizeof text - 1);
            ::close(output[0]);
            EXPECT_EQ(ExitCode(writer), 10) << c.error << mode;
            EXPECT_GT(got, 0);
            EXPECT_EQ(std::strtoul(text, nullptr, 10), c.lastError) << c.error << mode;
            EXPECT_EQ(ReadBytes(file), "[shared]\nold=1\n");
            // Only the file and its lock remain: the failed write must not leave its temporary
            // file behind.
            EXPECT_EQ(FolderNames(dir.path()),
                      (std::vector<std::string>{"zarvowin.ini", "zarvowin.ini.lock"}));
        }
}

TEST(ProfileWriteErrors, ALockThatNeverComesIsALockViolation) {
    ScratchDir dir;
    const fs::path file = dir / "zarvowin.ini";
    WriteBytes(file, "[CONFIG]\nTOP=1\n");
    // Held until the end of the test, past the inner block, so neither the action's commit nor the
    // later call can get it.
    const testing_support::HeldSettingsLock lock(file);
    ASSERT_TRUE(lock.Held());
    {
        // Inside an action the write reports success because it only waits for the commit. The
        // commit runs when this scope ends, cannot get the lock, and the file keeps TOP=1.
        const win16::ActionScope action;
        EXPECT_TRUE(Write("CONFIG", "TOP", "2", file)); // in the action's commit
    }
    win16::SetLastError(win16::ERROR_SUCCESS);
    // Names no section, key or value and so makes no edit of its own, yet it still fails with the
    // lock as its reason.
    EXPECT_FALSE(win16::WritePrivateProfileString(nullptr, nullptr, nullptr, file.c_str()));
    EXPECT_EQ(win16::GetLastError(), win16::ERROR_LOCK_VIOLATION);
    EXPECT_EQ(ReadBytes(file), "[CONFIG]\nTOP=1\n");
    EXPECT_EQ(Read("CONFIG", "TOP", file), "1");
}

TEST(ProfileWriteErrors, WhatStandsAtTheTemporarysNameGivesWayToAFreshOne) {
    ScratchDir dir;
    const fs::path file = dir / "zarvowin.ini";
    WriteBytes(file, "[CONFIG]\nTOP=1\n");
    fs::create_directory(dir / ".zarvowin.ini.tmp");
    // A folder with something in it cannot simply be unlinked or renamed over, so the writer has
    // to choose another name.
    WriteBytes(dir / ".zarvowin.ini.tmp" / "kept", "x");
    EXPECT_TRUE(Write("CONFIG", "TOP", "2", file));
    EXPECT_TRUE(Write("CONFIG", "LEFT", "3", file));
    EXPECT_EQ(ReadBytes(file), "[CONFIG]\nTOP=2\nLEFT=3\n");
    // The folder is left as it was, and the fresh temporaries are gone.
    EXPECT_EQ(ReadBytes(dir / ".zarvowin.ini.tmp" / "kept"), "x");
    EXPECT_EQ(FolderNames(dir.path()),
              (std::vector<std::string>{".zarvowin.ini.tmp", "zarvowin.ini", "zarvowin.ini.lock"}));
}

// A test run as root passes every access() check, so the read-only file is told by the environment.
TEST(ProfileWriteErrors, AReadOnlyFileWithoutAStoreIsAccessDenied) {
    ScratchDir dir;
    const fs::path file = dir / "zarvowin.ini";
    WriteBytes(file, "[CONFIG]\nTOP=1\n");
    // No store to fall back on, and only this one file is refused; its folder still counts as
    // writable.
    const win16::profile::ProfileEnvironment readOnly{
        std::nullopt, [&file](const fs::path& path) { return path != file; }, std::nullopt};
    // Called below the public function because that is where an environment can be passed in. It
    // returns the reason as a WriteError, and LastErrorOf turns that into the code a caller would
    // see.
    const auto error = win16::profile::WriteValue({"CONFIG", "TOP", "2"}, file, readOnly);
    EXPECT_EQ(error, win16::profile::WriteError::AccessDenied);
    EXPECT_EQ(win16::profile::LastErrorOf(error), win16::ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadBytes(file), "[CONFIG]\nTOP=1\n");
}

// The watch thread may learn that a folder took the file's place, or left it, between two writes of
// one action: the action goes into the file whole or not at all, and its outcome is what the file
// system said when the writer came to it.
TEST(ProfileWriteErrors, AnActionsWritesShareOneVerdictWhileWhatStandsThereChanges) {
    struct Change {
        const char* name;
        bool folderAtFirst;
        bool firstWriteTaken;
    };
    for (const Change& change : {Change{"a folder takes the file's place", false, true},
                                 Change{"the folder in the file's place goes", true, false}}) {
        SCOPED_TRACE(change.name);
        ScratchDir dir;
        const fs::path file = dir / "zarvowin.ini";
        const auto folder = [&](bool there) {
            there ? fs::create_directory(file) : fs::remove(file);
            ASSERT_TRUE(win16::profile::CatchUp());
        };
        if (change.folderAtFirst) fs::create_directory(file);
        {
            const win16::ActionScope action;
            EXPECT_EQ(Write("CONFIG", "TOP", "1", file), change.firstWriteTaken);
            folder(!change.folderAtFirst);
            EXPECT_EQ(Write("CONFIG", "LEFT", "2", file), change.firstWriteTaken);
            if (!change.firstWriteTaken) {
                EXPECT_EQ(win16::GetLastError(), win16::ERROR_DIRECTORY);
            }
        }
        win16::SetLastError(win16::ERROR_SUCCESS);
        const bool landed = win16::WritePrivateProfileString(nullptr, nullptr, nullptr, file.c_str());
        if (change.firstWriteTaken) {
            // Taken into the commit, which then found the folder: nothing beside it, not even a lock.
            EXPECT_FALSE(landed);
            EXPECT_EQ(win16::GetLastError(), win16::ERROR_DIRECTORY);
            EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"zarvowin.ini"});
            EXPECT_TRUE(fs::is_empty(file));
        } else {
            // Refused as a whole: no key of it went to the file that may now be written.
            EXPECT_TRUE(landed);
            EXPECT_FALSE(fs::exists(file));
            EXPECT_EQ(Read("CONFIG", "LEFT", file), "(default)");
            // The next action finds the way clear.
            {
                const win16::ActionScope next;
                EXPECT_TRUE(Write("CONFIG", "LEFT", "2", file));
            }
            EXPECT_TRUE(win16::WritePrivateProfileString(nullptr, nullptr, nullptr, file.c_str()));
            EXPECT_EQ(ReadBytes(file), "[CONFIG]\nLEFT=2\n");
        }
    }
}

TEST(ProfileWriteErrors, AWriteThatSucceedsLeavesTheLastErrorAsItWas) {
    ScratchDir dir;
    // Any value other than success would do: a write that reset the error to ERROR_SUCCESS would
    // be caught. Callers must therefore look at the result first and ask for the last error only
    // after a failure.
    win16::SetLastError(win16::ERROR_DISK_FULL);
    EXPECT_TRUE(Write("CONFIG", "TOP", "1", dir / "zarvowin.ini"));
    EXPECT_EQ(win16::GetLastError(), win16::ERROR_DISK_FULL);
}

} // namespace
