// The files that icons are taken from are read, not mapped: a file that another program shrinks
// while it is walked leaves the walker its bytes as they were read (a mapping would kill the
// program with SIGBUS at the first page past the new end), and a file is read at its header and
// then only where its walker asks, within a budget.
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
    const std::optional<FileBytes> file = FileBytes::read(path, content.size());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->bytesRead(), content.size());
    ASSERT_EQ(truncate(path.c_str(), 0), 0);
    // Every page touched after the shrink: read memory is the program's own.
    const win16::ByteSpan bytes = file->bytes();
    ASSERT_EQ(bytes.size(), content.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), content.begin(),
                           [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));
}

TEST(FileBytes, AFileIsReadAtItsHeaderAndWhereAWalkerAsksWithinItsBudget) {
    testing_support::TempDir folder;
    const std::string path = (folder / "large.exe").string();
    const off_t size = off_t{40} << 20;
    {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, size), 0);
        ASSERT_EQ(pwrite(fd, "head", 4, 0), 4);
        ASSERT_EQ(pwrite(fd, "middle", 6, size / 2), 6);
        ASSERT_EQ(pwrite(fd, "far", 3, size / 4), 3);
        ASSERT_EQ(pwrite(fd, "tail", 4, size - 4), 4);
        close(fd);
    }
    std::optional<FileBytes> file = FileBytes::open(path, 2 * 4096); // two pages beyond the header
    ASSERT_TRUE(file);
    const win16::ByteSpan bytes = file->bytes();
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(size));
    const auto text = [&](off_t at, std::size_t n) {
        return std::string(reinterpret_cast<const char*>(bytes.data() + at), n);
    };
    EXPECT_EQ(text(0, 4), "head");
    EXPECT_EQ(file->bytesRead(), win16::headerBytes); // the header, nothing else
    EXPECT_EQ(text(size - 4, 4), std::string(4, '\0'));
    EXPECT_EQ(text(size / 2, 6), std::string(6, '\0'));
    EXPECT_EQ(file->identity().st_size, size);

    // A walker that learns where to look has that part read, by the page, once.
    file->Fill(bytes.subspan(static_cast<std::size_t>(size / 2), 6));
    EXPECT_EQ(text(size / 2, 6), "middle");
    file->Fill(static_cast<std::uint64_t>(size - 4), 4);
    EXPECT_EQ(text(size - 4, 4), "tail");
    EXPECT_EQ(file->bytesRead(), 3 * 4096u);
    file->Fill(static_cast<std::uint64_t>(size / 2), 6);
    EXPECT_EQ(file->bytesRead(), 3 * 4096u);
    // Past its budget a file reads as zeros, and bytes outside it are none of its own.
    file->Fill(static_cast<std::uint64_t>(size / 4), 3);
    EXPECT_EQ(text(size / 4, 3), std::string(3, '\0'));
    const std::uint8_t elsewhere[4]{};
    file->Fill(win16::ByteSpan(elsewhere));
    EXPECT_EQ(file->bytesRead(), 3 * 4096u);
}

TEST(FileBytes, OnlyRegularFilesAreRead) {
    testing_support::TempDir folder;
    const std::string fifo = (folder / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(FileBytes::open(fifo)); // refused at once, never waited on
    EXPECT_FALSE(FileBytes::open(folder.path().string()));
    EXPECT_FALSE(FileBytes::read((folder / "missing").string(), 1 << 20));
    testing_support::WriteBytes(folder / "empty", "");
    const std::optional<FileBytes> empty = FileBytes::open((folder / "empty").string());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->bytes().empty());
}

} // namespace
