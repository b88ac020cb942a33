#include "shell/drop.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

using namespace win16;

namespace {

TEST(DragQueryFile, CountsCopiesAndMeasuresTheDroppedNames) {
    const HDROP drop = CreateDrop({"/home/u/memo.txt", "/home/u/My Files/b", ""}, POINT{12, -3});
    ASSERT_NE(drop, HDROP{});
    EXPECT_EQ(DragQueryFile(drop, 0xFFFF, nullptr, 0), 3u);
    EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 3u);

    struct Case {
        UINT index;
        UINT size;
        const char* copied;
        UINT result;
    };
    const Case cases[] = {
        {0, 255, "/home/u/memo.txt", 16}, // 1: the whole name
        {1, 255, "/home/u/My Files/b", 18},
        {0, 9, "/home/u/", 8},    // 2: at most size - 1 bytes and a NUL
        {0, 1, "", 0},            // 3: room for the NUL alone
        {2, 255, "", 0},          // 4: an empty name
        {3, 255, "unchanged", 0}, // 5: past the last name nothing is written
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index * 1000 + c.size);
        std::array<char, 256> buffer{};
        std::strcpy(buffer.data(), "unchanged");
        EXPECT_EQ(DragQueryFile(drop, c.index, buffer.data(), c.size), c.result);
        EXPECT_STREQ(buffer.data(), c.copied);
    }
    EXPECT_EQ(DragQueryFile(drop, 1, nullptr, 0), 18u); // no buffer: the length it needs

    POINT point{};
    EXPECT_TRUE(DragQueryPoint(drop, &point));
    EXPECT_EQ(point, (POINT{12, -3}));

    DragFinish(drop);
    EXPECT_EQ(DragQueryFile(drop, 0xFFFF, nullptr, 0), 0u);
    EXPECT_FALSE(DragQueryPoint(drop, &point));
    EXPECT_EQ(DragQueryFile(HDROP{}, 0xFFFF, nullptr, 0), 0u);
}

// The process's code page is UTF-8: a cut name ends on a whole character.
TEST(DragQueryFile, CutsAUtf8NameOnAWholeCharacter) {
    const HDROP drop = CreateDrop({"/tmp/\xE3\x81\x82.txt"}, POINT{});
    std::array<char, 16> buffer{};
    EXPECT_EQ(DragQueryFile(drop, 0, buffer.data(), 8), 5u); // 7 bytes would end inside あ
    EXPECT_STREQ(buffer.data(), "/tmp/");
    EXPECT_EQ(DragQueryFile(drop, 0, buffer.data(), 9), 8u);
    EXPECT_STREQ(buffer.data(), "/tmp/\xE3\x81\x82");
    DragFinish(drop);
}

TEST(DragAcceptFiles, RegistersWindowsAndTellsTheDesktopOfChangesOnly) {
    std::vector<std::pair<WORD, bool>> heard;
    SetDropTargetHook([&](HWND hwnd, bool accept) { heard.emplace_back(static_cast<WORD>(hwnd), accept); });
    const HWND a{901};
    const HWND b{902};
    DragAcceptFiles(a, TRUE);
    DragAcceptFiles(a, TRUE); // already registered: nothing to tell
    DragAcceptFiles(b, TRUE);
    DragAcceptFiles(a, FALSE);
    DragAcceptFiles(a, FALSE);
    EXPECT_FALSE(IsDropTarget(a));
    EXPECT_TRUE(IsDropTarget(b));
    EXPECT_EQ(heard, (std::vector<std::pair<WORD, bool>>{{901, true}, {902, true}, {901, false}}));
    DragAcceptFiles(b, FALSE);
    SetDropTargetHook(nullptr);
}

} // namespace
