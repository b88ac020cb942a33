// The real bar on an X session of the test's own, with a fresh user, and the tests' record helper at
// hand: every program that the bar starts inherits ZARVO_RECORD, so a launch of the helper is written
// down in the test's record file. Points that the tests click are the bar's own pixels (the layout of
// its windows), times the session's scale on a high-resolution screen.
#pragma once

#include "bar_program.h"
#include "child_process.h"
#include "file_helpers.h"
#include "records.h"
#include "win16.h"
#include "x_session.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace desktop_testing {

using qt_testing::BarProgram;
using qt_testing::WindowGeometry;
using qt_testing::XSession;

// The items of the settings menu, from the top.
enum class MenuItem { Settings, TitleBar, Launcher1, Launcher2, Launcher3, Launcher4, Version, Exit };
inline constexpr int MenuItems = 8;

// Client sizes of the windows, in the bar's own pixels.
struct Size {
    int width, height;
};
inline constexpr Size AboutSize{251, 257};
inline constexpr Size EntrySize{346, 183};
inline constexpr Size GeneralSize{387, 186};
inline constexpr Size LinkedSize{196, 124};

// The linked-launch dialog's buttons: left, top, width, height.
struct Control {
    int left, top, width, height;
};
inline constexpr Control LinkButton1{0, 0, 161, 25};
inline constexpr Control LinkButton2{0, 25, 161, 25};
inline constexpr Control LinkButton3{0, 50, 161, 25};
inline constexpr Control AssociatedButton{0, 75, 161, 25};
inline constexpr Control EditorButton{0, 100, 161, 25};
inline constexpr Control LinkSettings1{160, 0, 36, 25};
inline constexpr Control LinkSettings2{160, 25, 36, 25};
inline constexpr Control LinkSettings3{160, 50, 36, 25};
inline constexpr Control StopButton{160, 75, 36, 50};
// The general settings dialog's.
inline constexpr Control PositionBox{8, 24, 225, 17};
inline constexpr Control OnTopBox{8, 56, 241, 17};
inline constexpr Control EditorBox{8, 120, 289, 26};
inline constexpr Control GeneralOk{300, 16, 77, 27};
// The entry settings dialog's.
inline constexpr Control EntryTitle{128, 32, 193, 26};
inline constexpr Control EntryFile{128, 72, 193, 26};
inline constexpr Control EntryBrowse{256, 104, 65, 25};
inline constexpr Control EntryOk{12, 144, 77, 27};
inline constexpr Control EntryCancel{100, 144, 77, 27};

class DesktopTest : public testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> tools = XSession::Tools(qt_testing::WindowManagerOfEnvironment());
        tools.insert(tools.end(), {"xdotool", "xwininfo", "xprop", "import"});
        for (const std::string& tool : tools)
            if (!qt_testing::FindProgram(tool)) GTEST_SKIP() << tool << " is not installed";
        ASSERT_TRUE(std::filesystem::exists(qt_testing::ZarvowinExecutable()));
        root_ = std::filesystem::canonical(folder_.path());
        std::filesystem::create_directory(root_ / "bar");
        bar_ = std::make_unique<BarProgram>(root_ / "bar");
        // The helper runs from a folder of its own, which is then the working folder it reports.
        std::filesystem::create_directory(root_ / "helper");
        std::filesystem::copy_file(ZARVO_RECORD_ARGS, Helper());
        session_ = std::make_unique<XSession>(Layout());
        ASSERT_TRUE(session_->Ready()) << session_->Problem();
    }

    void TearDown() override {
        if (!bar_) return;
        bar_->Stop();
        EXPECT_EQ(bar_->SanitizerReports(), "") << "the bar's sanitizer reported";
    }

    // What a fixture of high-resolution or several screens changes.
    virtual qt_testing::ScreenLayout Layout() const { return {}; }
    virtual int Scale() const { return 1; }
    virtual std::vector<std::string> BarEnvironment() const { return {}; }

    // Starts the bar and waits until its first activation has put its client area at `x`, `y`
    // (device pixels).
    void StartBarAt(int x, int y) {
        std::vector<std::string> environment = BarEnvironment();
        environment.push_back("ZARVO_RECORD=" + Record().string());
        ASSERT_TRUE(bar_->Start(*session_, environment));
        barWindow_ = bar_->Window(*session_);
        ASSERT_FALSE(barWindow_.empty()) << "the bar's window did not come up\n"
                                         << bar_->Said() << bar_->Threads(*session_);
        const WindowGeometry at = bar_->WaitAt(*session_, barWindow_, x, y, Scale());
        ASSERT_TRUE(BarProgram::IsAt(at, x, y, Scale())) << at.report << session_->State() << bar_->Said();
    }
    void StartBar() { StartBarAt(0, 0); }

    // Whether the window manager puts a frame where it is asked, also partly off the screen (openbox
    // does). Others keep frames on the screen (xfwm4): where a test's place depends on that rule, it
    // checks the bar's own promise instead, that it is where it says it is.
    bool FramesGoWhereAsked() const { return session_->Manager() == qt_testing::WindowManager::Openbox; }

    // Waits until the bar's client area is at `x`, `y`, or, under a window manager that keeps frames
    // on the screen, until it has come to rest within that manager's frame of there; then the bar
    // must say where it is. The place it came to.
    WindowGeometry WaitForBarNear(int x, int y) const {
        if (FramesGoWhereAsked()) {
            const WindowGeometry at = bar_->WaitAt(*session_, barWindow_, x, y, Scale());
            EXPECT_TRUE(BarProgram::IsAt(at, x, y, Scale())) << at.report;
            return at;
        }
        // At rest: in one place for longer than the bar's own while after a placement, in which it
        // may ask once more (300 ms twice).
        // Near: xfwm4 keeps a frame on the monitors that it knows of, which need not be the test's
        // RandR monitors, and moves a bar across their edge by up to its own width.
        WindowGeometry at, before;
        const int slack = 200 * Scale();
        const bool rests = testing_support::WaitFor([&] {
            before = at;
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            at = session_->Geometry(barWindow_);
            return std::abs(at.x - x) <= slack && std::abs(at.y - y) <= slack && at.x == before.x &&
                   at.y == before.y;
        });
        EXPECT_TRUE(rests) << "asked for " << x << ", " << y << "\n" << at.report;
        ExpectBarSaysWhereItIs(at);
        return at;
    }
    // The bar's promise: its settings menu opens at (Left + 10, Top + 40) of the bar's pixels, which
    // is 7 right of and 14 below the corner of the client area where the bar really is, right-aligned.
    void ExpectBarSaysWhereItIs(const WindowGeometry& bar) const {
        const int s = Scale();
        // The settings button off the screen's left edge is pressed by Enter, the bar having the keyboard.
        if (bar.x + 18 * s < 0) {
            session_->Run({"xdotool", "windowactivate", "--sync", barWindow_});
            session_->Keys({"Return"});
        } else {
            ClickBarButton(0);
        }
        const WindowGeometry menu = WaitForMenu();
        if (menu.window.empty()) return;
        EXPECT_EQ(menu.y, bar.y + 14 * s) << "the menu by the place the bar says\n"
                                          << bar.report << menu.report;
        const qt_testing::Monitor& screen = session_->Primary();
        const int right = bar.x + 7 * s;
        if (right - menu.width >= screen.x && right <= screen.x + screen.width) {
            EXPECT_EQ(menu.x, right - menu.width) << bar.report << menu.report;
        }
        session_->Keys({"Escape"});
        EXPECT_TRUE(testing_support::WaitFor([&] { return !session_->IsVisible(menu.window); }));
    }

    // Ends the bar and starts it again, expecting it at `x`, `y`.
    void RestartBarAt(int x, int y) {
        ASSERT_NO_FATAL_FAILURE(StopBar());
        StartBarAt(x, y);
    }
    // Starts the bar (again, if it runs) at a place that may depend on the window manager's rules:
    // the corner exactly, else as WaitForBarNear.
    void StartBarNear(int x, int y) {
        if (!barWindow_.empty()) {
            ASSERT_NO_FATAL_FAILURE(StopBar());
        }
        if (FramesGoWhereAsked() || (x == 0 && y == 0)) return StartBarAt(x, y);
        std::vector<std::string> environment = BarEnvironment();
        environment.push_back("ZARVO_RECORD=" + Record().string());
        ASSERT_TRUE(bar_->Start(*session_, environment));
        barWindow_ = bar_->Window(*session_);
        ASSERT_FALSE(barWindow_.empty()) << "the bar's window did not come up\n"
                                         << bar_->Said() << bar_->Threads(*session_);
        WaitForBarNear(x, y);
    }
    void StopBar() {
        bar_->Stop();
        // The server drops the ended bar's window on its own time; the new one is not to be mixed up
        // with it.
        ASSERT_TRUE(testing_support::WaitFor([&] { return !session_->IsVisible(barWindow_); }));
    }

    // The window called `name` once it shows, with its client area `size` (the bar's pixels).
    WindowGeometry WaitForWindowSized(const std::string& name, Size size) const {
        const std::string window = session_->WaitForWindow(name);
        EXPECT_FALSE(window.empty()) << "no window " << name << "\n" << bar_->Said();
        if (window.empty()) return {};
        WindowGeometry at;
        testing_support::WaitFor([&] {
            at = session_->Geometry(window);
            return at.width == size.width * Scale() && at.height == size.height * Scale();
        });
        EXPECT_EQ(at.width, size.width * Scale()) << at.report;
        EXPECT_EQ(at.height, size.height * Scale()) << at.report;
        return at;
    }

    // The monitor that the dialogs open on: the first, unless a test of several monitors says.
    virtual qt_testing::Monitor DialogMonitor() const { return session_->Primary(); }

    // Waits for the dialog called `name` and checks that its client area is centred on the dialogs'
    // monitor as a frame of 3 pixels at the sides and 26 above the client area puts it.
    WindowGeometry WaitForCentredDialog(const std::string& name, Size size) const {
        const WindowGeometry at = WaitForWindowSized(name, size);
        if (at.window.empty()) return at;
        const int s = Scale();
        const qt_testing::Monitor screen = DialogMonitor();
        EXPECT_EQ(at.x, screen.x + ((screen.width / s - (size.width + 6)) / 2 + 3) * s) << name << "\n"
                                                                                        << at.report;
        EXPECT_EQ(at.y, screen.y + ((screen.height / s - (size.height + 29)) / 2 + 26) * s) << name << "\n"
                                                                                            << at.report;
        return at;
    }

    void WaitHidden(const WindowGeometry& window, const char* what) const {
        EXPECT_TRUE(testing_support::WaitFor([&] { return !session_->IsVisible(window.window); }))
            << what << " stayed on the screen";
    }

    // A click at a point of a window's client area, in the bar's own pixels.
    void ClickAt(const WindowGeometry& window, int x, int y) const {
        session_->Click(window.x + x * Scale(), window.y + y * Scale());
    }
    // A click in the middle of a control at `left`, `top` of `width` × `height`.
    void ClickControl(const WindowGeometry& window, int left, int top, int width, int height) const {
        ClickAt(window, left + width / 2, top + height / 2);
    }
    void Click(const WindowGeometry& window, Control control) const {
        ClickControl(window, control.left, control.top, control.width, control.height);
    }
    // A check box is ticked or cleared at its box, at the left of its text.
    void Toggle(const WindowGeometry& window, Control box) const {
        ClickAt(window, box.left + 7, box.top + box.height / 2);
    }
    // The bar's buttons: 0 is the settings button, 1 to 4 the launcher buttons.
    void ClickBarButton(int n) const { ClickControl(session_->Geometry(barWindow_), 37 * n, 0, 37, 36); }

    // The window that has the keyboard, as xdotool names windows (in decimal).
    std::string ActiveWindow() const {
        const std::string active = session_->Run({"xdotool", "getactivewindow"}).out;
        return active.substr(0, active.find('\n'));
    }

    // The settings menu once it shows, after a click on the settings button or the Enter key.
    WindowGeometry WaitForMenu() const {
        WindowGeometry menu;
        const bool shown = testing_support::WaitFor([&] {
            const std::string found =
                session_->Run({"xdotool", "search", "--onlyvisible", "--classname", "^zarvowin$"}).out;
            for (std::size_t at = 0; at < found.size();) {
                const std::size_t end = found.find('\n', at);
                const std::string window = found.substr(at, end - at);
                at = end == std::string::npos ? found.size() : end + 1;
                if (window.empty() || window == barWindow_) continue;
                menu = session_->Geometry(window);
                // Of the program's windows only the menu is taller than wide.
                if (menu.height > menu.width) return true;
            }
            return false;
        });
        EXPECT_TRUE(shown) << "the settings menu did not open";
        return shown ? menu : WindowGeometry{};
    }
    WindowGeometry OpenMenu() const {
        ClickBarButton(0);
        return WaitForMenu();
    }
    // Clicks an item of the open menu, its rows being of one height.
    void Choose(const WindowGeometry& menu, MenuItem item) const {
        const int row = static_cast<int>(item);
        session_->Click(menu.x + menu.width / 2, menu.y + menu.height * (2 * row + 1) / (2 * MenuItems));
    }
    void FromMenu(MenuItem item) const {
        const WindowGeometry menu = OpenMenu();
        if (!menu.window.empty()) Choose(menu, item);
    }

    // The focused text box's text replaced by `text`, typed.
    void Retype(const std::string& text) const {
        session_->Keys({"ctrl+a", "BackSpace"});
        if (!text.empty()) session_->Type(text);
    }

    // Types into the entry settings dialog's boxes: the title (when given) and the file.
    void TypeEntry(const WindowGeometry& entry, const std::optional<std::string>& title,
                   const std::string& file) const {
        if (title) {
            Click(entry, EntryTitle);
            Retype(*title);
        }
        Click(entry, EntryFile);
        Retype(file);
    }

    std::string Setting(const char* section, const char* key) const {
        std::array<char, 256> value{};
        win16::GetPrivateProfileString(section, key, "", value.data(), static_cast<int>(value.size()),
                                       bar_->SettingsFile().c_str());
        return value.data();
    }
    // Waits until the settings file holds `value` under `section`, `key`.
    bool WaitForSetting(const char* section, const char* key, const std::string& value) const {
        return testing_support::WaitFor([&] { return Setting(section, key) == value; });
    }
    std::string SettingsText() const { return testing_support::ReadBytes(bar_->SettingsFile()); }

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
    // Every launch so far, once there are `count`.
    std::vector<testing_support::Record> WaitForLaunches(std::size_t count) const {
        return testing_support::WaitForRecords(Record(), count);
    }
    std::size_t Launches() const {
        return testing_support::ParseRecords(testing_support::ReadBytes(Record())).size();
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
