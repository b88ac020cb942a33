// X atoms are asked of the server once: a window's layer or frame changes many times, and each ask
// would be a round trip.
#include "x11_atoms.h"
#include "x_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

using qt_testing::FindProgram;
using qt_testing::XSession;

// The requests that `connection` sent while `work` ran.
template <class Work> unsigned requestsDuring(xcb_connection_t* connection, Work work) {
    // Each request takes the next sequence number, so a no-op on either side brackets the work.
    // With the first no-op at 10 and two requests at 11 and 12, the closing one gets 13, and 13 -
    // 10 - 1 = 2.
    const unsigned before = xcb_no_operation(connection).sequence;
    work();
    return xcb_no_operation(connection).sequence - before - 1;
}

// Goes to the server directly, as an independent check on X11Atom. The 0 lets the server create a
// name it lacks; a failed request gives XCB_ATOM_NONE.
xcb_atom_t askServer(xcb_connection_t* connection, const char* name) {
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

TEST(X11Atoms, EachNameIsInternedOnceAndANewConnectionStartsAfresh) {
    for (const std::string& tool : XSession::Tools(qt_testing::WindowManager::Openbox))
        if (!FindProgram(tool)) GTEST_SKIP() << tool << " is not installed";
    const XSession session({}, qt_testing::WindowManager::Openbox);
    ASSERT_TRUE(session.Ready()) << session.Problem();

    const auto connect = [&] {
        // xcb_connect returns an object even on failure, hence the error checks after each call.
        // Declared after the session, the connections close before it goes.
        return std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>(
            xcb_connect(session.Display().c_str(), nullptr), &xcb_disconnect);
    };
    const auto first = connect();
    ASSERT_EQ(xcb_connection_has_error(first.get()), 0);
    xcb_atom_t layer = XCB_ATOM_NONE, hints = XCB_ATOM_NONE;
    EXPECT_EQ(requestsDuring(first.get(),
                             [&] {
                                 layer = vcl::qt::X11Atom(first.get(), "_WIN_LAYER");
                                 hints = vcl::qt::X11Atom(first.get(), "_MOTIF_WM_HINTS");
                             }),
              2u);
    EXPECT_EQ(layer, askServer(first.get(), "_WIN_LAYER"));
    EXPECT_EQ(hints, askServer(first.get(), "_MOTIF_WM_HINTS"));
    // Also catches both lookups giving XCB_ATOM_NONE, which the comparisons above would accept if
    // askServer failed too.
    EXPECT_NE(layer, hints);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(requestsDuring(first.get(),
                                 [&] {
                                     EXPECT_EQ(vcl::qt::X11Atom(first.get(), "_WIN_LAYER"), layer);
                                     EXPECT_EQ(vcl::qt::X11Atom(first.get(), "_MOTIF_WM_HINTS"), hints);
                                 }),
                  0u);

    // Another connection asks its server again.
    const auto second = connect();
    ASSERT_EQ(xcb_connection_has_error(second.get()), 0);
    EXPECT_EQ(
        requestsDuring(second.get(), [&] { EXPECT_EQ(vcl::qt::X11Atom(second.get(), "_WIN_LAYER"), layer); }),
        1u);
}

} // namespace
