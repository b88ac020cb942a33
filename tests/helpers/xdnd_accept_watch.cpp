// Watches the display for the answers of drop targets to a drag (XDND's XdndStatus), through the
// RECORD extension, which sees every event that the server delivers to any client:
//   zarvo_xdnd_accept_watch
// Prints "ready" once it sees, then "accepted WINDOW" (the target's window, in decimal) each time a
// target tells a drag's source that it would take the drop. A drag's source drops only if it has heard that
// before the button goes up (GTK cancels the drag otherwise), so a test releases the button after "accepted",
// never after a fixed while. Runs until it is stopped or the display goes.
#include <xcb/record.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

} // namespace

int main() {
    // One connection sets the context up; the other is given over to its stream of records.
    const Connection control(xcb_connect(nullptr, nullptr));
    const Connection data(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(control.get()) || xcb_connection_has_error(data.get())) {
        std::fprintf(stderr, "zarvo_xdnd_accept_watch: no X display\n");
        return 1;
    }
    const xcb_atom_t status = Atom(control.get(), "XdndStatus");
    const xcb_record_context_t context = xcb_generate_id(control.get());
    xcb_record_range_t range{};
    range.delivered_events.first = XCB_CLIENT_MESSAGE;
    range.delivered_events.last = XCB_CLIENT_MESSAGE;
    const xcb_record_client_spec_t clients = XCB_RECORD_CS_ALL_CLIENTS;
    const std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> refused(
        xcb_request_check(control.get(), xcb_record_create_context_checked(control.get(), context, 0, 1, 1,
                                                                           &clients, &range)),
        &std::free);
    if (refused) {
        std::fprintf(stderr, "zarvo_xdnd_accept_watch: the server records nothing (RECORD)\n");
        return 1;
    }
    const xcb_record_enable_context_cookie_t stream = xcb_record_enable_context(data.get(), context);
    for (;;) {
        const std::unique_ptr<xcb_record_enable_context_reply_t, decltype(&std::free)> reply(
            xcb_record_enable_context_reply(data.get(), stream, nullptr), &std::free);
        if (!reply) return 0;       // the display went
        if (reply->category == 4) { // StartOfData: the context sees from now on
            std::printf("ready\n");
            std::fflush(stdout);
            continue;
        }
        if (reply->category != 0) continue; // only what came from the server
        const std::uint8_t* records = xcb_record_enable_context_data(reply.get());
        const int length = xcb_record_enable_context_data_length(reply.get());
        for (int at = 0; at + 32 <= length; at += 32) {
            xcb_client_message_event_t event;
            std::memcpy(&event, records + at, sizeof event);
            // XdndStatus: data32[1] bit 0, the target would take the drop.
            if ((event.response_type & 0x7f) == XCB_CLIENT_MESSAGE && event.type == status &&
                (event.data.data32[1] & 1) != 0) {
                std::printf("accepted %u\n", static_cast<unsigned>(event.data.data32[0]));
                std::fflush(stdout);
            }
        }
    }
}
