// Input as a person gives it, through the XTest extension: the server delivers it like real mouse
// and keyboard input, through the window manager, to whichever window is under the pointer or has
// the focus.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>

namespace bench_x {

// False when the server lacks XTest.
bool HasFakeInput(xcb_connection_t* c);
// Moves the pointer to (x, y) on the screen.
void MovePointer(xcb_connection_t* c, xcb_window_t root, int x, int y);
// Moves the pointer to (x, y) on the screen and clicks the left button there; returns once the
// server has the requests.
void Click(xcb_connection_t* c, xcb_window_t root, int x, int y);
// Presses and releases the key that gives `keysym` (0xff1b: Escape); false when no key gives it.
bool PressKey(xcb_connection_t* c, xcb_window_t root, std::uint32_t keysym);

} // namespace bench_x
