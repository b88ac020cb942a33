// Where a form's window goes. The model's Left/Top are the outer corner of a Windows 3.1 frame
// (FrameLeft pixels of border, FrameTop pixels from the frame's top to the client area); the real
// window is placed by its client area, so it lands where that frame would put it whatever frame
// the window manager draws.
#pragma once

#include <QPoint>
#include <QRect>

namespace vcl {
class TForm;
}

namespace vcl::qt {

// The client area on the screen.
QRect ClientRectOf(const TForm& form);

// The model's Left/Top of a window whose client area is at `client`.
QPoint FormOriginFor(QPoint client);

// True when the caption of a form whose frame starts at `top` lies (partly) above `screenTop`:
// no window manager lets a frame sit there, so the window goes without one.
bool CaptionOffScreen(int top, int screenTop);

} // namespace vcl::qt
