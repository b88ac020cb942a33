// The freedesktop base folders of configuration: the user's ($XDG_CONFIG_HOME, else ~/.config) and
// the system's ($XDG_CONFIG_DIRS, else /etc/xdg). Relative or empty settings are ignored, as the
// rules say.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace win16 {

// From the values of XDG_CONFIG_HOME and HOME (null when unset); nullopt when neither gives an
// absolute folder.
std::optional<std::filesystem::path> ConfigHome(const char* xdgConfigHome, const char* home);

// From the value of XDG_CONFIG_DIRS (null when unset): its absolute folders, most important first,
// each once.
std::vector<std::filesystem::path> ConfigDirs(const char* xdgConfigDirs);

// The same from this process's environment.
std::optional<std::filesystem::path> ConfigHome();
std::vector<std::filesystem::path> ConfigDirs();

} // namespace win16
