// SHGetFileInfo's display name: a desktop entry's Name in the program's language, else the file's
// own name; failures as the API gives them.
#include "file_helpers.h"
#include "shell/file_info.h"
#include "syscall_trap.h"
#include "win16.h"

#include "shell/child_reaper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <optional>
#include <signal.h>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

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

// ---- where an event loop runs, the caller asks the file system nothing --------------------------

// What the calling thread may not ask where an event loop runs: any call that names a path or reads
// a file.
constexpr long fileCalls[] = {
#ifdef SYS_open
    SYS_open,   SYS_stat,       SYS_lstat, SYS_access,     SYS_readlink,
#endif
    SYS_openat, SYS_newfstatat, SYS_statx, SYS_faccessat,  SYS_faccessat2,
    SYS_read,   SYS_pread64,    SYS_fstat, SYS_readlinkat,
};

class ShellFileInfoOffTheCaller : public ShellFileInfo {
protected:
    // An event loop watches children, as the bar's does.
    void SetUp() override {
        win16::SetChildWatchHook([](int, bool) {});
    }
    void TearDown() override {
        win16::AwaitDisplayNames();
        win16::SetChildWatchHook(nullptr);
        ShellFileInfo::TearDown();
    }
    // The display names that a thread trapped as the GUI thread would be is given, one per path.
    std::vector<std::optional<std::string>> AskedAsTheGuiThread(const std::vector<std::string>& paths) {
        const testing_support::ForbiddenCalls forbidden;
        EXPECT_TRUE(forbidden.Installed());
        std::vector<std::optional<std::string>> names;
        std::thread gui([&] {
            ASSERT_TRUE(testing_support::TrapCallsOnThisThread(fileCalls));
            for (const std::string& path : paths)
                names.push_back(DisplayName(path));
        });
        gui.join();
        EXPECT_EQ(forbidden.Count(), 0) << "first system call asked: " << forbidden.First();
        return names;
    }
};

TEST_F(ShellFileInfoOffTheCaller, TheCallerGetsWhatWasReadAndTheEntryIsReadAgainWhenItChanges) {
    const std::string entry = File("slowapp.desktop", "[Desktop Entry]\nName=Slow App\nName[de]=Langsam\n");
    // The reading thread starts at the first ask, as the bar's first hint starts it.
    (void)DisplayName(File("other.desktop", "[Desktop Entry]\nName=Other\n"));
    win16::AwaitDisplayNames();

    using Names = std::vector<std::optional<std::string>>;
    EXPECT_EQ(AskedAsTheGuiThread({entry, "relative.desktop"}), (Names{"slowapp.desktop", std::nullopt}));
    win16::AwaitDisplayNames();
    EXPECT_EQ(AskedAsTheGuiThread({entry}), Names{"Slow App"});

    File("slowapp.desktop.new", "[Desktop Entry]\nName=Renamed App\n");
    std::filesystem::rename(folder_.path() / "slowapp.desktop.new", entry); // a new version of the file
    EXPECT_EQ(AskedAsTheGuiThread({entry}), Names{"Slow App"});             // the last read, until read again
    win16::AwaitDisplayNames();
    EXPECT_EQ(AskedAsTheGuiThread({entry}), Names{"Renamed App"});
    win16::AwaitDisplayNames(); // the look again that the ask above ordered is done

    win16::SetDisplayLocale("de"); // another language is read again, not taken from the other's
    EXPECT_EQ(AskedAsTheGuiThread({entry}), Names{"slowapp.desktop"});
    win16::AwaitDisplayNames();
    EXPECT_EQ(AskedAsTheGuiThread({entry}), Names{"Renamed App"});

    std::filesystem::remove(entry);
    (void)AskedAsTheGuiThread({entry});
    win16::AwaitDisplayNames();
    EXPECT_EQ(AskedAsTheGuiThread({entry}), Names{"slowapp.desktop"});
}

} // namespace
