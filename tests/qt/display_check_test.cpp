// The desktop entry point's check for a display: what it chooses from the environment, and what the
// real executable says and returns when there is no display to show the bar on.
#include "child_process.h"
#include "display_check.h"

#include <gtest/gtest.h>

#include <cerrno>

using qt_testing::Fd;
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
        {":0", nullptr, nullptr, false, true, true},     // X11
        {":0", "wayland-0", nullptr, false, true, true}, // Wayland: through XWayland
        {nullptr, "wayland-0", nullptr, true, false, false},
        {":0", nullptr, "xcb", false, false, true},         // asked for already
        {":0", nullptr, "xcb:no-grab", false, false, true}, // with the plugin's options
        // Any other platform gives way to X11, and without DISPLAY there is none.
        {":0", "wayland-0", "wayland", false, true, true},
        {":0", nullptr, "wayland;xcb", false, true, true},
        {":0", nullptr, "offscreen", false, true, true},
        {":0", nullptr, "xcbx", false, true, true},
        {nullptr, "wayland-0", "wayland", true, false, false},
        {nullptr, nullptr, "offscreen", true, false, false},
        {nullptr, nullptr, "xcb", true, false, false},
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

// Qt's own options and platform are no way around the check: each gives the one plain line and 1,
// where Qt would abort (status 134) on a display it cannot open.
TEST(DesktopExecutable, QtsOwnOptionsAndPlatformsStillSayPlainlyThatThereIsNoDisplay) {
    const std::string exe = ZarvowinExecutable().string();
    struct Case {
        std::vector<std::string> argv;
        std::vector<std::string> environment;
    };
    const Case cases[] = {
        {{exe, "-display", ":59"}, {"PATH=/usr/bin:/bin"}},
        {{exe, "-platform", "offscreen"}, {"PATH=/usr/bin:/bin"}},
        {{exe}, {"PATH=/usr/bin:/bin", "QT_QPA_PLATFORM=wayland"}},
        {{exe}, {"PATH=/usr/bin:/bin", "QT_QPA_PLATFORM=offscreen"}},
        {{exe, "--", "--help"}, {"PATH=/usr/bin:/bin"}}, // after "--" it is no option
        {{exe, "--helpful", "-h"}, {"PATH=/usr/bin:/bin"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << testing::PrintToString(c.argv) << " " << testing::PrintToString(c.environment));
        const qt_testing::Output run = RunProgram(c.argv, c.environment);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "zarvowin: no display to show the bar on: DISPLAY is not set (start it in an X11 "
                           "session)\n");
        EXPECT_EQ(run.out, "");
    }
}

TEST(DesktopExecutable, AnswersHelpAndVersionWithoutADisplay) {
    const std::string exe = ZarvowinExecutable().string();
    struct Case {
        std::vector<std::string> arguments;
        const char* begins;
    };
    const Case cases[] = {
        {{"--help"}, "Usage: zarvowin [--help | --version]\n"},
        {{"--version"}, "zarvowin " ZARVO_VERSION "\n"},
        {{"-display", ":59", "--version", "--help"}, "zarvowin " ZARVO_VERSION "\n"}, // the first wins
        {{"some-file.txt", "--help"}, "Usage: zarvowin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        std::vector<std::string> argv{exe};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const qt_testing::Output run = RunProgram(argv, {"PATH=/usr/bin:/bin"});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.out.starts_with(c.begins)) << run.out;
        EXPECT_TRUE(run.out.ends_with("\n"));
        EXPECT_EQ(run.err, "");
    }
    // An answer that cannot be written is a failure, said on standard error.
    const Fd full(open("/dev/full", O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(full);
    qt_testing::Pipe err;
    qt_testing::ChildProcess child({exe, "--help"}, {"PATH=/usr/bin:/bin"}, full.Get(), err.write.Get());
    err.write.Reset();
    const std::string said = qt_testing::ReadAll(err.read.Get(), std::chrono::seconds(10));
    EXPECT_EQ(child.Wait(std::chrono::seconds(1)), 1);
    EXPECT_EQ(said, "zarvowin: cannot write the answer: No space left on device\n");
}

} // namespace
