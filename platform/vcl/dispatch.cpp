#include "dispatch.h"

#include "forms.h"

namespace vcl {

void Guarded(const std::function<void()>& work, TObject* sender) {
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
