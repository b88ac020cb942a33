// The shell's drops: what a backend needs to hand a drop of files to a window, and to hear which
// windows accept drops (DragAcceptFiles).
#pragma once

#include "win16.h"

#include <functional>
#include <string>
#include <vector>

namespace win16 {

// A drop handle holding `names` (full names in the active code page) and the drop point in client
// coordinates of the window it is for. HDROP{} when the table is full. Freed by DragFinish.
HDROP CreateDrop(std::vector<std::string> names, POINT point);

// Whether DragAcceptFiles registered the window.
bool IsDropTarget(HWND hwnd);

// Called after each DragAcceptFiles that changes a window's registration, so that a desktop backend
// can let drops onto the window's native surface, or stop doing so.
void SetDropTargetHook(std::function<void(HWND hwnd, bool accept)> hook);

} // namespace win16
