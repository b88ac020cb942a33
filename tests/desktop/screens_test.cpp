// The real bar is never lost out of sight: a stored place that shows none of its buttons on any
// monitor (one unplugged since, a smaller screen, a hand-edited number) starts it in the corner, and
// the stored keys stay until the general settings are saved; a place on any monitor, or partly on
// one, stays as stored.
#include "desktop_fixture.h"

#include <gtest/gtest.h>

namespace desktop_testing {
namespace {

// A stored place and where the bar's client area comes up (device pixels).
struct PlaceCase {
    const char* stored;
    int x, y;
};

class Screens : public DesktopTest {
protected:
    void StartWith(const PlaceCase& c) {
        SCOPED_TRACE(c.stored);
        testing_support::WriteBytes(bar_->SettingsFile(), c.stored);
        // A frame partly off the screen is where a window manager's rules may differ.
        StartBarNear(c.x, c.y);
        EXPECT_EQ(SettingsText(), c.stored) << "the start changed the settings file";
    }
};

// The primary monitor and a smaller one to its right, top-aligned.
class TwoScreens : public Screens {
protected:
    qt_testing::ScreenLayout Layout() const override { return {{{0, 0, 1024, 768}, {1024, 0, 800, 600}}}; }
};

TEST_F(TwoScreens, APlaceOnEitherScreenStaysAndOneOnNeitherGivesTheCorner) {
    const PlaceCase cases[] = {
        {"[CONFIG]\nLEFT=1100\nTOP=100\n", 1103, 126}, // on the second monitor
        {"[CONFIG]\nLEFT=1000\nTOP=300\n", 1003, 326}, // across both
        {"[CONFIG]\nLEFT=1100\nTOP=700\n", 0, 0},      // below the second, right of the first
        {"[CONFIG]\nLEFT=3000\nTOP=100\n", 0, 0},      // right of both
        {"[CONFIG]\nLEFT=-150\nTOP=200\n", -147, 226}, // partly off the first's left edge
        {"[CONFIG]\nTOP=-99999\n", 0, 0},              // hand-edited: wraps far below every screen
    };
    for (const PlaceCase& c : cases)
        ASSERT_NO_FATAL_FAILURE(StartWith(c));

    // Saving the general settings with the position box ticked stores the corner it now has.
    FromMenu(MenuItem::Settings);
    const WindowGeometry general = WaitForCentredDialog("ダイアログ", GeneralSize);
    ASSERT_FALSE(HasFailure());
    Toggle(general, PositionBox);
    Click(general, GeneralOk);
    // The keys are written one after the other.
    EXPECT_TRUE(WaitForSetting("CONFIG", "TOP", "-26")) << SettingsText();
    EXPECT_TRUE(WaitForSetting("CONFIG", "LEFT", "-3")) << SettingsText();
}

using OneScreen = Screens;

TEST_F(OneScreen, APlaceOnAMonitorUnpluggedSinceGivesTheCornerAndTheCaptionPlacesStay) {
    const PlaceCase cases[] = {
        {"[CONFIG]\nLEFT=1100\nTOP=100\n", 0, 0}, // the second monitor of the case above, gone
        {"[CONFIG]\nLEFT=-3\nTOP=800\n", 0, 0},   // below a screen that got smaller
        {"[CONFIG]\nLEFT=-3\nTOP=0\n", 0, 26},    // the title bar command's places
        {"[CONFIG]\nLEFT=-3\nTOP=-26\n", 0, 0},
        {"[CONFIG]\nLEFT=100\nTOP=-50\n", 103, -24}, // the buttons' lower part on the screen
    };
    for (const PlaceCase& c : cases)
        ASSERT_NO_FATAL_FAILURE(StartWith(c));
}

} // namespace
} // namespace desktop_testing
