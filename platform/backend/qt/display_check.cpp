#include "display_check.h"

#include <dlfcn.h>
#include <xcb/xcb.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace vcl::qt {

namespace {

// Messages name the program by its file, as the shell names a command that fails.
std::string ProgramName() {
    return program_invocation_short_name;
}

bool set(const char* value) {
    return value != nullptr && *value != '\0';
}

// A name from the environment, safe to print.
std::string printable(std::string_view text) {
    std::string shown;
    for (const char c : text)
        shown += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
    return shown;
}

// "xcb", or "xcb:" and the plugin's options.
bool IsXcb(std::string_view platform) {
    return platform == "xcb" || platform.starts_with("xcb:");
}

struct LibraryCloser {
    void operator()(void* library) const { dlclose(library); }
};

} // namespace

DisplayChoice ChooseDisplay(const char* display, const char* waylandDisplay, const char* platform) {
    // Any other platform that Qt is asked for gives way to X11: a Wayland session sets
    // QT_QPA_PLATFORM=wayland for every Qt program, not for this one, which needs X11 to stay on top
    // and to place itself, and gets it from XWayland.
    const bool xcbAsked = set(platform) && IsXcb(platform);
    if (!set(display)) {
        if (set(waylandDisplay))
            return {.problem = ProgramName() +
                               ": no display to show the bar on: DISPLAY is not set; on Wayland the bar runs "
                               "through XWayland, which is not running"};
        return {.problem =
                    ProgramName() +
                    ": no display to show the bar on: DISPLAY is not set (start it in an X11 session)"};
    }
    return {.problem = std::nullopt, .forceXcb = !xcbAsked, .checkX = true};
}

bool XServerReachable(const char* display) {
    // Loaded rather than linked: Qt's own X11 plugin brings libxcb in later anyway.
    const std::unique_ptr<void, LibraryCloser> library(dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL));
    if (!library) return true;
    const auto connect = reinterpret_cast<decltype(&xcb_connect)>(dlsym(library.get(), "xcb_connect"));
    const auto hasError = reinterpret_cast<decltype(&xcb_connection_has_error)>(
        dlsym(library.get(), "xcb_connection_has_error"));
    const auto disconnect =
        reinterpret_cast<decltype(&xcb_disconnect)>(dlsym(library.get(), "xcb_disconnect"));
    if (connect == nullptr || hasError == nullptr || disconnect == nullptr) return true;
    xcb_connection_t* connection = connect(display, nullptr);
    const bool reachable = connection != nullptr && hasError(connection) == 0;
    // xcb_disconnect also frees a connection that is in error.
    if (connection != nullptr) disconnect(connection);
    return reachable;
}

std::optional<std::string> PrepareDisplay() {
    const char* display = std::getenv("DISPLAY");
    const DisplayChoice choice =
        ChooseDisplay(display, std::getenv("WAYLAND_DISPLAY"), std::getenv("QT_QPA_PLATFORM"));
    if (choice.problem) return choice.problem;
    if (choice.forceXcb) setenv("QT_QPA_PLATFORM", "xcb", 1);
    if (choice.checkX && !XServerReachable(display))
        return ProgramName() + ": cannot reach the X display \"" +
               printable(display != nullptr ? display : "") +
               "\" to show the bar on (is the X server running, and may this user use it?)";
    return std::nullopt;
}

} // namespace vcl::qt
