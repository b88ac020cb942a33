// The icon handle table: CreateIconFromImage, GetIconImage, DestroyIcon.
#include "shell/icons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

namespace {

using win16::HICON;
using win16::IconImage;

// Builds an image whose pixels all have one value, so a test can later tell by the first pixel
// whose image a handle returns.
IconImage Solid(int width, int height, std::uint32_t pixel) {
    // The width is widened before the multiplication, so the product is taken in size_t and not in
    // int; Solid(3, 2, p) holds 6 pixels.
    return {width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, pixel)};
}

TEST(IconTable, AHandleOwnsItsImageUntilDestroyed) {
    const HICON icon = win16::CreateIconFromImage(Solid(3, 2, 0xFF336699));
    ASSERT_GT(static_cast<win16::WORD>(icon), 1);
    const IconImage* image = win16::GetIconImage(icon);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->pixels, std::vector<std::uint32_t>(6, 0xFF336699));

    EXPECT_EQ(win16::DestroyIcon(icon), win16::TRUE);
    EXPECT_EQ(win16::GetIconImage(icon), nullptr);
    EXPECT_EQ(win16::DestroyIcon(icon), win16::FALSE); // only once
}

TEST(IconTable, ReservedAndUnknownHandlesAreNotIcons) {
    // 0xFFFF is a handle that a full table does give out, so it is unknown here only while no icon
    // holds it. The tests share one table in the process, which is why each of them must free what
    // it creates.
    for (const HICON icon : {HICON{0}, HICON{1}, HICON{0xFFFF}}) {
        EXPECT_EQ(win16::GetIconImage(icon), nullptr) << static_cast<int>(icon);
        EXPECT_EQ(win16::DestroyIcon(icon), win16::FALSE) << static_cast<int>(icon);
    }
}

TEST(IconTable, MalformedImagesGetNoHandle) {
    EXPECT_EQ(win16::CreateIconFromImage({}), HICON{});
    // Two by two needs 4 pixels and only 3 are given.
    EXPECT_EQ(win16::CreateIconFromImage({2, 2, {1, 2, 3}}), HICON{});
    // The product of -1 and -1 is 1, which equals the pixel count, so comparing the area alone
    // would accept this image; the sign of each side has to be checked.
    EXPECT_EQ(win16::CreateIconFromImage({-1, -1, {1}}), HICON{});
    // 0x10000 times 0x10000 is 2^32, which wraps to 0 in 32 bits and would then agree with the
    // empty pixel list.
    EXPECT_EQ(win16::CreateIconFromImage({0x10000, 0x10000, {}}), HICON{}); // the area overflows 32 bits
}

TEST(IconTable, FreedHandlesAreHandedOutAgainAndLiveOnesStayDistinct) {
    const HICON first = win16::CreateIconFromImage(Solid(1, 1, 1));
    const HICON second = win16::CreateIconFromImage(Solid(1, 1, 2));
    ASSERT_NE(first, second);
    ASSERT_EQ(win16::DestroyIcon(first), win16::TRUE);
    const HICON third = win16::CreateIconFromImage(Solid(1, 1, 3));
    // The second icon is still live, so the handle freed just before is the one expected back.
    EXPECT_EQ(third, first);
    EXPECT_EQ(win16::GetIconImage(third)->pixels.front(), 3u);
    EXPECT_EQ(win16::GetIconImage(second)->pixels.front(), 2u); // untouched by the reuse
    win16::DestroyIcon(second);
    win16::DestroyIcon(third);
}

TEST(IconTable, AFullTableRefusesUntilAHandleIsFreed) {
    std::vector<HICON> made;
    for (;;) {
        const HICON icon = win16::CreateIconFromImage(Solid(1, 1, 0));
        if (icon == HICON{}) break;
        made.push_back(icon);
        // Handles 2 to 0xFFFF make 0xFFFE in all. The assertion also ends the loop if the table
        // should go on giving out handles without refusing.
        ASSERT_LE(made.size(), 0xFFFEu) << "more handles than 16 bits hold";
    }
    const std::set<HICON> distinct(made.begin(), made.end());
    EXPECT_EQ(distinct.size(), made.size());
    // The last 16-bit value must be used before the table refuses, and 0 and 1 must have been left
    // out.
    EXPECT_EQ(*std::max_element(made.begin(), made.end()), HICON{0xFFFF});
    EXPECT_GE(static_cast<int>(*std::min_element(made.begin(), made.end())), 2);

    // A handle from the middle leaves a single gap in a full table, so the next creation has to
    // find exactly that one, and the creation after it must be refused again.
    const HICON freed = made[made.size() / 2];
    ASSERT_EQ(win16::DestroyIcon(freed), win16::TRUE);
    EXPECT_EQ(win16::CreateIconFromImage(Solid(1, 1, 0)), freed);
    EXPECT_EQ(win16::CreateIconFromImage(Solid(1, 1, 0)), HICON{});
    // The freed handle was given out again under the same number, so each entry of the list is
    // live here and can be destroyed once.
    for (const HICON icon : made)
        EXPECT_EQ(win16::DestroyIcon(icon), win16::TRUE);
}

TEST(IconTable, ThreadsNeverShareAHandle) {
    constexpr int threads = 8;
    constexpr int perThread = 500;
    // The outer vector gets its full size before a thread starts, and each thread touches only its
    // own element, so the lists need no lock; the icon table is the only thing shared.
    std::vector<std::vector<HICON>> made(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&made, t] {
            for (int i = 0; i < perThread; ++i) {
                made[t].push_back(win16::CreateIconFromImage(Solid(1, 1, static_cast<std::uint32_t>(t))));
                // This holds for i = 0, 3, ... 498, so each thread frees 167 of its 500 icons and
                // keeps 333, which leaves 2664 live handles at the end.
                if (i % 3 == 0) { // churn: free one of ours, which another thread may get next
                    win16::DestroyIcon(made[t].back());
                    made[t].pop_back();
                }
            }
        });
    for (std::thread& w : workers)
        w.join();
    std::set<HICON> all;
    for (int t = 0; t < threads; ++t)
        for (const HICON icon : made[t]) {
            // The insertion fails if two threads kept the same handle, and the pixel below shows
            // that the image is still the one its own thread stored.
            EXPECT_TRUE(all.insert(icon).second);
            ASSERT_NE(win16::GetIconImage(icon), nullptr);
            EXPECT_EQ(win16::GetIconImage(icon)->pixels.front(), static_cast<std::uint32_t>(t));
        }
    for (const HICON icon : all)
        win16::DestroyIcon(icon);
}

} // namespace
