// Programs that save the settings file in place (open for writing with truncation, half of it, a
// pause, the rest), round after round, against a copy of the bar that commits one action after
// another: the bar never drops a writer's save, whether the kernel lends the bar a lease or refuses it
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
#include <vector>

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
// is the file it wrote into, `saw` the writers' keys that its save holds.
void SaveInPlace(const fs::path& file, int round, std::chrono::microseconds pause, ino_t& inode,
                 std::vector<bool>& saw) {
    auto document = win16::profile::ProfileDocument::Parse(ReadBytes(file), win16::CodePage::Utf8);
    saw.assign(static_cast<std::size_t>(round), false);
    for (int k = 0; k < round; ++k)
        saw[static_cast<std::size_t>(k)] = document.Find("writers", "w" + std::to_string(k)).has_value();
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
    std::vector<std::vector<bool>> saw(static_cast<std::size_t>(kRounds));
    ino_t last = 0;
    for (int round = 0; round < kRounds; ++round) {
        ino_t inode = 0;
        ASSERT_NO_FATAL_FAILURE(
            SaveInPlace(file, round, std::chrono::microseconds(random() % 400), inode, saw[round]));
        replacements += round > 0 && inode != last;
        last = inode;
        // Every tenth save waits until the bar has replaced the file once more, so that its commits
        // are among the saves however busy the machine is.
        if (round % 10 == 9) {
            ASSERT_TRUE(testing_support::WaitFor([&] {
                struct stat now {};
                return stat(file.c_str(), &now) == 0 && now.st_ino != last;
            }));
        }
        // A gap between saves, in which the bar's commits get their turn.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % GetParam().gap.count()));
    }
    WriteBytes(fs::path(file.string() + ".stop"), "");
    EXPECT_EQ(ExitCode(bar), 0);
    const auto document = win16::profile::ProfileDocument::Parse(ReadBytes(file), win16::CodePage::Utf8);
    // A save missing at the end was dropped by the bar, unless a later writer saved over it a file
    // that did not hold it: one that read the file in the moments after the bar's rename, while the
    // save that had gone into the replaced file was being put back (those are counted apart).
    int lost = 0;
    int droppedByLaterWriters = 0;
    for (int round = 0; round < kRounds; ++round) {
        if (document.Find("writers", "w" + std::to_string(round)) == std::to_string(round)) continue;
        bool laterDropped = false;
        for (int later = round + 1; later < kRounds && !laterDropped; ++later)
            laterDropped = !saw[static_cast<std::size_t>(later)][static_cast<std::size_t>(round)];
        (laterDropped ? droppedByLaterWriters : lost) += 1;
    }
    EXPECT_EQ(lost, 0) << "writers' saves dropped by the bar, of " << kRounds;
    EXPECT_EQ(document.Find("CONFIG", "EDITER"), "NOTEPAD.EXE");
    EXPECT_EQ(document.Find("shared", "done"), "1");
    // The bar did replace the file all the while, not only before or after the writers.
    EXPECT_GT(replacements, 0);
    std::printf("%s: %d rounds, %d replacements of the bar's among them, %d dropped by the bar, %d by later "
                "writers\n",
                GetParam().name, kRounds, replacements, lost, droppedByLaterWriters);
}

INSTANTIATE_TEST_SUITE_P(
    Leases, ProfileInPlaceWriters,
    testing::Values(Loop{"WithALease", 0, 600, std::chrono::microseconds(6000)},
                    Loop{"WithTheLeaseRefused", EACCES, 150, std::chrono::microseconds(30000)}),
    [](const testing::TestParamInfo<Loop>& info) { return std::string(info.param.name); });

} // namespace
