// SHELL: files dropped on a window.
#include "shell/drop.h"

#include "user/handle_numbers.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

namespace win16 {

namespace {

struct Drop {
    std::vector<std::string> names;
    POINT point;
};

struct DropTable {
    std::map<WORD, Drop> drops;
    std::set<WORD> targets;
    std::function<void(HWND, bool)> hook;
    WORD next = 1;
    std::mutex lock;
};

DropTable& table() {
    static DropTable instance;
    return instance;
}

} // namespace

/***********************************************************************
 *  CreateDrop  (the DROPFILES block that the system hands over with WM_DROPFILES)
 *
 * Kept on purpose: the names are kept whole, in the active code page, so that DragQueryFile without
 * a buffer tells a name's whole length, and a caller can refuse a name that does not fit its buffer
 * rather than take it cut.
 */
HDROP CreateDrop(std::vector<std::string> names, POINT point) {
    DropTable& t = table();
    std::lock_guard guard(t.lock);
    const std::optional<WORD> number = NextFreeHandle(t.next, t.drops);
    if (!number) return HDROP{};
    t.drops.emplace(*number, Drop{std::move(names), point});
    return HDROP{*number};
}

bool IsDropTarget(HWND hwnd) {
    DropTable& t = table();
    std::lock_guard guard(t.lock);
    return t.targets.contains(static_cast<WORD>(hwnd));
}

void SetDropTargetHook(std::function<void(HWND, bool)> hook) {
    DropTable& t = table();
    std::lock_guard guard(t.lock);
    t.hook = std::move(hook);
}

/***********************************************************************
 *  DragAcceptFiles
 *
 * Registers the window as a drop target, or withdraws it. The window's messages are not touched:
 * the desktop posts WM_DROPFILES for each drop on a registered window.
 */
void DragAcceptFiles(HWND hwnd, BOOL accept) {
    std::function<void(HWND, bool)> hook;
    {
        DropTable& t = table();
        std::lock_guard guard(t.lock);
        const bool changed = accept ? t.targets.insert(static_cast<WORD>(hwnd)).second
                                    : t.targets.erase(static_cast<WORD>(hwnd)) > 0;
        if (!changed) return;
        hook = t.hook;
    }
    if (hook) hook(hwnd, accept != FALSE);
}

/***********************************************************************
 *  DragQueryFile
 *
 * index 0xFFFF (or any value past 0xFFFF, as Win32's 0xFFFFFFFF) gives the number of files. With no
 * buffer, the length of the name without its NUL. Otherwise at most size - 1 bytes of the name and
 * a NUL, and the number of bytes copied; in UTF-8 the cut ends on a whole character, in code page
 * 932 it may split one, as on Windows. An unknown handle or index gives 0.
 */
UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size) {
    DropTable& t = table();
    std::lock_guard guard(t.lock);
    const auto found = t.drops.find(static_cast<WORD>(drop));
    if (found == t.drops.end()) return 0;
    const std::vector<std::string>& names = found->second.names;
    if (index >= 0xFFFF) return static_cast<UINT>(names.size());
    if (index >= names.size()) return 0;
    const std::string& name = names[index];
    if (buffer == nullptr) return static_cast<UINT>(name.size());
    if (size == 0) return 0;
    const std::size_t copied = AnsiCutLength(name, size - 1);
    std::memcpy(buffer, name.data(), copied);
    buffer[copied] = '\0';
    return static_cast<UINT>(copied);
}

/***********************************************************************
 *  DragQueryPoint
 *
 * The drop point in client coordinates of the window that got the drop. TRUE when the drop was in
 * the client area, which is where the desktop backends deliver drops.
 */
BOOL DragQueryPoint(HDROP drop, POINT* point) {
    DropTable& t = table();
    std::lock_guard guard(t.lock);
    const auto found = t.drops.find(static_cast<WORD>(drop));
    if (found == t.drops.end() || point == nullptr) return FALSE;
    *point = found->second.point;
    return TRUE;
}

/***********************************************************************
 *  DragFinish
 *
 * Frees the drop handle; the handle is not valid afterwards.
 */
void DragFinish(HDROP drop) {
    DropTable& t = table();
    std::lock_guard guard(t.lock);
    t.drops.erase(static_cast<WORD>(drop));
}

} // namespace win16
