// Freedesktop key files, the format of desktop entries and of icon themes' index.theme: groups of
// key=value lines, string escapes, lists, and keys localised with a [LOCALE] suffix.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win16 {

class KeyFile {
public:
    // nullopt for a text that holds NUL bytes or is not UTF-8 (a byte-order mark is skipped).
    // Lines are "[group]" headers, "key=value" pairs (blanks around both sides of '=' are no part
    // of them), '#' comments and blank lines. Keys are made of A-Z a-z 0-9 '-', with an optional
    // [LOCALE]. Lines that are none of these, keys before the first group and the keys of a header
    // that is not well formed are skipped; the first of duplicate groups and of duplicate keys wins.
    static std::optional<KeyFile> parse(std::string_view text);

    bool hasGroup(std::string_view group) const;

    // The value as written; nullopt when the group or the key is missing.
    std::optional<std::string_view> value(std::string_view group, std::string_view key) const;

    // The value with the string escapes \s \n \t \r \\ undone. Any other backslash pair stays as
    // written, for formats (the Exec line) that give it a meaning of their own.
    std::optional<std::string> string(std::string_view group, std::string_view key) const;

    // The value of key[LOCALE] that best matches `locale` (lang_COUNTRY.ENCODING@MODIFIER, the
    // encoding ignored): lang_COUNTRY@MODIFIER, lang_COUNTRY, lang@MODIFIER, lang, then the key
    // without a locale. An empty locale takes the plain key.
    std::optional<std::string> localeString(std::string_view group, std::string_view key,
                                            std::string_view locale) const;

    // "true" or "false"; nullopt for a missing key or any other value.
    std::optional<bool> boolean(std::string_view group, std::string_view key) const;

    // A decimal integer that fits an int; nullopt otherwise.
    std::optional<int> integer(std::string_view group, std::string_view key) const;

    // The items between `separator`s, escapes undone (\ before the separator keeps it in the item);
    // empty items, such as that after a closing separator, are left out.
    std::vector<std::string> list(std::string_view group, std::string_view key, char separator) const;

private:
    using Keys = std::map<std::string, std::string, std::less<>>;
    std::map<std::string, Keys, std::less<>> groups_;
};

// The key file at `path`: nullopt when it is not a readable regular file, is larger than any real
// one (1 MiB) or does not parse. A FIFO in its place is refused at once instead of waited on.
std::optional<KeyFile> ReadKeyFile(const std::string& path);

// The locale that localised keys are chosen for: the first set of $LC_ALL, $LC_MESSAGES and $LANG;
// empty for the C and POSIX locales.
std::string MessagesLocale();

} // namespace win16
