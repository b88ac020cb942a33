// An X server, a session bus and a window manager of the test's own (Xvfb, dbus-daemon, and openbox or
// xfwm4, on a display that the server picks), stopped with the object, and the few X tools that tests
// drive windows with. $ZARVO_WINDOW_MANAGER chooses the window manager: openbox (the default) or
// xfwm4, which runs without its compositor.
#pragma once

#include "child_process.h"
#include "file_helpers.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qt_testing {

// A window's client area on the screen, as xwininfo reports it.
struct WindowGeometry {
    std::string window; // the window's id
    int x = -99999, y = -99999, width = 0, height = 0;
    std::string report; // xwininfo's own words, to show when a test fails
};

// A monitor of the session: its rectangle on the screen, in device pixels.
struct Monitor {
    int x = 0, y = 0, width = 0, height = 0;
};

// The screen a session starts with: its monitors (one framebuffer spans them all) and the dots per
// inch that the X resources give toolkits (Xft.dpi; 0 leaves it unset, which reads as 96).
struct ScreenLayout {
    std::vector<Monitor> monitors{{0, 0, 1024, 768}};
    int dpi = 0;
};

enum class WindowManager { Openbox, Xfwm4 };

inline WindowManager WindowManagerOfEnvironment() {
    const char* chosen = std::getenv("ZARVO_WINDOW_MANAGER");
    return chosen != nullptr && std::string_view(chosen) == "xfwm4" ? WindowManager::Xfwm4
                                                                    : WindowManager::Openbox;
}

// The first line that a program writes to `fd`, without its line end; empty after `timeout`.
inline std::string ReadLine(int fd, std::chrono::milliseconds timeout) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (text.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd waiting{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&waiting, 1, static_cast<int>(left.count())) <= 0) return {};
        char buffer[512];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) return {};
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text.substr(0, text.find('\n'));
}

class XSession {
    static constexpr const char* kReadyMark = "ZARVO_TEST_WINDOW_MANAGER_READY";

public:
    explicit XSession(ScreenLayout layout = {}, WindowManager manager = WindowManagerOfEnvironment())
        : layout_(std::move(layout)), manager_(manager) {
        int width = 0, height = 0;
        for (const Monitor& m : layout_.monitors)
            width = std::max(width, m.x + m.width), height = std::max(height, m.y + m.height);
        Pipe displayNumber;
        // -displayfd: the server picks a free display and writes its number, so none is guessed.
        // -noreset: a server that resets when its last client leaves refuses clients meanwhile, and
        // forgets the monitors and resources that the tools below set; a tool's short connection
        // before the window manager's would make openbox fail to start.
        xserver_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{*FindProgram("Xvfb"), "-displayfd", "3", "-screen", "0",
                                     std::to_string(width) + "x" + std::to_string(height) + "x24",
                                     "-nolisten", "tcp", "-br", "-noreset"},
            std::vector<std::string>{}, -1, -1, displayNumber.write.Get());
        displayNumber.write.Reset();
        const std::string number = ReadAll(displayNumber.read.Get(), std::chrono::seconds(10));
        if (number.empty() || number.find_first_not_of("0123456789\n") != std::string::npos) {
            problem_ = "Xvfb named no display: \"" + number + "\"";
            return;
        }
        display_ = ":" + number.substr(0, number.find('\n'));
        if (!describeScreen() || !startBus()) return;
        if (manager_ == WindowManager::Openbox) {
            // openbox names itself on the root window before it handles map requests: a window
            // mapped in between can stay unmapped for good. The command given to --startup runs once
            // openbox has started for real; it marks the root window.
            windowManager_ = std::make_unique<ChildProcess>(
                std::vector<std::string>{*FindProgram("openbox"), "--startup",
                                         "xprop -root -format " + std::string(kReadyMark) + " 8s -set " +
                                             kReadyMark + " 1"},
                Environment());
            ready_ = testing_support::WaitFor([this] {
                return Run({"xprop", "-root", kReadyMark}).out.find(" = ") != std::string::npos;
            });
        } else {
            // xfwm4 names itself (_NET_SUPPORTING_WM_CHECK) once it manages the screen.
            windowManager_ = std::make_unique<ChildProcess>(
                std::vector<std::string>{*FindProgram("xfwm4"), "--compositor=off"}, Environment());
            ready_ = testing_support::WaitFor([this] {
                return Run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).out.find("window id") !=
                       std::string::npos;
            });
        }
        if (!ready_) problem_ = WindowManagerName() + " did not come up on " + display_;
    }

    // Where the programs that the session bus starts read their settings (xfconfd's channels).
    std::filesystem::path BusConfigFolder() const { return busHome_.path() / "config"; }
    WindowManager Manager() const { return manager_; }
    std::string WindowManagerName() const { return manager_ == WindowManager::Openbox ? "openbox" : "xfwm4"; }
    // The programs that a session of this window manager needs.
    static std::vector<std::string> Tools(WindowManager manager) {
        return {"Xvfb", "dbus-daemon", manager == WindowManager::Openbox ? "openbox" : "xfwm4"};
    }

    const ScreenLayout& Layout() const { return layout_; }
    // The first monitor, where the bar's corner and the dialogs' centre are.
    const Monitor& Primary() const { return layout_.monitors.front(); }

    bool Ready() const { return ready_; }
    // Ends the X server, as the end of a session does: every client's connection breaks.
    void EndServer() { xserver_->Stop(); }
    // Whether the server and the window manager still run, for a test that failed to say.
    std::string State() {
        return std::string("Xvfb ") + (xserver_ && xserver_->Running() ? "runs" : "ended") + ", " +
               WindowManagerName() + " " + (windowManager_ && windowManager_->Running() ? "runs" : "ended");
    }
    // What went wrong when the session is not ready.
    const std::string& Problem() const { return problem_; }
    const std::string& Display() const { return display_; }

    std::vector<std::string> Environment(std::vector<std::string> more = {}) const {
        more.push_back("DISPLAY=" + display_);
        if (!busAddress_.empty()) more.push_back("DBUS_SESSION_BUS_ADDRESS=" + busAddress_);
        more.push_back("PATH=/usr/local/bin:/usr/bin:/bin");
        // A sanitizer build's programs keep the test's sanitizer settings (suppressions and the like).
        for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
            if (const char* value = std::getenv(name)) more.push_back(std::string(name) + "=" + value);
        return more;
    }

    Output Run(std::vector<std::string> argv,
               std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
        argv.front() = FindProgram(argv.front()).value_or(argv.front());
        // A UTF-8 locale, so that the tools match and print window names beyond ASCII.
        return RunProgram(argv, Environment({"LC_ALL=C.UTF-8"}), timeout);
    }

    // The first visible window whose whole name is `name`, once there is one; empty after `timeout`.
    std::string WaitForWindow(const std::string& name,
                              std::chrono::milliseconds timeout = std::chrono::seconds(15)) const {
        // xdotool gives up at once when a window goes away while it looks at it (a file manager's
        // drag icon after a drop): it is asked again until the time is up.
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        std::string window;
        while (window.empty() && std::chrono::steady_clock::now() < deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            const Output found = Run(
                {"xdotool", "search", "--sync", "--all", "--onlyvisible", "--name", "^" + name + "$"}, left);
            window = found.out.substr(0, found.out.find('\n'));
            if (window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return window;
    }

    bool IsVisible(const std::string& window) const {
        return Run({"xwininfo", "-id", window}).out.find("Map State: IsViewable") != std::string::npos;
    }

    WindowGeometry Geometry(const std::string& window) const {
        WindowGeometry g;
        g.window = window;
        g.report = Run({"xwininfo", "-id", window}).out;
        g.x = field(g.report, "Absolute upper-left X:");
        g.y = field(g.report, "Absolute upper-left Y:");
        g.width = field(g.report, "Width:");
        g.height = field(g.report, "Height:");
        return g;
    }

    // A click of the left button at a point of the screen, the pointer coming from a pixel beside it
    // as a hand's does: a click where the pointer already rests gives the window no motion before
    // the press.
    void Click(int x, int y) const {
        Run({"xdotool", "mousemove", "--sync", std::to_string(x + 1), std::to_string(y), "sleep", "0.05",
             "mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"});
    }

    // A drag with the left button, in steps, as a hand moves a window by its caption.
    void Drag(int fromX, int fromY, int toX, int toY) const {
        std::vector<std::string> argv{
            "xdotool", "mousemove", "--sync", std::to_string(fromX), std::to_string(fromY), "mousedown", "1"};
        constexpr int steps = 10;
        for (int step = 1; step <= steps; ++step)
            argv.insert(argv.end(),
                        {"sleep", "0.03", "mousemove", std::to_string(fromX + (toX - fromX) * step / steps),
                         std::to_string(fromY + (toY - fromY) * step / steps)});
        argv.insert(argv.end(), {"sleep", "0.1", "mouseup", "1"});
        Run(argv);
    }

    // A window property as xprop prints it ("_NET_WM_STATE(ATOM) = ..."), empty when unset.
    std::string Property(const std::string& window, const std::string& name) const {
        return Run({"xprop", "-id", window, name}).out;
    }

    void Keys(const std::vector<std::string>& keys) const {
        std::vector<std::string> argv{"xdotool", "key", "--delay", "30"};
        argv.insert(argv.end(), keys.begin(), keys.end());
        Run(argv);
    }

    // Types ASCII text into the window that has the keyboard focus.
    void Type(const std::string& text) const { Run({"xdotool", "type", "--delay", "20", "--", text}); }

private:
    // The session's own message bus, which xfwm4 and the file managers use and the accessibility
    // bus is found through.
    bool startBus() {
        Pipe address;
        // The services that the bus starts (xfconfd, which keeps Xfce's and Thunar's settings) live
        // in a home of the session's own, never the user's.
        std::filesystem::create_directories(BusConfigFolder());
        bus_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{*FindProgram("dbus-daemon"), "--session", "--nofork",
                                     "--print-address=3"},
            Environment({"HOME=" + busHome_.path().string(), "XDG_CONFIG_HOME=" + BusConfigFolder().string(),
                         "XDG_DATA_HOME=" + (busHome_.path() / "data").string(),
                         "XDG_CACHE_HOME=" + (busHome_.path() / "cache").string()}),
            -1, -1, address.write.Get());
        address.write.Reset();
        busAddress_ = ReadLine(address.read.Get(), std::chrono::seconds(10));
        if (busAddress_.empty()) problem_ = "dbus-daemon named no address";
        return !busAddress_.empty();
    }

    // Monitors beyond the one that the framebuffer makes (RandR monitors), and the resolution.
    bool describeScreen() {
        if (layout_.monitors.size() > 1) {
            if (!FindProgram("xrandr")) {
                problem_ = "xrandr is not installed";
                return false;
            }
            for (std::size_t i = 0; i < layout_.monitors.size(); ++i) {
                const Monitor& m = layout_.monitors[i];
                // Width/millimetres x height/millimetres + x + y; the first takes the framebuffer's output.
                const std::string geometry = std::to_string(m.width) + "/" + std::to_string(m.width / 4) +
                                             "x" + std::to_string(m.height) + "/" +
                                             std::to_string(m.height / 4) + "+" + std::to_string(m.x) + "+" +
                                             std::to_string(m.y);
                Run({"xrandr", "--setmonitor", "Monitor" + std::to_string(i), geometry,
                     i == 0 ? "screen" : "none"});
            }
            const std::string listed = Run({"xrandr", "--listmonitors"}).out;
            if (listed.find("Monitors: " + std::to_string(layout_.monitors.size())) == std::string::npos) {
                problem_ = "xrandr made no monitors of the layout:\n" + listed;
                return false;
            }
        }
        if (layout_.dpi != 0)
            Run({"xprop", "-root", "-format", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
                 "Xft.dpi:\t" + std::to_string(layout_.dpi) + "\n"});
        return true;
    }

    // "Absolute upper-left X:  0" and the like.
    static int field(const std::string& report, const std::string& name) {
        const std::size_t at = report.find(name);
        return at == std::string::npos ? -99999 : std::atoi(report.c_str() + at + name.size());
    }

    ScreenLayout layout_;
    WindowManager manager_;
    std::string display_;
    std::string busAddress_;
    testing_support::TempDir busHome_;
    bool ready_ = false;
    std::string problem_;
    std::unique_ptr<ChildProcess> xserver_; // declared first, so it stops last
    std::unique_ptr<ChildProcess> bus_;
    std::unique_ptr<ChildProcess> windowManager_;
};

} // namespace qt_testing
