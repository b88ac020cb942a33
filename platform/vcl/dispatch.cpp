#include "dispatch.h"

#include "forms.h"
#include "user/window.h"
#include "win16.h"

#include <deque>
#include <mutex>

namespace vcl {

namespace {

// The message that tells the window of later work to run what was posted to it.
constexpr win16::UINT kRunLater = 0x8000 + 0x19; // WM_APP + 0x19

// Work posted from other threads, waiting for the GUI thread; at namespace scope, so that it outlives
// the settings writer's last outcome at exit.
std::mutex laterMutex;
std::deque<std::function<void()>> laterWork;
win16::HWND laterWindow{};

void RunPostedWork() {
    for (;;) {
        std::function<void()> work;
        {
            const std::lock_guard lock(laterMutex);
            if (laterWork.empty()) return;
            work = std::move(laterWork.front());
            laterWork.pop_front();
        }
        Guarded(work, nullptr);
    }
}

} // namespace

void Guarded(const std::function<void()>& work, TObject* sender) {
    // One action: the settings writes of a handler are one commit.
    const win16::ActionScope action;
    try {
        work();
    } catch (...) {
        if (Application != nullptr) Application->HandleException(sender, std::current_exception());
    }
}

void Dispatch(const TNotifyEvent& event, TObject* sender) {
    if (!event) return;
    Guarded([&] { event(sender); }, sender);
}

LaterPoster PostLater() {
    win16::HWND window{};
    {
        const std::lock_guard lock(laterMutex);
        if (laterWindow == win16::HWND{}) {
            const win16::WNDPROC proc = win16::CreateWindowProcedure(
                [](win16::HWND, win16::UINT message, win16::WPARAM, win16::LPARAM) -> win16::LRESULT {
                    if (message == kRunLater) RunPostedWork();
                    return 0;
                });
            laterWindow = win16::CreateWindowHandle(proc);
        }
        window = laterWindow;
    }
    return [window](std::function<void()> work) {
        {
            const std::lock_guard lock(laterMutex);
            laterWork.push_back(std::move(work));
        }
        win16::PostMessage(window, kRunLater, 0, 0);
    };
}

} // namespace vcl
