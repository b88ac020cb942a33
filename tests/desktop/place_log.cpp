/*
 * Follows one named window over its own X connection: a background thread takes the server's
 * events, asks where the window now lies and appends each new place to a list that callers copy
 * out. The constructor subscribes to the root window's events before it starts the thread. The
 * list and the report are shared under one mutex; the chosen window's id is touched by the thread
 * alone, so it needs no lock.
 */
#include "place_log.h"

#include <poll.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace desktop_testing {

namespace {

// Replies come from malloc, so the holder must release them with free, not delete.
struct ReplyFree {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T> using Reply = std::unique_ptr<T, ReplyFree>;

xcb_atom_t atom(xcb_connection_t* c, std::string_view name) {
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::string textProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
    // The length counts 4-byte units, so at most 1024 bytes are read.
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr));
    // A missing property comes back with format 0 and so counts as empty, like a failed request.
    if (!reply || reply->format != 8) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

} // namespace

PlaceLog::PlaceLog(const std::string& display, std::string name) : name_(std::move(name)) {
    connection_ = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(connection_) != 0) {
        report_ = "no connection to " + display;
        return;
    }
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // In force before the caller starts the program that makes the window.
    std::free(xcb_request_check(
        connection_, xcb_change_window_attributes_checked(connection_, root_, XCB_CW_EVENT_MASK, &mask)));
    // Started last, because the thread uses the connection and the root set above.
    listener_ = std::thread([this] { listen(); });
}

PlaceLog::~PlaceLog() {
    stop_ = true;
    // The thread must have ended before the disconnect frees the connection it reads.
    if (listener_.joinable()) listener_.join();
    if (connection_ != nullptr) xcb_disconnect(connection_);
}

std::vector<Place> PlaceLog::Places() const {
    const std::lock_guard lock(mutex_);
    return places_;
}

std::string PlaceLog::Report() const {
    const std::lock_guard lock(mutex_);
    return report_;
}

bool PlaceLog::named(xcb_window_t window) {
    std::string name = textProperty(connection_, window, atom(connection_, "_NET_WM_NAME"));
    if (name.empty()) name = textProperty(connection_, window, XCB_ATOM_WM_NAME);
    return name == name_;
}

void PlaceLog::note(xcb_window_t window, const char* what) {
    // Asking for the window's own (0, 0) in root coordinates holds inside a window manager's frame
    // too: at (4, 24) in a frame whose inside starts at (100, 50), it gives (104, 74).
    const Reply<xcb_translate_coordinates_reply_t> reply(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr));
    if (!reply) return;
    const Place place{reply->dst_x, reply->dst_y};
    const std::lock_guard lock(mutex_);
    report_ += std::string(what) + " at " + std::to_string(place.x) + ", " + std::to_string(place.y) + "\n";
    // Only a repeat of the last place is dropped, so a move away and back adds two entries; the
    // report gets a line either way.
    if (places_.empty() || !(places_.back() == place)) places_.push_back(place);
}

void PlaceLog::listen() {
    pollfd readable{xcb_get_file_descriptor(connection_), POLLIN, 0};
    while (!stop_) {
        // Polled with a short time-out, so that the destructor's stop is seen.
        if (poll(&readable, 1, 20) <= 0 && xcb_connection_has_error(connection_) == 0) continue;
        // Drained until empty: waiting for a reply below can queue further events inside xcb, and
        // poll would not wake for those.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            const std::unique_ptr<xcb_generic_event_t, ReplyFree> owned(event);
            // The top bit marks an event sent by another client; 150 & 0x7f gives 22, an ordinary
            // configure event.
            switch (event->response_type & 0x7f) {
            case XCB_CREATE_NOTIFY: {
                const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
                if (created->parent != root_ || created->override_redirect || window_ != XCB_WINDOW_NONE)
                    break;
                // Selected on the window itself, since the root no longer hears of it once it is
                // put into a frame. Sent before the map state is asked for, so a mapping shows up
                // in the reply, as an event, or in both.
                const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                xcb_change_window_attributes(connection_, created->window, XCB_CW_EVENT_MASK, &mask);
                // Mapped before the mask took effect: its first place is now.
                const Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
                    connection_, xcb_get_window_attributes(connection_, created->window), nullptr));
                if (attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED && named(created->window)) {
                    window_ = created->window;
                    note(window_, "mapped before it was watched, now");
                }
                break;
            }
            case XCB_MAP_NOTIFY: {
                const auto* mapped = reinterpret_cast<xcb_map_notify_event_t*>(event);
                // The name is checked only on the copy delivered through the window's own mask.
                if (window_ == XCB_WINDOW_NONE && mapped->event == mapped->window && named(mapped->window))
                    window_ = mapped->window;
                if (mapped->window == window_) note(window_, "mapped");
                break;
            }
            case XCB_CONFIGURE_NOTIFY: {
                // Real ones and the window manager's synthetic ones, which tell of its frame's moves.
                const auto* configured = reinterpret_cast<xcb_configure_notify_event_t*>(event);
                if (configured->window == window_ && configured->event == window_)
                    note(window_, "configured");
                break;
            }
            default:
                break;
            }
        }
        // A broken connection never recovers, so the thread ends here.
        if (xcb_connection_has_error(connection_) != 0) return;
    }
}

} // namespace desktop_testing
