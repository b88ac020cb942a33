#include "child_watch.h"

#include "shell/child_reaper.h"

#include <QObject>
#include <QSocketNotifier>
#include <QThread>

namespace vcl::qt {

ChildWatch::ChildWatch() : context_(std::make_unique<QObject>()) {
    // A program may be started off the GUI thread (the image decoder, for the icon reader): its
    // notifier is made on the GUI thread all the same, in the order asked.
    win16::SetChildWatchHook([this, context = context_.get()](int fd, bool on) {
        if (QThread::currentThread() == context->thread()) return watch(fd, on);
        QMetaObject::invokeMethod(
            context, [this, fd, on] { watch(fd, on); }, Qt::QueuedConnection);
    });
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
