// The machinery behind GetPrivateProfileString and WritePrivateProfileString: reads through the cache
// of parsed files with the pending edits laid over them, writes as commits that the writer thread
// puts into the file under its lock with an atomic replacement.
#pragma once

#include "kernel/profile_document.h"
#include "kernel/profile_store.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win16::profile {

// One write: key=value; no value removes the key; no key removes the whole section.
struct ProfileEdit {
    std::string_view section;
    std::optional<std::string_view> key;
    std::optional<std::string_view> value;
};

// The value of section/key in `file` (a path in the file system's UTF-8), nullopt when the default
// applies.
std::optional<std::string> ReadValue(std::string_view section, std::string_view key,
                                     const std::filesystem::path& file, const ProfileEnvironment& env);

// The names that a read with a null section (every section) or a null key (every key of
// `section`) lists; nullopt when the file or the section is missing.
std::optional<std::vector<std::string>> ReadNames(std::optional<std::string_view> section,
                                                  const std::filesystem::path& file,
                                                  const ProfileEnvironment& env);

// The name list of a read with a null section or key, copied as GetPrivateProfileString copies it.
int CopyNameList(const char* section, char* buffer, int size, const char* file);

// Why a write failed.
enum class WriteError {
    None,
    RefusedText,   // a name or value that would change the file's structure, or that the file's
                   // encoding cannot hold
    PathNotFound,  // the file's folder is missing, or the path names no file
    IsFolder,      // a folder stands where the file should be
    AccessDenied,  // a device in the file's place; a read-only file or folder and no store
    DiskFull,      // no room on the disk, or over the user's quota
    LockNeverCame, // another writer held the lock for the whole wait
    NeverSettled,  // another program kept writing the file for the whole wait
    TimedOut,      // a flush whose commits had not ended by its deadline
    TooLarge,      // the file is, or would become, bigger than a settings file can be
    SizeLimit,     // the process may not write a file that big (RLIMIT_FSIZE, `ulimit -f`)
    NoUserFolder,  // an installed copy's own file, with no HOME or XDG_CONFIG_HOME to keep it in
    OutOfMemory,   // the edit could not be made
    Other,         // any other failure to read or replace the file
};

// Writes `edit` into `file`. What can be told at once fails at once, with nothing queued: refused
// text, a missing folder, a folder or a device in the file's place, a read-only file without a
// store. Otherwise the edit is seen by every later read in the process at once and goes into a
// commit: the running action's (ActionScope), and then the result is None and the commit's own
// comes later (CommitActionWrites, Flush); outside any action a commit of its own, whose end this
// waits for. The commit fails, and the file is untouched, when the file cannot be read, is read-only
// (as on Windows; the folder's right to replace it does not override that) or cannot be replaced.
// A file that another program has open for writing (an editor that truncates it and writes it back
// in pieces) is never replaced: the commit waits for it to be done, reads it again and redoes the
// edits, within its patience (profile_lock.h).
WriteError WriteValue(const ProfileEdit& edit, const std::filesystem::path& file,
                      const ProfileEnvironment& env);

// Waits for the commits queued for `file` (every file: nullptr): the first failure of one since
// the last flush of that file, else None.
WriteError FlushFile(const char* file);

// The file that reads and writes of `file` (in the active code page) go to: the user's own copy for
// an installed program, the per-user store's copy when the file's folder cannot be written, else
// the file itself (a link named as given); `file` as it is when that cannot be told.
std::string KeptAt(const char* file, const ProfileEnvironment& env);

// The last error (win16.h) that a failed write leaves.
unsigned LastErrorOf(WriteError error);

// Forgets every parsed file (the API's flush: WritePrivateProfileString with nothing but nulls).
void DropCache();

} // namespace win16::profile
