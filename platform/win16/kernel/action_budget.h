// The wait budget of one user action, shared by the settings writes made while it runs.
#pragma once

#include <chrono>

namespace win16::profile {

// All the waiting that the writes of one action (one event handler) may do together: for the lock,
// and for another program to finish saving the file. Once it is spent, the action's further writes
// wait no more and fail unless they can go ahead at once.
// 900 ms, so that with the write's own work the action stays within a second.
inline constexpr std::chrono::milliseconds kActionBudget{900};

// The wait of one write: until `Deadline()`, which is what is left of the running action's budget
// (on this thread), or `patience` outside any action. When the write ends, the time it took is
// charged to the action.
class WriteWait {
public:
    explicit WriteWait(std::chrono::milliseconds patience);
    ~WriteWait();
    WriteWait(const WriteWait&) = delete;
    WriteWait& operator=(const WriteWait&) = delete;

    std::chrono::steady_clock::time_point Deadline() const { return deadline_; }

private:
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point deadline_;
};

} // namespace win16::profile
