#include "app_state.h"
#include "kernel/codepage.h"
#include "short_string.h"

#include <gtest/gtest.h>

using namespace zarvo;

namespace {

TEST(ShortString, KeepsTheFirstCapacityBytesOfALongerText) {
    const std::string path(300, 'p');
    State().LaunchFiles[1] = path;
    EXPECT_EQ(State().LaunchFiles[1].size(), 255u);
    EXPECT_EQ(State().LaunchFiles[1].view(), path.substr(0, 255));
    EXPECT_EQ(std::string_view(State().LaunchFiles[1].c_str()), path.substr(0, 255)); // NUL-terminated

    TitleString title = std::string(40, 't');
    EXPECT_EQ(title.size(), 30u);
    ExtensionKey key = std::string_view(".HTML");
    EXPECT_EQ(key, ".HTM");
    key = "";
    EXPECT_TRUE(key.empty());
    State() = ApplicationState{};
}

TEST(ShortString, RemembersWhetherTheLastTextWasCut) {
    FileNameString file = std::string(255, 'f');
    EXPECT_FALSE(file.cut()); // exactly the capacity fits
    file = std::string(256, 'f');
    EXPECT_TRUE(file.cut());
    const FileNameString copy = file; // a copy names the same cut text
    EXPECT_TRUE(copy.cut());
    file = "/bin/sh";
    EXPECT_FALSE(file.cut());
}

TEST(ShortString, AssignsBetweenCapacities) {
    const FileNameString longer = "C:/DOCS/MEMO.TXT";
    const ExtensionKey cut = longer;
    EXPECT_EQ(cut, "C:/D");
    const TitleString whole = cut;
    EXPECT_EQ(whole, "C:/D");
}

TEST(ApplicationState, StartsEmptyAndNumbersSlotsFromOne) {
    const ApplicationState state;
    EXPECT_TRUE(state.EditorPath.empty());
    EXPECT_TRUE(state.DroppedFile.empty());
    EXPECT_TRUE(state.DropSection.empty());
    for (int n = 1; n <= LauncherSlots; ++n)
        EXPECT_TRUE(state.LaunchFiles[n].empty());
    for (int n = 1; n <= LinkSlots; ++n)
        EXPECT_TRUE(state.LinkFiles[n].empty());
    EXPECT_FALSE(state.EntryMode);
    EXPECT_EQ(state.CurrentSlot, 0);
    EXPECT_THROW(state.LaunchFiles[0], std::out_of_range);
    EXPECT_THROW(state.LaunchFiles[5], std::out_of_range);
    EXPECT_THROW(state.LinkFiles[4], std::out_of_range);
}

TEST(ShortString, CutsUtf8TextsOnWholeCharactersOfEveryCapacity) {
    ASSERT_EQ(win16::ActiveCodePage(), win16::CodePage::Utf8);
    std::string title = "a";
    for (int i = 0; i < 20; ++i)
        title += "あ";
    const TitleString cut = title;
    EXPECT_EQ(cut, "aあああああああああ"); // 28 bytes: the tenth character does not fit whole
    EXPECT_TRUE(cut.cut());
    const ExtensionKey key = std::string_view(".あい");
    EXPECT_EQ(key, ".あ");
    const SettingName name = std::string_view("TitleＡＢＣ"); // 14 bytes into 11
    EXPECT_EQ(name, "TitleＡＢ");
    FileNameString file = "/" + std::string(252, 'f') + "é"; // 255 bytes fit
    EXPECT_FALSE(file.cut());
    file = "/" + std::string(253, 'f') + "é"; // one more: the é goes whole
    EXPECT_EQ(file.size(), 254u);
    EXPECT_TRUE(file.cut());
    // A text that arrived cut already (a read of fewer bytes) loses its half character.
    const TitleString read = std::string_view("ab\xE3\x81");
    EXPECT_EQ(read, "ab");
}

class ShortStringCp932 : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(win16::ActiveCodePage(), win16::CodePage::ShiftJis); }
};

TEST_F(ShortStringCp932, ANameMayBeCutInsideADoubleByteCharacterButATitleOrKeyNever) {
    // 29 single bytes and then "表" (0x95 0x5C): the 30th byte is the lead byte.
    const std::string title = std::string(29, 'a') + "\x95\x5C";
    const ShortString<30> name = title; // the code page's own cut, as file names keep it
    ASSERT_EQ(name.size(), 30u);
    EXPECT_EQ(static_cast<unsigned char>(name.view().back()), 0x95);
    struct Case {
        std::string text;
        std::string title; // as a TitleString keeps it
        std::string key;   // as an ExtensionKey keeps it
    };
    const Case cases[] = {
        {title, std::string(29, 'a'), "aaaa"},
        // メモ.テキスト's extension: the fourth byte is the lead byte of キ.
        {".\x83\x65\x83\x4C\x83\x58\x83\x67", ".\x83\x65\x83\x4C\x83\x58\x83\x67", ".\x83\x65"},
        // two double-byte characters first; half-width katakana are single bytes
        {"\x83\x81\x83\x82.txt", "\x83\x81\x83\x82.txt", "\x83\x81\x83\x82"},
        {".\xB1\xB2\xB3\xB4", ".\xB1\xB2\xB3\xB4", ".\xB1\xB2\xB3"},
        // a text that arrived cut already (a read of fewer bytes) loses its lone lead byte
        {"ab\x83", "ab", "ab"},
        // a trail byte that looks like a delimiter stays with its lead byte
        {"\x95\x5C\x95\x5C\x95\x5C", "\x95\x5C\x95\x5C\x95\x5C", "\x95\x5C\x95\x5C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        const TitleString cutTitle = c.text;
        const ExtensionKey cutKey = c.text;
        EXPECT_EQ(cutTitle.view(), c.title);
        EXPECT_EQ(cutKey.view(), c.key);
        EXPECT_EQ(cutKey.cut(), c.key.size() < c.text.size());
    }
}

} // namespace
