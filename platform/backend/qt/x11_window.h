// What a top-level window asks of the X server and its window manager directly, where Qt's own
// record or requests fall short. Each call does nothing (or answers nothing) off X11, or for a
// window that has no native window yet.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QPoint>

#include <cstdint>

#include <functional>
#include <optional>

class QWidget;

namespace vcl::qt {

// Where the window's client area is on the root window, as the server says now. Qt's geometry()
// holds the last place Qt asked for: a window manager that answers a request with a place of its own
// in a synthetic ConfigureNotify that Qt already had leaves Qt's record behind.
std::optional<QPoint> X11ClientOrigin(const QWidget& window);

// The window's frame, in the Motif hints that window managers read: a frame with a title and system
// menu only, movable and closable, no resize handles, no minimise or maximise. Qt writes its own
// hints whenever the window's flags change or its native window is made, so this follows those.
void X11AskDialogFrame(const QWidget& window);

// The layer of the older GNOME window manager protocol (_WIN_LAYER), for window managers that
// announce it on the root window (_WIN_PROTOCOLS) and keep a window in the layer it was mapped in
// whatever _NET_WM_STATE says: normal (4), or on top (6). A mapped window is moved by a message to
// the root window; an unmapped one carries the property to its mapping.
void X11SetLayer(const QWidget& window, bool onTop);

// On every workspace, as docks and panels are (_NET_WM_DESKTOP all, and the sticky state), and
// still in the taskbar. A mapped window asks the window manager by messages to the root window; an
// unmapped one carries the properties to its mapping (the window manager drops them when it is
// withdrawn, so every mapping asks again).
void X11ShowOnEveryWorkspace(const QWidget& window);

// Qt marks a frameless window with KDE's override type, and kwin keeps a window that was mapped with
// it frameless for good: the frame never comes back when the flag goes. The Motif hints say whether
// there is a frame, to kwin as to every other window manager, so the type stays plain normal.
void X11KeepNormalWindowType(const QWidget& window);

// Calls `moved` (on the loop, after Qt has seen the event) for every ConfigureNotify of the window,
// the window manager's synthetic ones included: its answer to a request can be a place that Qt
// does not report as a move. Calls `takenOver` when the window manager frames the window (reparents
// it, or says what its frame is, _NET_FRAME_EXTENTS), which can come well after the map request
// while it is busy, such as in a session's first seconds.
class X11ConfigureWatch : public QAbstractNativeEventFilter {
public:
    X11ConfigureWatch(const QWidget& window, std::function<void()> moved, std::function<void()> takenOver);
    ~X11ConfigureWatch() override;
    X11ConfigureWatch(const X11ConfigureWatch&) = delete;
    X11ConfigureWatch& operator=(const X11ConfigureWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    const QWidget& window_;
    std::function<void()> moved_;
    std::function<void()> takenOver_;
    std::uint32_t frameExtents_ = 0; // the atom
    bool installed_ = false;
};

} // namespace vcl::qt
