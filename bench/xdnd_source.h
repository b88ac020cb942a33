// The source side of an XDND drag and drop, as a file manager plays it, on an X connection of its
// own: it offers one file as text/uri-list to a window that takes drops, moves over it, drops, hands
// the data over when asked, and waits for the target to say it is done. No pointer is moved: the
// protocol's messages say where the drop is.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <string>

namespace bench_x {

class XdndSource {
public:
    // False when there is no X display.
    bool Connect();
    ~XdndSource();

    // Drops `file` (an absolute path) on `target` (a top-level window that takes drops) at the
    // screen point (x, y). Empty on success; else what went wrong. Each answer of the target is
    // waited for at most `patience`.
    std::string Drop(xcb_window_t target, int x, int y, const std::string& file,
                     std::chrono::milliseconds patience = std::chrono::seconds(2));
    // The same with the address as it stands (file://localhost/..., another scheme, ...).
    std::string DropAddress(xcb_window_t target, int x, int y, const std::string& address,
                            std::chrono::milliseconds patience = std::chrono::seconds(2));

private:
    void send(xcb_window_t target, xcb_atom_t type, std::uint32_t l1, std::uint32_t l2, std::uint32_t l3,
              std::uint32_t l4);
    xcb_timestamp_t serverTime();
    // Handles the events that arrive, answering data requests, until a client message of `type` comes;
    // its data, or false after `patience`.
    bool waitFor(xcb_atom_t type, std::chrono::milliseconds patience, xcb_client_message_data_t& data);
    void answer(const xcb_selection_request_event_t& request);

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = 0;
    std::string uriList_;
    xcb_atom_t selection_ = 0, enter_ = 0, position_ = 0, status_ = 0, drop_ = 0, finished_ = 0, leave_ = 0,
               copy_ = 0, uriListType_ = 0, targets_ = 0;
};

} // namespace bench_x
