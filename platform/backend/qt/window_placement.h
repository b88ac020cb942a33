// Where a form's window goes, and the correction of a window manager that does not put it there.
// The window is placed by its client area (see frame_geometry.h), without a frame while the form's
// caption would sit above the screen. For a while after each placement, moves are the window system
// following it: a window manager that shifted the window while taking it over (some shift a client
// by their own frame) is asked once more, and one that still insists has the last word, and the form
// learns where its window really is. A move after that while is the user's. Where the window is
// comes from the window system itself: Qt keeps the place it asked for as the widget's geometry
// until it sees a move, and a window manager's answer may not look like one to Qt.
#pragma once

#include "x11_window.h"

#include <QPoint>
#include <QTimer>

#include <chrono>

class QWidget;

namespace vcl {
class TForm;
}

namespace vcl::qt {

class WindowPlacement {
public:
    // How long the window system may take to follow a placement.
    static constexpr std::chrono::milliseconds DefaultSettleTime{300};

    WindowPlacement(QWidget& window, TForm& form, std::chrono::milliseconds settleTime = DefaultSettleTime);

    // Puts the window where the form says, with the frame that its position allows.
    void Place();
    // The same once the event at hand is over: a handler that sets the top and then the left moves
    // a shown window once, not through a place between.
    void PlaceSoon();
    // The window is about to be shown: its native window is made now, with the frame and layer
    // that the window manager is to map it with.
    void PrepareMapping();
    // The window came up: the window system is given its while again from now.
    void AwaitWindowSystem() { settle_.start(); }
    // The window moved (its moveEvent).
    void Moved();
    // The window manager framed the window, maybe long after it was shown.
    void TakenOver();
    // The end of the while after a placement (the settle timer calls it).
    void Settle();

private:
    // Where the client area is on the screen now.
    QPoint clientNow() const;
    // The requests that Qt's flags do not make: the frame's buttons and the window's layer.
    void askWindowManager();

    QWidget& window_;
    TForm& form_;
    // Where the client area was last put. Moves while `settle_` runs are the window system following
    // that placement (its notices may lag behind a newer one), not the user.
    QPoint placed_;
    QTimer settle_;
    bool corrected_ = false;
    bool placing_ = false; // PlaceSoon's placement is still to come
    X11ConfigureWatch watch_;
};

} // namespace vcl::qt
