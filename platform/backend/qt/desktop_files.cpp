#include "desktop_files.h"

#include "kernel/xdg_config.h"

#include <QDeadlineTimer>
#include <QFileInfo>

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace vcl::qt {

namespace {

namespace fs = std::filesystem;

// The configuration folders, the user's first.
std::vector<fs::path> configFolders() {
    std::vector<fs::path> folders;
    if (std::optional<fs::path> home = win16::ConfigHome()) folders.push_back(std::move(*home));
    for (fs::path& folder : win16::ConfigDirs())
        folders.push_back(std::move(folder));
    return folders;
}

// The first of `names` in the configuration folders that reads as a key file.
std::optional<win16::KeyFile> firstKeyFile(std::span<const std::string_view> names) {
    for (const fs::path& folder : configFolders())
        for (const std::string_view name : names)
            if (std::optional<win16::KeyFile> file = win16::ReadKeyFile((folder / name).string()))
                return file;
    return std::nullopt;
}

constexpr std::string_view kdeNames[] = {"kdeglobals"};
constexpr std::string_view gtkNames[] = {"gtk-3.0/settings.ini", "gtk-4.0/settings.ini"};

// Each file that could be read, by its identity and times: a file made, replaced, written or gone
// gives another version.
std::string versionOfFiles() {
    std::string version;
    for (const fs::path& folder : configFolders())
        for (const std::span<const std::string_view> names :
             {std::span<const std::string_view>(kdeNames), std::span<const std::string_view>(gtkNames)})
            for (const std::string_view name : names) {
                struct stat info {};
                if (stat((folder / name).c_str(), &info) != 0) {
                    version += "-\n";
                    continue;
                }
                version += std::to_string(info.st_dev) + ' ' + std::to_string(info.st_ino) + ' ' +
                           std::to_string(info.st_size) + ' ' + std::to_string(info.st_mtim.tv_sec) + '.' +
                           std::to_string(info.st_mtim.tv_nsec) + ' ' + std::to_string(info.st_ctim.tv_sec) +
                           '.' + std::to_string(info.st_ctim.tv_nsec) + '\n';
            }
    return version;
}

// The folders see a file made or replaced (saved by renaming over it); the files themselves a
// change written in place. A file replaced drops out of the watch and is watched again here.
void watchFiles(QFileSystemWatcher& files) {
    QStringList paths;
    for (const fs::path& folder : configFolders()) {
        paths << QString::fromStdString(folder.string());
        for (const std::string_view name :
             {"kdeglobals", "gtk-3.0", "gtk-3.0/settings.ini", "gtk-4.0", "gtk-4.0/settings.ini"})
            paths << QString::fromStdString((folder / name).string());
    }
    const QStringList watched = files.files() + files.directories();
    QStringList added;
    for (const QString& path : paths)
        if (!watched.contains(path) && QFileInfo::exists(path)) added << path;
    if (!added.isEmpty()) files.addPaths(added);
}

// How long the end of the bar waits for a read under way: a hung file system keeps its thread.
constexpr int endWaitMilliseconds = 1000;

} // namespace

DesktopFiles ReadDesktopFiles() {
    std::string version = versionOfFiles(); // before: a change during the read is another version
    return {firstKeyFile(kdeNames), firstKeyFile(gtkNames), std::move(version)};
}

DesktopFilesWatch::DesktopFilesWatch(QObject& receiver, const DesktopFiles& read,
                                     std::function<void(DesktopFiles)> changed)
    : thread_(std::make_unique<QThread>()), watcher_(std::make_unique<QFileSystemWatcher>()) {
    thread_->setObjectName(QStringLiteral("desktop files"));
    watcher_->moveToThread(thread_.get());
    QFileSystemWatcher* watcher = watcher_.get();
    auto reread = [watcher, &receiver, changed] {
        watchFiles(*watcher);
        QMetaObject::invokeMethod(
            &receiver, [changed, files = ReadDesktopFiles()]() mutable { changed(std::move(files)); },
            Qt::QueuedConnection);
    };
    QObject::connect(watcher, &QFileSystemWatcher::fileChanged, watcher, reread);
    QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, watcher, reread);
    thread_->start();
    // The watches themselves are set there: adding one names the path to the kernel. The files are
    // read again only if they changed since the caller read them.
    QMetaObject::invokeMethod(
        watcher,
        [watcher, reread, version = read.version] {
            watchFiles(*watcher);
            if (versionOfFiles() != version) reread();
        },
        Qt::QueuedConnection);
}

DesktopFilesWatch::~DesktopFilesWatch() {
    // Ended on its own thread, as its notifiers must be, when that thread's loop ends.
    watcher_.release()->deleteLater();
    thread_->quit();
    if (thread_->wait(QDeadlineTimer(endWaitMilliseconds))) return;
    // Still held by a file system that does not answer: the thread is left to the process's end
    // rather than waited for.
    (void)thread_.release();
}

} // namespace vcl::qt
