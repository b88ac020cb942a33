// SHELL: ShellExecute, starting programs, desktop entries and documents.
#include "kernel/codepage.h"
#include "shell/association.h"
#include "shell/desktop_entry.h"
#include "shell/process_spawn.h"
#include "shell/program_lookup.h"
#include "win16.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace win16 {

namespace {

// ERROR_BAD_FORMAT, what Windows returns for a file it cannot run ("the .EXE file is invalid").
constexpr UINT kBadFormat = 11;
// Windows returns the started program's instance handle, which is always above 32.
constexpr UINT kStarted = 33;

// Everything a start needs after the texts have been converted and checked.
struct Request {
    std::string parameters; // the whole parameter line, UTF-8
    std::string folder;     // absolute working folder, or empty to keep ours
    std::string searchPath;
    std::string currentFolder;
};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool isOpenVerb(LPCSTR operation) {
    return operation == nullptr || *operation == '\0' || equalsIgnoringCase(operation, "open");
}

std::string currentFolder() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string("/");
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A start that failed, in Windows' numbers.
UINT failureCode(const SpawnResult& result) {
    const int e = result.error;
    switch (result.step) {
    case SpawnStep::Started:
        return kStarted;
    case SpawnStep::Setup:
        return SE_ERR_NOMEM;
    case SpawnStep::Folder:
        return e == EACCES ? SE_ERR_ACCESSDENIED : SE_ERR_PNF;
    case SpawnStep::Exec:
        break;
    }
    switch (e) {
    case ENOENT: // also a script whose interpreter is missing
    case ELOOP:
    case ENAMETOOLONG:
        return SE_ERR_FNF;
    case ENOTDIR:
        return SE_ERR_PNF;
    case EACCES:
    case EPERM:
        return SE_ERR_ACCESSDENIED;
    case ENOMEM:
    case EAGAIN:
    case E2BIG:
    case EMFILE:
    case ENFILE:
        return SE_ERR_NOMEM;
    case ETXTBSY:
        return SE_ERR_SHARE; // the program is open for writing
    case ENOEXEC:
    case ELIBBAD:
    case EISDIR:
    case EINVAL:
        return kBadFormat;
    default:
        return SE_ERR_OOM; // Windows' "out of memory or resources" covers the rest
    }
}

UINT start(const Command& command) {
    const SpawnResult result = SpawnDetached(command);
    return result.started() ? kStarted : failureCode(result);
}

// Documents take no parameters; the line is dropped.
UINT openDocument(const std::string& path, const Request& request) {
    const std::optional<std::string> xdgOpen = FindProgram("xdg-open", request.searchPath, "/");
    if (!xdgOpen) return SE_ERR_NOASSOC;
    const Association association = FindAssociation(path).result;
    // A check that ran out of time proves nothing: xdg-open gets its chance.
    if (association == Association::None || association == Association::NoTool) return SE_ERR_NOASSOC;
    return start(Command{*xdgOpen, {"xdg-open", FileUrl(path)}, request.folder});
}

UINT startProgram(const std::string& path, const Request& request) {
    if (access(path.c_str(), X_OK) != 0)
        return errno == EACCES ? SE_ERR_ACCESSDENIED : failureCode({SpawnStep::Exec, errno});
    Command command{path, {path}, request.folder};
    if (!request.parameters.empty()) command.argv.push_back(request.parameters);
    return start(command);
}

UINT startDesktopEntry(const std::string& path, Request request) {
    if (access(path.c_str(), R_OK) != 0) return errno == EACCES ? SE_ERR_ACCESSDENIED : SE_ERR_FNF;
    const std::optional<DesktopEntry> entry = ReadDesktopEntry(path);
    if (!entry) return kBadFormat;
    if (entry->hidden) return SE_ERR_FNF; // "Hidden" means the entry was deleted
    if (!entry->isApplication()) return openDocument(path, request);

    if (request.folder.empty() && !entry->path.empty()) {
        request.folder = AbsolutePath(entry->path, request.currentFolder);
        if (!isFolder(request.folder)) return SE_ERR_PNF;
    }
    const std::string& base = request.folder.empty() ? request.currentFolder : request.folder;
    if (!entry->tryExec.empty()) {
        const std::optional<std::string> tried = FindProgram(entry->tryExec, request.searchPath, base);
        if (!tried || !IsProgramFile(*tried)) return SE_ERR_FNF;
    }
    std::optional<std::vector<std::string>> argv = ExecArguments(*entry, path, request.parameters);
    if (!argv) return kBadFormat;
    const std::optional<std::string> program = FindProgram(argv->front(), request.searchPath, base);
    if (!program) return SE_ERR_FNF;
    if (!IsProgramFile(*program)) return SE_ERR_ACCESSDENIED;
    return start(Command{*program, std::move(*argv), request.folder});
}

UINT startFile(const std::string& path, const Request& request) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return SE_ERR_FNF;
    if (S_ISREG(st.st_mode) && path.ends_with(".desktop")) return startDesktopEntry(path, request);
    if (S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0) return startProgram(path, request);
    return openDocument(path, request);
}

// Nothing matched `file`: a path whose folder is missing is "path not found", as on Windows.
UINT missingFile(std::string_view file, const Request& request) {
    const std::size_t slash = file.rfind('/');
    if (slash == std::string_view::npos) return SE_ERR_FNF;
    const std::string full = AbsolutePath(file.substr(0, slash + 1),
                                          request.folder.empty() ? request.currentFolder : request.folder);
    return isFolder(full) ? SE_ERR_FNF : SE_ERR_PNF;
}

UINT execute(LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory) {
    if (!isOpenVerb(operation)) return SE_ERR_NOASSOC;
    if (file == nullptr || *file == '\0') return SE_ERR_FNF;
    // A text the file system cannot hold is never substituted.
    const std::optional<std::string> name = ToUtf8(file);
    const std::optional<std::string> line = ToUtf8(parameters != nullptr ? parameters : "");
    const std::optional<std::string> folder = ToUtf8(directory != nullptr ? directory : "");
    if (!name || !line) return SE_ERR_FNF;
    if (!folder) return SE_ERR_PNF;

    Request request{*line, {}, ProgramSearchPath(), currentFolder()};
    if (!folder->empty()) {
        request.folder = AbsolutePath(*folder, request.currentFolder);
        if (!isFolder(request.folder)) return SE_ERR_PNF;
    }
    const std::optional<std::string> path =
        FindFile(*name, request.folder, request.searchPath, request.currentFolder);
    if (!path) return missingFile(*name, request);
    return startFile(*path, request);
}

} // namespace

/***********************************************************************
 *  ShellExecute
 *
 * Starts `file` with the whole `parameters` line as its single argument, without a shell, in
 * `directory` when that is not empty, and returns at once: above 32 (always 33) when it was
 * started, else 2 not found, 3 folder not found, 5 access denied, 8 out of resources, 11 not a
 * program, 26 the program is being written, 31 nothing opens the document (or the verb is not
 * "open"), 0 any other failure of the system.
 *
 * What `file` names is found as program_lookup.h says (folder, then PATH, Windows names, NOTEPAD).
 * An executable file is run; a .desktop entry is run by its Exec line with the parameters for its
 * file code (an Exec line without one does not get them, and its Path is the folder when
 * `directory` is empty); any other file or folder is a document, opened by xdg-open when xdg-mime
 * knows a program for its type, and documents take no parameters. Texts in the active code page
 * are converted to UTF-8; one that cannot be is refused (2 for the file and parameters, 3 for the
 * folder) and nothing starts. `owner` and `show` are not used: the started program shows its own
 * windows, and there is no way to ask a foreign program to start hidden.
 */
HINSTANCE ShellExecute(HWND /*owner*/, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                       int /*show*/) {
    return HINSTANCE{static_cast<WORD>(execute(operation, file, parameters, directory))};
}

} // namespace win16
