// What a screen reader hears of the bar's windows: the accessibility bus of the test's session
// (AT-SPI, as Orca reads it), asked through python3-pyatspi. The bar must be started with
// QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 after the bus, so that it speaks whatever the desktop's setting.
#pragma once

#include "bar_program.h"
#include "child_process.h"
#include "file_helpers.h"
#include "x_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace desktop_testing {

class AccessibilityBus {
public:
    static constexpr const char* Launcher = "/usr/libexec/at-spi-bus-launcher";

    // Why the bus cannot be heard on this machine; nothing when it can.
    static std::optional<std::string> Missing(const qt_testing::XSession& session) {
        if (!std::filesystem::exists(Launcher)) return std::string(Launcher) + " is not installed";
        if (session.Run({"/usr/bin/python3", "-c", "import pyatspi"}).exitCode != 0)
            return "python3-pyatspi is not installed";
        return std::nullopt;
    }

    AccessibilityBus(const qt_testing::XSession& session, const qt_testing::BarProgram& bar)
        : session_(session), bar_(bar), launcher_(std::make_unique<qt_testing::ChildProcess>(
                                            std::vector<std::string>{Launcher, "--launch-immediately"},
                                            session.Environment(bar.UserEnvironment()))) {}

    // What `script` (Python with pyatspi) prints, run with `window` as its argument.
    std::string Ask(const char* script, const std::string& window) const {
        return qt_testing::RunProgram({"/usr/bin/python3", "-c", script, window},
                                      session_.Environment(bar_.UserEnvironment()))
            .out;
    }

    // Whether the program's window called `window` says it is the active one: the bar has taken the
    // focus that the window manager gave it, so a key pressed now reaches it.
    bool IsActive(const std::string& window) const {
        return qt_testing::RunProgram({"/usr/bin/python3", "-c", ActiveWindow, window},
                                      session_.Environment(bar_.UserEnvironment()))
                   .exitCode == 0;
    }

    // "role:name" of the buttons, check boxes and labels in the program's windows called `window`,
    // one a line after a first newline, once each of `expected` is among them (else a failure names
    // those missing).
    std::string WaitForNames(const std::string& window, const std::vector<std::string>& expected) const {
        std::string names;
        const auto has = [&](const std::string& name) {
            return names.find("\n" + name + "\n") != std::string::npos;
        };
        testing_support::WaitFor([&] {
            names = "\n" + Ask(ListNames, window);
            return std::all_of(expected.begin(), expected.end(), has);
        });
        for (const std::string& name : expected)
            EXPECT_TRUE(has(name)) << name << " in " << window << ":" << names;
        return names;
    }

private:
    static constexpr const char* ActiveWindow = R"(
import sys, pyatspi
for app in pyatspi.Registry.getDesktop(0):
    if app is not None and app.name == 'zarvowin':
        for window in app:
            if window is not None and window.name == sys.argv[1] and \
                    window.getState().contains(pyatspi.STATE_ACTIVE):
                sys.exit(0)
sys.exit(1)
)";
    static constexpr const char* ListNames = R"(
import sys, pyatspi
roles = ('push button', 'check box', 'label')
def walk(node):
    for child in node:
        if child is None:
            continue
        if child.getRoleName() in roles:
            print(child.getRoleName() + ':' + child.name)
        walk(child)
for app in pyatspi.Registry.getDesktop(0):
    if app is not None and app.name == 'zarvowin':
        for window in app:
            if window is not None and window.name == sys.argv[1]:
                walk(window)
)";

    const qt_testing::XSession& session_;
    const qt_testing::BarProgram& bar_;
    std::unique_ptr<qt_testing::ChildProcess> launcher_;
};

} // namespace desktop_testing
