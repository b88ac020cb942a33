// Where a program's top-level window is on the screen from the moment the server maps it, seen from a
// connection and a thread of the test's own: a window that comes up in one place and then moves to
// another shows both, however short the first one lasted.
#pragma once

#include <xcb/xcb.h>

#include <atomic>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace desktop_testing {

// A place of the window's client area on the screen (device pixels).
struct Place {
    int x = 0, y = 0;
    bool operator==(const Place&) const = default;
};
inline void PrintTo(const Place& place, std::ostream* out) {
    *out << "(" << place.x << ", " << place.y << ")";
}

class PlaceLog {
public:
    // Watches the top-level windows that are made on `display` from now on; the one called `name`
    // once it is mapped. Empty Places() when the display cannot be reached.
    PlaceLog(const std::string& display, std::string name);
    ~PlaceLog();
    PlaceLog(const PlaceLog&) = delete;
    PlaceLog& operator=(const PlaceLog&) = delete;

    // The places of the window named so far: the first where it was mapped, then one for each move
    // after that.
    std::vector<Place> Places() const;
    // What went wrong or what was seen, to show when a test fails.
    std::string Report() const;

private:
    void listen();
    void note(xcb_window_t window, const char* what);
    bool named(xcb_window_t window);

    std::string name_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_window_t window_ = XCB_WINDOW_NONE; // the window once it was mapped under its name
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<Place> places_;
    std::string report_;
    std::thread listener_;
};

} // namespace desktop_testing
