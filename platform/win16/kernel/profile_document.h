// A settings file parsed so that edits keep every untouched byte: its sections, its keys, and the
// rules of what can be written into it.
#pragma once

#include "kernel/codepage.h"

#include <cstddef>
#include <cstdint>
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
// Whether two section or key names match as the file's reads match them: blanks around them aside,
// without regard to the case of single-byte letters.
bool SameName(std::string_view a, std::string_view b, CodePage cp);

// A settings file as text plus an index of its sections. Names and values going in and out are in
// the active code page; inside, a file with a byte-order mark is kept as UTF-8 (UTF-16 files as
// WTF-8, so that even unpaired surrogates go back out unchanged).
class ProfileDocument {
public:
    // Any bytes parse, and Serialize() gives them back unchanged until an edit.
    static ProfileDocument Parse(std::string_view bytes, CodePage activeCodePage);
    // The same, taking over `bytes` as its text where the encoding allows (no copy of a big file).
    static ProfileDocument ParseOwned(std::string&& bytes, CodePage activeCodePage);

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

    // Whether Set (or, without a value, RemoveKey; without a key, RemoveSection) can take these
    // names and value in this file's encoding; the structural rules are Accepts*'s.
    bool Holds(std::string_view section, std::optional<std::string_view> key,
               std::optional<std::string_view> value) const;

    // Gives back the room that an edit was made in, for a document that is to be kept (cached).
    void Compact();

    std::string Serialize() const;
    // The bytes of Serialize() as pieces to be written one after the other, without a copy of the
    // text; `storage` keeps what had to be encoded (a UTF-16 file's text).
    std::vector<std::string_view> Pieces(std::string& storage) const;
    // True when Serialize() would give exactly `bytes`; cheaper than comparing its result.
    bool HasBytes(std::string_view bytes) const;

    FileEncoding Encoding() const { return encoding_; }
    // The line ending that added lines get: the file's first one, LF when it has none.
    std::string_view LineEnding() const { return lineEnding_; }
    // Sections with distinct names (duplicates count once).
    std::size_t SectionCount() const { return sections_.size(); }

private:
    // Offsets into the text: 32 bits are plenty for a settings file (see kLargestFile), and they keep
    // the index of a file made of headers alone within a few times the file's size.
    using Offset = std::uint32_t;
    struct Section {
        std::uint32_t nameHash = 0; // of the folded name
        Offset nameBegin = 0;       // the name in the header, blanks trimmed
        Offset nameEnd = 0;
        Offset headerBegin = 0; // first byte of the header line
        Offset headerEnd = 0;   // end of the header line's text (its line ending follows)
        Offset bodyBegin = 0;   // first byte after the header line's ending
        Offset end = 0;         // first byte of the next header line, or the end of the text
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
    std::string_view NameOf(const Section& section) const;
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

} // namespace win16::profile
