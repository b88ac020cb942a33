// Finding programs and documents by the names Windows programs use for them.
#include "shell/program_lookup.h"

#include "kernel/ascii.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace win16 {

namespace {

// What execvp uses when PATH is unset.
constexpr std::string_view kDefaultSearchPath = "/usr/local/bin:/usr/bin:/bin";

constexpr std::array<std::string_view, 12> kTextEditors{
    "gnome-text-editor", "gedit",   "mousepad", "pluma", "kate",  "kwrite", "xed",
    "featherpad",        "leafpad", "l3afpad",  "geany", "xedit",
};

std::string join(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!path.ends_with('/')) path += '/';
    path += name;
    return path;
}

bool exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// The usable folders of a search path, in order.
std::vector<std::string_view> searchFolders(std::string_view searchPath) {
    std::vector<std::string_view> folders;
    while (true) {
        const std::size_t colon = searchPath.find(':');
        const std::string_view folder = searchPath.substr(0, colon);
        if (folder.starts_with('/')) folders.push_back(folder);
        if (colon == std::string_view::npos) break;
        searchPath.remove_prefix(colon + 1);
    }
    return folders;
}

// "GEDIT.EXE" -> "GEDIT"; nullopt for a name without such an ending.
std::optional<std::string_view> windowsStem(std::string_view name) {
    if (name.size() <= 4) return std::nullopt;
    const std::string_view ending = name.substr(name.size() - 4);
    if (!AsciiEqualsIgnoringCase(ending, ".exe") && !AsciiEqualsIgnoringCase(ending, ".com"))
        return std::nullopt;
    return name.substr(0, name.size() - 4);
}

std::optional<std::string> programIn(std::span<const std::string_view> folders, std::string_view name) {
    for (const std::string_view folder : folders)
        if (std::string path = join(folder, name); IsProgramFile(path)) return path;
    return std::nullopt;
}

// A program in `folder` whose name is one of `names` in another letter case. The smallest name
// in byte order wins, so the answer does not depend on the order the folder lists them in.
std::optional<std::string> programIgnoringCase(std::string_view folder,
                                               std::span<const std::string_view> names) {
    const std::string folderName(folder);
    DIR* dir = opendir(folderName.c_str());
    if (dir == nullptr) return std::nullopt;
    std::optional<std::string> best;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view candidate(entry->d_name);
        const bool matches = std::any_of(names.begin(), names.end(), [&](std::string_view n) {
            return AsciiEqualsIgnoringCase(candidate, n);
        });
        if (matches && (!best || candidate < *best) && IsProgramFile(join(folder, candidate)))
            best = std::string(candidate);
    }
    closedir(dir);
    if (!best) return std::nullopt;
    return join(folder, *best);
}

std::optional<std::string> windowsStyleProgram(std::span<const std::string_view> folders,
                                               std::string_view name) {
    const std::optional<std::string_view> stem = windowsStem(name);
    if (stem) {
        if (auto path = programIn(folders, *stem)) return path;
    }
    const std::string lower = AsciiLower(stem.value_or(name));
    if (auto path = programIn(folders, lower)) return path;
    std::vector<std::string_view> names{name};
    if (stem) names.push_back(*stem);
    for (const std::string_view folder : folders)
        if (auto path = programIgnoringCase(folder, names)) return path;
    return std::nullopt;
}

std::optional<std::string> existingPath(std::string_view name, std::string_view base) {
    std::string path = AbsolutePath(name, base);
    if (!exists(path)) return std::nullopt;
    return path;
}

} // namespace

std::string ProgramFolder() {
    std::array<char, 4096> path{};
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0) return {};
    const std::string_view exe(path.data(), static_cast<std::size_t>(n));
    const std::size_t slash = exe.rfind('/');
    if (slash == std::string_view::npos) return {};
    return std::string(exe.substr(0, slash + 1));
}

std::string AbsolutePath(std::string_view path, std::string_view base) {
    return path.starts_with('/') ? std::string(path) : join(base, path);
}

std::string ProgramSearchPath() {
    const char* path = std::getenv("PATH");
    return std::string(path != nullptr ? std::string_view(path) : kDefaultSearchPath);
}

bool IsProgramFile(std::string_view path) {
    const std::string name(path);
    struct stat st {};
    return stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0;
}

/***********************************************************************
 *  FindFile  (ShellExecute's search for the file it is given (as SearchPath))
 *
 * Kept on purpose: the program's own folder (Windows searches the task's folder), then the program
 * search path; Windows-style names (an .EXE or .COM ending, any letter case) find their Linux
 * programs, and NOTEPAD the desktop's text editor. Unlike Windows, a bare name is never looked for
 * in the call's folder or the current folder (Windows' own safe search,
 * NoDefaultCurrentDirectoryInExePath): those are where a dropped file lies, and anyone who can put
 * a file there could plant a program of the name. The program's own folder holds programs only.
 */
std::optional<std::string> FindFile(std::string_view file, std::string_view directory,
                                    std::string_view programFolder, std::string_view searchPath,
                                    std::string_view currentFolder) {
    if (file.empty()) return std::nullopt;
    if (file.find('/') != std::string_view::npos)
        return existingPath(file, directory.empty() ? currentFolder : directory);

    std::vector<std::string_view> folders = searchFolders(searchPath);
    if (programFolder.starts_with('/')) folders.insert(folders.begin(), programFolder);
    if (auto path = programIn(folders, file)) return path;
    if (auto path = windowsStyleProgram(folders, file)) return path;
    if (IsNotepad(file)) {
        for (const std::string_view editor : kTextEditors)
            if (auto path = FindProgram(editor, searchPath, currentFolder)) return path;
    }
    return std::nullopt;
}

std::optional<std::string> FindProgram(std::string_view name, std::string_view searchPath,
                                       std::string_view currentFolder) {
    if (name.empty()) return std::nullopt;
    if (name.find('/') != std::string_view::npos) return existingPath(name, currentFolder);
    return programIn(searchFolders(searchPath), name);
}

std::span<const std::string_view> TextEditors() {
    return kTextEditors;
}

/***********************************************************************
 *  IsNotepad  (the NOTEPAD.EXE that every Windows has)
 *
 * Kept on purpose: any letter case, with or without its .EXE or .COM ending.
 */
bool IsNotepad(std::string_view name) {
    return AsciiEqualsIgnoringCase(windowsStem(name).value_or(name), "notepad");
}

} // namespace win16
