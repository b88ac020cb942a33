// KERNEL: where a settings file is kept, and the per-user store for files whose folder cannot be
// written.
#include "kernel/profile_store.h"

#include "kernel/application_name.h"
#include "kernel/plain_name.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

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

} // namespace

std::optional<fs::path> VirtualStoreRoot(std::string_view applicationName, const char* xdgConfigHome,
                                         const char* home) {
    const auto absolute = [](const char* text) { return text != nullptr && text[0] == '/'; };
    if (absolute(xdgConfigHome)) return fs::path(xdgConfigHome) / applicationName / "VirtualStore";
    if (absolute(home)) return fs::path(home) / ".config" / applicationName / "VirtualStore";
    return std::nullopt;
}

fs::path StoreCopyPath(const fs::path& storeRoot, const fs::path& file) {
    return storeRoot / file.lexically_normal().relative_path();
}

ProfileLocation ChooseLocation(const fs::path& file, bool folderWritable,
                               const std::optional<fs::path>& storeRoot) {
    if (folderWritable || !storeRoot) return {file, std::nullopt};
    return {StoreCopyPath(*storeRoot, file), file};
}

ProfileEnvironment ProfileEnvironment::FromProcess() {
    const std::optional<std::string> name = ApplicationName();
    return {name ? VirtualStoreRoot(*name, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"))
                 : std::nullopt,
            [](const fs::path& path) { return ::access(path.c_str(), W_OK) == 0; }};
}

std::optional<ProfileLocation> Locate(const fs::path& file, const ProfileEnvironment& env) {
    std::error_code error;
    const fs::path absolute = fs::absolute(file, error);
    if (error || !IsPlainFileName(absolute.filename())) return std::nullopt;
    const std::optional<fs::path> path = FollowLinks(absolute);
    if (!path) return std::nullopt;
    const fs::path folder = path->parent_path();
    if (!fs::is_directory(folder, error)) return std::nullopt;
    const bool writable = !env.writable || env.writable(folder);
    if (writable || !env.storeRoot) return ProfileLocation{*path, std::nullopt};
    // Every spelling of the file (through links, `..`) shares one store copy.
    fs::path real = fs::weakly_canonical(*path, error);
    if (error) real = *path;
    ProfileLocation location = ChooseLocation(real, false, env.storeRoot);
    location.seed = *path;
    return location;
}

} // namespace win16::profile
