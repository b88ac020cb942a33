// The desktop entry point's check for a display: what it chooses from the environment, and what the
// real executable says and returns when there is no display to show the bar on.
#include "child_process.h"
#include "display_check.h"

#include <gtest/gtest.h>

#include <cerrno>

using qt_testing::RunProgram;
using qt_testing::ZarvowinExecutable;
using vcl::qt::ChooseDisplay;

namespace {

TEST(DisplayChoice, FollowsTheEnvironment) {
    struct Case {
        const char* display;
        const char* wayland;
        const char* platform;
        bool problem, forceXcb, checkX;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, true, false, false}, // nowhere to show the bar
        {"", "", "", true, false, false},                // empty counts as unset
        {":0", nullptr, nullptr, false, false, true},    // X11
        {":0", "wayland-0", nullptr, false, true, true}, // Wayland: through XWayland
        {nullptr, "wayland-0", nullptr, true, false, false},
        {nullptr, "wayland-0", "wayland", false, false, false}, // the user's own choice stands
        {nullptr, nullptr, "offscreen", false, false, false},
        {":0", nullptr, "xcb", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-") << " "
                     << (c.platform ? c.platform : "-"));
        const vcl::qt::DisplayChoice choice = ChooseDisplay(c.display, c.wayland, c.platform);
        EXPECT_EQ(choice.problem.has_value(), c.problem);
        EXPECT_EQ(choice.forceXcb, c.forceXcb);
        EXPECT_EQ(choice.checkX, c.checkX);
    }
    // Named after the program that asks: this test program here, zarvowin below.
    EXPECT_EQ(ChooseDisplay(nullptr, nullptr, nullptr).problem,
              std::string(program_invocation_short_name) +
                  ": no display to show the bar on: DISPLAY is not set (start it in an X11 session)");
}

TEST(DisplayChoice, AnXServerThatIsNotThereIsNotReachable) {
    EXPECT_FALSE(vcl::qt::XServerReachable(":9876"));
    EXPECT_FALSE(vcl::qt::XServerReachable("no-such-display"));
}

TEST(DesktopExecutable, WithoutADisplayItSaysSoPlainlyAndEndsWithOne) {
    const std::string exe = ZarvowinExecutable().string();
    ASSERT_TRUE(std::filesystem::exists(exe)) << exe;
    struct Case {
        std::vector<std::string> environment;
        const char* says;
    };
    const Case cases[] = {
        {{"PATH=/usr/bin:/bin"},
         "zarvowin: no display to show the bar on: DISPLAY is not set (start it in an X11 session)\n"},
        {{"PATH=/usr/bin:/bin", "DISPLAY=:9876"},
         "zarvowin: cannot reach the X display \":9876\" to show the bar on"},
        {{"PATH=/usr/bin:/bin", "DISPLAY=:9876\x1b[2J"},
         "zarvowin: cannot reach the X display \":9876?[2J\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const qt_testing::Output run = RunProgram({exe}, c.environment);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err.substr(0, std::string(c.says).size()), c.says);
        EXPECT_EQ(run.out, "");
    }
}

} // namespace
