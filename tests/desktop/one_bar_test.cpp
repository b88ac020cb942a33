// One bar per settings file: a second start of the same program (so of the same settings file)
// brings the running bar forward and ends with status 0, leaving one bar; a copy of the program in
// another folder, with its own settings file, starts a bar of its own.
#include "desktop_fixture.h"
#include "startup_listener.h"

#include <gtest/gtest.h>

namespace desktop_testing {
namespace {

namespace fs = std::filesystem;

class OneBar : public DesktopTest {
protected:
    // The windows called "Zarvo for Win" that are mapped.
    std::vector<std::string> Bars() const {
        const std::string found =
            session_->Run({"xdotool", "search", "--onlyvisible", "--name", "^Zarvo for Win$"}).out;
        std::vector<std::string> bars;
        for (std::size_t at = 0; at < found.size();) {
            const std::size_t end = found.find('\n', at);
            if (end > at) bars.push_back(found.substr(at, end - at));
            at = end == std::string::npos ? found.size() : end + 1;
        }
        return bars;
    }
    // `program` run as the session's user; its exit status once it ended by itself.
    std::optional<int> RunToItsEnd(const fs::path& program, std::vector<std::string> more = {}) const {
        more.insert(more.end(), {"QT_QPA_PLATFORM=xcb", "ZARVO_CODEPAGE=65001"});
        qt_testing::ChildProcess second({program.string()},
                                        session_->Environment(bar_->UserEnvironment(more)));
        return second.Wait(std::chrono::seconds(20));
    }
};

TEST_F(OneBar, ASecondStartOfOneSettingsFileBringsTheRunningBarForwardAndEnds) {
    ASSERT_NO_FATAL_FAILURE(StartBar());
    // Another window takes the keyboard from the bar.
    qt_testing::ChildProcess other(
        {qt_testing::FindProgram("xmessage").value_or("xmessage"), "-title", "other", "other window"},
        session_->Environment());
    const std::string otherWindow = session_->WaitForWindow("^other$");
    ASSERT_FALSE(otherWindow.empty());
    session_->Run({"xdotool", "windowactivate", "--sync", otherWindow});
    ASSERT_NE(ActiveWindow(), barWindow_);

    EXPECT_EQ(RunToItsEnd(bar_->Program()), 0);
    EXPECT_TRUE(bar_->Running());
    EXPECT_EQ(Bars(), std::vector<std::string>{barWindow_});
    // Forward: the window manager activates it, or marks it as asking for attention.
    EXPECT_TRUE(testing_support::WaitFor([&] {
        return ActiveWindow() == barWindow_ ||
               session_->Run({"xprop", "-id", barWindow_, "_NET_WM_STATE"}).out.find("DEMANDS_ATTENTION") !=
                   std::string::npos;
    })) << "active: "
        << ActiveWindow() << ", bar: " << barWindow_;
    // The bar goes on answering: a third start meets it too, and ends the feedback of its launch.
    qt_testing::StartupListener desktop(session_->Display());
    EXPECT_EQ(RunToItsEnd(bar_->Program(), {"DESKTOP_STARTUP_ID=zarvo-test-second-1_TIME0"}), 0);
    EXPECT_EQ(Bars().size(), 1u);
    const std::string removed = desktop.WaitFor("remove:");
    EXPECT_EQ(qt_testing::StartupValue(removed, "ID"), "zarvo-test-second-1_TIME0") << removed;
}

TEST_F(OneBar, ACopyWithItsOwnSettingsFileStartsABarOfItsOwn) {
    ASSERT_NO_FATAL_FAILURE(StartBar());
    fs::create_directory(Root() / "copy");
    const fs::path copy = Root() / "copy" / "zarvowin";
    fs::copy_file(bar_->Program(), copy);
    qt_testing::ChildProcess second({copy.string()}, session_->Environment(bar_->UserEnvironment(
                                                         {"QT_QPA_PLATFORM=xcb", "ZARVO_CODEPAGE=65001"})));
    EXPECT_TRUE(testing_support::WaitFor([&] { return Bars().size() == 2; })) << Bars().size() << " bars";
    EXPECT_TRUE(second.Running());
    EXPECT_TRUE(bar_->Running());
}

} // namespace
} // namespace desktop_testing
