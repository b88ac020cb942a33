// Launcher slot 1 assigned through the real bar's menu and entry settings dialog, by mouse and
// keyboard: the settings file holds the slot, and the bar's first launcher button starts the program
// with an empty parameter line in the program's own folder.
#include "desktop_fixture.h"

#include "win16.h"

#include <gtest/gtest.h>

#include <array>

namespace desktop_testing {
namespace {

std::string readSetting(const std::filesystem::path& file, const char* section, const char* key) {
    std::array<char, 256> value{};
    win16::GetPrivateProfileString(section, key, "", value.data(), static_cast<int>(value.size()),
                                   file.c_str());
    return value.data();
}

using LauncherEntry = DesktopTest;

TEST_F(LauncherEntry, SlotOneSetThroughItsDialogIsStoredAndStartsItsProgram) {
    ASSERT_NO_FATAL_FAILURE(StartBar());

    // The settings button's menu, then its third item by keyboard: ランチャ－１設定.
    session_->Click(18, 18);
    const bool menuShown = testing_support::WaitFor([&] {
        const std::string shown =
            session_->Run({"xdotool", "search", "--onlyvisible", "--classname", "^zarvowin$"}).out;
        return shown.find_first_not_of('\n') != std::string::npos && shown != barWindow_ + "\n";
    });
    ASSERT_TRUE(menuShown) << "the settings menu did not open";
    session_->Keys({"Down", "Down", "Down", "Return"});

    const WindowGeometry dialog = WaitForCentredDialog("ﾗﾝﾁｬｰﾎﾞﾀﾝ1設定", 346, 183);
    ASSERT_FALSE(HasFailure());
    ClickAt(dialog, 128 + 96, 32 + 13); // Edit1, the title
    session_->Keys({"ctrl+a"});
    session_->Type("Recorder One");
    ClickAt(dialog, 128 + 96, 72 + 13); // Edit2, the program
    session_->Keys({"ctrl+a"});
    session_->Type(Helper().string());
    session_->Keys({"Return"}); // presses OK

    const std::filesystem::path ini = bar_->SettingsFile();
    EXPECT_TRUE(testing_support::WaitFor([&] {
        return readSetting(ini, "RUN1", "File") == Helper().string();
    })) << testing_support::ReadBytes(ini);
    EXPECT_EQ(readSetting(ini, "RUN1", "Title"), "Recorder One") << testing_support::ReadBytes(ini);
    EXPECT_TRUE(testing_support::WaitFor([&] { return !session_->IsVisible(dialog.window); }))
        << "the dialog stayed after OK";

    session_->Click(37 + 18, 18); // the bar's button1
    EXPECT_EQ(WaitForLaunch(), "argc=0\ncwd=" + Helper().parent_path().string() + "\n");
}

} // namespace
} // namespace desktop_testing
