/*
 * Plays one drop from start to finish as a blocking exchange of messages. Connect() must have
 * returned true first, since it makes the hidden window and the atoms that the other methods use.
 * A drop stores its URI list, takes the selection with a server timestamp, sends enter and
 * position, then waits for the target's status before it sends drop or leave. The target fetches
 * the data through the selection while the source waits, so waitFor() also serves those requests
 * through answer(), out of uriList_. Failures come back as text.
 */
#include "xdnd_source.h"

#include "x_windows.h"

#include <poll.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace bench_x {

namespace {

constexpr std::uint32_t protocolVersion = 5;

using Clock = std::chrono::steady_clock;

// "file:///a%20b" for "/a b": every byte but the unreserved ones and '/' percent-encoded.
std::string fileUri(const std::string& path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const unsigned char byte : path) {
        if (std::isalnum(byte) != 0 || std::strchr("/-._~", byte) != nullptr) {
            uri += static_cast<char>(byte);
        } else {
            // A space is 0x20, so the indexes are 2 and 0 and the result is %20. The byte is
            // unsigned, so 0xC3 gives 12 and 3, hence %C3; a negative char would index before the
            // table.
            uri += '%';
            uri += hex[byte >> 4];
            uri += hex[byte & 0xF];
        }
    }
    return uri;
}

} // namespace

bool XdndSource::Connect() {
    connection_ = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even when it fails, so the error has to be asked for. The
    // failed connection stays in connection_ and the destructor releases it.
    if (xcb_connection_has_error(connection_) != 0) return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    window_ = xcb_generate_id(connection_);
    // An unmapped window of our own: the drag's source, the selection's owner, and our time source.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // The X server accepts an input-only window only with depth 0 (XCB_COPY_FROM_PARENT here) and
    // no border. Without the property-change mask serverTime() would wait for an event that never
    // comes.
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, -10, -10, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    selection_ = Atom(connection_, "XdndSelection");
    enter_ = Atom(connection_, "XdndEnter");
    position_ = Atom(connection_, "XdndPosition");
    status_ = Atom(connection_, "XdndStatus");
    drop_ = Atom(connection_, "XdndDrop");
    finished_ = Atom(connection_, "XdndFinished");
    leave_ = Atom(connection_, "XdndLeave");
    copy_ = Atom(connection_, "XdndActionCopy");
    uriListType_ = Atom(connection_, "text/uri-list");
    targets_ = Atom(connection_, "TARGETS");
    return true;
}

// Disconnecting also makes the server destroy window_ and end its ownership of the selection. The
// pointer is still null if Connect() was never called.
XdndSource::~XdndSource() {
    if (connection_ != nullptr) xcb_disconnect(connection_);
}

// The first data word of each message is the source window, so callers pass just the other four.
// With an empty event mask the server delivers to the client that created the target window. The
// flush matters because waitFor() only reads and would otherwise wait for an answer to an unsent
// message.
void XdndSource::send(xcb_window_t target, xcb_atom_t type, std::uint32_t l1, std::uint32_t l2,
                      std::uint32_t l3, std::uint32_t l4) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = target;
    message.type = type;
    message.data.data32[0] = window_;
    message.data.data32[1] = l1;
    message.data.data32[2] = l2;
    message.data.data32[3] = l3;
    message.data.data32[4] = l4;
    xcb_send_event(connection_, 0, target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
}

xcb_timestamp_t XdndSource::serverTime() {
    // A property change on our own window comes back with the server's time.
    xcb_change_property(connection_, XCB_PROP_MODE_APPEND, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                        nullptr);
    xcb_flush(connection_);
    // Events of other kinds are discarded here, so the time is fetched before the target is sent
    // anything it might answer. The mask 0x7f removes the bit that marks events made by SendEvent.
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection_)) {
        const bool property = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
        const xcb_timestamp_t time =
            property ? reinterpret_cast<xcb_property_notify_event_t*>(event)->time : 0;
        std::free(event);
        if (property) return time;
    }
    // Reached only when the connection has failed and no more events can come.
    return XCB_CURRENT_TIME;
}

void XdndSource::answer(const xcb_selection_request_event_t& request) {
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = XCB_ATOM_NONE; // refused, unless it is a type we have
    // Old clients may leave the property unset; by the ICCCM convention the target atom then names
    // the property.
    const xcb_atom_t property = request.property != XCB_ATOM_NONE ? request.property : request.target;
    if (request.selection == selection_ && request.target == uriListType_) {
        // The data must be in the requestor's property before the notify goes out, since the
        // notify tells it to read. Format 8 makes the length a count of bytes.
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, uriListType_, 8,
                            static_cast<std::uint32_t>(uriList_.size()), uriList_.data());
        notify.property = property;
    } else if (request.selection == selection_ && request.target == targets_) {
        // A request for TARGETS is answered with the list of types on offer, as two 32-bit atoms.
        const xcb_atom_t offered[] = {targets_, uriListType_};
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM,
                            32, 2, offered);
        notify.property = property;
    }
    xcb_send_event(connection_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&notify));
    xcb_flush(connection_);
}

bool XdndSource::waitFor(xcb_atom_t type, std::chrono::milliseconds patience,
                         xcb_client_message_data_t& data) {
    // One deadline covers the whole wait, so unrelated events do not extend it.
    const auto until = Clock::now() + patience;
    pollfd readable{xcb_get_file_descriptor(connection_), POLLIN, 0};
    while (true) {
        // The queue is emptied before poll(), because xcb may already have read events from the
        // socket, and the descriptor would then not become readable for them.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            const std::uint8_t kind = event->response_type & 0x7f;
            bool done = false;
            if (kind == XCB_SELECTION_REQUEST) {
                answer(*reinterpret_cast<xcb_selection_request_event_t*>(event));
            } else if (kind == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                if (message->type == type) {
                    // Copied out, because the event is freed before the return.
                    data = message->data;
                    done = true;
                }
            }
            std::free(event);
            if (done) return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        // Less than a whole millisecond counts as none: 0.6 ms becomes 0 and ends the wait. This
        // also keeps a negative timeout, which means forever, away from poll().
        if (left.count() <= 0 || xcb_connection_has_error(connection_) != 0) return false;
        poll(&readable, 1, static_cast<int>(left.count()));
    }
}

std::string XdndSource::Drop(xcb_window_t target, int x, int y, const std::string& file,
                             std::chrono::milliseconds patience) {
    return DropAddress(target, x, y, fileUri(file), patience);
}

std::string XdndSource::DropAddress(xcb_window_t target, int x, int y, const std::string& address,
                                    std::chrono::milliseconds patience) {
    // Lines of text/uri-list end in CR LF. The list is set before the selection is taken, so a
    // request never finds the previous drop's address.
    uriList_ = address + "\r\n";
    const xcb_timestamp_t time = serverTime();
    xcb_set_selection_owner(connection_, window_, selection_, time);
    // x fills the high 16 bits and y the low ones: (100, 50) becomes 0x00640032. The mask keeps
    // the sign bits of a negative y out of x.
    const auto where = static_cast<std::uint32_t>((x << 16) | (y & 0xffff));
    // The version sits in the top byte: 5 << 24 is 0x05000000. Bit 0 stays clear, which says that
    // the message itself lists all the types.
    send(target, enter_, protocolVersion << 24, uriListType_, 0, 0);
    send(target, position_, 0, where, time, copy_);
    xcb_client_message_data_t answer{};
    if (!waitFor(status_, patience, answer)) return "the target did not answer the drag's position";
    // Bit 0 of this word is the target's consent. After a refusal, leave tells it that the drag is
    // over.
    if ((answer.data32[1] & 1) == 0) {
        send(target, leave_, 0, 0, 0, 0);
        return "the target refused the drop at that point";
    }
    send(target, drop_, 0, time, 0, 0);
    // The patience starts afresh here, and a request for the data that arrives meanwhile is
    // answered inside this wait.
    if (!waitFor(finished_, patience, answer)) return "the target did not finish the drop";
    return {};
}

} // namespace bench_x
