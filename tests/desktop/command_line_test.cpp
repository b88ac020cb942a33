// The real bar's command line on an X session: Qt's own options and another platform asked for in
// the environment are no way to make it abort; it comes up on the session's display as without them.
#include "desktop_fixture.h"

#include <gtest/gtest.h>

namespace desktop_testing {
namespace {

class CommandLine : public DesktopTest {
protected:
    std::vector<std::string> BarEnvironment() const override { return environment_; }
    std::vector<std::string> environment_;
};

TEST_F(CommandLine, QtsOptionsAndAnotherPlatformStillBringTheBarUpOnTheSessionsDisplay) {
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> environment;
    };
    const Case cases[] = {
        {{"-display", ":59"}, {}}, // Qt would abort on a display that is not there
        {{}, {"QT_QPA_PLATFORM=wayland"}},
        {{}, {"QT_QPA_PLATFORM=offscreen"}},
        {{"-platform", "offscreen", "-reverse", "a-file.txt", "--", "--help"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments) + " " + testing::PrintToString(c.environment));
        bar_->SetArguments(c.arguments);
        environment_ = c.environment;
        ASSERT_NO_FATAL_FAILURE(StartBar());
        EXPECT_TRUE(bar_->Running());
        ASSERT_NO_FATAL_FAILURE(StopBar());
        barWindow_.clear();
    }
}

} // namespace
} // namespace desktop_testing
