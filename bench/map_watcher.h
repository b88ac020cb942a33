// Watches one X window from a connection and a thread of its own, and notes when the server maps it
// and when it becomes visible after that: the moments a window really shows, whatever the program
// that owns it is busy with.
#pragma once

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>

class MapWatcher {
public:
    using Clock = std::chrono::steady_clock;

    // False when there is no X display to connect to.
    bool Connect();
    // Starts listening to `window`'s map and visibility notifications.
    void Watch(std::uint32_t window);
    ~MapWatcher();

    // Forgets the moments seen so far: the next map and the next visibility count.
    void Arm();
    // The first map (visibility) notification's arrival since Arm.
    std::optional<Clock::time_point> MappedAt() const { return moment(mappedAt_); }
    std::optional<Clock::time_point> VisibleAt() const { return moment(visibleAt_); }

    // Whether the server shows `window` now (it and all its ancestors are mapped).
    bool Viewable(std::uint32_t window) const;

private:
    void listen();
    static void note(std::atomic<Clock::rep>& at, Clock::rep now);
    static std::optional<Clock::time_point> moment(const std::atomic<Clock::rep>& at);

    xcb_connection_t* connection_ = nullptr;
    std::atomic<bool> stop_{false};
    std::atomic<Clock::rep> mappedAt_{0}, visibleAt_{0}; // 0: not yet
    std::thread listener_;
};
