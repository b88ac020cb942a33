// The process's copy of each file never keeps old content: after an in-place rewrite of the same
// size, a rename over the file, another process's write, or a removal, a read sees the file as it
// is once the watch thread has dealt with what the kernel reported (CatchUp), and the program's own
// writes are seen at once.
#include "kernel/profile_cache.h"
#include "kernel/profile_watch.h"
#include "profile_test_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace profile_test;
using win16::profile::FileIdentity;
using win16::profile::MayHaveChangedUnseen;
using win16::profile::TimestampSlackNs;

namespace {

std::string Numbered(int n) {
    char text[32];
    std::snprintf(text, sizeof text, "[a]\nk=%04d\n", n);
    return text;
}

// Overwrites the file's bytes without truncating or replacing it: same inode, same size.
void OverwriteInPlace(const fs::path& file, std::string_view bytes) {
    const int fd = ::open(file.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

// A read once the watch thread has dealt with every change the kernel reported so far.
std::string ReadWatched(const char* section, const char* key, const fs::path& file) {
    EXPECT_TRUE(win16::profile::CatchUp());
    return Read(section, key, file);
}

class ProfileCache : public testing::Test {
protected:
    ScratchDir dir_;
    fs::path file_ = dir_ / "cached.ini";
};

TEST_F(ProfileCache, SeesRewritesOfTheSameSizeInPlace) {
    WriteBytes(file_, Numbered(0));
    // Within one tick of the file-time clock: size, inode and times may all stay the same.
    for (int n = 1; n <= 200; ++n) {
        ASSERT_EQ(Read("a", "k", file_), Numbered(n - 1).substr(6, 4));
        OverwriteInPlace(file_, Numbered(n));
        ASSERT_EQ(ReadWatched("a", "k", file_), Numbered(n).substr(6, 4)) << "rewrite " << n;
    }
}

TEST_F(ProfileCache, SeesAnOldFileRewrittenWithItsTimesPutBack) {
    WriteBytes(file_, Numbered(1));
    struct stat before {};
    ASSERT_EQ(stat(file_.c_str(), &before), 0);
    // Let the file age past the time-stamp slack, so that its identity alone vouches for it.
    std::this_thread::sleep_for(std::chrono::milliseconds(2300));
    ASSERT_EQ(Read("a", "k", file_), "0001");
    ASSERT_EQ(Read("a", "k", file_), "0001");

    OverwriteInPlace(file_, Numbered(2));
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, file_.c_str(), times, 0), 0); // the change time still moves
    EXPECT_EQ(ReadWatched("a", "k", file_), "0002");
}

TEST_F(ProfileCache, SeesAFileRenamedOverIt) {
    for (int n = 0; n < 100; ++n) {
        const fs::path temp = dir_ / "next.tmp";
        WriteBytes(temp, Numbered(n));
        fs::rename(temp, file_);
        ASSERT_EQ(ReadWatched("a", "k", file_), Numbered(n).substr(6, 4)) << "replacement " << n;
    }
}

TEST_F(ProfileCache, SeesRemovalAndRecreation) {
    WriteBytes(file_, "[a]\nk=1\n");
    ASSERT_EQ(Read("a", "k", file_), "1");
    fs::remove(file_);
    EXPECT_EQ(ReadWatched("a", "k", file_), "(default)");
    WriteBytes(file_, "[a]\nk=22\n");
    EXPECT_EQ(ReadWatched("a", "k", file_), "22");
    std::filesystem::resize_file(file_, 4);
    EXPECT_EQ(ReadWatched("a", "k", file_), "(default)");
}

TEST_F(ProfileCache, SeesAnotherProcessWrite) {
    ASSERT_TRUE(Write("a", "k", "parent", file_));
    ASSERT_EQ(Read("a", "k", file_), "parent");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(Write("a", "k", "child", file_) ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadWatched("a", "k", file_), "child");
}

TEST_F(ProfileCache, SeesItsOwnWritesAndFilesNextToIt) {
    const fs::path other = dir_ / "other.ini";
    for (int n = 0; n < 20; ++n) {
        ASSERT_TRUE(Write("a", "k", std::to_string(n).c_str(), file_));
        ASSERT_TRUE(Write("a", "k", std::to_string(-n).c_str(), other));
        ASSERT_EQ(Read("a", "k", file_), std::to_string(n));
        ASSERT_EQ(Read("a", "k", other), std::to_string(-n));
    }
}

constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kSecond = 1000 * kMs;

TEST(ProfileCacheSlack, WholeSecondStampsGetTheCoarseSlack) {
    struct {
        std::int64_t modified, changed, slack;
    } const cases[] = {
        {100 * kSecond + 5, 100 * kSecond + 9, 50 * kMs}, // nanosecond stamps
        {100 * kSecond, 100 * kSecond + 9, 50 * kMs},     // one fine stamp is enough to tell
        {100 * kSecond + 7 * kMs, 100 * kSecond, 50 * kMs},
        {100 * kSecond, 101 * kSecond, 2 * kSecond}, // whole seconds: FAT ticks in two
        {0, 0, 2 * kSecond},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimestampSlackNs(c.modified, c.changed), c.slack) << c.modified << " " << c.changed;
}

TEST(ProfileCacheSlack, OnlyAFileOlderThanTheSlackIsTrustedByItsIdentity) {
    const std::int64_t fine = 500 * kSecond + 123; // a stamp with nanoseconds
    const std::int64_t whole = 500 * kSecond;      // a stamp of whole seconds
    struct {
        std::int64_t modified, changed, readAt;
        bool suspect;
    } const cases[] = {
        {fine, fine, fine, true},            // read in the tick it was written
        {fine, fine, fine + 50 * kMs, true}, // at the edge of the slack
        {fine, fine, fine + 51 * kMs, false},
        {fine - kSecond, fine, fine + 10 * kMs, true}, // the later of the two times counts
        {whole, whole, whole + 1999 * kMs, true},      // coarse stamps: two seconds
        {whole, whole, whole + 2001 * kMs, false},
        {fine, fine, fine - kSecond, true}, // a stamp after the read (clock moved back)
    };
    for (const auto& c : cases) {
        FileIdentity identity;
        identity.modifiedNs = c.modified;
        identity.changedNs = c.changed;
        EXPECT_EQ(MayHaveChangedUnseen(identity, c.readAt), c.suspect)
            << c.modified << " " << c.changed << " read at " << c.readAt;
    }
}

// The cache is told it holds the file as it was a moment ago (a version with the same identity but
// other bytes: what a rewrite within one tick of the file-time clock leaves behind).
class ProfileCacheIdentity : public ProfileCache {
protected:
    void RememberStaleVersion(std::int64_t readAtNs) {
        struct stat info {};
        ASSERT_EQ(stat(file_.c_str(), &info), 0);
        auto stale = std::make_shared<const win16::profile::ProfileDocument>(
            win16::profile::ProfileDocument::Parse("[a]\nk=stale\n", win16::ActiveCodePage()));
        win16::profile::Cache().Put(file_, win16::profile::IdentityOf(info), readAtNs, std::move(stale));
    }
    std::int64_t ChangedNs() {
        struct stat info {};
        EXPECT_EQ(stat(file_.c_str(), &info), 0);
        return win16::profile::Nanoseconds(info.st_ctim);
    }
    void TearDown() override { win16::profile::Cache().Clear(); }
};

TEST_F(ProfileCacheIdentity, AFileWrittenInTheTickOfTheReadIsCheckedByItsBytes) {
    WriteBytes(file_, "[a]\nk=fresh\n");
    RememberStaleVersion(win16::profile::NowNs());
    EXPECT_EQ(ReadWatched("a", "k", file_), "fresh");
}

TEST_F(ProfileCacheIdentity, AFileOlderThanTheSlackIsTakenFromTheCache) {
    // The counterpart: without it the test above would also pass with a cache that is never used.
    WriteBytes(file_, "[a]\nk=fresh\n");
    RememberStaleVersion(ChangedNs() + 10 * kSecond);
    EXPECT_EQ(ReadWatched("a", "k", file_), "stale");
}

// What the cache keeps of a small file is about the file: a read is sized to the text, and only a
// read for an edit has room to spare for it.
TEST(ProfileCacheMemory, ASmallFileIsReadWithoutRoomForAnEdit) {
    ScratchDir dir;
    const fs::path file = dir / "small.ini";
    WriteBytes(file, "[CONFIG]\n" + std::string(117, 'x') + "\n"); // 127 bytes
    const auto looked = win16::profile::ReadWholeFile(file);
    ASSERT_EQ(looked.bytes.size(), 127u);
    EXPECT_LT(looked.bytes.capacity(), 256u);
    const auto edited = win16::profile::ReadWholeFile(file, win16::profile::kEditRoom);
    EXPECT_EQ(edited.bytes, looked.bytes);
    EXPECT_GE(edited.bytes.capacity(), 127u + win16::profile::kEditRoom);
}

} // namespace
