// SHELL: which desktop entry starts a program, for the icon of programs without one of their own.
#include "shell/launcher_icons.h"

#include "shell/application_scan.h"
#include "shell/desktop_entry.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// Which program each desktop entry starts, with the folders it was read from and their times, so
// that a later look-up can tell whether it must read them again. A walk that a limit cut short is
// kept as well: reading the same folders again at every look-up would only cost the time again.
class LauncherIndex {
public:
    std::optional<std::string> iconOf(const std::string& program) {
        const std::optional<std::string> real = realPath(program);
        if (!real) return std::nullopt;
        std::lock_guard guard(lock_);
        const char* path = std::getenv("PATH");
        const std::string searchPath = path != nullptr ? path : "";
        const std::vector<std::string> roots = ApplicationFolders();
        if (!fresh(roots, searchPath)) rebuild(roots, searchPath);
        const auto it = iconByProgram_.find(*real);
        if (it == iconByProgram_.end()) return std::nullopt;
        return it->second;
    }

private:
    bool fresh(const std::vector<std::string>& roots, const std::string& searchPath) const {
        if (!built_ || roots != roots_ || searchPath != searchPath_) return false;
        return std::all_of(stamps_.begin(), stamps_.end(),
                           [](const FolderStamp& stamp) { return StampOf(stamp.folder) == stamp; });
    }

    void rebuild(const std::vector<std::string>& roots, const std::string& searchPath) {
        roots_ = roots;
        searchPath_ = searchPath;
        iconByProgram_.clear();
        stamps_ =
            ScanApplicationFolders(roots, [this](const std::string& location) {
                const std::optional<DesktopEntry> entry = ReadDesktopEntry(location);
                if (!entry || entry->hidden || !entry->isApplication() || entry->icon.empty()) return;
                if (const std::optional<std::string> program = launchedProgram(*entry, location, searchPath_))
                    iconByProgram_.try_emplace(*program, entry->icon);
            }).folders;
        built_ = true;
    }

    std::mutex lock_;
    bool built_ = false;
    std::vector<std::string> roots_;
    std::string searchPath_;
    std::vector<FolderStamp> stamps_;
    std::map<std::string, std::string> iconByProgram_;
};

} // namespace

std::optional<std::string> FindLauncherIcon(const std::string& program) {
    static LauncherIndex index;
    return index.iconOf(program);
}

} // namespace win16
