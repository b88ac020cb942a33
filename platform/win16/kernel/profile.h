// The machinery behind GetPrivateProfileString and WritePrivateProfileString: a settings file parsed
// so that edits keep every untouched byte, and the file side (where a file is kept, the cache of
// parsed files, atomic replacement under a lock).
#pragma once

#include "kernel/codepage.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win16::profile {

// How a file's bytes are kept: a file opening with a byte-order mark is in that encoding, any other
// file holds active-code-page bytes.
enum class FileEncoding { CodePage, Utf8, Utf16Le, Utf16Be };

enum class EditResult { Changed, Unchanged, Refused };

// Whether names and a value can be written without changing the file's structure: no CR, LF or NUL
// anywhere; no single-byte `]` in a section name (it would end the header early); a key that is not
// empty, holds no `=` and does not start with `;` or `[` (it could never be read back). Blanks around
// the names do not count. `cp` tells which bytes are trail bytes of double-byte characters.
bool AcceptsSection(std::string_view section, CodePage cp);
bool AcceptsKey(std::string_view key, CodePage cp);
bool AcceptsValue(std::string_view value);

// Folds the single-byte ASCII letters of a name to lower case; bytes of double-byte characters are
// kept as they are, so a trail byte that looks like a letter never folds.
std::string FoldName(std::string_view name, CodePage cp);

// A settings file as text plus an index of its sections. Names and values going in and out are in
// the active code page; inside, a file with a byte-order mark is kept as UTF-8 (UTF-16 files as
// WTF-8, so that even unpaired surrogates go back out unchanged).
class ProfileDocument {
public:
    // Any bytes parse, and Serialize() gives them back unchanged until an edit.
    static ProfileDocument Parse(std::string_view bytes, CodePage activeCodePage);

    // The value of `key` in the first section named `section`, blanks trimmed and one pair of
    // surrounding quotes removed, cut at a NUL byte. nullopt when the section or key is missing, or
    // when the value (or a name) cannot be represented in the other encoding.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;

    // The section names in file order, each name once (as its first header spells it); the keys of
    // the first section named `section` likewise, nullopt when there is no such section. Names that
    // cannot be represented in the other encoding are left out.
    std::vector<std::string> SectionNames() const;
    std::optional<std::vector<std::string>> KeyNames(std::string_view section) const;

    // Sets key=value, adding the key after the section's last entry or the section at the end.
    EditResult Set(std::string_view section, std::string_view key, std::string_view value);
    // Removes the first matching key line of the first matching section.
    EditResult RemoveKey(std::string_view section, std::string_view key);
    // Removes the first matching section: its header and every line up to the next header.
    EditResult RemoveSection(std::string_view section);

    std::string Serialize() const;
    // True when Serialize() would give exactly `bytes`; cheaper than comparing its result.
    bool HasBytes(std::string_view bytes) const;

    FileEncoding Encoding() const { return encoding_; }
    // The line ending that added lines get: the file's first one, LF when it has none.
    std::string_view LineEnding() const { return lineEnding_; }
    // Sections with distinct names (duplicates count once).
    std::size_t SectionCount() const { return sections_.size(); }

private:
    struct Section {
        std::uint64_t nameHash = 0; // of the folded name
        std::size_t nameBegin = 0;  // the name in the header, blanks trimmed
        std::size_t nameEnd = 0;
        std::size_t headerBegin = 0; // first byte of the header line
        std::size_t headerEnd = 0;   // end of the header line's text (its line ending follows)
        std::size_t bodyBegin = 0;   // first byte after the header line's ending
        std::size_t end = 0;         // first byte of the next header line, or the end of the text
    };
    struct KeyLine {
        std::size_t begin = 0;
        std::size_t keyEnd = 0; // end of the key's text, blanks before `=` excluded
        std::size_t valueBegin = 0;
        std::size_t valueEnd = 0; // blanks around the value excluded
        std::size_t end = 0;
        std::size_t next = 0;
    };

    ProfileDocument(FileEncoding encoding, CodePage activeCodePage);
    void Index();
    CodePage TextCodePage() const;
    std::optional<std::string> Incoming(std::string_view activeText) const;
    std::optional<std::string> Outgoing(std::string_view text) const;
    const Section* FindSection(std::string_view name) const;
    std::optional<KeyLine> FindKey(const Section& section, std::string_view key) const;
    EditResult Splice(std::size_t begin, std::size_t end, std::string_view replacement);

    FileEncoding encoding_ = FileEncoding::CodePage;
    CodePage activeCodePage_ = CodePage::Utf8;
    std::string text_;    // the file's text without its byte-order mark
    std::string oddByte_; // a UTF-16 file's last byte when its length is odd, kept as it was
    std::string lineEnding_ = "\n";
    // The first section of each name, ordered by name hash and then by place in the file, so that
    // a lookup is a binary search and no name is copied.
    std::vector<Section> sections_;
};

// ---- Where a settings file is kept ------------------------------------------------------------

// $XDG_CONFIG_HOME/zarvo/VirtualStore, or ~/.config/zarvo/VirtualStore; a relative or empty
// setting is ignored, as the XDG rules say. nullopt when neither gives an absolute folder.
std::optional<std::filesystem::path> VirtualStoreRoot(const char* xdgConfigHome, const char* home);

// The per-user copy of `file` (absolute): the store root followed by the file's full path. The path
// is normalised first, so no `..` can lead out of the store.
std::filesystem::path StoreCopyPath(const std::filesystem::path& storeRoot,
                                    const std::filesystem::path& file);

// Where reads and writes of one settings file go. Writes go to `target`; reads take `target` when it
// exists, else `seed`, and the first write of a store copy starts from `seed`.
struct ProfileLocation {
    std::filesystem::path target;
    std::optional<std::filesystem::path> seed;
};

// The choice for an absolute `file` whose folder exists: the file itself when its folder can be
// written, else its store copy (seeded by the file) when there is a store.
ProfileLocation ChooseLocation(const std::filesystem::path& file, bool folderWritable,
                               const std::optional<std::filesystem::path>& storeRoot);

// What the file side asks of the process; tests replace it (a test running as root passes every
// access() check, whatever the folder's mode).
struct ProfileEnvironment {
    std::optional<std::filesystem::path> storeRoot;
    // Whether a folder (or an existing file) may be written.
    std::function<bool(const std::filesystem::path& path)> writable;

    // $XDG_CONFIG_HOME / $HOME, and access(path, W_OK).
    static ProfileEnvironment FromProcess();
};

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
