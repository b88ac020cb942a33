// What the real bar passes on to a program it starts: the environment it was started with, never
// what it set for itself (QT_QPA_PLATFORM=xcb) nor its own startup id, and the signals it was
// started with ignored. A bar started under nohup stays up at a hang-up.
#include "desktop_fixture.h"

#include <gtest/gtest.h>

#include <csignal>

namespace desktop_testing {
namespace {

class PassedOn : public DesktopTest {
protected:
    std::vector<std::string> BarEnvironment() const override {
        // A Wayland session's Qt programs are told so; the bar runs on X11 all the same.
        return {"QT_QPA_PLATFORM=wayland", "DESKTOP_STARTUP_ID=the-bars-own_TIME0",
                "ZARVO_GIVEN=to the bar\nwith a line break"};
    }
    void SetUp() override {
        DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        testing_support::WriteBytes(bar_->SettingsFile(), "[RUN1]\nFile=" + Helper().string() + "\n");
    }

    testing_support::Record Launch() const {
        ClickBarButton(1);
        const std::vector<testing_support::Record> records = WaitForLaunches(1);
        EXPECT_EQ(records.size(), 1u) << "the launcher did not start the helper\n" << bar_->Said();
        return records.empty() ? testing_support::Record{} : records.front();
    }
};

TEST_F(PassedOn, TheProgramItStartsGetsTheEnvironmentTheBarWasGiven) {
    ASSERT_NO_FATAL_FAILURE(StartBar());
    const testing_support::Record r = Launch();
    EXPECT_EQ(r.Variable("QT_QPA_PLATFORM"), "wayland");
    EXPECT_EQ(r.Variable("ZARVO_GIVEN"), "to the bar\nwith a line break");
    EXPECT_EQ(r.Variable("DISPLAY"), session_->Environment().front().substr(8));
    EXPECT_EQ(r.startupId, std::nullopt);
    // Nothing ignored, since nothing was at the bar's start.
    EXPECT_EQ(r.ignoredSignals, "0000000000000000");
}

TEST_F(PassedOn, ABarUnderNohupOutlivesAHangUpAndWhatItStartsIgnoresItToo) {
    const std::optional<std::string> nohup = qt_testing::FindProgram("nohup");
    ASSERT_TRUE(nohup);
    bar_->RunUnder({*nohup});
    ASSERT_NO_FATAL_FAILURE(StartBar());
    bar_->Signal(SIGHUP);
    // The click is answered after the hang-up: a bar that took it would have ended by then.
    const testing_support::Record r = Launch();
    EXPECT_TRUE(r.Ignores(SIGHUP));
    EXPECT_EQ(r.ignoredSignals, "0000000000000001"); // SIGHUP only; the rest back to their defaults
    EXPECT_TRUE(bar_->Running());
    // The other termination signals still end it, as usual.
    bar_->Signal(SIGTERM);
    EXPECT_EQ(bar_->Wait(std::chrono::seconds(10)), 0);
}

} // namespace
} // namespace desktop_testing
