// The numbers and sentences of refused launches, and their one line on standard error.
#include "shell/launch_refusal.h"

#include "kernel/codepage.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace win16 {

namespace {

struct StartError {
    int error;
    UINT code;
    const char* reason;
};

// What a failed exec (or the making of its process) means to the caller and to a person.
constexpr StartError kStartErrors[] = {
    {ENOENT, SE_ERR_FNF, "the program, or the interpreter its #! line names, does not exist"},
    {ELOOP, SE_ERR_FNF, "its path has too many symbolic links"},
    {ENAMETOOLONG, SE_ERR_FNF, "its path is too long"},
    {ENOTDIR, SE_ERR_PNF, "a folder of its path is not a folder"},
    {EACCES, SE_ERR_ACCESSDENIED, "this user may not run it"},
    {EPERM, SE_ERR_ACCESSDENIED, "running it is not permitted"},
    // memory for the new program (its argument space is memory too) is SE_ERR_OOM; the system's
    // other limits are Windows' 0, "out of memory or resources"
    {ENOMEM, SE_ERR_OOM, "out of memory"},
    {E2BIG, SE_ERR_OOM, "the parameters are too long"},
    {EAGAIN, kOutOfResources, "no more processes may be started"},
    {EMFILE, kOutOfResources, "too many open files"},
    {ENFILE, kOutOfResources, "too many open files in the system"},
    {ETXTBSY, SE_ERR_SHARE, "the program is open for writing"},
    {ENOEXEC, kNotAProgram, "the file is not a program and has no #! line"},
    {ELIBBAD, kNotAProgram, "the program's interpreter is damaged"},
    {EISDIR, kNotAProgram, "the program's interpreter is a folder"},
    {EINVAL, kNotAProgram, "the program's format is invalid"},
};

// "reason (ENAME)"; the system's own text when there is no reason of ours.
std::string withErrno(const char* reason, int error) {
    const char* name = strerrorname_np(error);
    return std::string(reason != nullptr ? reason : strerror(error)) + " (" +
           (name != nullptr ? name : "errno " + std::to_string(error)) + ")";
}

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

} // namespace

/***********************************************************************
 *  StartRefusal  (CreateProcess's errors as ShellExecute returns them)
 *
 * Kept on purpose: Windows' numbers, SE_ERR_OOM (8) for memory, 0 for the system's other limits
 * and for any errno without a number of its own; a missing working folder is SE_ERR_PNF, as a
 * missing program folder is.
 */
Refusal StartRefusal(const SpawnResult& result, std::string_view folder) {
    const int e = result.error;
    switch (result.step) {
    case SpawnStep::Started:
        return {};
    case SpawnStep::Setup:
        return {e == ENOMEM ? SE_ERR_OOM : kOutOfResources,
                "the start could not be prepared: " + ErrnoText(e)};
    case SpawnStep::Folder:
        return {e == EACCES ? SE_ERR_ACCESSDENIED : SE_ERR_PNF,
                "the working folder " + Quoted(folder) + " cannot be entered: " + ErrnoText(e)};
    case SpawnStep::Exec:
        break;
    }
    for (const StartError& known : kStartErrors)
        if (known.error == e) return {known.code, withErrno(known.reason, e)};
    return {kOutOfResources, ErrnoText(e)}; // Windows' "out of memory or resources" covers the rest
}

DWORD LastErrorOf(const Refusal& refusal) {
    if (refusal.error != ERROR_SUCCESS) return refusal.error;
    switch (refusal.code) {
    case SE_ERR_SHARE:
        return ERROR_SHARING_VIOLATION;
    case SE_ERR_NOASSOC:
        return ERROR_NO_ASSOCIATION;
    case kOutOfResources:
        return ERROR_NO_SYSTEM_RESOURCES;
    default:
        return refusal.code; // SE_ERR_FNF is ERROR_FILE_NOT_FOUND, ..., kNotAProgram ERROR_BAD_FORMAT
    }
}

std::string ErrnoText(int error) {
    return withErrno(nullptr, error);
}

std::string Quoted(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    const bool utf8 = IsValidUtf8(text);
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7f || (byte >= 0x80 && !utf8)) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0f];
        } else {
            out += c;
        }
    }
    return out + '"';
}

void ReportRefusal(std::string_view file, std::string_view reason) {
    std::string line = program_invocation_short_name;
    line += ": cannot open ";
    line += Quoted(file);
    line += ": ";
    line += reason;
    line += '\n';
    // One write, so that the line is not torn by another writer of standard error.
    writeAll(STDERR_FILENO, line);
}

} // namespace win16
