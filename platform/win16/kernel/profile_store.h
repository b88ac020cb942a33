// Where a settings file is kept: beside the program, or in the per-user store when its folder cannot
// be written (as later Windows versions do with their VirtualStore).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace win16::profile {

// $XDG_CONFIG_HOME/<program>/VirtualStore, or ~/.config/<program>/VirtualStore, for the program's
// name (application_name.h); a relative or empty setting is ignored, as the XDG rules say. nullopt
// when neither gives an absolute folder.
std::optional<std::filesystem::path> VirtualStoreRoot(std::string_view applicationName,
                                                      const char* xdgConfigHome, const char* home);

// The per-user copy of `file` (absolute): the store root followed by the file's full path. The path
// is normalised first, so no `..` can lead out of the store.
std::filesystem::path StoreCopyPath(const std::filesystem::path& storeRoot,
                                    const std::filesystem::path& file);

// Where reads and writes of one settings file go. Writes go to `target`; reads take `target` when it
// exists, else `seed`, and the first write of a store copy starts from `seed`.
struct ProfileLocation {
    std::filesystem::path target;
    std::optional<std::filesystem::path> seed;
};

// The choice for an absolute `file` whose folder exists: the file itself when its folder can be
// written, else its store copy (seeded by the file) when there is a store.
ProfileLocation ChooseLocation(const std::filesystem::path& file, bool folderWritable,
                               const std::optional<std::filesystem::path>& storeRoot);

// What the file side asks of the process; tests replace it (a test running as root passes every
// access() check, whatever the folder's mode).
struct ProfileEnvironment {
    std::optional<std::filesystem::path> storeRoot;
    // Whether a folder (or an existing file) may be written.
    std::function<bool(const std::filesystem::path& path)> writable;

    // The store of the program's name under $XDG_CONFIG_HOME / $HOME (none when the program gave no
    // name), and access(path, W_OK).
    static ProfileEnvironment FromProcess();
};

// Where `file` is read and written, or nullopt when its folder does not exist or the path names no
// file. A settings file that is a symbolic link is read and written where the link points (its
// target is created when missing, if the target's folder exists), so the link survives.
std::optional<ProfileLocation> Locate(const std::filesystem::path& file, const ProfileEnvironment& env);

} // namespace win16::profile
