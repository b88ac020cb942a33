// The real bar's settings menu, opened by its settings button and by keyboard, and the commands that
// need no settings: the version dialog (closed by OK and by Esc), the title bar command, an
// unassigned launcher button's box.
#include "desktop_fixture.h"

#include <gtest/gtest.h>

namespace desktop_testing {
namespace {

using SettingsMenu = DesktopTest;

TEST_F(SettingsMenu, OpensBelowTheBarsCornerByButtonAndByKeyboardAndShowsTheVersionDialog) {
    ASSERT_NO_FATAL_FAILURE(StartBar());

    // Opened at (Left + 10, Top + 40) = (7, 14) with its right edge there, which the screen's edge
    // pushes right to the screen's left edge; eight rows.
    WindowGeometry menu = OpenMenu();
    ASSERT_FALSE(menu.window.empty());
    EXPECT_EQ(menu.x, 0) << menu.report;
    EXPECT_EQ(menu.y, 14) << menu.report;
    EXPECT_EQ(menu.height % MenuItems, 0) << menu.report;
    session_->Keys({"Escape"});
    EXPECT_TRUE(testing_support::WaitFor([&] { return !session_->IsVisible(menu.window); }));

    // Enter presses the bar's default button, the settings button; the menu goes by arrow keys.
    session_->Keys({"Return"});
    menu = WaitForMenu();
    ASSERT_FALSE(menu.window.empty());
    // The first Down selects the first item.
    for (int i = 0; i <= static_cast<int>(MenuItem::Version); ++i)
        session_->Keys({"Down"});
    session_->Keys({"Return"});
    const WindowGeometry about = WaitForCentredDialog("バージョン情報", AboutSize);
    ASSERT_FALSE(HasFailure());

    // Chosen again while it shows: the same window, still one.
    FromMenu(MenuItem::Version);
    const std::string shown =
        session_->Run({"xdotool", "search", "--onlyvisible", "--name", "^バージョン情報$"}).out;
    EXPECT_EQ(shown, about.window + "\n");

    ClickControl(about, 74, 222, 103, 27); // OKButton
    WaitHidden(about, "the version dialog after OK");
}

TEST_F(SettingsMenu, EscClosesTheVersionDialogAsItClosesEveryOtherDialog) {
    ASSERT_NO_FATAL_FAILURE(StartBar());
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        FromMenu(MenuItem::Version);
        const WindowGeometry about = WaitForCentredDialog("バージョン情報", AboutSize);
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(testing_support::WaitFor([&] { return ActiveWindow() == about.window; }));
        session_->Keys({"Escape"});
        WaitHidden(about, "the version dialog after Esc");
    }
    // The bar, which has no cancel button, stays whatever Esc it gets: its menu still opens after it.
    session_->Run({"xdotool", "windowactivate", "--sync", barWindow_});
    session_->Keys({"Escape"});
    const WindowGeometry menu = OpenMenu();
    EXPECT_FALSE(menu.window.empty()) << "the bar went with Esc";
    EXPECT_TRUE(session_->IsVisible(barWindow_));
    session_->Keys({"Escape"});
}

TEST_F(SettingsMenu, TheTitleBarCommandBringsTheCaptionIntoViewAndBack) {
    ASSERT_NO_FATAL_FAILURE(StartBar());
    FromMenu(MenuItem::TitleBar);
    // Left -3, Top 0: the client area 26 pixels down, under a caption that the window manager draws
    // (a taller one may push it further down).
    WindowGeometry at = WaitForBarNear(0, 26);
    ASSERT_FALSE(HasFailure());
    EXPECT_NE(session_->Property(barWindow_, "_NET_FRAME_EXTENTS").find("= "), std::string::npos);

    FromMenu(MenuItem::TitleBar);
    at = bar_->WaitInCorner(*session_, barWindow_);
    EXPECT_TRUE(BarProgram::InCorner(at)) << at.report;
}

TEST_F(SettingsMenu, AnUnassignedLauncherButtonSaysSoInABoxNamedAfterTheProgram) {
    ASSERT_NO_FATAL_FAILURE(StartBar());
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ClickBarButton(3);
        const std::string box = session_->WaitForWindow("zarvowin");
        ASSERT_FALSE(box.empty()) << "no message box\n" << bar_->Said();
        const WindowGeometry at = session_->Geometry(box);
        // Centred on the screen.
        EXPECT_NEAR(at.x + at.width / 2, session_->Primary().width / 2, 1) << at.report;
        EXPECT_NEAR(at.y + at.height / 2, session_->Primary().height / 2, 1) << at.report;
        session_->Keys({"Return"}); // its one button, OK
        EXPECT_TRUE(testing_support::WaitFor([&] { return !session_->IsVisible(box); })) << "the box stayed";
        // The box gives the activation back to the bar.
        EXPECT_TRUE(testing_support::WaitFor([&] { return ActiveWindow() == barWindow_; }));
    }
    EXPECT_FALSE(std::filesystem::exists(Record())) << "something was started";
}

} // namespace
} // namespace desktop_testing
