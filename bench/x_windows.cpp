/*
 * Answers questions about the windows of an X server by sending requests and waiting for their
 * replies, on a connection that stays the caller's. A request that fails, say because the window
 * has just been destroyed, comes back as a null reply and is turned into an empty value, zero or
 * false, so callers can poll windows that come and go. The search by name walks down the tree
 * through the viewable windows, and shares its reading of names with WindowName and its test of
 * place with RootPosition.
 */
#include "x_windows.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace bench_x {

namespace {

// xcb hands replies over to be freed with free().
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;
// A null reply may be passed in: unique_ptr does not call its deleter for null.
template <typename T> Reply<T> Own(T* reply) {
    return Reply<T>(reply, &std::free);
}

} // namespace

namespace {

// Property data has no terminating zero, so the length has to come from the reply.
std::string propertyText(const xcb_get_property_reply_t& reply) {
    return std::string(static_cast<const char*>(xcb_get_property_value(&reply)),
                       static_cast<std::size_t>(xcb_get_property_value_length(&reply)));
}

// Sends the question without waiting, so that findBelow can have many under way. Accepting any
// type lets nameFrom see which one the property has. The limit of 256 counts 4-byte units: a name
// is cut after 1024 bytes.
xcb_get_property_cookie_t askText(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
    return xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
}

// WM_NAME when it is plain Latin-1 text; else (compound text, as Qt writes a name beyond Latin-1)
// the UTF-8 _NET_WM_NAME.
std::string nameFrom(xcb_connection_t* c, xcb_window_t window, const xcb_get_property_reply_t* wmName,
                     xcb_atom_t netWmName) {
    // A window without WM_NAME gives a reply whose type is none, so it also goes on to the second
    // property, at the cost of another round trip.
    if (wmName != nullptr && wmName->type == XCB_ATOM_STRING) return propertyText(*wmName);
    const auto reply = Own(xcb_get_property_reply(c, askText(c, window, netWmName), nullptr));
    return reply ? propertyText(*reply) : std::string();
}

} // namespace

std::string WindowName(xcb_connection_t* c, xcb_window_t window) {
    const auto reply = Own(xcb_get_property_reply(c, askText(c, window, XCB_ATOM_WM_NAME), nullptr));
    return nameFrom(c, window, reply.get(), Atom(c, "_NET_WM_NAME"));
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    // The 0 asks the server to create the atom if it does not exist yet, so none is returned just
    // when the request itself fails.
    const auto reply = Own(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::optional<Point> RootPosition(xcb_connection_t* c, xcb_window_t root, xcb_window_t window) {
    // The window's own (0, 0), which lies inside its border, expressed in root coordinates.
    const auto at =
        Own(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr));
    if (!at) return std::nullopt;
    return Point{at->dst_x, at->dst_y};
}

std::optional<Rect> RootGeometry(xcb_connection_t* c, xcb_window_t root, xcb_window_t window) {
    const auto size = Own(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    const std::optional<Point> at = RootPosition(c, root, window);
    // Size and place come from two requests, and the window may vanish between them; half an
    // answer is not returned.
    if (!size || !at) return std::nullopt;
    return Rect{at->x, at->y, size->width, size->height};
}

std::vector<std::uint32_t> ScreenPixels(xcb_connection_t* c, xcb_window_t root, Rect area) {
    // The area must lie within the screen, since the server refuses an image that reaches beyond
    // it and the result is then empty. ~0u asks for all colour planes.
    const auto image = Own(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<std::int16_t>(area.x),
                      static_cast<std::int16_t>(area.y), static_cast<std::uint16_t>(area.width),
                      static_cast<std::uint16_t>(area.height), ~0u),
        nullptr));
    const auto pixels = static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height);
    // Accepts 4 bytes per pixel and nothing else: a row of 100 pixels must bring 400 bytes, and a
    // 16-bit screen, which sends 200, gives an empty result.
    if (!image || static_cast<std::size_t>(xcb_get_image_data_length(image.get())) != pixels * 4) return {};
    std::vector<std::uint32_t> values(pixels);
    std::memcpy(values.data(), xcb_get_image_data(image.get()), pixels * 4);
    return values;
}

bool Viewable(xcb_connection_t* c, xcb_window_t window) {
    const auto attributes =
        Own(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

namespace {

xcb_window_t findBelow(xcb_connection_t* c, xcb_window_t root, xcb_window_t parent, const std::string& name,
                       Where where, xcb_atom_t netWmName) {
    // Children come in stacking order, the lowest first, so of several matches on one level the
    // lowest window is taken.
    const auto tree = Own(xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr));
    if (!tree) return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    // All questions about the children go out at once, so one pass costs a round trip per level.
    std::vector<xcb_get_window_attributes_cookie_t> attributes;
    std::vector<xcb_get_property_cookie_t> names;
    for (int i = 0; i < count; ++i) {
        attributes.push_back(xcb_get_window_attributes(c, children[i]));
        names.push_back(askText(c, children[i], XCB_ATOM_WM_NAME));
    }
    std::vector<xcb_window_t> viewable;
    xcb_window_t found = 0;
    // Goes on after a match, because replies left uncollected would pile up in the connection.
    for (int i = 0; i < count; ++i) {
        const auto state = Own(xcb_get_window_attributes_reply(c, attributes[i], nullptr));
        const auto wmName = Own(xcb_get_property_reply(c, names[i], nullptr));
        // A window that is not viewable has no viewable descendants, so its whole branch can be
        // dropped.
        if (found != 0 || !state || state->map_state != XCB_MAP_STATE_VIEWABLE) continue;
        if (nameFrom(c, children[i], wmName.get(), netWmName) != name) {
            viewable.push_back(children[i]);
            continue;
        }
        // Asked just for a window whose name matches, as it costs a round trip of its own. One
        // that matches but is not at the corner is passed over together with what is below it.
        const auto at =
            where == Where::AtCorner ? RootPosition(c, root, children[i]) : std::optional<Point>();
        if (where == Where::Anywhere || (at && at->x == 0 && at->y == 0)) found = children[i];
    }
    // A match on this level wins over deeper ones, which saves the descent.
    if (found != 0) return found;
    for (const xcb_window_t child : viewable)
        if (const xcb_window_t below = findBelow(c, root, child, name, where, netWmName)) return below;
    return 0;
}

} // namespace

xcb_window_t FindWindow(xcb_connection_t* c, xcb_window_t root, const std::string& name, Where where) {
    // The atom is looked up once for the whole walk. The root itself is not compared, just what is
    // below it.
    return findBelow(c, root, root, name, where, Atom(c, "_NET_WM_NAME"));
}

bool HasFocus(xcb_connection_t* c, xcb_window_t window) {
    const auto focus = Own(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    // True for the exact window; focus on one of its children does not count.
    return focus && focus->focus == window;
}

// Counts descendants, mapped or not, without the window passed in. Two children, one of them with
// three of its own, give (1 + 3) + (1 + 0) = 5. A child that vanishes during the walk still counts
// as 1.
int CountWindows(xcb_connection_t* c, xcb_window_t root) {
    const auto tree = Own(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (!tree) return 0;
    int count = 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        count += 1 + CountWindows(c, children[i]);
    return count;
}

} // namespace bench_x
