// On the real bar: a program name pasted with a trailing blank is the name that the button starts
// after a restart, not the name without the blank (which the settings file's reading would make of it
// if it were stored as it stands).
#include "desktop_fixture.h"

#include <gtest/gtest.h>

namespace desktop_testing {
namespace {

using KeptAsTypedOnTheBar = DesktopTest;

TEST_F(KeptAsTypedOnTheBar, APastedNameWithATrailingBlankStartsThatProgramAfterARestart) {
    if (!qt_testing::FindProgram("xclip")) GTEST_SKIP() << "xclip is not installed";
    // Two programs whose names differ only by the blank at the end; each says which it is.
    const std::filesystem::path plain = Root() / "helper" / "t.sh";
    const std::filesystem::path blank = Root() / "helper" / "t.sh ";
    testing_support::WriteBytes(plain, "#!/bin/sh\nexec '" + Helper().string() + "' plain\n");
    testing_support::WriteBytes(blank, "#!/bin/sh\nexec '" + Helper().string() + "' blank\n");
    std::filesystem::permissions(plain, std::filesystem::perms::owner_all);
    std::filesystem::permissions(blank, std::filesystem::perms::owner_all);
    ASSERT_NO_FATAL_FAILURE(StartBar());

    // The name as another program copied it, blank included; xclip stays to hand it out.
    const std::filesystem::path copied = Root() / "copied.txt";
    testing_support::WriteBytes(copied, blank.string());
    session_->Run(
        {"sh", "-c", "xclip -selection clipboard -i \"$1\" >/dev/null 2>&1", "sh", copied.string()});
    FromMenu(MenuItem::Launcher2);
    const WindowGeometry dialog = WaitForCentredDialog("ﾗﾝﾁｬｰﾎﾞﾀﾝ2設定", EntrySize);
    ASSERT_FALSE(HasFailure());
    Click(dialog, EntryTitle);
    Retype("");
    Click(dialog, EntryFile);
    session_->Keys({"ctrl+a", "BackSpace", "ctrl+v"});
    Click(dialog, EntryOk);
    EXPECT_TRUE(WaitForSetting("RUN2", "File", blank.string())) << SettingsText();
    // In quotes, which the reading strips again; the title is the name part, blank and all.
    EXPECT_NE(SettingsText().find("[RUN2]\nTitle=\"t.sh \"\nFile=\"" + blank.string() + "\"\n"),
              std::string::npos)
        << SettingsText();

    ASSERT_NO_FATAL_FAILURE(RestartBarAt(0, 0));
    ClickBarButton(2);
    const auto records = WaitForLaunches(1);
    ASSERT_EQ(records.size(), 1u) << bar_->Said();
    EXPECT_EQ(records[0].args, std::vector<std::string>{"blank"});
    EXPECT_EQ(records[0].cwd, (Root() / "helper").string());
}

// The bar in code page 932. The bar's own switch comes first in its environment, where it wins over
// the UTF-8 that the fixture adds after it.
class KeptAsTypedOnTheBarCp932 : public DesktopTest {
protected:
    std::vector<std::string> BarEnvironment() const override { return {"ZARVO_CODEPAGE=932"}; }
};

TEST_F(KeptAsTypedOnTheBarCp932, APasteWithACharacterTheCodePageLacksIsRefusedWithAnErrorBox) {
    if (!qt_testing::FindProgram("xclip")) GTEST_SKIP() << "xclip is not installed";
    ASSERT_NO_FATAL_FAILURE(StartBar());
    const std::filesystem::path copied = Root() / "copied.txt";
    testing_support::WriteBytes(copied, "題😀");
    session_->Run(
        {"sh", "-c", "xclip -selection clipboard -i \"$1\" >/dev/null 2>&1", "sh", copied.string()});
    FromMenu(MenuItem::Launcher1);
    const WindowGeometry dialog = WaitForCentredDialog("ﾗﾝﾁｬｰﾎﾞﾀﾝ1設定", EntrySize);
    ASSERT_FALSE(HasFailure());
    TypeEntry(dialog, "ab", Helper().string());
    Click(dialog, EntryTitle);
    session_->Keys({"End", "ctrl+v"});
    const std::string box = session_->WaitForWindow("Zarvo for Windows");
    ASSERT_FALSE(box.empty()) << "no error box\n" << bar_->Said();
    session_->Keys({"Return"});
    EXPECT_TRUE(testing_support::WaitFor([&] { return !session_->IsVisible(box); })) << "the box stayed";
    // Nothing of the paste went in, and the box takes typing again.
    Click(dialog, EntryTitle);
    session_->Keys({"End"});
    session_->Type("c");
    Click(dialog, EntryOk);
    EXPECT_TRUE(WaitForSetting("RUN1", "File", Helper().string())) << SettingsText();
    EXPECT_EQ(Setting("RUN1", "Title"), "abc") << SettingsText();
}

} // namespace
} // namespace desktop_testing
