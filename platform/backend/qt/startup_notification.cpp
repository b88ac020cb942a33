/*
 * Tells an X11 desktop that a program is being launched, and withdraws the notice on request, by
 * sending text messages to the root window. Begin makes an id, sends it with the launch details as
 * KEY=value fields and returns it; Cancel needs that same id. Each call opens its own Announcer,
 * which must test true before use and whose destructor sees the messages through to the server. A
 * text is split into 20-byte pieces, the room in one client message.
 */
#include "startup_notification.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace vcl::qt {

namespace {

// Counted in bytes before escaping, so the backslashes added later can make the sent value longer.
constexpr std::size_t kLongestValue = 512;

struct ReplyFree {
    // xcb allocates replies with malloc, so they are released with free, not delete.
    void operator()(void* reply) const { std::free(reply); }
};
template <class T> using Reply = std::unique_ptr<T, ReplyFree>;

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

// `text` cut to at most `most` bytes, ending on a whole UTF-8 character.
std::string_view CutUtf8(std::string_view text, std::size_t most) {
    if (text.size() <= most) return text;
    std::size_t end = most;
    // text[end] is the first byte left out; while it is a continuation byte, the cut falls inside
    // a character. "aé" is 61 C3 A9: cut to 2 bytes, end steps from 2 to 1 and "a" remains.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// The value My "App" comes out as "My \"App\"", and an empty one as a pair of quotes. Bytes are
// compared as unsigned, so those of UTF-8 characters are not taken for control characters.
void AppendValue(std::string& message, std::string_view value) {
    value = CutUtf8(value, kLongestValue);
    const bool quoted =
        value.empty() || value.find_first_of(" \t\"\\") != std::string_view::npos ||
        std::ranges::any_of(value, [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    if (quoted) message += '"';
    for (const char c : value) {
        if (c == '"' || c == '\\') message += '\\';
        message += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
    }
    if (quoted) message += '"';
}

// Works byte by byte: "My App" gives "My_App", and a two-byte character becomes two underscores.
std::string IdPart(std::string_view text) {
    std::string part(CutUtf8(text, 64));
    for (char& c : part)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '_' || c == '+' || c == '-'))
            c = '_';
    return part;
}

std::string HostName() {
    char host[256] = {};
    // The last byte of the zeroed buffer is withheld from gethostname, so a truncated name still
    // ends in NUL.
    if (gethostname(host, sizeof host - 1) != 0) return "localhost";
    return host;
}

// One short connection to the display: the root window of its screen, a window of ours to send
// from, and the atoms the messages need.
class Announcer {
public:
    // A failure leaves connection_ null, which makes the object test false and the destructor do
    // nothing.
    Announcer() {
        int screenNumber = 0;
        connection_.reset(xcb_connect(nullptr, &screenNumber));
        if (!connection_ || xcb_connection_has_error(connection_.get()) != 0) {
            connection_.reset();
            return;
        }
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_.get()));
        // Steps to the screen the display name selects; rem reaches zero when that number lies
        // past the last one.
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
            xcb_screen_next(&screens);
        if (screens.rem == 0) {
            connection_.reset();
            return;
        }
        screen_ = screenNumber;
        root_ = screens.data->root;
        const std::array<std::string_view, 3> names{"_NET_STARTUP_INFO_BEGIN", "_NET_STARTUP_INFO",
                                                    "_NET_CURRENT_DESKTOP"};
        std::array<xcb_intern_atom_cookie_t, 3> cookies{};
        // All the requests go out before the first reply is awaited, so the names share one round
        // trip.
        for (std::size_t i = 0; i < names.size(); ++i)
            cookies[i] = xcb_intern_atom(connection_.get(), 0, static_cast<std::uint16_t>(names[i].size()),
                                         names[i].data());
        for (std::size_t i = 0; i < names.size(); ++i) {
            const Reply<xcb_intern_atom_reply_t> reply(
                xcb_intern_atom_reply(connection_.get(), cookies[i], nullptr));
            atoms_[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        }
        window_ = xcb_generate_id(connection_.get());
        // The values must follow the mask bits from the lowest up: override-redirect, then the
        // event mask. Without the property events TimeAndWorkspace would learn no time.
        const std::uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
        xcb_create_window(connection_.get(), 0, window_, root_, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    }
    ~Announcer() {
        if (!connection_) return;
        // A reply proves that the server has handled everything sent before it, so its content is
        // thrown away. The connection closes after this body, when the members go.
        xcb_destroy_window(connection_.get(), window_);
        // The messages are out before the connection goes.
        free(xcb_get_input_focus_reply(connection_.get(), xcb_get_input_focus(connection_.get()), nullptr));
    }
    Announcer(const Announcer&) = delete;
    Announcer& operator=(const Announcer&) = delete;

    explicit operator bool() const {
        // The third atom is not required: without it only the workspace stays unknown.
        return connection_ && atoms_[0] != XCB_ATOM_NONE && atoms_[1] != XCB_ATOM_NONE;
    }
    int Screen() const { return screen_; }

    // The server's time now, from the change of a property of our own window (the standard way
    // to learn it), and the current workspace, in one round trip.
    std::pair<std::uint32_t, std::optional<std::uint32_t>> TimeAndWorkspace() {
        // Appending zero bytes changes no content but still raises a PropertyNotify event, which
        // carries the server's time.
        xcb_change_property(connection_.get(), XCB_PROP_MODE_APPEND, window_, atoms_[1], XCB_ATOM_STRING, 8,
                            0, nullptr);
        std::optional<std::uint32_t> workspace;
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection_.get(),
            xcb_get_property(connection_.get(), 0, root_, atoms_[2], XCB_ATOM_CARDINAL, 0, 1), nullptr));
        // Anything but a single 32-bit value leaves the workspace unset, and Begin then omits the
        // field.
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) == 4)
            workspace = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        // The event came before the reply; only our own window's events are queued here.
        std::uint32_t time = 0;
        while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection_.get())) {
            // The mask drops the top bit, which marks events sent by a client. Without a matching
            // event the time stays 0.
            if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY)
                time = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
            free(event);
        }
        return {time, workspace};
    }

    void Send(std::string_view message) {
        bool first = true;
        for (const std::array<char, 20>& piece : StartupMessagePieces(message)) {
            xcb_client_message_event_t event{};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 8;
            // The same window goes into each piece, so a receiver can join the pieces of one
            // sender; the atom tells the first from the rest.
            event.window = window_;
            event.type = first ? atoms_[0] : atoms_[1];
            std::memcpy(event.data.data8, piece.data(), piece.size());
            // Only queued here; the round trip in the destructor pushes it out.
            xcb_send_event(connection_.get(), 0, root_, XCB_EVENT_MASK_PROPERTY_CHANGE,
                           reinterpret_cast<const char*>(&event));
            first = false;
        }
    }

private:
    std::unique_ptr<xcb_connection_t, Disconnect> connection_;
    int screen_ = 0;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    std::array<xcb_atom_t, 3> atoms_{};
};

} // namespace

// Kind "new" with ID x and NAME My App gives: new: ID=x NAME="My App"
std::string StartupMessage(std::string_view kind, const std::vector<StartupField>& fields) {
    std::string message(kind);
    message += ':';
    for (const auto& [key, value] : fields) {
        message += ' ';
        message += key;
        message += '=';
        AppendValue(message, value);
    }
    return message;
}

std::vector<std::array<char, 20>> StartupMessagePieces(std::string_view message) {
    std::vector<std::array<char, 20>> pieces;
    // The closing NUL is part of the message, so even an empty text takes one piece.
    for (std::size_t at = 0; at <= message.size(); at += 20) {
        std::array<char, 20> piece{};
        // 45 bytes make pieces at 0, 20 and 40, the last holding 5 characters and 15 NULs. Exactly
        // 20 bytes make two, the second all NUL.
        const std::size_t length = std::min<std::size_t>(20, message.size() - std::min(at, message.size()));
        std::memcpy(piece.data(), message.data() + at, length);
        pieces.push_back(piece);
    }
    return pieces;
}

std::string StartupId(std::string_view launcher, long process, std::string_view host, std::string_view binary,
                      unsigned sequence, std::uint32_t time) {
    // Launcher "bar", process 12, host "pc", binary "/bin/ls", sequence 1 and time 500 give
    // "bar-12-pc-_bin_ls-1_TIME500".
    return IdPart(launcher) + "-" + std::to_string(process) + "-" + IdPart(host) + "-" + IdPart(binary) +
           "-" + std::to_string(sequence) + "_TIME" + std::to_string(time);
}

std::optional<std::string> X11StartupNotifier::Begin(const win16::LaunchAnnouncement& launch) {
    Announcer announcer;
    if (!announcer) return std::nullopt;
    const auto [time, workspace] = announcer.TimeAndWorkspace();
    // The raised sequence number keeps two launches by this process apart even at the same server
    // time.
    std::string id = StartupId(program_invocation_short_name, static_cast<long>(getpid()), HostName(),
                               launch.binary, ++sequence_, time);
    std::vector<StartupField> fields{{"ID", id},
                                     {"NAME", launch.name.empty() ? launch.binary : launch.name},
                                     {"SCREEN", std::to_string(announcer.Screen())},
                                     {"BIN", launch.binary}};
    if (!launch.icon.empty()) fields.emplace_back("ICON", launch.icon);
    if (workspace) fields.emplace_back("DESKTOP", std::to_string(*workspace));
    fields.emplace_back("TIMESTAMP", std::to_string(time));
    if (!launch.entryFile.empty()) fields.emplace_back("APPLICATION_ID", launch.entryFile);
    if (!launch.wmClass.empty()) fields.emplace_back("WMCLASS", launch.wmClass);
    announcer.Send(StartupMessage("new", fields));
    return id;
}

void X11StartupNotifier::Cancel(const std::string& startupId) {
    // Opens a fresh connection; when that fails, nothing is sent and the caller is not told.
    if (Announcer announcer; announcer) announcer.Send(StartupMessage("remove", {{"ID", startupId}}));
}

win16::LaunchFeedbackHooks X11StartupNotifier::Hooks() {
    // Both lambdas hold this, so the hooks must be taken out before the notifier dies, as
    // QtBackend's destructor does first.
    return {[this](const win16::LaunchAnnouncement& launch) { return Begin(launch); },
            [this](const std::string& startupId) { Cancel(startupId); }};
}

} // namespace vcl::qt
