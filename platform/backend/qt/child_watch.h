// The programs the shell started, watched on the Qt event loop: a socket notifier on each one's
// process descriptor, silent until the program ends, reaps it then.
#pragma once

#include <memory>
#include <unordered_map>

class QObject;
class QSocketNotifier;

namespace vcl::qt {

class ChildWatch {
public:
    ChildWatch();
    ~ChildWatch();
    ChildWatch(const ChildWatch&) = delete;
    ChildWatch& operator=(const ChildWatch&) = delete;

private:
    void watch(int fd, bool on);

    std::unordered_map<int, std::unique_ptr<QSocketNotifier>> notifiers_;
    std::unique_ptr<QObject> context_; // where notifiers asked for off the GUI thread are made
};

} // namespace vcl::qt
