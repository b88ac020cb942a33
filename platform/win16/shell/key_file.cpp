// SHELL: the freedesktop key-file reader shared by desktop entries and icon themes.
#include "shell/key_file.h"

#include "kernel/codepage.h"
#include "kernel/unique_fd.h"
#include "shell/blanks.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>

namespace win16 {

namespace {

// ReadKeyFile applies this limit twice, to the size that fstat reports and to the text gathered so
// far. A file of exactly 1048576 bytes still passes.
constexpr std::size_t maxFileSize = 1 << 20;

bool isKeyChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

bool isLocaleChar(char c) {
    return isKeyChar(c) || c == '_' || c == '.' || c == '@';
}

// "Name" or "Name[ja_JP]".
bool isKey(std::string_view key) {
    const std::size_t open = key.find('[');
    // Without a bracket `open` is npos and the base is the whole key; "Name[ja_JP]" gives the base
    // "Name" and, below, the locale "ja_JP]".
    const std::string_view base = key.substr(0, open);
    if (base.empty() || !std::all_of(base.begin(), base.end(), isKeyChar)) return false;
    if (open == std::string_view::npos) return true;
    const std::string_view locale = key.substr(open + 1);
    // The closing bracket is still part of `locale` here, so a size below 2 catches the empty
    // "Name[]".
    if (locale.size() < 2 || locale.back() != ']') return false;
    return std::all_of(locale.begin(), locale.end() - 1, isLocaleChar);
}

// Group names are ASCII without brackets and control characters.
bool isGroupName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x7F && c != '[' && c != ']';
    });
}

// The escapes of string values, and `separator` when the value is a list item.
std::string unescape(std::string_view value, char separator = '\0') {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash that ends the value has nothing to pair with and is kept as written.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char next = value[i + 1];
        switch (next) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            // NUL stands for "no list" and cannot clash with a real character, as parse refuses
            // texts that hold one. With ',' as separator "a\,b" becomes "a,b"; read through
            // string() it keeps its backslash.
            if (separator != '\0' && next == separator)
                out += next;
            else
                out.append(value.substr(i, 2));
            break;
        }
        // Steps over the second character of the pair, so that two backslashes and an n give a
        // backslash and an n, not a line break.
        ++i;
    }
    return out;
}

// The [LOCALE] suffixes to try for a locale, best first, the plain key last.
std::vector<std::string> localeSuffixes(std::string_view locale) {
    // The modifier is cut off first, then the encoding, then the country. "sr_RS.UTF-8@latin"
    // yields [sr_RS@latin], [sr_RS], [sr@latin], [sr] and the empty suffix.
    const std::size_t at = locale.find('@');
    const std::string_view modifier = at == std::string_view::npos ? "" : locale.substr(at + 1);
    locale = locale.substr(0, at);
    locale = locale.substr(0, locale.find('.'));
    const std::size_t underscore = locale.find('_');
    const std::string_view lang = locale.substr(0, underscore);
    const std::string_view country =
        underscore == std::string_view::npos ? "" : locale.substr(underscore + 1);

    std::vector<std::string> suffixes;
    const auto add = [&](std::string_view a, std::string_view b, std::string_view c) {
        suffixes.push_back("[" + std::string(a) + std::string(b) + std::string(c) + "]");
    };
    if (!lang.empty()) {
        if (!country.empty() && !modifier.empty())
            add(lang, "_" + std::string(country), "@" + std::string(modifier));
        if (!country.empty()) add(lang, "_", country);
        if (!modifier.empty()) add(lang, "@", modifier);
        add(lang, "", "");
    }
    // Appended to a key, the empty suffix leaves the plain key. It is the only one when the locale
    // has no language.
    suffixes.emplace_back();
    return suffixes;
}

} // namespace

std::optional<KeyFile> KeyFile::parse(std::string_view text) {
    if (text.find('\0') != std::string_view::npos || !IsValidUtf8(text)) return std::nullopt;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);

    KeyFile file;
    // Points into file.groups_; map nodes do not move, so it stays valid while later groups are
    // added. Null means that keys are being dropped.
    Keys* current = nullptr;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line break takes all the rest; npos + 1 would wrap to 0 and the
        // loop would never end.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        line = TrimBlanks(line);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // Keys under a broken or repeated header belong to no group.
            current = nullptr;
            if (line.size() < 2 || line.back() != ']') continue;
            const std::string_view name = line.substr(1, line.size() - 2);
            if (!isGroupName(name)) continue;
            if (const auto [it, added] = file.groups_.try_emplace(std::string(name)); added)
                current = &it->second;
            continue;
        }
        // Only the first '=' divides the line, so "Exec=env A=b" has the value "env A=b".
        const std::size_t equals = line.find('=');
        if (current == nullptr || equals == std::string_view::npos) continue;
        const std::string_view key = TrimBlanks(line.substr(0, equals));
        if (!isKey(key)) continue;
        // The value is stored with its escapes, because list() must still tell an escaped
        // separator from a real one.
        current->try_emplace(std::string(key), TrimBlanks(line.substr(equals + 1)));
    }
    return file;
}

bool KeyFile::hasGroup(std::string_view group) const {
    // A header with no keys under it counts too, as parse enters the group when it meets the
    // header.
    return groups_.find(group) != groups_.end();
}

std::optional<std::string_view> KeyFile::value(std::string_view group, std::string_view key) const {
    const auto keys = groups_.find(group);
    if (keys == groups_.end()) return std::nullopt;
    const auto it = keys->second.find(key);
    if (it == keys->second.end()) return std::nullopt;
    // The view points into this KeyFile's own storage and must not outlive it.
    return it->second;
}

std::optional<std::string> KeyFile::string(std::string_view group, std::string_view key) const {
    const std::optional<std::string_view> raw = value(group, key);
    if (!raw) return std::nullopt;
    return unescape(*raw);
}

std::optional<std::string> KeyFile::localeString(std::string_view group, std::string_view key,
                                                 std::string_view locale) const {
    // The suffix is part of the stored key, so each try is a plain lookup. A key that is present
    // with an empty value ends the search.
    for (const std::string& suffix : localeSuffixes(locale))
        if (std::optional<std::string> found = string(group, std::string(key) + suffix)) return found;
    return std::nullopt;
}

std::optional<bool> KeyFile::boolean(std::string_view group, std::string_view key) const {
    const std::optional<std::string_view> raw = value(group, key);
    // A missing value compares unequal to both words, and the match is exact: "True" and "1" give
    // nullopt.
    if (raw == "true") return true;
    if (raw == "false") return false;
    return std::nullopt;
}

std::optional<int> KeyFile::integer(std::string_view group, std::string_view key) const {
    const std::optional<std::string_view> raw = value(group, key);
    if (!raw) return std::nullopt;
    int number = 0;
    const auto [end, error] = std::from_chars(raw->data(), raw->data() + raw->size(), number);
    // The whole value must be consumed, so "48px" and "48.0" are refused, as is a number beyond
    // int; from_chars takes "-5" but not "+5".
    if (error != std::errc{} || end != raw->data() + raw->size()) return std::nullopt;
    return number;
}

std::vector<std::string> KeyFile::list(std::string_view group, std::string_view key, char separator) const {
    std::vector<std::string> items;
    std::optional<std::string_view> raw = value(group, key);
    if (!raw) return items;
    std::string_view rest = *raw;
    while (!rest.empty()) {
        // The item ends at the first separator that no backslash pair swallows.
        std::size_t cut = 0;
        // A pair counts as two, a lone last backslash as one, so `cut` never passes the end. For
        // "a\;b;c" split at ';' it goes 0, 1, 3, 4: the item is "a;b" and "c" remains.
        while (cut < rest.size() && rest[cut] != separator)
            cut += rest[cut] == '\\' && cut + 1 < rest.size() ? 2 : 1;
        if (cut > 0) items.push_back(unescape(rest.substr(0, cut), separator));
        // The last item has no separator after it, hence the min: for "c" cut + 1 is 2 but only 1
        // character is left.
        rest.remove_prefix(std::min(cut + 1, rest.size()));
    }
    return items;
}

std::optional<KeyFile> ReadKeyFile(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting for a FIFO's writer, and O_NOCTTY keeps a terminal at
    // this path from becoming the controlling one.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd) return std::nullopt;
    struct stat info {};
    // Asked of the open descriptor, not the path, so the file checked is the file read even if the
    // path is replaced meanwhile.
    if (fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::size_t>(info.st_size) > maxFileSize)
        return std::nullopt;
    std::string text;
    std::array<char, 8192> chunk{};
    for (;;) {
        const ssize_t got = ::read(fd.Get(), chunk.data(), chunk.size());
        // A signal interrupted the read before any data came; it is simply tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        text.append(chunk.data(), static_cast<std::size_t>(got));
        if (text.size() > maxFileSize) return std::nullopt; // grew while being read
    }
    return KeyFile::parse(text);
}

std::string MessagesLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // A variable set to nothing counts as unset, and the next one is asked.
        if (value == nullptr || value[0] == '\0') continue;
        const std::string_view locale = value;
        const std::string_view lang = locale.substr(0, locale.find_first_of("_.@"));
        // Cut at the encoding, "C.UTF-8" is C as well. This returns rather than going on, so
        // LC_ALL=C wins over LANG=de_DE and the plain keys are used.
        if (lang == "C" || lang == "POSIX") return {};
        return std::string(locale);
    }
    return {};
}

} // namespace win16
