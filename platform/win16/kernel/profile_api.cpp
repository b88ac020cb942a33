// KERNEL: GetPrivateProfileString and WritePrivateProfileString.
#include "kernel/profile.h"
#include "kernel/profile_places.h"
#include "win16.h"

#include <algorithm>
#include <cstring>

namespace win16::profile {

namespace {

std::string_view DefaultText(const char* defaultValue) {
    std::string_view text = defaultValue != nullptr ? defaultValue : "";
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace

unsigned LastErrorOf(WriteError error) {
    switch (error) {
    case WriteError::None:
        return ERROR_SUCCESS;
    case WriteError::RefusedText:
        return ERROR_INVALID_PARAMETER;
    case WriteError::PathNotFound:
        return ERROR_PATH_NOT_FOUND;
    case WriteError::IsFolder:
        return ERROR_DIRECTORY;
    case WriteError::AccessDenied:
        return ERROR_ACCESS_DENIED;
    case WriteError::DiskFull:
        return ERROR_DISK_FULL;
    case WriteError::LockNeverCame:
        return ERROR_LOCK_VIOLATION;
    case WriteError::NeverSettled:
        return ERROR_SHARING_VIOLATION;
    case WriteError::TimedOut:
        return ERROR_TIMEOUT;
    case WriteError::TooLarge:
        return ERROR_FILE_TOO_LARGE;
    case WriteError::SizeLimit:
        return ERROR_NOT_ENOUGH_QUOTA;
    case WriteError::NoUserFolder:
        return ERROR_ENVVAR_NOT_FOUND;
    case WriteError::OutOfMemory:
        return ERROR_NOT_ENOUGH_MEMORY;
    case WriteError::Other:
        break;
    }
    return ERROR_WRITE_FAULT;
}

int CopyNameList(LPCSTR section, LPSTR buffer, int size, LPCSTR file) {
    std::optional<std::vector<std::string>> names;
    try {
        if (file != nullptr)
            if (const auto path = ToUtf8(file))
                names =
                    ReadNames(section != nullptr ? std::optional<std::string_view>(section) : std::nullopt,
                              *path, ProfileEnvironment::FromProcess());
    } catch (const std::exception&) {
        names.reset();
    }
    std::string list;
    for (const std::string& name : names.value_or(std::vector<std::string>{})) {
        list += name;
        list += '\0';
    }
    const auto room = static_cast<std::size_t>(size);
    if (room < 2) {
        buffer[0] = '\0';
        return 0;
    }
    if (list.size() + 1 <= room) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        if (list.empty()) buffer[1] = '\0';
        return static_cast<int>(list.size());
    }
    std::memcpy(buffer, list.data(), room - 2);
    buffer[room - 2] = '\0';
    buffer[room - 1] = '\0';
    return size - 2;
}

} // namespace win16::profile

namespace win16 {

/***********************************************************************
 *  GetPrivateProfileString
 *
 * Copies the value of `key` in `section` of the settings file `file` into `buffer`: at most
 * size - 1 bytes and a NUL; returns the number of bytes copied. As on Windows: names match without
 * regard to case (single-byte letters only, never a trail byte), blanks around names and values are
 * ignored, one pair of quotes around the value is stripped, the first of duplicate sections or keys
 * wins, and a missing file, section or key gives `defaultValue` (null is the empty text) without its
 * trailing spaces. A file with a byte-order mark is read in its encoding.
 * A null section lists every section name of the file, a null key every key of the section: each
 * name followed by a NUL, the list by one more. A list that does not fit is cut, its last name
 * truncated and followed by two NULs, and the result is then size - 2. A missing file or section
 * gives the empty list and 0.
 * Differs on purpose: a value that the active code page cannot represent gives the default rather
 * than a substitute.
 */
int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size,
                            LPCSTR file) {
    if (buffer == nullptr || size <= 0) return 0;
    if (section == nullptr || key == nullptr) return profile::CopyNameList(section, buffer, size, file);
    std::optional<std::string> value;
    try {
        if (section != nullptr && key != nullptr && file != nullptr)
            if (const auto path = ToUtf8(file))
                value = profile::ReadValue(section, key, *path, profile::ProfileEnvironment::FromProcess());
    } catch (const std::exception&) {
        value.reset(); // out of memory: the default, as for a file that cannot be read
    }
    const std::string_view text = value ? std::string_view(*value) : profile::DefaultText(defaultValue);
    const std::size_t copied = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
    return static_cast<int>(copied);
}

/***********************************************************************
 *  WritePrivateProfileString
 *
 * Sets key=value in `section` of the settings file `file`, creating the file (its folder must
 * exist), the section and the key as needed; a null value removes the key and a null key removes
 * the whole section. Every line that the write does not change stays byte for byte, including the
 * file's encoding and line endings.
 * All three null flushes, as Windows flushes its cache of profile files: waits for every commit
 * queued for `file` (every file when `file` is null too), drops the cache of parsed files, and
 * returns whether every write to that file since its last flush landed; if not, FALSE with the
 * first failure's reason as the last error.
 * Beyond Windows: the writes of one user action (ActionScope) are one commit, each decided on the
 * file's place as the action's first write of it found it: every later read in the process sees them at once,
 * and the settings layer's writer thread puts them into the file together, in one atomic replacement (a fresh
 * read of the file under a lock shared by all writers, the action's keys merged into what others wrote
 * meanwhile, a temporary file, flushed, renamed over it). Within an action the call returns at once, and TRUE
 * says only that the write is in the commit (CommitActionWrites tells its outcome); outside any action the
 * call waits for its own commit. A commit waits for the lock, and for another program that has the file open
 * for writing to finish (the kernel tells, through a read lease held from the fresh read to past the rename;
 * where it lends none, the processes the user may see are looked at in /proc), at most 10 s; then
 * it fails, as a full disk does, and the file is untouched. A save of another program that reached
 * the replaced file just before the rename is waited for and put in again with the commit's keys. A section,
 * key or value holding CR, LF or NUL, a section holding `]`, or a key that is empty, holds `=` or starts with
 * `;` or `[` is refused at once (FALSE, nothing written), since it would change the file's structure. A file
 * whose folder cannot be written is kept in the per-user store ($XDG_CONFIG_HOME/<program>/VirtualStore/<full
 * path>, for the name the program gave with SetApplicationName), which reads then prefer. A file that is a
 * symbolic link is written where it points; a device or a folder in the file's place is refused. A file over
 * 8 MiB is no settings file: it reads as defaults and is never written. A write that fails sets the thread's
 * last error (GetLastError) to its reason: ERROR_INVALID_PARAMETER (refused text),
 * ERROR_PATH_NOT_FOUND (no such folder), ERROR_DIRECTORY (a folder in the file's place),
 * ERROR_ACCESS_DENIED (a device there, or read-only and no store), ERROR_DISK_FULL,
 * ERROR_LOCK_VIOLATION (the lock never came), ERROR_SHARING_VIOLATION (the file never settled),
 * ERROR_FILE_TOO_LARGE, ERROR_NOT_ENOUGH_QUOTA (past the process's file-size limit),
 * ERROR_ENVVAR_NOT_FOUND (an installed copy's own file, with no HOME or XDG_CONFIG_HOME to keep it
 * in), ERROR_NOT_ENOUGH_MEMORY, else ERROR_WRITE_FAULT (a failed flush of the folder too).
 */
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    try {
        if (section == nullptr) {
            if (key != nullptr || value != nullptr) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return FALSE;
            }
            const profile::WriteError flushed = profile::FlushFile(file);
            // The next read goes to the file again, and works out anew where it lives.
            profile::DropCache();
            profile::ForgetPlaces();
            if (flushed == profile::WriteError::None) return TRUE;
            SetLastError(profile::LastErrorOf(flushed));
            return FALSE;
        }
        const auto path = file != nullptr ? ToUtf8(file) : std::nullopt;
        if (!path) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        profile::ProfileEdit edit{section, std::nullopt, std::nullopt};
        if (key != nullptr) edit.key = key;
        if (value != nullptr) edit.value = value;
        const profile::WriteError error =
            profile::WriteValue(edit, *path, profile::ProfileEnvironment::FromProcess());
        if (error == profile::WriteError::None) return TRUE;
        SetLastError(profile::LastErrorOf(error));
        return FALSE;
    } catch (const std::exception&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY); // the file was not replaced
        return FALSE;
    }
}

} // namespace win16

namespace win16 {

/***********************************************************************
 *  GetProfileFileKeptAt
 *
 * Not a Windows service: where the profile functions keep a file, so that a program can name the
 * file that a person would look at.
 */
std::string GetProfileFileKeptAt(LPCSTR file) {
    return profile::KeptAt(file, profile::ProfileEnvironment::FromProcess());
}

BOOL IsProfileValue(std::string_view value) {
    return profile::AcceptsValue(value) ? TRUE : FALSE;
}

} // namespace win16
