#include "kernel/codepage.h"
#include "settings.h"
#include "settings_fixture.h"
#include "sysutils.h"
#include "win16.h"

#include <gtest/gtest.h>

#include <array>
#include <span>

using namespace zarvo;
using testing_support::SettingsFileTest;

namespace {

TEST(SettingsFileLocation, IsTheProgramPathWithTheExtensionIni) {
    std::array<char, 4096> self{};
    ASSERT_GT(win16::GetModuleFileName(win16::HINSTANCE{}, self.data(), 4096), 0);
    EXPECT_EQ(SettingsFile(), std::string(self.data()) + ".ini"); // the test program has no extension
    EXPECT_EQ(vcl::ExtractFileName(SettingsFile()), "core_tests.ini");
}

using Settings = SettingsFileTest;

TEST_F(Settings, WithoutAFileEveryReadIsEmptyAndNothingIsCreated) {
    FileNameString value = "stale";
    ReadSetting("CONFIG", "EDITER", value, 256);
    EXPECT_TRUE(value.empty());
    EXPECT_FALSE(Exists());
}

struct RoomCase {
    const char* stored;
    int room;
    const char* read;
};

// The room is the buffer of the profile read: room - 1 bytes arrive.
TEST_F(Settings, AReadKeepsRoomMinusOneBytes) {
    const RoomCase cases[] = {
        {"1", 1, ""},
        {"0", 1, ""},
        {"", 1, ""},
        {"-26", 10, "-26"},
        {"1234567890", 10, "123456789"},
        {"abc", 2, "a"},
        {"abc", 0, ""},
        {"abc", 999, "abc"},
    };
    for (const RoomCase& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " room " + std::to_string(c.room));
        WriteSetting("CONFIG", "KEY", c.stored);
        FileNameString value = "stale";
        ReadSetting("CONFIG", "KEY", value, c.room);
        EXPECT_EQ(value, c.read);
    }
}

TEST_F(Settings, TheDestinationsCapacityCutsAfterTheRoom) {
    const std::string title(40, 'T');
    WriteSetting("RUN1", "Title", title);
    TitleString read;
    ReadSetting("RUN1", "Title", read, 31);
    EXPECT_EQ(read.view(), title.substr(0, 30));

    const std::string editor = "/opt/" + std::string(95, 'e');
    WriteSetting("CONFIG", "EDITER", editor);
    FileNameString path;
    ReadSetting("CONFIG", "EDITER", path, 256);
    EXPECT_EQ(path.view(), editor); // 100 bytes fit a file name here
}

TEST_F(Settings, AValueIsWrittenWithAtMost255Bytes) {
    WriteSetting("CONFIG", "EDITER", std::string(300, 'x'));
    FileNameString path;
    ReadSetting("CONFIG", "EDITER", path, 256);
    EXPECT_EQ(path.view(), std::string(255, 'x'));
}

TEST_F(Settings, AnEmptyValueIsAnEntryNotADeletion) {
    WriteSetting("RUN2", "Title", "Editor");
    WriteSetting("RUN2", "File", "/usr/bin/vi");
    WriteSetting("RUN2", "Title", "");
    WriteSetting("RUN2", "File", "");
    EXPECT_EQ(Contents(), "[RUN2]\nTitle=\nFile=\n");
    FileNameString file = "stale";
    ReadSetting("RUN2", "File", file, 256);
    EXPECT_TRUE(file.empty());
}

TEST_F(Settings, SectionsAndKeysMatchWithoutRegardToCase) {
    WriteSetting(".TXT", "Title1", "Memo");
    WriteSetting(".txt", "FILE1", "/usr/bin/mousepad");
    EXPECT_EQ(Contents(), "[.TXT]\nTitle1=Memo\nFILE1=/usr/bin/mousepad\n");
    TitleString title;
    ReadSetting(".Txt", "title1", title, 31);
    EXPECT_EQ(title, "Memo");
}

TEST_F(Settings, NamesAreCutToElevenBytes) {
    WriteSetting("ABCDEFGHIJKLMN", "KEYKEYKEYKEYKEY", "v");
    EXPECT_EQ(Contents(), "[ABCDEFGHIJK]\nKEYKEYKEYKE=v\n");
    FileNameString value;
    ReadSetting("ABCDEFGHIJKxyz", "KEYKEYKEYKEzzz", value, 256);
    EXPECT_EQ(value, "v");
}

TEST_F(Settings, EveryCallGoesToTheFileAsItIsThen) {
    WriteSetting("CONFIG", "TOP", "-26");
    FileNameString top;
    ReadSetting("CONFIG", "TOP", top, 10);
    EXPECT_EQ(top, "-26");
    // Another program (or a user's editor) rewrites the file: the next read sees it.
    Store("[CONFIG]\nTOP=100\n");
    ReadSetting("CONFIG", "TOP", top, 10);
    EXPECT_EQ(top, "100");
    Store("[CONFIG]\nTOP=7\r\n");
    ReadSetting("CONFIG", "TOP", top, 10);
    EXPECT_EQ(top, "7");
}

TEST_F(Settings, AValueThatWouldBreakTheFileIsNotWritten) {
    WriteSetting("RUN1", "Title", "ok");
    WriteSetting("RUN1", "Title", "two\nlines");
    WriteSetting("RUN1\n[X]", "Title", "x");
    EXPECT_EQ(Contents(), "[RUN1]\nTitle=ok\n");
}

struct ReadBackCase {
    std::string value;
    std::string line; // the entry as the file holds it
};

// Every value reads back as it was written: one that the profile read would change (blanks at an
// end trimmed, a pair of quotes around it stripped) goes into the file in quotes, any other as it is.
void ExpectEveryValueReadsBack(std::span<const ReadBackCase> cases) {
    for (const ReadBackCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.value));
        ASSERT_FALSE(WriteSetting("RUN1", "File", c.value).has_value());
        FileNameString read = "stale";
        ReadSetting("RUN1", "File", read, FileNameRoom);
        EXPECT_EQ(read.view(), c.value);
        EXPECT_FALSE(read.cut());
        EXPECT_EQ(testing_support::ReadBytes(SettingsFile()), "[RUN1]\n" + c.line + "\n");
    }
}

TEST_F(Settings, EveryValueReadsBackAsWrittenAndOrdinaryOnesAreStoredAsTheyStand) {
    const std::string longest = std::string(254, 'x') + " "; // 255 bytes: 257 with its quotes
    const ReadBackCase cases[] = {
        {"/tmp/x/t.sh ", "File=\"/tmp/x/t.sh \""},
        {" lead", "File=\" lead\""},
        {"\ttab", "File=\"\ttab\""},
        {"tab\t", "File=\"tab\t\""},
        {"\"both\"", "File=\"\"both\"\""},
        {"'both'", "File=\"'both'\""},
        {"''", "File=\"''\""},
        {" ", "File=\" \""},
        {longest, "File=\"" + longest + "\""},
        {"", "File="},
        {"/usr/bin/env", "File=/usr/bin/env"},
        {"a b", "File=a b"},
        {"\"left", "File=\"left"},
        {"right\"", "File=right\""},
        {"\"mixed'", "File=\"mixed'"},
        {"'", "File='"},
        {"x\"y\"", "File=x\"y\""},
        {std::string(255, 'x'), "File=" + std::string(255, 'x')},
    };
    ExpectEveryValueReadsBack(cases);
    // The quotes do not count against the room: a title of 30 bytes in quotes reads back whole.
    const std::string title = std::string(29, 't') + " ";
    WriteSetting("RUN1", "Title", title);
    TitleString read;
    ReadSetting("RUN1", "Title", read, 31);
    EXPECT_EQ(read.view(), title);
}

using SettingsCp932 = SettingsFileTest;

TEST_F(SettingsCp932, ShiftJisValuesReadBackAsWritten) {
    const ReadBackCase cases[] = {
        {"\x95\x5C ", "File=\"\x95\x5C \""},       // 表 and a blank
        {" \x83\x5C", "File=\" \x83\x5C\""},       // a blank and ソ
        {"\"\x83\x81\"", "File=\"\"\x83\x81\"\""}, // "メ"
        {"\x83\x81\x83\x82", "File=\x83\x81\x83\x82"}, {"\x95\x5C\"", "File=\x95\x5C\""},
    };
    ExpectEveryValueReadsBack(cases);
}

TEST_F(SettingsCp932, TheOriginalFileReadsAsItWasWritten) {
    Store(testing_support::ReadBytes(ZARVO_FIXTURES "/original-cp932.ini"));
    TitleString title;
    ReadSetting("RUN1", "Title", title, 31);
    EXPECT_EQ(title, "\x95\x5C\x8C\x76\x8E\x5A\x83\x5C\x83\x74\x83\x67"); // 表計算ソフト, trail bytes 0x5C
    ReadSetting("RUN3", "Title", title, 31);
    EXPECT_EQ(title, "\xDC\xB0\xCC\xDF\xDB"); // half-width katakana
    ReadSetting(".txt", "Title1", title, 31);
    EXPECT_EQ(title, "\x83\x81\x83\x82\x92\xA0");
    FileNameString file;
    ReadSetting("RUN1", "File", file, 256);
    EXPECT_EQ(file, "C:\\EXCEL\\EXCEL.EXE");
}

TEST_F(SettingsCp932, ACutByTheRoomMayEndInsideADoubleByteCharacterButATitleDropsTheLeadByte) {
    // Fifteen two-byte characters: a room of 31 keeps all 30 bytes, a room of 30 ends in a lead byte.
    std::string title;
    for (int i = 0; i < 15; ++i)
        title += "\x83\x5C";
    WriteSetting("RUN1", "Title", title);
    TitleString read;
    ReadSetting("RUN1", "Title", read, 31);
    EXPECT_EQ(read.view(), title);
    FileNameString bytes;
    ReadSetting("RUN1", "Title", bytes, 30);
    ASSERT_EQ(bytes.size(), 29u);
    EXPECT_EQ(static_cast<unsigned char>(bytes.view().back()), 0x83);
    // A title is shown, and a lone lead byte would make it show as nothing.
    ReadSetting("RUN1", "Title", read, 30);
    EXPECT_EQ(read.view(), title.substr(0, 28));
}

TEST_F(SettingsCp932, ARewriteKeepsEveryUntouchedByte) {
    const std::string original = testing_support::ReadBytes(ZARVO_FIXTURES "/original-cp932.ini");
    Store(original);
    WriteSetting("CONFIG", "TOP", "0");
    const std::string expected = [&] {
        std::string s = original;
        const std::size_t at = s.find("TOP=-26\r\n");
        s.replace(at, 9, "TOP=0\r\n");
        return s;
    }();
    EXPECT_EQ(Contents(), expected);
}

} // namespace
