/*
 * Turns pointer moves, clicks and key presses into XTest requests on the caller's connection. Each
 * of these actions queues its requests through fake() and ends in sync(), whose round trip returns
 * once the server has handled them. A key press first looks its keysym up in the server's keyboard
 * mapping. Nothing is kept between calls.
 */
#include "fake_input.h"

#include <xcb/xtest.h>

#include <cstdlib>
#include <memory>

namespace bench_x {

namespace {

void fake(xcb_connection_t* c, xcb_window_t root, std::uint8_t type, std::uint8_t detail, int x = 0,
          int y = 0) {
    xcb_test_fake_input(c, type, detail, XCB_CURRENT_TIME, root, static_cast<std::int16_t>(x),
                        static_cast<std::int16_t>(y), 0);
}

// A request whose reply comes after everything sent before it has been handled.
void sync(xcb_connection_t* c) {
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// The reply holds perCode keysyms for each keycode in turn, so with min_keycode 8 and 7 per code a
// match at index 15 gives keycode 10. Returns 0 for no match, which cannot be a real key, as X
// keycodes start at 8.
std::uint8_t keycodeFor(xcb_connection_t* c, std::uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> map(
        xcb_get_keyboard_mapping_reply(
            c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr),
        &std::free);
    if (!map) return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
    const int perCode = map->keysyms_per_keycode;
    for (int code = 0; code < count; ++code)
        for (int i = 0; i < perCode; ++i)
            if (syms[code * perCode + i] == keysym)
                return static_cast<std::uint8_t>(setup->min_keycode + code);
    return 0;
}

} // namespace

bool HasFakeInput(xcb_connection_t* c) {
    // The version does not matter, only that a reply came.
    const std::unique_ptr<xcb_test_get_version_reply_t, decltype(&std::free)> version(
        xcb_test_get_version_reply(c, xcb_test_get_version(c, 2, 2), nullptr), &std::free);
    return version != nullptr;
}

void MovePointer(xcb_connection_t* c, xcb_window_t root, int x, int y) {
    fake(c, root, XCB_MOTION_NOTIFY, 0, x, y);
    sync(c);
}

void Click(xcb_connection_t* c, xcb_window_t root, int x, int y) {
    // The button events carry no position of their own, so the pointer has to be moved first.
    fake(c, root, XCB_MOTION_NOTIFY, 0, x, y);
    fake(c, root, XCB_BUTTON_PRESS, 1);
    fake(c, root, XCB_BUTTON_RELEASE, 1);
    sync(c);
}

bool PressKey(xcb_connection_t* c, xcb_window_t root, std::uint32_t keysym) {
    const std::uint8_t code = keycodeFor(c, keysym);
    if (code == 0) return false;
    fake(c, root, XCB_KEY_PRESS, code);
    fake(c, root, XCB_KEY_RELEASE, code);
    sync(c);
    return true;
}

} // namespace bench_x
