// SHGetFileInfo's display name: a desktop entry's Name in the program's language, else the file's
// own name; failures as the API gives them.
#include "file_helpers.h"
#include "shell/file_info.h"
#include "win16.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ShellFileInfo : public testing::Test {
protected:
    void TearDown() override { win16::SetDisplayLocale({}); }

    // The display name, or nullopt when the call fails.
    static std::optional<std::string> DisplayName(const std::string& path,
                                                  unsigned flags = win16::SHGFI_DISPLAYNAME) {
        win16::SHFILEINFO info{};
        if (win16::SHGetFileInfo(path.c_str(), 0, &info, sizeof info, flags) == 0) return std::nullopt;
        return std::string(info.szDisplayName);
    }
    std::string File(const std::string& name, std::string_view bytes) const {
        const std::string path = (folder_.path() / name).string();
        testing_support::WriteBytes(path, bytes);
        return path;
    }

    testing_support::TempDir folder_;
};

TEST_F(ShellFileInfo, ADesktopEntryIsNamedByItsNameInTheProgramsLanguage) {
    const std::string entry =
        File("slowapp.desktop", "[Desktop Entry]\nType=Application\nName=Slow App\nName[de]=Langsame App\n"
                                "Name[pt_BR]=Aplicativo lento\nExec=true\n");
    struct Case {
        const char* locale;
        const char* name;
    } cases[] = {
        {"de", "Langsame App"},
        {"de_AT.UTF-8", "Langsame App"},
        {"pt_BR", "Aplicativo lento"},
        {"en", "Slow App"},
        {"ja", "Slow App"},
    };
    for (const Case& c : cases) {
        win16::SetDisplayLocale(c.locale);
        EXPECT_EQ(DisplayName(entry), c.name) << c.locale;
    }
}

TEST_F(ShellFileInfo, OtherFilesAndBrokenEntriesAreNamedByTheirFileName) {
    EXPECT_EQ(DisplayName(File("notes.txt", "Name=Not this\n")), "notes.txt");
    EXPECT_EQ(DisplayName(File("noname.desktop", "[Desktop Entry]\nType=Application\nExec=true\n")),
              "noname.desktop");
    EXPECT_EQ(DisplayName(File("binary.desktop", std::string("[Desktop Entry]\nName=A\0B\n", 24))),
              "binary.desktop");
    EXPECT_EQ(DisplayName((folder_.path() / "missing.desktop").string()), "missing.desktop");
}

TEST_F(ShellFileInfo, WhatItCannotAnswerFails) {
    const std::string entry = File("app.desktop", "[Desktop Entry]\nName=App\n");
    EXPECT_EQ(DisplayName("app.desktop"), std::nullopt);                         // relative: which folder?
    EXPECT_EQ(DisplayName(folder_.path().string() + "/"), std::nullopt);         // no file name
    EXPECT_EQ(DisplayName(entry, win16::SHGFI_DISPLAYNAME | 0x1), std::nullopt); // no other flag
    win16::SHFILEINFO info{};
    EXPECT_EQ(win16::SHGetFileInfo(entry.c_str(), 0, &info, sizeof info - 1, win16::SHGFI_DISPLAYNAME), 0u);
    EXPECT_EQ(win16::SHGetFileInfo(nullptr, 0, &info, sizeof info, win16::SHGFI_DISPLAYNAME), 0u);
}

TEST_F(ShellFileInfo, ALongNameIsCutOnAWholeCharacter) {
    std::string name;
    for (int i = 0; i < 130; ++i)
        name += "あ"; // 390 bytes of UTF-8
    const std::optional<std::string> shown =
        DisplayName(File("long.desktop", "[Desktop Entry]\nName=" + name + "\n"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->size(), 258u); // 86 whole characters of 3 bytes within 259
    EXPECT_EQ(*shown, name.substr(0, 258));
}

} // namespace
