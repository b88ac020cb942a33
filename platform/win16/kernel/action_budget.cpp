// KERNEL: the wait budget of one user action (ActionScope).
#include "kernel/action_budget.h"

#include "win16.h"

#include <algorithm>
#include <optional>

namespace win16 {

namespace {

using Clock = std::chrono::steady_clock;

// What is left of the budget of the action running on this thread; none outside any action. Per
// thread: a worker's writes are no part of the GUI thread's action.
thread_local std::optional<Clock::duration> actionLeft;

} // namespace

/***********************************************************************
 *  ActionScope
 *
 * Not a service of the original platform. While a scope lives, the settings writes made on its
 * thread (WritePrivateProfileString) share one budget of waiting of profile::kActionBudget: the time
 * spent in the writes themselves, so that the time a modal dialog opened by the action stays open
 * does not count. A scope opened inside another (a handler of that modal dialog: a new action of
 * the user's) has a budget of its own; the outer one's comes back when it ends.
 */
ActionScope::ActionScope() : outer_(actionLeft.has_value() ? actionLeft->count() : -1) {
    actionLeft = std::chrono::duration_cast<Clock::duration>(profile::kActionBudget);
}

ActionScope::~ActionScope() {
    if (outer_ >= 0)
        actionLeft = Clock::duration(outer_);
    else
        actionLeft.reset();
}

} // namespace win16

namespace win16::profile {

WriteWait::WriteWait(std::chrono::milliseconds patience) : start_(Clock::now()) {
    deadline_ = start_ + (actionLeft ? *actionLeft : std::chrono::duration_cast<Clock::duration>(patience));
}

WriteWait::~WriteWait() {
    if (actionLeft) *actionLeft = std::max(Clock::duration::zero(), *actionLeft - (Clock::now() - start_));
}

} // namespace win16::profile
