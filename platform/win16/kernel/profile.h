// The machinery behind GetPrivateProfileString and WritePrivateProfileString: reads through the cache
// of parsed files, writes under the file's lock with an atomic replacement.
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

// Applies `edit` to `file` under its lock and replaces the file atomically. False when the edit is
// refused, the folder is missing, or the file cannot be read, is read-only (as on Windows; the
// folder's right to replace it does not override that) or cannot be replaced; nothing is written
// then.
bool WriteValue(const ProfileEdit& edit, const std::filesystem::path& file, const ProfileEnvironment& env);

// Forgets every parsed file (the API's flush: WritePrivateProfileString with nothing but nulls).
void DropCache();

} // namespace win16::profile
