// Launcher slots assigned through the real bar's menu and entry settings dialog, by typing and by
// browsing with the real file dialog: the settings file holds the slot, and the bar's launcher button
// starts the program with an empty parameter line in the program's own folder.
#include "desktop_fixture.h"

#include <gtest/gtest.h>

namespace desktop_testing {
namespace {

using LauncherEntry = DesktopTest;

TEST_F(LauncherEntry, SlotOneTypedInItsDialogIsStoredAndStartsItsProgram) {
    ASSERT_NO_FATAL_FAILURE(StartBar());

    // The menu by keyboard: Enter presses the bar's default button, the settings button; then the
    // third item, ランチャ－１設定.
    session_->Keys({"Return"});
    ASSERT_FALSE(WaitForMenu().window.empty());
    session_->Keys({"Down", "Down", "Down", "Return"});

    const WindowGeometry dialog = WaitForCentredDialog("ﾗﾝﾁｬｰﾎﾞﾀﾝ1設定", EntrySize);
    ASSERT_FALSE(HasFailure());
    TypeEntry(dialog, "Recorder One", Helper().string());
    session_->Keys({"Return"}); // presses OK

    EXPECT_TRUE(WaitForSetting("RUN1", "File", Helper().string())) << SettingsText();
    EXPECT_EQ(Setting("RUN1", "Title"), "Recorder One") << SettingsText();
    WaitHidden(dialog, "the dialog after OK");

    ClickBarButton(1);
    EXPECT_EQ(WaitForLaunch(), "argc=0\ncwd=" + Helper().parent_path().string() + "\n");
}

TEST_F(LauncherEntry, SlotTwoBrowsedWithTheFileDialogTakesTheFilesNameAsItsTitle) {
    ASSERT_NO_FATAL_FAILURE(StartBar());
    FromMenu(MenuItem::Launcher2);
    const WindowGeometry dialog = WaitForCentredDialog("ﾗﾝﾁｬｰﾎﾞﾀﾝ2設定", EntrySize);
    ASSERT_FALSE(HasFailure());
    Click(dialog, EntryTitle);
    Retype("typed, then replaced");

    // The real file dialog, with its own default title; its file name box has the focus. The helper
    // has no extension: the name is kept as typed, not given the filter's ".exe".
    Click(dialog, EntryBrowse);
    const std::string files = session_->WaitForWindow("開く"); // Qt's own title, in the bar's language
    ASSERT_FALSE(files.empty()) << "the file dialog did not open\n" << bar_->Said();
    session_->Type(Helper().string());
    session_->Keys({"Return"});
    EXPECT_TRUE(testing_support::WaitFor([&] { return !session_->IsVisible(files); }))
        << "the file dialog stayed";

    Click(dialog, EntryOk);
    EXPECT_TRUE(WaitForSetting("RUN2", "File", Helper().string())) << SettingsText();
    EXPECT_EQ(Setting("RUN2", "Title"), "zarvo_record_args") << SettingsText();
    WaitHidden(dialog, "the dialog after OK");

    ClickBarButton(2);
    EXPECT_EQ(WaitForLaunch(), "argc=0\ncwd=" + Helper().parent_path().string() + "\n");
}

} // namespace
} // namespace desktop_testing
