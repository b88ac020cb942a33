// The real bar as a citizen of the desktop: on every workspace as docks and panels are (the bar
// stays in view when the user switches, across the stay-on-top switch and the caption command),
// still in the taskbar, while its dialogs open on the workspace that the user is on; and every
// window of it shows the program's own icon to the taskbar.
#include "desktop_fixture.h"

#include "shell/icons.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace desktop_testing {
namespace {

class Workspaces : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Window managers start with several workspaces by default; a user's own settings may have one.
        if (std::atoi(session_->Run({"xdotool", "get_num_desktops"}).out.c_str()) < 2)
            session_->Run({"xdotool", "set_num_desktops", "2"});
        ASSERT_TRUE(testing_support::WaitFor([&] {
            return std::atoi(session_->Run({"xdotool", "get_num_desktops"}).out.c_str()) >= 2;
        })) << session_->Run({"xprop", "-root", "_NET_NUMBER_OF_DESKTOPS"}).out;
    }

    // Switches to workspace `n` (from 0), as a pager does.
    void SwitchTo(int n) const {
        session_->Run({"xdotool", "set_desktop", std::to_string(n)});
        EXPECT_TRUE(testing_support::WaitFor([&] {
            return std::atoi(session_->Run({"xdotool", "get_desktop"}).out.c_str()) == n;
        })) << "no switch to workspace "
            << n;
    }

    // On every workspace by the protocol's words for it, in the taskbar, and in view on each workspace.
    void ExpectOnEveryWorkspace(const char* when) const {
        SCOPED_TRACE(when);
        EXPECT_TRUE(testing_support::WaitFor([&] {
            return session_->Property(barWindow_, "_NET_WM_DESKTOP").find("= 4294967295") !=
                   std::string::npos;
        })) << session_->Property(barWindow_, "_NET_WM_DESKTOP");
        const std::string state = session_->Property(barWindow_, "_NET_WM_STATE");
        // A window manager that knows the sticky state keeps it (openbox does not, and drops it).
        if (session_->Run({"xprop", "-root", "_NET_SUPPORTED"}).out.find("_NET_WM_STATE_STICKY") !=
            std::string::npos) {
            EXPECT_NE(state.find("_NET_WM_STATE_STICKY"), std::string::npos) << state;
        }
        EXPECT_EQ(state.find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos) << state;
        const std::string type = session_->Property(barWindow_, "_NET_WM_WINDOW_TYPE");
        EXPECT_EQ(type.find("_DOCK"), std::string::npos) << type;
        for (const int n : {1, 0}) {
            SwitchTo(n);
            EXPECT_TRUE(testing_support::WaitFor([&] { return session_->IsVisible(barWindow_); }))
                << "the bar is out of view on workspace " << n + 1;
        }
    }
};

TEST_F(Workspaces, TheBarStaysInViewOnEveryWorkspaceAcrossTheCaptionAndTheStayOnTopSwitch) {
    ASSERT_NO_FATAL_FAILURE(StartBar());
    ExpectOnEveryWorkspace("at the start");

    // On the second workspace the bar works, and its dialog opens there, on that workspace alone.
    SwitchTo(1);
    FromMenu(MenuItem::Version);
    const WindowGeometry about = WaitForCentredDialog("バージョン情報", AboutSize);
    ASSERT_FALSE(HasFailure());
    EXPECT_NE(session_->Property(about.window, "_NET_WM_DESKTOP").find("= 1\n"), std::string::npos)
        << session_->Property(about.window, "_NET_WM_DESKTOP");
    EXPECT_EQ(session_->Property(about.window, "_NET_WM_STATE").find("_NET_WM_STATE_STICKY"),
              std::string::npos);
    SwitchTo(0);
    EXPECT_TRUE(testing_support::WaitFor([&] { return !session_->IsVisible(about.window); }))
        << "the version dialog followed to the first workspace";

    // The caption into view and out again: the frame changes, the workspaces stay.
    FromMenu(MenuItem::TitleBar);
    WaitForBarNear(0, 26);
    ExpectOnEveryWorkspace("with the caption in view");
    FromMenu(MenuItem::TitleBar);
    WaitForBarNear(0, 0);
    ExpectOnEveryWorkspace("with the caption above the screen");

    // Stay-on-top off: the bar is an ordinary window, on every workspace still.
    FromMenu(MenuItem::Settings);
    const WindowGeometry general = WaitForCentredDialog("ダイアログ", GeneralSize);
    ASSERT_FALSE(HasFailure());
    Toggle(general, OnTopBox);
    Click(general, GeneralOk);
    ASSERT_TRUE(WaitForSetting("CONFIG", "ONTOP", "0")) << SettingsText();
    EXPECT_TRUE(testing_support::WaitFor([&] {
        return session_->Property(barWindow_, "_NET_WM_STATE").find("_NET_WM_STATE_ABOVE") ==
               std::string::npos;
    })) << session_->Property(barWindow_, "_NET_WM_STATE");
    ExpectOnEveryWorkspace("after the stay-on-top switch");
}

// The icon as the window says it: width, height, then the pixels as 0xAARRGGBB, from xprop.
std::vector<std::uint32_t> IconProperty(const XSession& session, const std::string& window) {
    const std::string said = session.Run({"xprop", "-id", window, "-notype", "32c", "_NET_WM_ICON"}).out;
    std::vector<std::uint32_t> values;
    const std::size_t equals = said.find('=');
    if (equals == std::string::npos) return values;
    for (const char* at = said.c_str() + equals + 1; *at != '\0';) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(at, &end, 10);
        if (end == at) break;
        values.push_back(static_cast<std::uint32_t>(value));
        at = end;
        while (*at == ',' || *at == ' ' || *at == '\n')
            ++at;
    }
    return values;
}

using WindowIcons = DesktopTest;

// The images of a _NET_WM_ICON value (width, height, pixels, then the next), by their side, each
// transparent pixel without a colour; a width without a square image of its pixels ends it.
std::map<std::uint32_t, std::vector<std::uint32_t>> IconImages(const std::vector<std::uint32_t>& property) {
    std::map<std::uint32_t, std::vector<std::uint32_t>> images;
    for (std::size_t at = 0; at + 2 <= property.size();) {
        const std::uint32_t width = property[at];
        const std::size_t count = std::size_t{width} * property[at + 1];
        if (width != property[at + 1] || at + 2 + count > property.size()) break;
        std::vector<std::uint32_t>& pixels = images[width];
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t pixel = property[at + 2 + i];
            pixels.push_back(pixel >> 24 == 0 ? 0 : pixel);
        }
        at += 2 + count;
    }
    return images;
}

TEST_F(WindowIcons, TheBarAndEveryDialogShowTheProgramsOwnIconInTheSizesDesktopsAskFor) {
    ASSERT_NO_FATAL_FAILURE(StartBar());
    // The icon that the program carries, as every program's icon is read.
    const win16::HICON handle = win16::ExtractIcon(win16::HINSTANCE{}, bar_->Program().c_str(), 0);
    const win16::IconImage* carried = win16::GetIconImage(handle);
    ASSERT_NE(carried, nullptr);
    ASSERT_EQ(carried->width, 32);
    ASSERT_EQ(carried->height, 32);
    // The larger sizes are the icon's own pixels made larger, as its hicolor files are.
    const auto scaledUp = [&](int side) {
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const std::uint32_t pixel =
                    carried->pixels[static_cast<std::size_t>(y * 32 / side * 32 + x * 32 / side)];
                pixels.push_back(pixel >> 24 == 0 ? 0 : pixel);
            }
        return pixels;
    };
    std::map<std::uint32_t, std::vector<std::uint32_t>> expected;
    for (const int side : {32, 48, 64, 128})
        expected[static_cast<std::uint32_t>(side)] = scaledUp(side);
    win16::DestroyIcon(handle);

    std::vector<std::string> windows{barWindow_};
    FromMenu(MenuItem::Version);
    windows.push_back(WaitForWindowSized("バージョン情報", AboutSize).window);
    FromMenu(MenuItem::Settings);
    windows.push_back(WaitForWindowSized("ダイアログ", GeneralSize).window);
    FromMenu(MenuItem::Launcher1);
    windows.push_back(WaitForWindowSized("ﾗﾝﾁｬｰﾎﾞﾀﾝ1設定", EntrySize).window);
    ASSERT_FALSE(HasFailure());
    for (const std::string& window : windows) {
        SCOPED_TRACE(window);
        const auto images = IconImages(IconProperty(*session_, window));
        std::vector<std::uint32_t> sides;
        for (const auto& [side, pixels] : images)
            sides.push_back(side);
        EXPECT_EQ(sides, (std::vector<std::uint32_t>{16, 32, 48, 64, 128}));
        if (images.size() != 5) continue;
        for (const auto& [side, pixels] : expected)
            EXPECT_EQ(images.at(side), pixels) << side << ": " << session_->Property(window, "_NET_WM_ICON");
        // Averaged down: the middle of the blue tile stays blue, the corner outside it stays clear.
        EXPECT_EQ(images.at(16)[0], 0u);
        EXPECT_EQ(images.at(16)[2 * 16 + 8] & 0xFFFFFF, 0x0000FFu);
    }
}

} // namespace
} // namespace desktop_testing
