// Small questions to the X server about other programs' windows, for the whole-process benchmarks:
// a window by its name, where it is, whether it shows, how many windows there are.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bench_x {

struct Point {
    int x = 0, y = 0;
};

std::string WindowName(xcb_connection_t* c, xcb_window_t window);
// The interned atom of `name`.
xcb_atom_t Atom(xcb_connection_t* c, const char* name);

enum class Where { Anywhere, AtCorner };
// The first viewable window under `root` whose whole name is `name` (with AtCorner: whose top-left
// corner is at the screen's (0, 0)), or 0.
xcb_window_t FindWindow(xcb_connection_t* c, xcb_window_t root, const std::string& name, Where where);

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};
// Where `window` is on the screen and how large it is.
std::optional<Rect> RootGeometry(xcb_connection_t* c, xcb_window_t root, xcb_window_t window);
// What the screen shows in `area` (within the screen), a pixel a value, row after row, as the root
// window's GetImage gives it (a 24-bit screen: 32 bits a pixel); empty when the server refused.
std::vector<std::uint32_t> ScreenPixels(xcb_connection_t* c, xcb_window_t root, Rect area);

std::optional<Point> RootPosition(xcb_connection_t* c, xcb_window_t root, xcb_window_t window);
// Whether the server shows `window` now (it and all its ancestors are mapped).
bool Viewable(xcb_connection_t* c, xcb_window_t window);
// Whether the keyboard's focus is on `window`, where the window manager puts it once it is shown.
bool HasFocus(xcb_connection_t* c, xcb_window_t window);
// Every window in the tree below `root`, mapped or not.
int CountWindows(xcb_connection_t* c, xcb_window_t root);

} // namespace bench_x
