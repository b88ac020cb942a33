// KDE's and GTK's settings files, where a desktop without a colour announcement keeps its colours
// and its icon theme: read once on the GUI thread at start (the first frame has the desktop's
// colours), then watched and read again on a thread of their own, so that a slow or hung file
// system never holds the bar; what was read comes back through the receiver's event loop.
#pragma once

#include "shell/key_file.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vcl::qt {

struct DesktopFiles {
    std::optional<win16::KeyFile> kdeglobals;
    std::optional<win16::KeyFile> gtkSettings; // GTK 3's, else GTK 4's settings.ini
    std::string version; // which version of each file, or none, was there before the read
};

// The files as they are now, the user's configuration folder before the system's; read on the caller.
DesktopFiles ReadDesktopFiles();

class DesktopFilesWatch {
public:
    // From now on a change of the files (made, replaced, written in place) reads them again off the
    // caller; `changed` then runs on `receiver`'s thread with what was read. `read` is what the
    // caller read last: a change made after it and before the watches are set is read too.
    DesktopFilesWatch(QObject& receiver, const DesktopFiles& read, std::function<void(DesktopFiles)> changed);
    ~DesktopFilesWatch();
    DesktopFilesWatch(const DesktopFilesWatch&) = delete;
    DesktopFilesWatch& operator=(const DesktopFilesWatch&) = delete;

private:
    std::unique_ptr<QThread> thread_;
    std::unique_ptr<QFileSystemWatcher> watcher_; // lives on thread_, and ends there
};

} // namespace vcl::qt
