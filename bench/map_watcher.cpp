/*
 * Times a window's appearance by stamping its X notifications in a background thread on a private
 * connection. Connect has to succeed before Watch, which asks for the events and starts the
 * thread; Arm then clears both moments ahead of a measured change, and MappedAt and VisibleAt read
 * them back. The thread and its callers share the connection, a stop flag and two atomic tick
 * counts.
 */
#include "map_watcher.h"

#include <poll.h>

#include <cstdlib>

bool MapWatcher::Connect() {
    connection_ = xcb_connect(nullptr, nullptr);
    return xcb_connection_has_error(connection_) == 0;
}

void MapWatcher::Watch(std::uint32_t window) {
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_VISIBILITY_CHANGE;
    const xcb_void_cookie_t cookie =
        xcb_change_window_attributes_checked(connection_, window, XCB_CW_EVENT_MASK, &mask);
    free(xcb_request_check(connection_, cookie)); // in force before the first drop that is measured
    listener_ = std::thread([this] { listen(); });
}

MapWatcher::~MapWatcher() {
    stop_ = true;
    // Joined before the disconnect, because the thread reads from the connection until it ends.
    if (listener_.joinable()) listener_.join();
    if (connection_ != nullptr) xcb_disconnect(connection_);
}

void MapWatcher::Arm() {
    mappedAt_ = 0;
    visibleAt_ = 0;
}

bool MapWatcher::Viewable(std::uint32_t window) const {
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr);
    const bool viewable = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    free(attributes);
    return viewable;
}

void MapWatcher::note(std::atomic<Clock::rep>& at, Clock::rep now) {
    // Zero stands for no moment yet, so the exchange succeeds once and later notifications leave
    // the stored value alone.
    Clock::rep unset = 0;
    at.compare_exchange_strong(unset, now); // only the first since Arm
}

std::optional<MapWatcher::Clock::time_point> MapWatcher::moment(const std::atomic<Clock::rep>& at) {
    const Clock::rep value = at.load();
    if (value == 0) return std::nullopt;
    return Clock::time_point(Clock::duration(value));
}

void MapWatcher::listen() {
    pollfd readable{xcb_get_file_descriptor(connection_), POLLIN, 0};
    while (!stop_) {
        // Polled with a short time-out, so that the destructor's stop is seen.
        if (poll(&readable, 1, 20) <= 0) continue;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            const Clock::rep now = Clock::now().time_since_epoch().count();
            // The top bit marks events that a client sent through SendEvent; with it masked off
            // they count like the server's own.
            switch (event->response_type & 0x7f) {
            case XCB_MAP_NOTIFY:
                note(mappedAt_, now);
                break;
            case XCB_VISIBILITY_NOTIFY:
                if (reinterpret_cast<xcb_visibility_notify_event_t*>(event)->state !=
                    XCB_VISIBILITY_FULLY_OBSCURED)
                    note(visibleAt_, now);
                break;
            default:
                break;
            }
            free(event);
        }
        // Without this return a broken connection would leave the loop running with nothing more
        // to read.
        if (xcb_connection_has_error(connection_)) return;
    }
}
