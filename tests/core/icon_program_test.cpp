// The program's own icon, which travels in the ".icon" section of every executable that links the
// program; this test program is one of them. The running program takes it from its own memory,
// and any other reader (a copy of the file, a file manager) from the file's section.
#include "file_helpers.h"
#include "shell/icons.h"
#include "win16.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The bytes this process has read so far (its read and pread calls), as the kernel counts them.
std::uint64_t BytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    ADD_FAILURE() << "no rchar in /proc/self/io";
    return 0;
}

// The drawing's own pixels at 32 x 32, checked where they tell it apart.
void ExpectProgramIcon(win16::HICON icon, const std::string& what) {
    const win16::IconImage* image = win16::GetIconImage(icon);
    ASSERT_NE(image, nullptr) << what;
    ASSERT_EQ(image->width, win16::GetSystemMetrics(win16::SM_CXICON)) << what;
    ASSERT_EQ(image->height, win16::GetSystemMetrics(win16::SM_CYICON)) << what;
    ASSERT_EQ(image->width, 32) << what; // drawn at that size: every pixel below is the drawing's own

    const auto pixel = [&](int x, int y) { return image->pixels[static_cast<std::size_t>(y * 32 + x)]; };
    EXPECT_EQ(pixel(0, 0) >> 24, 0u) << what; // outside the rounded tile: the AND mask
    EXPECT_EQ(pixel(31, 31) >> 24, 0u) << what;
    EXPECT_EQ(pixel(1, 15), 0xFF000080u) << what;  // the tile's navy edge
    EXPECT_EQ(pixel(15, 4), 0xFF0000FFu) << what;  // the blue tile
    EXPECT_EQ(pixel(12, 7), 0xFFFFFFFFu) << what;  // the Z's top bar
    EXPECT_EQ(pixel(9, 18), 0xFFFFFFFFu) << what;  // the foot of its diagonal
    EXPECT_EQ(pixel(10, 25), 0xFFFFFF00u) << what; // the yellow arrow
}

TEST(ProgramIcon, TheRunningProgramGivesItsOwnIconWithoutReadingItsFile) {
    const win16::HINSTANCE instance = win16::GetModuleHandle(nullptr);
    std::array<char, 4096> self{};
    ASSERT_GT(win16::GetModuleFileName(instance, self.data(), static_cast<int>(self.size())), 0);

    const std::uint64_t before = BytesReadSoFar();
    EXPECT_EQ(win16::ExtractIcon(instance, self.data(), 0xFFFF), win16::HICON{1}); // one icon
    const win16::HICON icon = win16::ExtractIcon(instance, self.data(), 0);
    const std::uint64_t read = BytesReadSoFar() - before;
    ExpectProgramIcon(icon, "the running program");
    // /proc/self/io itself, read once: nothing of the program's file.
    EXPECT_LT(read, 512u);
    EXPECT_EQ(win16::DestroyIcon(icon), win16::TRUE);
}

TEST(ProgramIcon, ACopyOfTheProgramFileCarriesTheIconInItsSection) {
    const testing_support::TempDir folder;
    const std::filesystem::path copy = folder / "copy";
    std::filesystem::copy_file("/proc/self/exe", copy);
    const win16::HICON icon = win16::ExtractIcon(win16::GetModuleHandle(nullptr), copy.c_str(), 0);
    ExpectProgramIcon(icon, "a copy of the program");
    win16::DestroyIcon(icon);
}

} // namespace
