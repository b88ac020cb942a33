/*
 * Remembers atoms by name for one connection at a time; a name not yet held costs a blocking round
 * trip.
 */
#include "x11_atoms.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace vcl::qt {

namespace {

struct Interned {
    xcb_connection_t* connection = nullptr;
    std::map<std::string, xcb_atom_t, std::less<>> atoms;
};

} // namespace

xcb_atom_t X11Atom(xcb_connection_t* connection, std::string_view name) {
    // The atoms of the one connection that the program talks to the server over.
    static Interned interned;
    // Atom numbers belong to one server, so another connection pointer drops the whole map before
    // the lookup.
    if (interned.connection != connection) interned = {connection, {}};
    if (const auto known = interned.atoms.find(name); known != interned.atoms.end()) return known->second;

    const auto free = [](void* reply) { std::free(reply); };
    // The 0 is only_if_exists: a name new to the server is created, so NONE means failure, not
    // absence.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(free)> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()),
            nullptr),
        free);
    if (!reply || reply->atom == XCB_ATOM_NONE) return XCB_ATOM_NONE;
    interned.atoms.emplace(name, reply->atom);
    return reply->atom;
}

} // namespace vcl::qt
