// SHELL: which desktop entry starts a program, for the icon of programs without one of their own.
#include "shell/launcher_icons.h"

#include "shell/application_scan.h"
#include "shell/child_reaper.h"
#include "shell/decoded_icons.h"
#include "shell/desktop_entry.h"
#include "shell/icon_reads.h"

#include <algorithm>
#include <cstdlib> // defines __GLIBC__ on glibc
#include <filesystem>
#include <map>
#include <mutex>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace win16 {

namespace {

namespace fs = std::filesystem;

std::optional<std::string> realPath(const fs::path& path) {
    std::error_code error;
    fs::path real = fs::canonical(path, error);
    if (error) return std::nullopt;
    return real.string();
}

// A bare program name the way a launcher finds it: the first executable file of that name in PATH.
std::optional<std::string> inSearchPath(const std::string& name, std::string_view searchPath) {
    while (!searchPath.empty()) {
        const std::size_t cut = searchPath.find(':');
        const std::string_view folder = searchPath.substr(0, cut);
        searchPath.remove_prefix(cut == std::string_view::npos ? searchPath.size() : cut + 1);
        if (folder.empty() || folder.front() != '/') continue; // never the current folder
        const fs::path candidate = fs::path(folder) / name;
        struct stat info {};
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return realPath(candidate);
    }
    return std::nullopt;
}

// The real path of the program that an entry's Exec line starts. "env NAME=value program" lines
// start the program after the assignments.
std::optional<std::string> launchedProgram(const DesktopEntry& entry, const std::string& location,
                                           std::string_view searchPath) {
    const std::optional<std::vector<std::string>> arguments = ExecArguments(entry, location, "");
    if (!arguments || arguments->empty()) return std::nullopt;
    auto program = arguments->begin();
    if (*program == "env" || *program == "/usr/bin/env") {
        ++program;
        while (program != arguments->end() &&
               (program->find('=') != std::string::npos || program->starts_with('-')))
            ++program;
        if (program == arguments->end()) return std::nullopt;
    }
    if (program->empty()) return std::nullopt;
    if (program->find('/') == std::string::npos) return inSearchPath(*program, searchPath);
    if (program->front() != '/') return std::nullopt;
    return realPath(*program);
}

// The walk reads and frees every entry of the folders and keeps a small index, which it allocates
// last: the allocator would keep what was freed below it for the rest of the run (the bar at rest
// for hours), so it is handed back at once.
void ReturnWalkedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// Which program each desktop entry starts, with the folders it was read from and their times.
struct Index {
    std::vector<std::string> roots;
    std::string searchPath;
    std::vector<FolderStamp> stamps;
    std::map<std::string, std::string> iconByProgram;
};

// A walk that a limit cut short is kept as well: reading the same folders again at every look-up
// would only cost the time again.
Index build(std::vector<std::string> roots, std::string searchPath) {
    Index index{std::move(roots), std::move(searchPath), {}, {}};
    index.stamps = ScanApplicationFolders(index.roots, [&index](const std::string& location) {
                       const std::optional<DesktopEntry> entry = ReadDesktopEntry(location);
                       if (!entry || entry->hidden || !entry->isApplication() || entry->icon.empty()) return;
                       if (const std::optional<std::string> program =
                               launchedProgram(*entry, location, index.searchPath))
                           index.iconByProgram.try_emplace(*program, entry->icon);
                   }).folders;
    return index;
}

// The index, read again only after one of its folders changed (or PATH did). Where an event loop
// watches, the walk (tens of milliseconds with thousands of entries) runs on a thread of its own
// (on the icon reader's, which may wait, it is done there):
// meanwhile the last index answers (none at first), and the icon arrival message says when the new
// one is there.
class LauncherIndex {
public:
    ~LauncherIndex() {
        if (walker_.joinable()) walker_.join();
    }

    std::optional<std::string> iconOf(const std::string& program) {
        const std::optional<std::string> real = realPath(program);
        if (!real) return std::nullopt;
        const char* path = std::getenv("PATH");
        std::string searchPath = path != nullptr ? path : "";
        std::vector<std::string> roots = ApplicationFolders();
        std::unique_lock guard(lock_);
        if (!walking_ && !fresh(roots, searchPath)) {
            if (ChildrenWatched() && !OnIconReader()) {
                walking_ = true;
                if (walker_.joinable()) walker_.join(); // ended: it cleared walking_ last thing
                walker_ = std::thread([this, roots = std::move(roots), searchPath = std::move(searchPath)] {
                    Index fresh = build(roots, searchPath);
                    {
                        const std::lock_guard held(lock_);
                        index_ = std::move(fresh);
                        walking_ = false;
                    }
                    PostIconArrival();
                    ReturnWalkedMemory();
                });
            } else {
                index_ = build(std::move(roots), std::move(searchPath));
                ReturnWalkedMemory();
            }
        }
        if (!index_) return std::nullopt;
        const auto it = index_->iconByProgram.find(*real);
        if (it == index_->iconByProgram.end()) return std::nullopt;
        return it->second;
    }

private:
    bool fresh(const std::vector<std::string>& roots, const std::string& searchPath) const {
        if (!index_ || roots != index_->roots || searchPath != index_->searchPath) return false;
        return std::all_of(index_->stamps.begin(), index_->stamps.end(),
                           [](const FolderStamp& stamp) { return StampOf(stamp.folder) == stamp; });
    }

    std::mutex lock_;
    std::optional<Index> index_;
    bool walking_ = false;
    std::thread walker_;
};

} // namespace

std::optional<std::string> FindLauncherIcon(const std::string& program) {
    static LauncherIndex index;
    return index.iconOf(program);
}

} // namespace win16
