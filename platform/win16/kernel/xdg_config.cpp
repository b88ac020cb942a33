// KERNEL: the freedesktop configuration folders.
#include "kernel/xdg_config.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace win16 {

namespace fs = std::filesystem;

// Works out the configuration folders from environment values. The overloads with parameters hold
// the rules and touch no environment; those without read the variables and pass them on.
std::optional<fs::path> ConfigHome(const char* xdgConfigHome, const char* home) {
    const auto absolute = [](const char* text) { return text != nullptr && text[0] == '/'; };
    if (absolute(xdgConfigHome)) return fs::path(xdgConfigHome);
    if (absolute(home)) return fs::path(home) / ".config";
    return std::nullopt;
}

std::vector<fs::path> ConfigDirs(const char* xdgConfigDirs) {
    const std::string_view list =
        xdgConfigDirs != nullptr && xdgConfigDirs[0] != '\0' ? xdgConfigDirs : "/etc/xdg";
    std::vector<fs::path> folders;
    std::size_t start = 0;
    // `<=` lets the text behind the last colon be read; at the end, start becomes size + 1 and the
    // loop stops. Empty entries fail the '/' test.
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        if (const std::string_view entry = list.substr(start, end - start); entry.starts_with('/')) {
            fs::path folder = fs::path(entry).lexically_normal();
            // A normalized "/etc/xdg/" keeps its slash and has no filename, so its parent
            // "/etc/xdg" is taken and both spellings count as one folder. "/" stays as it is.
            if (!folder.has_filename() && folder != folder.root_path()) folder = folder.parent_path();
            if (std::ranges::find(folders, folder) == folders.end()) folders.push_back(std::move(folder));
        }
        start = end + 1;
    }
    return folders;
}

std::optional<fs::path> ConfigHome() {
    return ConfigHome(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

std::vector<fs::path> ConfigDirs() {
    return ConfigDirs(std::getenv("XDG_CONFIG_DIRS"));
}

} // namespace win16
