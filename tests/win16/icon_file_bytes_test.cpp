// The files that icons are taken from are read, not mapped: a file that another program shrinks
// while it is walked leaves the walker its bytes as they were read (a mapping would kill the
// program with SIGBUS at the first page past the new end), and a large program is read at its
// beginning and its end, and where its walker asks.
#include "file_helpers.h"
#include "shell/file_bytes.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <numeric>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using win16::FileBytes;

TEST(FileBytes, AFileShrunkAfterItWasReadKeepsItsBytes) {
    testing_support::TempDir folder;
    const std::string path = (folder / "icon.ico").string();
    std::string content(1 << 20, '\0');
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7);
    testing_support::WriteBytes(path, content);
    const std::optional<FileBytes> file = FileBytes::read(path);
    ASSERT_TRUE(file);
    ASSERT_EQ(truncate(path.c_str(), 0), 0);
    // Every page touched after the shrink: read memory is the program's own.
    const win16::ByteSpan bytes = file->bytes();
    ASSERT_EQ(bytes.size(), content.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), content.begin(),
                           [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));
}

TEST(FileBytes, ALargeFileIsReadAtItsEndsAndWhereAWalkerAsks) {
    testing_support::TempDir folder;
    const std::string path = (folder / "large.exe").string();
    const off_t size = off_t{40} << 20;
    {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, size), 0);
        ASSERT_EQ(pwrite(fd, "head", 4, 0), 4);
        ASSERT_EQ(pwrite(fd, "middle", 6, size / 2), 6);
        ASSERT_EQ(pwrite(fd, "tail", 4, size - 4), 4);
        close(fd);
    }
    std::optional<FileBytes> file = FileBytes::read(path);
    ASSERT_TRUE(file);
    const win16::ByteSpan bytes = file->bytes();
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(size));
    const auto text = [&](off_t at, std::size_t n) {
        return std::string(reinterpret_cast<const char*>(bytes.data() + at), n);
    };
    EXPECT_EQ(text(0, 4), "head");
    EXPECT_EQ(text(size - 4, 4), "tail");
    EXPECT_EQ(text(size / 2, 6), std::string(6, '\0'));
    EXPECT_EQ(file->identity().st_size, size);
    // A walker that learns where to look has that part read.
    file->Fill(static_cast<std::uint64_t>(size / 2), 6);
    EXPECT_EQ(text(size / 2, 6), "middle");
}

TEST(FileBytes, OnlyRegularFilesAreRead) {
    testing_support::TempDir folder;
    const std::string fifo = (folder / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(FileBytes::read(fifo)); // refused at once, never waited on
    EXPECT_FALSE(FileBytes::read(folder.path().string()));
    EXPECT_FALSE(FileBytes::read((folder / "missing").string()));
    testing_support::WriteBytes(folder / "empty", "");
    const std::optional<FileBytes> empty = FileBytes::read((folder / "empty").string());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->bytes().empty());
}

} // namespace
