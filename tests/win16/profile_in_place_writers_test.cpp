// Programs that save the settings file in place (open for writing with truncation, half of it, a
// pause, the rest), round after round, against a copy of the bar that commits one action after
// another: no writer's file is ever lost, whether the kernel lends the bar a lease or refuses it
// (the shim refuses it here as for a file of another owner; the bar then looks for writers in
// /proc, where this test's own process shows).
#include "kernel/profile_document.h"
#include "profile_test_files.h"
#include "profile_writer_process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace profile_test;

namespace {

struct Loop {
    const char* name;
    int leasesFailWith;
    int rounds;
    // The longest gap between two saves: without a lease each commit looks through /proc three
    // times, and a writer that saves again before it is through holds it back (it waits for them).
    std::chrono::microseconds gap;
};

class ProfileInPlaceWriters : public testing::TestWithParam<Loop> {};

// One writer's save: the file as it is now with its own key added, written back in place; `inode`
// is the file it wrote into.
void SaveInPlace(const fs::path& file, int round, std::chrono::microseconds pause, ino_t& inode) {
    auto document = win16::profile::ProfileDocument::Parse(ReadBytes(file), win16::CodePage::Utf8);
    document.Set("writers", "w" + std::to_string(round), std::to_string(round));
    const std::string bytes = document.Serialize();
    const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    struct stat info {};
    ASSERT_EQ(fstat(fd, &info), 0);
    inode = info.st_ino;
    const std::size_t half = bytes.size() / 2;
    ASSERT_EQ(::write(fd, bytes.data(), half), static_cast<ssize_t>(half));
    std::this_thread::sleep_for(pause);
    ASSERT_EQ(::write(fd, bytes.data() + half, bytes.size() - half),
              static_cast<ssize_t>(bytes.size() - half));
    ASSERT_EQ(::close(fd), 0);
}

TEST_P(ProfileInPlaceWriters, NoWritersFileIsLostToTheBarsCommits) {
    ScratchDir dir;
    const fs::path file = dir / "zarvowin.ini";
    WriteBytes(file, "[CONFIG]\nEDITER=NOTEPAD.EXE\n");
    FsyncShim shim;
    shim.leasesFailWith = GetParam().leasesFailWith;
    const pid_t bar = StartWriter(file, "b", 1'000'000, shim, -1, "until");
    ASSERT_GT(bar, 0);
    // The bar's commits have begun before the writers start.
    ASSERT_TRUE(testing_support::WaitFor([&] {
        return win16::profile::ProfileDocument::Parse(ReadBytes(file), win16::CodePage::Utf8)
            .Find("shared", "b0")
            .has_value();
    }));
    const int kRounds = GetParam().rounds;
    std::mt19937 random(28);
    int replacements = 0; // the bar's commits among the writers' saves
    ino_t last = 0;
    for (int round = 0; round < kRounds; ++round) {
        ino_t inode = 0;
        ASSERT_NO_FATAL_FAILURE(SaveInPlace(file, round, std::chrono::microseconds(random() % 400), inode));
        replacements += round > 0 && inode != last;
        last = inode;
        // A gap between saves, in which the bar's commits get their turn.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % GetParam().gap.count()));
    }
    WriteBytes(fs::path(file.string() + ".stop"), "");
    EXPECT_EQ(ExitCode(bar), 0);
    const auto document = win16::profile::ProfileDocument::Parse(ReadBytes(file), win16::CodePage::Utf8);
    int lost = 0;
    for (int round = 0; round < kRounds; ++round)
        lost += document.Find("writers", "w" + std::to_string(round)) != std::to_string(round);
    EXPECT_EQ(lost, 0) << "writers' files lost of " << kRounds;
    EXPECT_EQ(document.Find("CONFIG", "EDITER"), "NOTEPAD.EXE");
    EXPECT_EQ(document.Find("shared", "done"), "1");
    // The bar did replace the file all the while, not only before or after the writers.
    EXPECT_GT(replacements, 0);
    std::printf("%s: %d rounds, %d replacements of the bar's among them, %d lost\n", GetParam().name, kRounds,
                replacements, lost);
}

INSTANTIATE_TEST_SUITE_P(
    Leases, ProfileInPlaceWriters,
    testing::Values(Loop{"WithALease", 0, 600, std::chrono::microseconds(6000)},
                    Loop{"WithTheLeaseRefused", EACCES, 150, std::chrono::microseconds(30000)}),
    [](const testing::TestParamInfo<Loop>& info) { return std::string(info.param.name); });

} // namespace
