// Where a settings file is kept: beside the program, or in the per-user store when its folder cannot
// be written (as later Windows versions do with their VirtualStore); for an installed program, in
// each user's configuration folder, with the files beside the program and the system's as defaults.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace win16::profile {

// $XDG_CONFIG_HOME/<program>/VirtualStore, or ~/.config/<program>/VirtualStore, for the program's
// name (application_name.h); a relative or empty setting is ignored, as the XDG rules say. nullopt
// when neither gives an absolute folder.
std::optional<std::filesystem::path> VirtualStoreRoot(std::string_view applicationName,
                                                      const char* xdgConfigHome, const char* home);

// $XDG_CONFIG_HOME/<program>, or ~/.config/<program>, by the same rules.
std::optional<std::filesystem::path> UserConfigFolder(std::string_view applicationName,
                                                      const char* xdgConfigHome, const char* home);

// The folders of $XDG_CONFIG_DIRS (else /etc/xdg), most important first, each followed by
// <program>; relative entries are ignored.
std::vector<std::filesystem::path> SystemConfigFolders(std::string_view applicationName,
                                                       const char* xdgConfigDirs);

// The per-user copy of `file` (absolute): the store root followed by the file's full path. The path
// is normalised first, so no `..` can lead out of the store.
std::filesystem::path StoreCopyPath(const std::filesystem::path& storeRoot,
                                    const std::filesystem::path& file);

// Where reads and writes of one settings file go. Writes go to `target`; reads take `target` when it
// exists, else `seed`, and the first write of a store copy starts from `seed`. A key that neither
// holds is read from `defaults`, the first that has it; they are never written.
struct ProfileLocation {
    std::filesystem::path target;
    std::optional<std::filesystem::path> seed;
    std::vector<std::filesystem::path> defaults;
    bool makeFolder = false; // the target's folder is the platform's own, made by the first write
};

// The choice for an absolute `file` whose folder exists: the file itself when its folder can be
// written, else its store copy (seeded by the file) when there is a store.
ProfileLocation ChooseLocation(const std::filesystem::path& file, bool folderWritable,
                               const std::optional<std::filesystem::path>& storeRoot);

// An installed copy of the program: the settings files beside it are each user's own, kept in the
// user's configuration folder whoever runs it (root too), and what lies beside the program and in
// the system's configuration folders is read as defaults.
struct InstalledProgram {
    std::filesystem::path folder;                     // the program's folder, its real path
    std::optional<std::filesystem::path> userFolder;  // $XDG_CONFIG_HOME/<program>
    std::vector<std::filesystem::path> systemFolders; // $XDG_CONFIG_DIRS/<program>, first first
};

// The installed program's folder, or nullopt for a copy run from its build or unpacked folder. An
// install leaves a mark that no build makes: `<data folder>/<program>/installed`, its data folder
// found from the program's folder as the install laid them out (`../share` from `bin`), so any
// prefix, and a prefix moved whole, counts.
std::optional<std::filesystem::path> InstalledProgramFolder(const std::filesystem::path& programFile,
                                                            std::string_view applicationName);

// What the file side asks of the process; tests replace it (a test running as root passes every
// access() check, whatever the folder's mode).
struct ProfileEnvironment {
    std::optional<std::filesystem::path> storeRoot;
    // Whether a folder (or an existing file) may be written.
    std::function<bool(const std::filesystem::path& path)> writable;
    std::optional<InstalledProgram> installed;
    // The process's own (FromProcess): the places of its files are remembered (profile_places.h).
    bool remembered = false;

    // The store of the program's name under $XDG_CONFIG_HOME / $HOME (none when the program gave no
    // name), access(path, W_OK), and the running program's install.
    static ProfileEnvironment FromProcess();
};

// Where `file` is read and written, or nullopt when its folder does not exist or the path names no
// file. A settings file that is a symbolic link is read and written where the link points (its
// target is created when missing, if the target's folder exists), so the link survives.
// A file beside an installed program is the user's file of that name in the user's folder, with
// the system folders' files and then the file beside the program as defaults; nullopt when there is
// no user folder (no HOME). A store copy that an earlier version kept for it is moved there once,
// when the user has no file of that name yet.
std::optional<ProfileLocation> Locate(const std::filesystem::path& file, const ProfileEnvironment& env);

} // namespace win16::profile
