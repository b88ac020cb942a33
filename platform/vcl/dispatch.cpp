#include "dispatch.h"

#include "forms.h"
#include "win16.h"

namespace vcl {

void Guarded(const std::function<void()>& work, TObject* sender) {
    // One action: the settings writes of a handler share one bounded wait.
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

} // namespace vcl
