// The real bar on two monitors, the primary one below or right of the other, the bar on either:
// every dialog and message box opens centred on the monitor that holds the bar; a monitor taken
// away from under the bar brings it back to the primary's corner without touching the settings
// file; and the general dialog's check boxes take a click anywhere in their boxes.
#include "drop_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace desktop_testing {
namespace {

using qt_testing::Monitor;

// The primary monitor comes first in a layout; the other is the smaller one at the screen's origin.
struct MonitorsCase {
    const char* name;
    qt_testing::ScreenLayout layout;
    const char* stored; // the settings file at the start
    int barX, barY;     // where the bar's client area comes up
    friend std::ostream& operator<<(std::ostream& out, const MonitorsCase& c) { return out << c.name; }
};

const qt_testing::ScreenLayout PrimaryBelow{{{0, 600, 1024, 768}, {0, 0, 800, 600}}};
const qt_testing::ScreenLayout PrimaryRight{{{800, 0, 1024, 768}, {0, 0, 800, 600}}};

// The monitor that shares the most area with a window.
Monitor MonitorOf(const std::vector<Monitor>& monitors, const WindowGeometry& window) {
    auto shared = [&](const Monitor& m) {
        const int width = std::min(window.x + window.width, m.x + m.width) - std::max(window.x, m.x);
        const int height = std::min(window.y + window.height, m.y + m.height) - std::max(window.y, m.y);
        return width > 0 && height > 0 ? width * height : 0;
    };
    return *std::max_element(monitors.begin(), monitors.end(),
                             [&](const Monitor& a, const Monitor& b) { return shared(a) < shared(b); });
}

class Monitors : public DropTest, public testing::WithParamInterface<MonitorsCase> {
protected:
    qt_testing::ScreenLayout Layout() const override { return GetParam().layout; }
    Monitor DialogMonitor() const override { return dialogMonitor_; }

    // xfwm4 learns the monitors through GDK, which counts only RandR monitors that have an output;
    // Xvfb has one, so xfwm4 knows the primary alone and pushes windows off the other onto it.
    void SkipUnlessTheWindowManagerKnowsTheOtherMonitor() {
        if (session_->Manager() != qt_testing::WindowManager::Openbox)
            GTEST_SKIP() << session_->WindowManagerName() << " does not know a monitor without an output";
    }

    void StartOnItsMonitor() {
        const Monitor& primary = session_->Primary();
        if (GetParam().barX < primary.x || GetParam().barY < primary.y)
            SkipUnlessTheWindowManagerKnowsTheOtherMonitor();
        if (IsSkipped()) return;
        testing_support::WriteBytes(bar_->SettingsFile(), GetParam().stored);
        ASSERT_NO_FATAL_FAILURE(StartBarNear(GetParam().barX, GetParam().barY));
        ASSERT_FALSE(HasFailure());
        FollowTheBar();
    }
    // The dialogs' monitor is the bar's, wherever the window manager let it come to rest.
    void FollowTheBar() {
        dialogMonitor_ = MonitorOf(session_->Layout().monitors, session_->Geometry(barWindow_));
    }
    bool BarOnPrimary() const {
        const Monitor& primary = session_->Primary();
        return dialogMonitor_.x == primary.x && dialogMonitor_.y == primary.y;
    }

    // A message box called `name` centred by its client area on the bar's monitor; closed by Enter.
    void ExpectCentredBox(const std::string& name) const {
        const std::string box = session_->WaitForWindow(name);
        ASSERT_FALSE(box.empty()) << "no message box " << name << "\n" << bar_->Said();
        const WindowGeometry at = session_->Geometry(box);
        EXPECT_NEAR(at.x + at.width / 2, dialogMonitor_.x + dialogMonitor_.width / 2, 1) << at.report;
        EXPECT_NEAR(at.y + at.height / 2, dialogMonitor_.y + dialogMonitor_.height / 2, 1) << at.report;
        session_->Keys({"Return"});
        EXPECT_TRUE(testing_support::WaitFor([&] { return !session_->IsVisible(box); })) << "the box stayed";
    }

    Monitor dialogMonitor_;
};

TEST_P(Monitors, EveryDialogAndBoxOpensCentredOnTheBarsMonitor) {
    ASSERT_NO_FATAL_FAILURE(StartOnItsMonitor());
    if (IsSkipped()) return;

    FromMenu(MenuItem::Version);
    const WindowGeometry about = WaitForCentredDialog("バージョン情報", AboutSize);
    ASSERT_FALSE(about.window.empty());
    ClickControl(about, 74, 222, 103, 27); // OKButton
    WaitHidden(about, "the version dialog");

    FromMenu(MenuItem::Launcher1);
    const WindowGeometry entry = WaitForCentredDialog("ﾗﾝﾁｬｰﾎﾞﾀﾝ1設定", EntrySize);
    ASSERT_FALSE(entry.window.empty());
    Click(entry, EntryCancel);
    WaitHidden(entry, "the entry dialog");

    ClickBarButton(1); // unassigned
    ASSERT_NO_FATAL_FAILURE(ExpectCentredBox("zarvowin"));

    // The file manager on the primary monitor, clear of a dialog centred there.
    OpenFileManager({session_->Primary().x + 600, session_->Primary().y + 420});
    if (IsSkipped() || HasFatalFailure()) return;
    const WindowGeometry linked = DropOnBar();
    ASSERT_FALSE(linked.window.empty());
    Click(linked, StopButton);
    WaitHidden(linked, "the linked-launch dialog");

    const WindowGeometry general = OpenGeneralSettings();
    ASSERT_FALSE(general.window.empty());
    // Each box at its far end, right of its text: the position box at its last column, the on-top
    // box at its last pixel; OK at its own last pixel. Ticked and cleared, they store the bar's
    // place and the normal form style.
    ClickAt(general, PositionBox.left + PositionBox.width - 1, PositionBox.top + PositionBox.height / 2);
    ClickAt(general, OnTopBox.left + OnTopBox.width - 1, OnTopBox.top + OnTopBox.height - 1);
    ClickAt(general, GeneralOk.left + GeneralOk.width - 1, GeneralOk.top + GeneralOk.height - 1);
    EXPECT_TRUE(WaitForSetting("CONFIG", "ONTOP", "0")) << SettingsText();
    EXPECT_NE(Setting("CONFIG", "TOP"), "") << SettingsText();
    EXPECT_NE(Setting("CONFIG", "LEFT"), "") << SettingsText();
    WaitHidden(general, "the general dialog after OK");
}

TEST_P(Monitors, AnErrorBoxOpensOnTheBarsMonitor) {
    // The set-up stops at the bad value, and the bar stays where it was made (35, 466), on the
    // other monitor in both layouts.
    SkipUnlessTheWindowManagerKnowsTheOtherMonitor();
    if (IsSkipped()) return;
    testing_support::WriteBytes(bar_->SettingsFile(), "[CONFIG]\nTOP=abc\n");
    std::vector<std::string> environment = BarEnvironment();
    ASSERT_TRUE(bar_->Start(*session_, environment));
    barWindow_ = bar_->Window(*session_);
    ASSERT_FALSE(barWindow_.empty()) << bar_->Said();
    const std::string box = session_->WaitForWindow("Zarvo for Windows");
    ASSERT_FALSE(box.empty()) << "no error box\n" << bar_->Said();
    FollowTheBar();
    EXPECT_FALSE(BarOnPrimary()) << session_->Geometry(barWindow_).report;
    ASSERT_NO_FATAL_FAILURE(ExpectCentredBox("Zarvo for Windows"));
}

TEST_P(Monitors, AMonitorTakenAwayBringsTheBarToThePrimarysCornerAndStoresNothing) {
    ASSERT_NO_FATAL_FAILURE(StartOnItsMonitor());
    if (IsSkipped()) return;
    FromMenu(MenuItem::Version);
    const WindowGeometry about = WaitForCentredDialog("バージョン情報", AboutSize);
    ASSERT_FALSE(about.window.empty());
    const WindowGeometry before = session_->Geometry(barWindow_);
    const std::string stored = SettingsText();

    // The other monitor goes, with the version dialog open.
    session_->Run({"xrandr", "--delmonitor", "Monitor1"});
    ASSERT_EQ(session_->Run({"xrandr", "--listmonitors"}).out.find("Monitors: 1"), 0u);
    const Monitor& primary = session_->Primary();
    if (BarOnPrimary()) {
        // Out of sight of nothing: the bar and the dialog stay.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const WindowGeometry after = session_->Geometry(barWindow_);
        EXPECT_EQ(after.x, before.x) << after.report;
        EXPECT_EQ(after.y, before.y) << after.report;
        const WindowGeometry dialog = session_->Geometry(about.window);
        EXPECT_EQ(dialog.x, about.x) << dialog.report;
        EXPECT_EQ(dialog.y, about.y) << dialog.report;
    } else {
        // Its client area at the primary's corner, as the start's place puts it there; the dialog
        // centred again on the bar's monitor.
        const WindowGeometry after = bar_->WaitAt(*session_, barWindow_, primary.x, primary.y);
        EXPECT_TRUE(BarProgram::IsAt(after, primary.x, primary.y)) << after.report;
        dialogMonitor_ = primary;
        WindowGeometry dialog;
        testing_support::WaitFor([&] {
            dialog = session_->Geometry(about.window);
            return MonitorOf({primary}, dialog).x == primary.x && dialog.y >= primary.y &&
                   dialog.x >= primary.x;
        });
        EXPECT_EQ(dialog.x, primary.x + (primary.width - (AboutSize.width + 6)) / 2 + 3) << dialog.report;
        EXPECT_EQ(dialog.y, primary.y + (primary.height - (AboutSize.height + 29)) / 2 + 26) << dialog.report;
        // The bar works where it is: the menu opens from it.
        ExpectBarSaysWhereItIs(after);
    }
    EXPECT_EQ(SettingsText(), stored) << "the settings file changed";
}

INSTANTIATE_TEST_SUITE_P(TwoMonitors, Monitors,
                         testing::Values(MonitorsCase{"PrimaryBelowBarOnTheOther", PrimaryBelow, "", 0, 0},
                                         MonitorsCase{"PrimaryBelowBarOnThePrimary", PrimaryBelow,
                                                      "[CONFIG]\nLEFT=97\nTOP=674\n", 100, 700},
                                         MonitorsCase{"PrimaryRightBarOnTheOther", PrimaryRight, "", 0, 0},
                                         MonitorsCase{"PrimaryRightBarOnThePrimary", PrimaryRight,
                                                      "[CONFIG]\nLEFT=897\nTOP=74\n", 900, 100}),
                         [](const testing::TestParamInfo<MonitorsCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace desktop_testing
