// Before Qt starts: is there an X display to show the bar on? Stay-on-top and placed windows need
// X11, so on Wayland (and whatever QT_QPA_PLATFORM asks for) the program goes through XWayland. Qt
// itself would only abort with a technical message; these checks say plainly what is missing.
#pragma once

#include <optional>
#include <string>

namespace vcl::qt {

struct DisplayChoice {
    std::optional<std::string> problem; // why the program cannot start; nothing when it can
    bool forceXcb = false;              // set QT_QPA_PLATFORM=xcb: Qt runs on X11 (through XWayland)
    bool checkX = false;                // the X server named by DISPLAY must be reachable
};

// From DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM (null or empty when unset). Qt runs on X11
// whatever platform QT_QPA_PLATFORM names; without DISPLAY there is nothing to show the bar on.
DisplayChoice ChooseDisplay(const char* display, const char* waylandDisplay, const char* platform);

// True when an X server answers at `display`; also true when libxcb is not there to ask.
bool XServerReachable(const char* display);

// Reads the environment, sets QT_QPA_PLATFORM=xcb unless it says so already, and tries the X server: the
// plain message for the user, or nothing when Qt can start. The variable is the bar's own: what the
// bar starts gets the environment it was started with (shell/start_environment.h).
std::optional<std::string> PrepareDisplay();

} // namespace vcl::qt
