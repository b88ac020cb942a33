// Startup notification on the real bar, heard as a desktop hears it on the root window: the bar
// ends the feedback of its own launch and keeps its id to itself; a program that it starts from a
// desktop entry asking for feedback is announced and gets the id, and no other program gets one.
#include "desktop_fixture.h"
#include "startup_listener.h"

#include <gtest/gtest.h>

namespace desktop_testing {
namespace {

class StartupNotification : public DesktopTest {
protected:
    std::vector<std::string> BarEnvironment() const override { return environment_; }
    std::string Entry(const std::string& name, const std::string& keys) const {
        const std::filesystem::path path = Root() / (name + ".desktop");
        testing_support::WriteBytes(path, "[Desktop Entry]\nType=Application\nName=Recorder Tool\nExec=" +
                                              Helper().string() + " %f\n" + keys);
        return path.string();
    }
    std::vector<std::string> environment_;
};

TEST_F(StartupNotification, TheBarEndsItsOwnFeedbackAndKeepsItsIdToItself) {
    qt_testing::StartupListener desktop(session_->Display());
    testing_support::WriteBytes(bar_->SettingsFile(), "[RUN1]\nFile=" + Helper().string() + "\n");
    environment_ = {"DESKTOP_STARTUP_ID=zarvo-test-launcher-1_TIME0"};
    ASSERT_NO_FATAL_FAILURE(StartBar());
    const std::string removed = desktop.WaitFor("remove:");
    EXPECT_EQ(qt_testing::StartupValue(removed, "ID"), "zarvo-test-launcher-1_TIME0") << removed;

    ClickBarButton(1);
    const std::vector<testing_support::Record> started = WaitForLaunches(1);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started.front().startupId, std::nullopt) << "the bar's own id went on to a program it started";
}

TEST_F(StartupNotification, AnEntryThatAsksIsAnnouncedAndItsProgramGetsTheId) {
    qt_testing::StartupListener desktop(session_->Display());
    const std::string asks = Entry("asks", "StartupNotify=true\nIcon=zarvo-recorder\n");
    const std::string quiet = Entry("quiet", "");
    testing_support::WriteBytes(bar_->SettingsFile(),
                                "[RUN1]\nFile=" + asks + "\n[RUN2]\nFile=" + quiet + "\n");
    ASSERT_NO_FATAL_FAILURE(StartBar());

    ClickBarButton(1);
    const std::vector<testing_support::Record> first = WaitForLaunches(1);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_TRUE(first.front().startupId.has_value()) << "no DESKTOP_STARTUP_ID";
    const std::string id = *first.front().startupId;
    EXPECT_TRUE(id.starts_with("zarvowin-")) << id;
    const std::string announced = desktop.WaitFor("new:");
    ASSERT_FALSE(announced.empty()) << "no new: message on the root window";
    using qt_testing::StartupValue;
    EXPECT_EQ(StartupValue(announced, "ID"), id) << announced;
    EXPECT_EQ(StartupValue(announced, "NAME"), "Recorder Tool") << announced;
    EXPECT_EQ(StartupValue(announced, "BIN"), "zarvo_record_args") << announced;
    EXPECT_EQ(StartupValue(announced, "ICON"), "zarvo-recorder") << announced;
    EXPECT_EQ(StartupValue(announced, "SCREEN"), "0") << announced;
    EXPECT_EQ(StartupValue(announced, "DESKTOP"), "0") << announced;
    EXPECT_EQ(StartupValue(announced, "APPLICATION_ID"), asks) << announced;
    // The server's time of the launch, which the id ends with too.
    const std::string time = StartupValue(announced, "TIMESTAMP");
    ASSERT_FALSE(time.empty()) << announced;
    EXPECT_NE(std::stoul(time), 0u) << announced;
    EXPECT_TRUE(id.ends_with("_TIME" + time)) << id;

    ClickBarButton(2);
    const std::vector<testing_support::Record> both = WaitForLaunches(2);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both.back().startupId, std::nullopt);
    std::size_t announcements = 0;
    for (const std::string& message : desktop.Messages())
        announcements += message.starts_with("new:") ? 1 : 0;
    EXPECT_EQ(announcements, 1u) << "an entry without StartupNotify was announced";
}

} // namespace
} // namespace desktop_testing
