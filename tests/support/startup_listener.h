// The desktop's side of startup notification, as a panel or a window manager listens: the messages
// sent to the root window of a test's X session, put together from their client-message pieces.
#pragma once

#include "file_helpers.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qt_testing {

class StartupListener {
public:
    explicit StartupListener(const std::string& display) {
        connection_ = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(connection_) != 0) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        begin_ = atom("_NET_STARTUP_INFO_BEGIN");
        more_ = atom("_NET_STARTUP_INFO");
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        free(xcb_request_check(
            connection_, xcb_change_window_attributes_checked(connection_, root_, XCB_CW_EVENT_MASK, &mask)));
    }
    ~StartupListener() { xcb_disconnect(connection_); }
    StartupListener(const StartupListener&) = delete;
    StartupListener& operator=(const StartupListener&) = delete;

    // Every whole message so far, in the order they were completed.
    const std::vector<std::string>& Messages() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE)
                take(*reinterpret_cast<xcb_client_message_event_t*>(event));
            free(event);
        }
        return messages_;
    }
    // The first message that starts with `start`, once there is one; empty when none came.
    std::string WaitFor(std::string_view start) {
        std::string found;
        testing_support::WaitFor([&] {
            for (const std::string& message : Messages())
                if (message.starts_with(start)) {
                    found = message;
                    return true;
                }
            return false;
        });
        return found;
    }

private:
    xcb_atom_t atom(std::string_view name) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
            xcb_intern_atom_reply(
                connection_,
                xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data()),
                nullptr),
            &free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    void take(const xcb_client_message_event_t& event) {
        if (event.format != 8 || (event.type != begin_ && event.type != more_)) return;
        std::string& text = partial_[event.window];
        if (event.type == begin_) text.clear();
        const char* piece = reinterpret_cast<const char*>(event.data.data8);
        const std::size_t length = strnlen(piece, 20);
        text.append(piece, length);
        if (length < 20) messages_.push_back(std::move(text)), partial_.erase(event.window);
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_atom_t begin_ = XCB_ATOM_NONE, more_ = XCB_ATOM_NONE;
    std::map<xcb_window_t, std::string> partial_;
    std::vector<std::string> messages_;
};

// The value of `key` in a startup message, quotes and escapes undone; empty when it has none.
inline std::string StartupValue(std::string_view message, std::string_view key) {
    const std::string wanted = " " + std::string(key) + "=";
    std::size_t at = message.find(wanted);
    if (at == std::string_view::npos) return {};
    at += wanted.size();
    std::string value;
    const bool quoted = at < message.size() && message[at] == '"';
    for (std::size_t i = at + (quoted ? 1 : 0); i < message.size(); ++i) {
        const char c = message[i];
        if (quoted && c == '"') break;
        if (!quoted && c == ' ') break;
        if (c == '\\' && i + 1 < message.size()) {
            value += message[++i];
            continue;
        }
        value += c;
    }
    return value;
}

} // namespace qt_testing
