// SHELL: the desktop backend's launch feedback, kept for the starts of desktop entries.
#include "shell/launch_feedback.h"

#include <mutex>

namespace win16 {

namespace {

// Keeps one process-wide pair of hooks behind a mutex; beginning and cancelling each work on a
// copy taken under the lock, and an empty hook means nothing is announced or cancelled.
struct Feedback {
    std::mutex lock;
    LaunchFeedbackHooks hooks;
};

Feedback& feedback() {
    static Feedback kept;
    return kept;
}

// Returns a copy so that hooks run with the lock released: one may set new hooks without deadlock.
LaunchFeedbackHooks current() {
    Feedback& f = feedback();
    const std::lock_guard guard(f.lock);
    return f.hooks;
}

} // namespace

void SetLaunchFeedbackHooks(LaunchFeedbackHooks hooks) {
    Feedback& f = feedback();
    const std::lock_guard guard(f.lock);
    f.hooks = std::move(hooks);
}

std::optional<std::string> BeginLaunchFeedback(const LaunchAnnouncement& launch) {
    const LaunchFeedbackHooks hooks = current();
    if (!hooks.begin) return std::nullopt;
    return hooks.begin(launch);
}

void CancelLaunchFeedback(const std::string& startupId) {
    const LaunchFeedbackHooks hooks = current();
    if (hooks.cancel) hooks.cancel(startupId);
}

} // namespace win16
