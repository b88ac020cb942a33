// USER: window handles, window procedures and messages.
#include "user/window.h"

#include "user/handle_numbers.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

namespace win16 {

namespace {

struct WindowTable {
    std::map<LONG, std::shared_ptr<const WindowProcedure>> procedures;
    std::map<WORD, WNDPROC> windows; // window -> its current procedure
    std::deque<MSG> posted;
    std::function<void()> postedHook;
    LONG nextProcedure = 0x00010000; // far-pointer-like values, never 0
    WORD nextWindow = 1;
    int screenWidth = 1024;
    int screenHeight = 768;
    std::vector<RECT> monitors{RECT{0, 0, 1024, 768}};
    std::recursive_mutex lock;
};

WindowTable& table() {
    static WindowTable instance;
    return instance;
}

std::shared_ptr<const WindowProcedure> procedureOf(WNDPROC proc) {
    WindowTable& t = table();
    std::lock_guard guard(t.lock);
    const auto it = t.procedures.find(static_cast<LONG>(proc));
    return it == t.procedures.end() ? nullptr : it->second;
}

} // namespace

WNDPROC CreateWindowProcedure(WindowProcedure procedure) {
    WindowTable& t = table();
    std::lock_guard guard(t.lock);
    const LONG id = t.nextProcedure++;
    t.procedures.emplace(id, std::make_shared<const WindowProcedure>(std::move(procedure)));
    return WNDPROC{id};
}

void FreeWindowProcedure(WNDPROC proc) {
    WindowTable& t = table();
    std::lock_guard guard(t.lock);
    t.procedures.erase(static_cast<LONG>(proc));
}

HWND CreateWindowHandle(WNDPROC proc) {
    WindowTable& t = table();
    std::lock_guard guard(t.lock);
    const std::optional<WORD> number = NextFreeHandle(t.nextWindow, t.windows);
    if (!number) return HWND{};
    t.windows.emplace(*number, proc);
    return HWND{*number};
}

void DestroyWindowHandle(HWND hwnd) {
    WindowTable& t = table();
    std::lock_guard guard(t.lock);
    t.windows.erase(static_cast<WORD>(hwnd));
    std::erase_if(t.posted, [hwnd](const MSG& m) { return m.hwnd == hwnd; });
}

void SetMessagePostedHook(std::function<void()> hook) {
    WindowTable& t = table();
    std::lock_guard guard(t.lock);
    t.postedHook = std::move(hook);
}

void SetScreenSize(int width, int height) {
    WindowTable& t = table();
    std::lock_guard guard(t.lock);
    t.screenWidth = width;
    t.screenHeight = height;
    t.monitors = {RECT{0, 0, static_cast<std::int16_t>(width), static_cast<std::int16_t>(height)}};
}

void SetMonitors(std::vector<RECT> monitors) {
    if (monitors.empty()) return;
    WindowTable& t = table();
    std::lock_guard guard(t.lock);
    t.screenWidth = monitors.front().right - monitors.front().left;
    t.screenHeight = monitors.front().bottom - monitors.front().top;
    t.monitors = std::move(monitors);
}

/***********************************************************************
 *  IsWindow
 */
BOOL IsWindow(HWND hwnd) {
    WindowTable& t = table();
    std::lock_guard guard(t.lock);
    return t.windows.contains(static_cast<WORD>(hwnd)) ? TRUE : FALSE;
}

/***********************************************************************
 *  GetWindowLong
 *
 * Only GWL_WNDPROC is kept; it returns the window's procedure as a 32-bit value. Other indexes and
 * unknown windows give 0, as Windows does for a failed call.
 */
LONG GetWindowLong(HWND hwnd, int index) {
    WindowTable& t = table();
    std::lock_guard guard(t.lock);
    const auto it = t.windows.find(static_cast<WORD>(hwnd));
    if (it == t.windows.end() || index != GWL_WNDPROC) return 0;
    return static_cast<LONG>(it->second);
}

/***********************************************************************
 *  SetWindowLong
 *
 * GWL_WNDPROC replaces the window's procedure and returns the previous one (0 on failure).
 */
LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    WindowTable& t = table();
    std::lock_guard guard(t.lock);
    const auto it = t.windows.find(static_cast<WORD>(hwnd));
    if (it == t.windows.end() || index != GWL_WNDPROC) return 0;
    const LONG previous = static_cast<LONG>(it->second);
    it->second = WNDPROC{value};
    return previous;
}

/***********************************************************************
 *  CallWindowProc
 *
 * Runs `proc` on the message and returns its result; a null or freed procedure gives 0.
 */
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const std::shared_ptr<const WindowProcedure> procedure = procedureOf(proc);
    if (!procedure || !*procedure) return 0;
    return (*procedure)(hwnd, message, wParam, lParam);
}

/***********************************************************************
 *  SendMessage
 *
 * Calls the window's current procedure at once and returns its result; 0 for no such window.
 */
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc{};
    {
        WindowTable& t = table();
        std::lock_guard guard(t.lock);
        const auto it = t.windows.find(static_cast<WORD>(hwnd));
        if (it == t.windows.end()) return 0;
        proc = it->second;
    }
    return CallWindowProc(proc, hwnd, message, wParam, lParam);
}

/***********************************************************************
 *  PostMessage
 *
 * Queues the message for the message loop and returns at once; FALSE for no such window.
 */
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowTable& t = table();
    std::lock_guard guard(t.lock);
    if (!t.windows.contains(static_cast<WORD>(hwnd))) return FALSE;
    t.posted.push_back(MSG{hwnd, message, wParam, lParam});
    // Under the table's lock: a post from another thread never calls a hook that a backend going
    // away has just taken back.
    if (t.postedHook) t.postedHook();
    return TRUE;
}

/***********************************************************************
 *  PeekMessage
 *
 * Takes (PM_REMOVE) or looks at the oldest posted message for `hwnd` (any window for HWND{}) whose
 * number lies in the filter range (0, 0 = every message).
 */
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove) {
    WindowTable& t = table();
    std::lock_guard guard(t.lock);
    const bool anyNumber = filterMin == 0 && filterMax == 0;
    for (auto it = t.posted.begin(); it != t.posted.end(); ++it) {
        if (hwnd != HWND{} && it->hwnd != hwnd) continue;
        if (!anyNumber && (it->message < filterMin || it->message > filterMax)) continue;
        if (msg != nullptr) *msg = *it;
        if (remove & PM_REMOVE) t.posted.erase(it);
        return TRUE;
    }
    return FALSE;
}

/***********************************************************************
 *  DispatchMessage
 */
LRESULT DispatchMessage(const MSG* msg) {
    if (msg == nullptr) return 0;
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

/***********************************************************************
 *  GetSystemMetrics
 *
 * Icons are 32 x 32, as on the usual displays; the screen size comes from the desktop backend.
 */
int GetSystemMetrics(int index) {
    WindowTable& t = table();
    std::lock_guard guard(t.lock);
    switch (index) {
    case SM_CXSCREEN:
        return t.screenWidth;
    case SM_CYSCREEN:
        return t.screenHeight;
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    default:
        return 0;
    }
}

/***********************************************************************
 *  MonitorFromRect
 *
 * The monitor that shares the largest area with the rectangle; a rectangle on no monitor (or an
 * empty one) gives 0, or the primary monitor with MONITOR_DEFAULTTOPRIMARY.
 */
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) {
    WindowTable& t = table();
    std::lock_guard guard(t.lock);
    const HMONITOR fallback = flags == MONITOR_DEFAULTTOPRIMARY ? HMONITOR{1} : HMONITOR{};
    if (rect == nullptr) return fallback;
    HMONITOR best = fallback;
    long bestArea = 0;
    for (std::size_t i = 0; i < t.monitors.size(); ++i) {
        const RECT& m = t.monitors[i];
        const long width = std::min<long>(rect->right, m.right) - std::max<long>(rect->left, m.left);
        const long height = std::min<long>(rect->bottom, m.bottom) - std::max<long>(rect->top, m.top);
        if (width <= 0 || height <= 0 || width * height <= bestArea) continue;
        bestArea = width * height;
        best = HMONITOR{static_cast<WORD>(i + 1)};
    }
    return best;
}

/***********************************************************************
 *  GetMonitorInfo
 *
 * The rectangle of a monitor that MonitorFromRect named; FALSE for one that is not there (any more).
 */
BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info) {
    WindowTable& t = table();
    std::lock_guard guard(t.lock);
    const auto index = static_cast<std::size_t>(monitor);
    if (info == nullptr || index == 0 || index > t.monitors.size()) return FALSE;
    info->rcMonitor = t.monitors[index - 1];
    info->rcWork = info->rcMonitor;
    info->dwFlags = index == 1 ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

} // namespace win16
