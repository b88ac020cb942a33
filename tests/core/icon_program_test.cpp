// The program's own icon, which travels in the ".icon" section of every executable that links the
// program; this test program is one of them.
#include "shell/icons.h"
#include "win16.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(ProgramIcon, TheProgramFileGivesItsOwnIcon) {
    const win16::HINSTANCE instance = win16::GetModuleHandle(nullptr);
    std::array<char, 4096> self{};
    ASSERT_GT(win16::GetModuleFileName(instance, self.data(), static_cast<int>(self.size())), 0);

    EXPECT_EQ(win16::ExtractIcon(instance, self.data(), 0xFFFF), win16::HICON{1}); // one icon
    const win16::HICON icon = win16::ExtractIcon(instance, self.data(), 0);
    const win16::IconImage* image = win16::GetIconImage(icon);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->width, win16::GetSystemMetrics(win16::SM_CXICON));
    ASSERT_EQ(image->height, win16::GetSystemMetrics(win16::SM_CYICON));
    ASSERT_EQ(image->width, 32); // drawn at that size: every pixel below is the drawing's own

    const auto pixel = [&](int x, int y) { return image->pixels[static_cast<std::size_t>(y * 32 + x)]; };
    EXPECT_EQ(pixel(0, 0) >> 24, 0u); // outside the rounded tile: the AND mask
    EXPECT_EQ(pixel(31, 31) >> 24, 0u);
    EXPECT_EQ(pixel(1, 15), 0xFF000080u);  // the tile's navy edge
    EXPECT_EQ(pixel(15, 4), 0xFF0000FFu);  // the blue tile
    EXPECT_EQ(pixel(12, 7), 0xFFFFFFFFu);  // the Z's top bar
    EXPECT_EQ(pixel(9, 18), 0xFFFFFFFFu);  // the foot of its diagonal
    EXPECT_EQ(pixel(10, 25), 0xFFFFFF00u); // the yellow arrow
    EXPECT_EQ(win16::DestroyIcon(icon), win16::TRUE);
}

} // namespace
