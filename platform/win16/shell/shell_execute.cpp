// SHELL: ShellExecute, starting programs, desktop entries and documents.
#include "kernel/ascii.h"
#include "kernel/codepage.h"
#include "shell/association.h"
#include "shell/desktop_entry.h"
#include "shell/launch_feedback.h"
#include "shell/launch_refusal.h"
#include "shell/process_spawn.h"
#include "shell/program_lookup.h"
#include "win16.h"

#include <cerrno>
#include <climits>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace win16 {

namespace {

// Windows returns the started program's instance handle, which is always above 32.
constexpr UINT kStarted = 33;

// A document's start stays within the bar's second: the association's questions have most of it,
// the rest is for finding the file and starting xdg-open.
constexpr std::chrono::milliseconds kAssociationBudget{900};

// Nothing when the launch started, else why not.
using Outcome = std::optional<Refusal>;

Outcome refused(UINT code, std::string reason) {
    return Refusal{code, std::move(reason)};
}

// Everything a start needs after the texts have been converted and checked.
struct Request {
    std::string parameters; // the whole parameter line, UTF-8
    std::string folder;     // absolute working folder, or empty to keep ours
    std::string searchPath;
    std::string currentFolder;
};

bool isOpenVerb(LPCSTR operation) {
    return operation == nullptr || *operation == '\0' || AsciiEqualsIgnoringCase(operation, "open");
}

std::string currentFolder() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string("/");
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Why `path` (not a folder) cannot be one, for a refusal: `"/a/b" does not exist`.
std::string notAFolder(const std::string& path) {
    struct stat st {};
    return Quoted(path) + (stat(path.c_str(), &st) == 0 ? " is not a folder" : " does not exist");
}

Outcome start(const Command& command) {
    const SpawnResult result = SpawnDetached(command);
    if (result.started()) return std::nullopt;
    return StartRefusal(result, command.folder);
}

// Documents take no parameters; the line is dropped.
Outcome openDocument(const std::string& path, const Request& request) {
    const std::optional<std::string> xdgOpen = FindProgram("xdg-open", request.searchPath, "/");
    if (!xdgOpen)
        return refused(SE_ERR_NOASSOC, "it is a document, and xdg-open is not installed to open it");
    const DocumentAssociation found = FindAssociation(path, kAssociationBudget);
    // A check that ran out of time proves nothing: xdg-open gets its chance.
    if (found.result == Association::NoTool)
        return refused(SE_ERR_NOASSOC, "it is a document, and xdg-mime is not installed to find its program");
    if (found.result == Association::None)
        return refused(SE_ERR_NOASSOC,
                       found.mimeType.empty()
                           ? "it is a document of a type that cannot be told"
                           : "no program is associated with its type " + Quoted(found.mimeType));
    return start(Command{*xdgOpen, {"xdg-open", FileUrl(path)}, request.folder});
}

Outcome startProgram(const std::string& path, const Request& request) {
    if (access(path.c_str(), X_OK) != 0) return StartRefusal({SpawnStep::Exec, errno}, request.folder);
    Command command{path, {path}, request.folder};
    if (!request.parameters.empty()) command.argv.push_back(request.parameters);
    return start(command);
}

Outcome startDesktopEntry(const std::string& path, Request request) {
    if (access(path.c_str(), R_OK) != 0) {
        const int e = errno;
        return refused(e == EACCES ? SE_ERR_ACCESSDENIED : SE_ERR_FNF,
                       "the desktop entry cannot be read: " + ErrnoText(e));
    }
    const std::optional<DesktopEntry> entry = ReadDesktopEntry(path);
    if (!entry) return refused(kNotAProgram, "the file is not a desktop entry that can be read");
    if (entry->hidden)
        return refused(SE_ERR_FNF, "the desktop entry is hidden (Hidden=true: it was deleted)");
    if (!entry->isApplication()) return openDocument(path, request);

    if (request.folder.empty() && !entry->path.empty()) {
        request.folder = AbsolutePath(entry->path, request.currentFolder);
        if (!isFolder(request.folder))
            return refused(SE_ERR_PNF, "the folder of its Path key, " + notAFolder(request.folder));
    }
    // A relative program of the entry is the entry's own affair: from its Path, else from our folder,
    // as GLib finds it; never from the call's folder, where a dropped file lies.
    const std::string base =
        entry->path.empty() ? request.currentFolder : AbsolutePath(entry->path, request.currentFolder);
    if (!entry->tryExec.empty()) {
        const std::optional<std::string> tried = FindProgram(entry->tryExec, request.searchPath, base);
        if (!tried || !IsProgramFile(*tried))
            return refused(SE_ERR_FNF, "the program of its TryExec key, " + Quoted(entry->tryExec) +
                                           ", is not installed");
    }
    ExecExpansion expanded = ExpandExec(*entry, path, request.parameters);
    if (!expanded.arguments)
        return Refusal{kNotAProgram, std::move(expanded.refusal),
                       expanded.fault == ExecFault::QuotedFieldCode ? ERROR_DESKTOP_ENTRY_QUOTED_FIELD_CODE
                                                                    : ERROR_SUCCESS};
    std::optional<std::vector<std::string>>& argv = expanded.arguments;
    const std::optional<std::string> program = FindProgram(argv->front(), request.searchPath, base);
    if (!program)
        return refused(SE_ERR_FNF,
                       "the program of its Exec key, " + Quoted(argv->front()) + ", is not found");
    if (!IsProgramFile(*program))
        return refused(SE_ERR_ACCESSDENIED,
                       "the program of its Exec key, " + Quoted(*program) + ", is not a program file");
    Command command{*program, std::move(*argv), request.folder};
    if (!entry->startupNotify) return start(command);
    command.startupId =
        BeginLaunchFeedback({entry->name, std::filesystem::path(*program).filename().string(), entry->icon,
                             AbsolutePath(path, request.currentFolder), entry->startupWMClass});
    Outcome outcome = start(command);
    if (outcome && command.startupId) CancelLaunchFeedback(*command.startupId);
    return outcome;
}

Outcome startFile(const std::string& path, const Request& request) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return refused(SE_ERR_FNF, "it cannot be looked at: " + ErrnoText(errno));
    if (S_ISREG(st.st_mode) && path.ends_with(".desktop")) return startDesktopEntry(path, request);
    if (S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0) return startProgram(path, request);
    return openDocument(path, request);
}

// Nothing matched `file`: a path whose folder is missing is "path not found", as on Windows.
Outcome missingFile(std::string_view file, const Request& request) {
    const std::size_t slash = file.rfind('/');
    if (slash == std::string_view::npos)
        return refused(SE_ERR_FNF,
                       "no such program beside this one or on PATH (a name without a folder is never "
                       "looked for in the working folder)");
    const std::string full = AbsolutePath(file.substr(0, slash + 1),
                                          request.folder.empty() ? request.currentFolder : request.folder);
    if (isFolder(full)) return refused(SE_ERR_FNF, "no such file");
    return refused(SE_ERR_PNF, "its folder " + notAFolder(full));
}

// The outcome of the call and the name to report it under: the file found, else the name given.
struct Launch {
    Outcome outcome;
    std::string file;
};

Launch execute(LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory) {
    const std::string given = file != nullptr ? file : "";
    if (!isOpenVerb(operation))
        return {
            refused(SE_ERR_NOASSOC, "the operation " + Quoted(operation) + " is not known, only \"open\""),
            given};
    if (given.empty()) return {refused(SE_ERR_FNF, "no file was named"), given};
    // A text the file system cannot hold is never substituted.
    const std::optional<std::string> name = ToUtf8(given);
    const std::optional<std::string> line = ToUtf8(parameters != nullptr ? parameters : "");
    const std::optional<std::string> folder = ToUtf8(directory != nullptr ? directory : "");
    if (!name) return {refused(SE_ERR_FNF, "the name is not text of the code page"), given};
    if (!line) return {refused(SE_ERR_FNF, "the parameters are not text of the code page"), *name};
    if (!folder)
        return {refused(SE_ERR_PNF, "the working folder's name is not text of the code page"), *name};

    Request request{*line, {}, ProgramSearchPath(), currentFolder()};
    if (!folder->empty()) {
        request.folder = AbsolutePath(*folder, request.currentFolder);
        if (!isFolder(request.folder))
            return {refused(SE_ERR_PNF, "the working folder " + notAFolder(request.folder)), *name};
    }
    const std::optional<std::string> path =
        FindFile(*name, request.folder, ProgramFolder(), request.searchPath, request.currentFolder);
    if (!path) return {missingFile(*name, request), *name};
    return {startFile(*path, request), *path};
}

} // namespace

/***********************************************************************
 *  ShellExecute
 *
 * Starts `file` with the whole `parameters` line as its single argument, without a shell, in
 * `directory` when that is not empty, and returns at once: above 32 (always 33) when it was
 * started, else 2 not found, 3 folder not found, 5 access denied, 8 (SE_ERR_OOM) out of memory,
 * 11 not a program, 26 the program is being written, 31 nothing opens the document (or the verb is
 * not "open"), 0 out of other resources (processes, open files) or any other failure of the system.
 *
 * What `file` names is found as program_lookup.h says (a path; else a program in the program's own
 * folder or on PATH, never in `directory`; Windows names, NOTEPAD).
 * An executable file is run; a .desktop entry is run by its Exec line with the parameters as its
 * one file, expanded as GLib expands it (desktop_entry.h: a line without a file code gets the file
 * at its end; one with a field code inside quotes is refused a file), its Path the folder when
 * `directory` is empty; one with StartupNotify=true gets a startup id in DESKTOP_STARTUP_ID that
 * the desktop backend has announced (launch_feedback.h), no other program ever gets one. Any other
 * file or folder is a document, opened by xdg-open when xdg-mime knows a program for its type, and
 * documents take no parameters. Texts in the active code page
 * are converted to UTF-8; one that cannot be is refused (2 for the file and parameters, 3 for the
 * folder) and nothing starts. `owner` and `show` are not used: the started program shows its own
 * windows, and there is no way to ask a foreign program to start hidden.
 *
 * A refused launch shows nothing; it writes one line naming the file and the reason to standard
 * error, for the session's journal, and sets the last error as ShellExecuteEx does (launch_refusal.h:
 * LastErrorOf); the one refusal that the result cannot tell from others, an entry refused a file for
 * a field code inside quotes, is ERROR_DESKTOP_ENTRY_QUOTED_FIELD_CODE, for the caller to say why. A
 * start leaves the last error as it was.
 */
HINSTANCE ShellExecute(HWND /*owner*/, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                       int /*show*/) {
    const Launch launch = execute(operation, file, parameters, directory);
    if (!launch.outcome) return HINSTANCE{static_cast<WORD>(kStarted)};
    ReportRefusal(launch.file, launch.outcome->reason);
    SetLastError(LastErrorOf(*launch.outcome));
    return HINSTANCE{static_cast<WORD>(launch.outcome->code)};
}

} // namespace win16
