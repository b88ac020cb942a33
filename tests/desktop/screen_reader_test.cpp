// What a screen reader hears of the real bar over the accessibility bus (AT-SPI, as Orca reads it):
// every button of the bar has a name, the settings button by its hint, a launcher button by its
// title once a program is assigned and by its number before, and a launcher's name follows its slot.
#include "desktop_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace desktop_testing {
namespace {

constexpr const char* BusLauncher = "/usr/libexec/at-spi-bus-launcher";

// Prints the names of the buttons in the program's window called argv[1], one a line.
constexpr const char* ListButtons = R"(
import sys, pyatspi
def walk(node):
    for child in node:
        if child is None:
            continue
        if child.getRoleName() == 'push button':
            print(child.name)
        walk(child)
for app in pyatspi.Registry.getDesktop(0):
    if app is not None and app.name == 'zarvowin':
        for window in app:
            if window is not None and window.name == sys.argv[1]:
                walk(window)
)";

class ScreenReader : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!std::filesystem::exists(BusLauncher)) GTEST_SKIP() << BusLauncher << " is not installed";
        if (session_->Run({"/usr/bin/python3", "-c", "import pyatspi"}).exitCode != 0)
            GTEST_SKIP() << "python3-pyatspi is not installed";
        busLauncher_ = std::make_unique<qt_testing::ChildProcess>(
            std::vector<std::string>{BusLauncher, "--launch-immediately"},
            session_->Environment(bar_->UserEnvironment()));
    }

    // The bar asks for the accessibility bus whatever the desktop's setting says.
    std::vector<std::string> BarEnvironment() const override {
        return {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"};
    }

    // The names of the buttons of the window called `window` as the bus reports them, once they
    // are `expected`.
    std::string WaitForNames(const std::string& window, const std::string& expected) const {
        std::string names;
        testing_support::WaitFor([&] {
            names = qt_testing::RunProgram({"/usr/bin/python3", "-c", ListButtons, window},
                                           session_->Environment(bar_->UserEnvironment()))
                        .out;
            return names == expected;
        });
        return names;
    }

    std::unique_ptr<qt_testing::ChildProcess> busLauncher_;
};

TEST_F(ScreenReader, HearsEveryBarButtonByItsCaptionOrHintAndALaunchersNameFollowsItsSlot) {
    testing_support::WriteBytes(bar_->SettingsFile(),
                                "[RUN2]\nTitle=Recorder\nFile=" + Helper().string() + "\n");
    ASSERT_NO_FATAL_FAILURE(StartBar());
    const std::string bar = "Zarvo for Win";
    EXPECT_EQ(WaitForNames(bar, "各種設定\n1\nRecorder\n3\n4\n"), "各種設定\n1\nRecorder\n3\n4\n");

    // The entry dialog's buttons keep their captions.
    FromMenu(MenuItem::Launcher1);
    const std::string title = "ﾗﾝﾁｬｰﾎﾞﾀﾝ1設定";
    const WindowGeometry entry = WaitForCentredDialog(title, EntrySize);
    ASSERT_FALSE(HasFailure());
    const std::string buttons = WaitForNames(title, "OK\nｷｬﾝｾﾙ\n参照\nクリア\n");
    for (const char* caption : {"OK\n", "ｷｬﾝｾﾙ\n", "参照\n", "クリア\n"})
        EXPECT_NE(buttons.find(caption), std::string::npos) << caption << " in\n" << buttons;

    TypeEntry(entry, "Mail", Helper().string());
    Click(entry, EntryOk);
    ASSERT_TRUE(WaitForSetting("RUN1", "File", Helper().string())) << SettingsText();
    EXPECT_EQ(WaitForNames(bar, "各種設定\nMail\nRecorder\n3\n4\n"), "各種設定\nMail\nRecorder\n3\n4\n");
}

} // namespace
} // namespace desktop_testing
