/*
 * Drives the window, message queue and monitor calls through handles, with lambdas standing in for
 * window procedures and recording what reaches them. A sent message runs the procedure before the
 * call returns, while a posted one waits until a peek removes it and a dispatch delivers it. The
 * lambdas capture test locals by reference, so windows are destroyed and procedures freed before
 * those locals go out of scope. The posting hook and the screen layout are state behind free
 * functions: a value set by one call decides what later calls answer.
 */
#include "user/window.h"

#include <gtest/gtest.h>

#include <vector>

using namespace win16;

namespace {

struct Seen {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A window whose procedure is replaced by a second one that forwards to the first: the hook of a
// drop-target component, which must see every message and pass the rest on unchanged.
TEST(WindowProcedures, AReplacedProcedureCanForwardToThePreviousOne) {
    std::vector<Seen> original;
    // The result depends on the message number, so the sender can tell that this procedure's own
    // answer came back through the hook.
    const WNDPROC first = CreateWindowProcedure([&](HWND h, UINT m, WPARAM w, LPARAM l) {
        original.push_back({h, m, w, l});
        return LRESULT{1000} + static_cast<LRESULT>(m);
    });
    const HWND hwnd = CreateWindowHandle(first);
    ASSERT_NE(hwnd, HWND{});
    ASSERT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(GetWindowLong(hwnd, GWL_WNDPROC), static_cast<LONG>(first));

    WNDPROC previous{};
    int hooked = 0;
    // previous is captured by reference because its value is known only after the hook is
    // installed; a copy taken here would stay empty and forward to nothing.
    const WNDPROC hook = CreateWindowProcedure([&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        // Counted before the drop test, so swallowed messages count too.
        ++hooked;
        if (m == WM_DROPFILES) return 0;
        return CallWindowProc(previous, h, m, w, l);
    });
    // Installing the hook returns the procedure it replaces, which is the one to forward to. No
    // message may be sent between creating the hook and this assignment.
    previous = WNDPROC{SetWindowLong(hwnd, GWL_WNDPROC, static_cast<LONG>(hook))};
    EXPECT_EQ(previous, first);
    EXPECT_EQ(GetWindowLong(hwnd, GWL_WNDPROC), static_cast<LONG>(hook));

    // The values are chosen to expose narrowing: -123456 does not fit in 16 bits, and 0xBEEF would
    // turn negative as a signed 16-bit value.
    EXPECT_EQ(SendMessage(hwnd, WM_USER + 7, 0xBEEF, -123456), 1000 + WM_USER + 7);
    EXPECT_EQ(SendMessage(hwnd, WM_DROPFILES, 5, 0), 0);
    // Two messages were sent but one arrived: the hook answered WM_DROPFILES itself.
    ASSERT_EQ(original.size(), 1u);
    EXPECT_EQ(original[0].hwnd, hwnd);
    EXPECT_EQ(original[0].wParam, 0xBEEF);
    EXPECT_EQ(original[0].lParam, -123456);
    EXPECT_EQ(hooked, 2);

    // Restoring the previous procedure takes the hook out again.
    SetWindowLong(hwnd, GWL_WNDPROC, static_cast<LONG>(previous));
    // The same message the hook swallowed before now reaches the first procedure, so its record
    // grows to two while the hook's count stays.
    SendMessage(hwnd, WM_DROPFILES, 5, 0);
    EXPECT_EQ(hooked, 2);
    EXPECT_EQ(original.size(), 2u);

    DestroyWindowHandle(hwnd);
    FreeWindowProcedure(hook);
    FreeWindowProcedure(first);
}

TEST(WindowProcedures, GoneWindowsAndProceduresAnswerLikeFailedCalls) {
    const WNDPROC proc = CreateWindowProcedure([](HWND, UINT, WPARAM, LPARAM) { return LRESULT{7}; });
    const HWND hwnd = CreateWindowHandle(proc);
    DestroyWindowHandle(hwnd);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(IsWindow(HWND{}));
    EXPECT_EQ(SendMessage(hwnd, WM_USER, 0, 0), 0);
    EXPECT_EQ(GetWindowLong(hwnd, GWL_WNDPROC), 0);
    EXPECT_EQ(SetWindowLong(hwnd, GWL_WNDPROC, 1), 0);
    EXPECT_FALSE(PostMessage(hwnd, WM_USER, 0, 0));
    // A procedure outlives its window: the call needs a live procedure, and the handle is just an
    // argument to it. The 7 sets a real answer apart from the 0 of a failed call.
    EXPECT_EQ(CallWindowProc(proc, hwnd, WM_USER, 0, 0), 7);
    FreeWindowProcedure(proc);
    EXPECT_EQ(CallWindowProc(proc, hwnd, WM_USER, 0, 0), 0);
    EXPECT_EQ(CallWindowProc(WNDPROC{}, hwnd, WM_USER, 0, 0), 0);
}

TEST(PostedMessages, ArriveInOrderThroughTheQueueAndWakeTheLoop) {
    std::vector<UINT> seen;
    const WNDPROC proc = CreateWindowProcedure([&](HWND, UINT m, WPARAM, LPARAM) {
        seen.push_back(m);
        return LRESULT{0};
    });
    const HWND a = CreateWindowHandle(proc);
    const HWND b = CreateWindowHandle(proc);
    int wakeups = 0;
    SetMessagePostedHook([&] { ++wakeups; });
    EXPECT_TRUE(PostMessage(a, WM_USER + 1, 0, 0));
    EXPECT_TRUE(PostMessage(b, WM_USER + 2, 0, 0));
    EXPECT_TRUE(PostMessage(a, WM_USER + 3, 0, 0));
    EXPECT_EQ(wakeups, 3);
    EXPECT_TRUE(seen.empty()); // posting never runs the procedure at once

    MSG msg;
    // Filtering by window skips the older message for a, and PM_NOREMOVE leaves this one queued
    // for the loop below.
    ASSERT_TRUE(PeekMessage(&msg, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 2u);
    // Equal bounds pick out one message number, so the last one posted is dispatched first. The
    // loop then takes the rest in posting order, giving 3, 1, 2.
    ASSERT_TRUE(PeekMessage(&msg, HWND{}, WM_USER + 3, WM_USER + 3, PM_REMOVE));
    DispatchMessage(&msg);
    while (PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    EXPECT_EQ(seen, (std::vector<UINT>{WM_USER + 3, WM_USER + 1, WM_USER + 2}));

    // A destroyed window's queued messages go with it.
    PostMessage(a, WM_USER + 4, 0, 0);
    DestroyWindowHandle(a);
    // The loop above emptied the queue, so the message just posted to a is the one that could
    // still be found here.
    EXPECT_FALSE(PeekMessage(&msg, HWND{}, 0, 0, PM_NOREMOVE));
    // The hook refers to the local wakeups, so it must be cleared before the test returns.
    SetMessagePostedHook(nullptr);
    DestroyWindowHandle(b);
    FreeWindowProcedure(proc);
}

TEST(SystemMetrics, IconsAreThirtyTwoPixelsAndTheScreenIsTheBackends) {
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
    EXPECT_EQ(GetSystemMetrics(SM_CYICON), 32);
    SetScreenSize(1280, 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
}

TEST(SystemMetrics, MonitorFromRectFindsTheMonitorSharingTheMostArea) {
    // Edges are left, top, right, bottom, so the second monitor is 800 by 600 and starts where the
    // first ends. Handles count from 1 in list order.
    SetMonitors({{0, 0, 1024, 768}, {1024, 0, 1824, 600}});
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024); // the primary's size
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    struct Case {
        RECT rect;
        DWORD flags;
        HMONITOR expected;
    };
    // Right and bottom edges are exclusive. The rectangle from 1000 to 1100, 10 high, shares 24 x
    // 10 = 240 with the first monitor and 76 x 10 = 760 with the second, so the second wins. The
    // one ending at 1, 1 shares a single pixel, which is enough.
    const Case cases[] = {
        {{10, 10, 50, 50}, MONITOR_DEFAULTTONULL, HMONITOR{1}},
        {{1100, 10, 1150, 50}, MONITOR_DEFAULTTONULL, HMONITOR{2}},
        {{1000, 0, 1100, 10}, MONITOR_DEFAULTTONULL, HMONITOR{2}},   // more of it on the second
        {{1100, 600, 1150, 650}, MONITOR_DEFAULTTONULL, HMONITOR{}}, // touching is not sharing
        {{1100, 600, 1150, 650}, MONITOR_DEFAULTTOPRIMARY, HMONITOR{1}},
        {{-50, -50, 0, 0}, MONITOR_DEFAULTTONULL, HMONITOR{}},
        {{-50, -50, 1, 1}, MONITOR_DEFAULTTONULL, HMONITOR{1}},
        {{20, 20, 20, 40}, MONITOR_DEFAULTTONULL, HMONITOR{}}, // empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rect.left) + "," + std::to_string(c.rect.top));
        EXPECT_EQ(MonitorFromRect(&c.rect, c.flags), c.expected);
    }
    EXPECT_EQ(MonitorFromRect(nullptr, MONITOR_DEFAULTTONULL), HMONITOR{});

    // What the monitors are, the primary one flagged; one that is not there has nothing to say.
    MONITORINFO info;
    ASSERT_TRUE(GetMonitorInfo(HMONITOR{2}, &info));
    EXPECT_EQ(info.rcMonitor.left, 1024);
    EXPECT_EQ(info.rcMonitor.bottom, 600);
    // A position on the shared desktop, not a width: 1024 + 800.
    EXPECT_EQ(info.rcWork.right, 1824);
    EXPECT_EQ(info.dwFlags, 0u);
    ASSERT_TRUE(GetMonitorInfo(HMONITOR{1}, &info));
    EXPECT_EQ(info.rcMonitor.right, 1024);
    EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
    EXPECT_FALSE(GetMonitorInfo(HMONITOR{3}, &info));
    EXPECT_FALSE(GetMonitorInfo(HMONITOR{}, &info));
    SetScreenSize(1024, 768); // one monitor again
    EXPECT_FALSE(GetMonitorInfo(HMONITOR{2}, &info));
    // This rectangle lay on the second monitor before; with that one gone it meets none.
    const RECT second{1100, 10, 1150, 50};
    EXPECT_EQ(MonitorFromRect(&second, MONITOR_DEFAULTTONULL), HMONITOR{});
}

} // namespace
