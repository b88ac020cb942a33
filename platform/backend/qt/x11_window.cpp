/*
 * Talks xcb over Qt's own connection, to read where a window really is and to set its frame,
 * layer, workspace and type. Each request first resolves the widget to a connection and window id
 * and quietly does nothing without them, then looks up its atoms and writes properties or sends
 * client messages through the root window. News comes the other way through X11ConfigureWatch,
 * which picks its window's events out of the native stream and runs its callbacks from the event
 * loop afterwards.
 */
#include "x11_window.h"

#include "x11_atoms.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace vcl::qt {

namespace {

// xcb hands out replies from malloc, so they go back through std::free, not delete.
struct ReplyFree {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T> using Reply = std::unique_ptr<T, ReplyFree>;

// The server's connection and the window's id; null when the window has none on an X server.
struct Native {
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = XCB_WINDOW_NONE;
    explicit operator bool() const { return connection != nullptr && window != XCB_WINDOW_NONE; }
};

// internalWinId only reads the id, where winId would create a native window. Before one exists the
// id is 0, so the result tests false though its connection is set.
Native nativeOf(const QWidget& widget) {
    const auto* x11 =
        qGuiApp == nullptr ? nullptr : qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) return {};
    return {x11->connection(), static_cast<xcb_window_t>(widget.internalWinId())};
}

// Asked of the server once per name (x11_atoms.h).
xcb_atom_t atom(xcb_connection_t* connection, std::string_view name) {
    return X11Atom(connection, name);
}

xcb_window_t rootOf(const Native& native) {
    // A server of one screen has one root window, which every window is under: no need to ask.
    const xcb_setup_t* setup = xcb_get_setup(native.connection);
    if (setup != nullptr && xcb_setup_roots_length(setup) == 1)
        return xcb_setup_roots_iterator(setup).data->root;
    // With several screens the root depends on the window, and a geometry reply carries it. This
    // waits for the server, and gives NONE when the window no longer exists there.
    const Reply<xcb_get_geometry_reply_t> reply(xcb_get_geometry_reply(
        native.connection, xcb_get_geometry(native.connection, native.window), nullptr));
    return reply ? reply->root : xcb_window_t{XCB_WINDOW_NONE};
}

// Whether the root window lists `protocol` in its _WIN_PROTOCOLS.
bool announced(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t protocol) {
    const xcb_atom_t protocols = atom(connection, "_WIN_PROTOCOLS");
    if (protocols == XCB_ATOM_NONE || protocol == XCB_ATOM_NONE) return false;
    // The length of 64 counts 32-bit units, so at most 64 atoms are read; one listed beyond them
    // would count as not announced.
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, protocols, XCB_ATOM_ATOM, 0, 64), nullptr));
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM) return false;
    const auto* listed = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes: 12 bytes make 3 atoms.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i)
        if (listed[i] == protocol) return true;
    return false;
}

// The atoms of a window's list property (_NET_WM_STATE, _NET_WM_WINDOW_TYPE); empty when unset.
std::vector<xcb_atom_t> atomList(const Native& native, xcb_atom_t property) {
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        native.connection,
        xcb_get_property(native.connection, 0, native.window, property, XCB_ATOM_ATOM, 0, 64), nullptr));
    // An unset property is answered with type None and format 0, so it fails this test and gives
    // the empty list, as an error does.
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM) return {};
    const auto* listed = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    return {listed, listed + xcb_get_property_value_length(reply.get()) / 4};
}

// Replaces the whole list, so a caller that wants to keep other entries reads them with atomList
// first. Nothing is flushed here; the callers do that once at their end.
void setAtomList(const Native& native, xcb_atom_t property, const std::vector<xcb_atom_t>& atoms) {
    xcb_change_property(native.connection, XCB_PROP_MODE_REPLACE, native.window, property, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(atoms.size()), atoms.data());
}

// A request about a mapped window, to the window manager through the root window.
void askRoot(const Native& native, xcb_window_t root, xcb_atom_t type, std::array<std::uint32_t, 5> data) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = native.window;
    message.type = type;
    std::copy(data.begin(), data.end(), message.data.data32);
    // With these two masks the event reaches the clients that selected substructure events on the
    // root, which is how a window manager listens. The window named inside the message is the
    // subject, not the receiver.
    xcb_send_event(native.connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
}

} // namespace

// Translates the client area's own (0,0) into root coordinates, so any frame around it is already
// accounted for. The result is in device pixels, and clientNow falls back on Qt's geometry when it
// is nullopt.
std::optional<QPoint> X11ClientOrigin(const QWidget& window) {
    const Native native = nativeOf(window);
    if (!native) return std::nullopt;
    const xcb_window_t root = rootOf(native);
    if (root == XCB_WINDOW_NONE) return std::nullopt;
    const Reply<xcb_translate_coordinates_reply_t> reply(xcb_translate_coordinates_reply(
        native.connection, xcb_translate_coordinates(native.connection, native.window, root, 0, 0), nullptr));
    if (!reply) return std::nullopt;
    return QPoint(reply->dst_x, reply->dst_y);
}

void X11AskDialogFrame(const QWidget& window) {
    const Native native = nativeOf(window);
    if (!native) return;
    const xcb_atom_t hints = atom(native.connection, "_MOTIF_WM_HINTS");
    if (hints == XCB_ATOM_NONE) return;
    // flags, functions, decorations, input mode, status (Xm/MwmUtil.h)
    constexpr std::uint32_t functionsGiven = 1, decorationsGiven = 2;
    constexpr std::uint32_t functionMove = 4, functionClose = 32;
    constexpr std::uint32_t decorBorder = 2, decorTitle = 8, decorMenu = 16;
    // Works out as {3, 36, 26, 0, 0}: both masks are given, move and close are the functions, and
    // border, title and menu the decorations. Resize, minimise and maximise are left out simply by
    // not being listed.
    const std::array<std::uint32_t, 5> values{functionsGiven | decorationsGiven, functionMove | functionClose,
                                              decorBorder | decorTitle | decorMenu, 0, 0};
    xcb_change_property(native.connection, XCB_PROP_MODE_REPLACE, native.window, hints, hints, 32,
                        static_cast<std::uint32_t>(values.size()), values.data());
    xcb_flush(native.connection);
}

void X11SetLayer(const QWidget& window, bool onTop) {
    const Native native = nativeOf(window);
    if (!native) return;
    const xcb_window_t root = rootOf(native);
    const xcb_atom_t layer = atom(native.connection, "_WIN_LAYER");
    // Also covers a missing layer atom, for which `announced` is false. A window manager that does
    // not list the protocol gets neither property nor message.
    if (root == XCB_WINDOW_NONE || !announced(native.connection, root, layer)) return;
    const std::uint32_t value = onTop ? 6 : 4;
    xcb_change_property(native.connection, XCB_PROP_MODE_REPLACE, native.window, layer, XCB_ATOM_CARDINAL, 32,
                        1, &value);
    // The property is written either way, for the window manager to find when it maps the window;
    // one already shown needs the message as well to change its layer.
    if (window.isVisible()) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = native.window;
        message.type = layer;
        message.data.data32[0] = value;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(native.connection, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&message));
    }
    xcb_flush(native.connection);
}

void X11ShowOnEveryWorkspace(const QWidget& window) {
    const Native native = nativeOf(window);
    if (!native) return;
    const xcb_atom_t desktop = atom(native.connection, "_NET_WM_DESKTOP");
    const xcb_atom_t state = atom(native.connection, "_NET_WM_STATE");
    const xcb_atom_t sticky = atom(native.connection, "_NET_WM_STATE_STICKY");
    if (desktop == XCB_ATOM_NONE || state == XCB_ATOM_NONE || sticky == XCB_ATOM_NONE) return;
    constexpr std::uint32_t everyDesktop = 0xFFFFFFFF;
    constexpr std::uint32_t stateAdd = 1, fromApplication = 1;
    // A shown window has to ask the window manager by message; for a hidden one the properties are
    // written directly and read when it is mapped.
    if (window.isVisible()) {
        const xcb_window_t root = rootOf(native);
        if (root == XCB_WINDOW_NONE) return;
        askRoot(native, root, desktop, {everyDesktop, fromApplication, 0, 0, 0});
        // The two messages differ in layout: for the desktop the source follows the value, while a
        // state message has action, first state, second state (0 for none) and then the source.
        askRoot(native, root, state, {stateAdd, sticky, 0, fromApplication, 0});
    } else {
        xcb_change_property(native.connection, XCB_PROP_MODE_REPLACE, native.window, desktop,
                            XCB_ATOM_CARDINAL, 32, 1, &everyDesktop);
        // Qt merges its own states into what the window carries when it maps it.
        std::vector<xcb_atom_t> states = atomList(native, state);
        // Appended only when absent, so repeated calls before showing leave a single entry and the
        // other states stay.
        if (std::find(states.begin(), states.end(), sticky) == states.end()) {
            states.push_back(sticky);
            setAtomList(native, state, states);
        }
    }
    xcb_flush(native.connection);
}

void X11KeepNormalWindowType(const QWidget& window) {
    const Native native = nativeOf(window);
    if (!native) return;
    const xcb_atom_t type = atom(native.connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t kdeOverride = atom(native.connection, "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE");
    const xcb_atom_t normal = atom(native.connection, "_NET_WM_WINDOW_TYPE_NORMAL");
    if (type == XCB_ATOM_NONE || kdeOverride == XCB_ATOM_NONE || normal == XCB_ATOM_NONE) return;
    std::vector<xcb_atom_t> types = atomList(native, type);
    // Without the override entry the property is left untouched. Otherwise {override, normal}
    // becomes {normal}, and {override} alone becomes empty and gets `normal` on the next line.
    if (std::erase(types, kdeOverride) == 0) return;
    if (types.empty()) types.push_back(normal);
    setAtomList(native, type, types);
    xcb_flush(native.connection);
}

// Keeps a reference to the window, which must outlive the watch. Without an X connection no filter
// is installed and neither callback ever runs.
X11ConfigureWatch::X11ConfigureWatch(const QWidget& window, std::function<void()> moved,
                                     std::function<void()> takenOver)
    : window_(window), moved_(std::move(moved)), takenOver_(std::move(takenOver)) {
    xcb_connection_t* connection = nativeOf(window).connection;
    if (connection == nullptr) return;
    // Looked up once here, so the filter compares plain numbers and makes no round trip while
    // events are being handled.
    frameExtents_ = atom(connection, "_NET_FRAME_EXTENTS");
    QCoreApplication::instance()->installNativeEventFilter(this);
    installed_ = true;
}

X11ConfigureWatch::~X11ConfigureWatch() {
    // At shutdown the application object may be gone before the watch is.
    if (installed_ && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

// Sees the events of all the program's windows, hence the comparison with `own` in each case. It
// returns false on every path, so Qt still handles each event itself.
bool X11ConfigureWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // Read anew for each event, since the native window may be made after the watch or be replaced
    // by another.
    const auto own = static_cast<xcb_window_t>(window_.internalWinId());
    // The window may be gone by the time the loop comes to it: the callbacks' owner guards that
    // through the context object.
    auto later = [this](const std::function<void()>& call) {
        // The filter runs before Qt has handled the event; a zero timer puts the callback after
        // it.
        QTimer::singleShot(0, const_cast<QWidget*>(&window_), call);
    };
    // The top bit marks an event that a client (the window manager) sent.
    switch (event->response_type & 0x7f) {
    case XCB_CONFIGURE_NOTIFY:
        if (static_cast<const xcb_configure_notify_event_t*>(message)->window == own) later(moved_);
        break;
    // A new parent is how a reparenting window manager puts its frame around the window, or takes
    // it away.
    case XCB_REPARENT_NOTIFY:
        if (static_cast<const xcb_reparent_notify_event_t*>(message)->window == own) later(takenOver_);
        break;
    case XCB_PROPERTY_NOTIFY: {
        const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
        // Catches a frame whose size is announced or changed without a new parent. One framing may
        // thus call takenOver_ more than once, so the callback has to bear repetition, as
        // restarting a timer does.
        if (property->window == own && property->atom == frameExtents_ && frameExtents_ != XCB_ATOM_NONE)
            later(takenOver_);
        break;
    }
    default:
        break;
    }
    return false;
}

} // namespace vcl::qt
