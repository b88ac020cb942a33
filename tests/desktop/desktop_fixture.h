// The real bar on an X session of the test's own, with a fresh user, and the tests' record helper at
// hand: every program that the bar starts inherits ZARVO_RECORD, so a launch of the helper is written
// down in the test's record file.
#pragma once

#include "bar_program.h"
#include "child_process.h"
#include "file_helpers.h"
#include "x_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace desktop_testing {

using qt_testing::BarProgram;
using qt_testing::WindowGeometry;
using qt_testing::XSession;

class DesktopTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xwininfo", "xprop", "import"})
            if (!qt_testing::FindProgram(tool)) GTEST_SKIP() << tool << " is not installed";
        ASSERT_TRUE(std::filesystem::exists(qt_testing::ZarvowinExecutable()));
        root_ = std::filesystem::canonical(folder_.path());
        std::filesystem::create_directory(root_ / "bar");
        bar_ = std::make_unique<BarProgram>(root_ / "bar");
        // The helper runs from a folder of its own, which is then the working folder it reports.
        std::filesystem::create_directory(root_ / "helper");
        std::filesystem::copy_file(ZARVO_RECORD_ARGS, Helper());
        session_ = std::make_unique<XSession>();
        ASSERT_TRUE(session_->Ready()) << session_->Problem();
    }

    // Starts the bar and waits until its first activation has put it in the screen corner.
    void StartBar() {
        ASSERT_TRUE(bar_->Start(*session_, {"ZARVO_RECORD=" + Record().string()}));
        barWindow_ = bar_->Window(*session_);
        ASSERT_FALSE(barWindow_.empty()) << "the bar's window did not come up\n" << bar_->Said();
        const WindowGeometry at = bar_->WaitInCorner(*session_, barWindow_);
        ASSERT_TRUE(BarProgram::InCorner(at)) << at.report << session_->State();
    }

    // Waits for the dialog called `name` and checks that its client area of `width` × `height` is
    // centred on the screen as a frame of 3 pixels at the sides and 26 above the client area puts it.
    WindowGeometry WaitForCentredDialog(const std::string& name, int width, int height) const {
        const std::string window = session_->WaitForWindow(name);
        EXPECT_FALSE(window.empty()) << "no window " << name << "\n" << bar_->Said();
        if (window.empty()) return {};
        const WindowGeometry at = session_->Geometry(window);
        EXPECT_EQ(at.width, width) << at.report;
        EXPECT_EQ(at.height, height) << at.report;
        EXPECT_EQ(at.x, (XSession::ScreenWidth - (width + 6)) / 2 + 3) << at.report;
        EXPECT_EQ(at.y, (XSession::ScreenHeight - (height + 29)) / 2 + 26) << at.report;
        return at;
    }

    // A click at a point of a window's client area.
    void ClickAt(const WindowGeometry& window, int x, int y) const {
        session_->Click(window.x + x, window.y + y);
    }

    // The first record of a launch, once the helper has written it completely, up to what the helper
    // says about its descriptors (the argument count, the arguments and the working folder).
    std::string WaitForLaunch(std::chrono::milliseconds timeout = std::chrono::seconds(15)) const {
        std::string text;
        testing_support::WaitFor(
            [&] {
                text = testing_support::ReadBytes(Record());
                return text.find("end\n") != std::string::npos;
            },
            timeout);
        return text.substr(0, text.find("stdin_devnull="));
    }

    std::filesystem::path Helper() const { return root_ / "helper" / "zarvo_record_args"; }
    std::filesystem::path Record() const { return root_ / "record.txt"; }
    const std::filesystem::path& Root() const { return root_; }

    testing_support::TempDir folder_;
    std::filesystem::path root_;
    std::unique_ptr<XSession> session_; // declared before the bar, so that it stops after it
    std::unique_ptr<BarProgram> bar_;
    std::string barWindow_;
};

} // namespace desktop_testing
