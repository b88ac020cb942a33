// KERNEL: where a settings file is kept, the per-user store for files whose folder cannot be
// written, and each user's own file for an installed program.
#include "kernel/profile_store.h"

#include "kernel/application_name.h"
#include "kernel/plain_name.h"
#include "kernel/xdg_config.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#ifndef WIN16_DATA_FROM_PROGRAM
#define WIN16_DATA_FROM_PROGRAM "../share"
#endif

namespace win16::profile {

namespace fs = std::filesystem;

namespace {

// As many links as the kernel follows in one path before it gives up with ELOOP.
constexpr int kMostLinks = 40;

bool IsPlainFileName(const fs::path& name) {
    return IsPlainName(name.native());
}

// The file that a write to `path` must replace: `path` itself, or the end of the chain of symbolic
// links that starts there. Each link's target is taken relative to the link's folder, whose own links
// the kernel resolves. nullopt for a loop, an unreadable link, or a target whose folder is missing.
std::optional<fs::path> FollowLinks(fs::path path) {
    std::error_code error;
    for (int hop = 0; hop <= kMostLinks; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        const fs::path target = fs::read_symlink(path, error);
        if (error) return std::nullopt;
        const fs::path next = target.is_absolute() ? target : path.parent_path() / target;
        if (!IsPlainFileName(next.filename())) return std::nullopt;
        fs::path folder = fs::canonical(next.parent_path(), error);
        if (error) return std::nullopt;
        path = folder / next.filename();
    }
    return std::nullopt;
}

ProfileLocation Plain(fs::path target) {
    ProfileLocation location;
    location.target = std::move(target);
    return location;
}

bool Exists(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Moves an earlier version's store copy to `to`, where no file is yet: a new name for the same
// file, then the old name goes, so neither a crash nor a second copy of the program starting at the
// same time can lose it. False when it could not be moved (a file system without hard links): it
// is then read, and the first write starts from it, as from any store copy.
bool TakeOver(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::create_directories(to.parent_path(), error);
    if (error) return false;
    if (::link(from.c_str(), to.c_str()) != 0) return errno == EEXIST;
    ::unlink(from.c_str());
    return true;
}

// The user's own file for `file`, beside the installed program.
std::optional<ProfileLocation> LocateForUser(const fs::path& file, const InstalledProgram& installed,
                                             const std::optional<fs::path>& storeRoot) {
    if (!installed.userFolder) return std::nullopt;
    const fs::path own = installed.userFolder->lexically_normal() / file.filename();
    ProfileLocation location;
    const std::optional<fs::path> target = FollowLinks(own);
    if (!target) return std::nullopt;
    location.target = *target;
    location.makeFolder = true;
    if (storeRoot && !Exists(location.target))
        if (fs::path earlier = StoreCopyPath(*storeRoot, file); Exists(earlier))
            if (!TakeOver(earlier, location.target)) location.seed = std::move(earlier);
    for (const fs::path& folder : installed.systemFolders)
        location.defaults.push_back(folder / file.filename());
    location.defaults.push_back(file);
    return location;
}

} // namespace

std::optional<fs::path> UserConfigFolder(std::string_view applicationName, const char* xdgConfigHome,
                                         const char* home) {
    std::optional<fs::path> folder = ConfigHome(xdgConfigHome, home);
    if (folder) *folder /= applicationName;
    return folder;
}

std::optional<fs::path> VirtualStoreRoot(std::string_view applicationName, const char* xdgConfigHome,
                                         const char* home) {
    std::optional<fs::path> folder = UserConfigFolder(applicationName, xdgConfigHome, home);
    if (folder) *folder /= "VirtualStore";
    return folder;
}

std::vector<fs::path> SystemConfigFolders(std::string_view applicationName, const char* xdgConfigDirs) {
    std::vector<fs::path> folders = ConfigDirs(xdgConfigDirs);
    for (fs::path& folder : folders)
        folder /= applicationName;
    return folders;
}

std::optional<fs::path> InstalledProgramFolder(const fs::path& programFile,
                                               std::string_view applicationName) {
    std::error_code error;
    const fs::path folder = fs::canonical(programFile, error).parent_path();
    if (error || folder.empty()) return std::nullopt;
    const fs::path mark = folder / WIN16_DATA_FROM_PROGRAM / applicationName / "installed";
    struct stat info {};
    if (::stat(mark.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return folder;
}

fs::path StoreCopyPath(const fs::path& storeRoot, const fs::path& file) {
    return storeRoot / file.lexically_normal().relative_path();
}

ProfileLocation ChooseLocation(const fs::path& file, bool folderWritable,
                               const std::optional<fs::path>& storeRoot) {
    if (folderWritable || !storeRoot) return Plain(file);
    ProfileLocation location = Plain(StoreCopyPath(*storeRoot, file));
    location.seed = file;
    return location;
}

ProfileEnvironment ProfileEnvironment::FromProcess() {
    const std::optional<std::string> name = ApplicationName();
    ProfileEnvironment env{
        name ? VirtualStoreRoot(*name, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")) : std::nullopt,
        [](const fs::path& path) { return ::access(path.c_str(), W_OK) == 0; }, std::nullopt, true};
    if (!name) return env;
    // The program does not move while it runs: looked at once.
    static const std::optional<fs::path> installedFolder = InstalledProgramFolder("/proc/self/exe", *name);
    if (installedFolder)
        env.installed = InstalledProgram{
            *installedFolder, UserConfigFolder(*name, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")),
            SystemConfigFolders(*name, std::getenv("XDG_CONFIG_DIRS"))};
    return env;
}

std::optional<ProfileLocation> Locate(const fs::path& file, const ProfileEnvironment& env) {
    std::error_code error;
    const fs::path absolute = fs::absolute(file, error);
    if (error || !IsPlainFileName(absolute.filename())) return std::nullopt;
    if (env.installed) {
        // The file itself may be a link; the folder it is in decides.
        const fs::path folder = fs::canonical(absolute.parent_path(), error);
        if (!error && folder == env.installed->folder)
            return LocateForUser(folder / absolute.filename(), *env.installed, env.storeRoot);
    }
    const std::optional<fs::path> path = FollowLinks(absolute);
    if (!path) return std::nullopt;
    const fs::path folder = path->parent_path();
    if (!fs::is_directory(folder, error)) return std::nullopt;
    const bool writable = !env.writable || env.writable(folder);
    if (writable || !env.storeRoot) return Plain(*path);
    // Every spelling of the file (through links, `..`) shares one store copy.
    fs::path real = fs::weakly_canonical(*path, error);
    if (error) real = *path;
    ProfileLocation location = ChooseLocation(real, false, env.storeRoot);
    location.seed = *path;
    location.makeFolder = true;
    return location;
}

} // namespace win16::profile
