#include "child_watch.h"

#include "shell/child_reaper.h"

#include <QSocketNotifier>

namespace vcl::qt {

ChildWatch::ChildWatch() {
    win16::SetChildWatchHook([this](int fd, bool on) { watch(fd, on); });
}

ChildWatch::~ChildWatch() {
    win16::SetChildWatchHook(nullptr);
}

void ChildWatch::watch(int fd, bool on) {
    if (on) {
        auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [] { win16::ReapEndedChildren(); });
        notifiers_[fd] = std::move(notifier);
        return;
    }
    const auto found = notifiers_.find(fd);
    if (found == notifiers_.end()) return;
    // The reaping runs inside this notifier's own signal: it stops now and goes once that returns.
    found->second->setEnabled(false);
    found->second.release()->deleteLater();
    notifiers_.erase(found);
}

} // namespace vcl::qt
