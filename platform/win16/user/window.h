// The window table behind the USER services, and the few entry points that the class library and
// its backends need beyond the Windows surface: making windows and procedure thunks, and hearing of
// posted messages so a message loop can wake.
#pragma once

#include "win16.h"

#include <functional>
#include <vector>

namespace win16 {

using WindowProcedure = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// A thunk: a WNDPROC value that calls `procedure`. Freed by FreeWindowProcedure; a freed thunk that
// is still some window's procedure makes that window's messages return 0.
WNDPROC CreateWindowProcedure(WindowProcedure procedure);
void FreeWindowProcedure(WNDPROC proc);

// A window with `proc` as its window procedure. Its messages are sent to whatever procedure it holds
// at the time (SetWindowLong may replace it). Returns HWND{} when the table is full.
HWND CreateWindowHandle(WNDPROC proc);
void DestroyWindowHandle(HWND hwnd);

// Called (on the posting thread) after each PostMessage, so that a backend can schedule the dispatch.
void SetMessagePostedHook(std::function<void()> hook);

// The screen size that GetSystemMetrics reports; the desktop backend sets it. One monitor of that
// size at the origin.
void SetScreenSize(int width, int height);

// The monitors' rectangles, the primary one first, for MonitorFromRect; the screen size becomes the
// primary's. The desktop backend sets them.
void SetMonitors(std::vector<RECT> monitors);

} // namespace win16
