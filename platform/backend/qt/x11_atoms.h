// X atoms by name, asked of the server once: an atom keeps its number for as long as the server
// runs, so the window's requests (its layer, its frame, its states) need no round trip for it again.
#pragma once

#include <xcb/xcb.h>

#include <string_view>

namespace vcl::qt {

// The atom called `name` on `connection`'s server, interned on its first use there; XCB_ATOM_NONE
// when the server did not answer (asked again next time). On the GUI thread, with Qt's connection:
// a new connection starts afresh.
xcb_atom_t X11Atom(xcb_connection_t* connection, std::string_view name);

} // namespace vcl::qt
