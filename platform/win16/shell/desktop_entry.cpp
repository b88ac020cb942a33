// Desktop entries: reading the [Desktop Entry] group and splitting its Exec line.
#include "shell/desktop_entry.h"

#include "kernel/codepage.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win16 {

namespace {

constexpr std::size_t kMaxEntrySize = 1 << 20;

std::string_view trimStart(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s;
}

std::string_view trimEnd(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The escapes of string values. Any other backslash pair stays as written, because the Exec
// line's own quoting rules (\" \` \$ \\ inside double quotes) are applied after this step.
std::string unescapeString(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[i + 1]) {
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
            out.append(value.substr(i, 2));
            break;
        }
        ++i;
    }
    return out;
}

struct StringKey {
    std::string_view name;
    std::string DesktopEntry::*field;
};
constexpr std::array kStringKeys{
    StringKey{"Type", &DesktopEntry::type}, StringKey{"Name", &DesktopEntry::name},
    StringKey{"Exec", &DesktopEntry::exec}, StringKey{"Icon", &DesktopEntry::icon},
    StringKey{"Path", &DesktopEntry::path}, StringKey{"TryExec", &DesktopEntry::tryExec},
};

struct BoolKey {
    std::string_view name;
    bool DesktopEntry::*field;
};
constexpr std::array kBoolKeys{
    BoolKey{"Hidden", &DesktopEntry::hidden},
    BoolKey{"NoDisplay", &DesktopEntry::noDisplay},
};

// Keeps the first value of each key, as duplicate keys are an error the file should not have.
class EntryBuilder {
public:
    void set(std::string_view key, std::string_view value) {
        for (std::size_t i = 0; i < kStringKeys.size(); ++i)
            if (key == kStringKeys[i].name && !seen_[i]) {
                seen_[i] = true;
                entry_.*kStringKeys[i].field = unescapeString(value);
            }
        for (std::size_t i = 0; i < kBoolKeys.size(); ++i)
            if (key == kBoolKeys[i].name && !seen_[kStringKeys.size() + i]) {
                seen_[kStringKeys.size() + i] = true;
                entry_.*kBoolKeys[i].field = value == "true";
            }
    }
    DesktopEntry take() { return std::move(entry_); }

private:
    DesktopEntry entry_;
    std::array<bool, kStringKeys.size() + kBoolKeys.size()> seen_{};
};

// One argument of an Exec line before expansion: literal text and field codes in order.
struct Piece {
    char code = 0; // 0 for literal text
    std::string text;
};
struct Word {
    std::vector<Piece> pieces;
    bool quoted = false; // "" is an empty argument, not nothing
};

constexpr std::string_view kFieldCodes = "fFuUick";
constexpr std::string_view kDeprecatedCodes = "dDnNvm";
constexpr std::string_view kQuotedEscapes = "\"`$\\";

std::optional<std::vector<Word>> splitExec(std::string_view line) {
    std::vector<Word> words;
    std::optional<Word> current;
    auto word = [&]() -> Word& {
        if (!current) current.emplace();
        return *current;
    };
    auto addChar = [&](char c) {
        Word& w = word();
        if (w.pieces.empty() || w.pieces.back().code != 0) w.pieces.emplace_back();
        w.pieces.back().text += c;
    };
    enum class Quote { None, Double, Single } quote = Quote::None;

    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '%') {
            if (i + 1 == line.size()) return std::nullopt;
            const char code = line[++i];
            if (code == '%')
                addChar('%');
            else if (kFieldCodes.find(code) != std::string_view::npos)
                word().pieces.push_back(Piece{code, {}});
            else if (kDeprecatedCodes.find(code) != std::string_view::npos)
                word(); // expands to nothing; a word of only these is dropped below
            else
                return std::nullopt;
            continue;
        }
        switch (quote) {
        case Quote::Single:
            if (c == '\'')
                quote = Quote::None;
            else
                addChar(c);
            break;
        case Quote::Double:
            if (c == '"')
                quote = Quote::None;
            else if (c == '\\' && i + 1 < line.size() &&
                     kQuotedEscapes.find(line[i + 1]) != std::string_view::npos)
                addChar(line[++i]);
            else
                addChar(c);
            break;
        case Quote::None:
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                if (current) words.push_back(std::move(*current));
                current.reset();
            } else if (c == '"' || c == '\'') {
                word().quoted = true;
                quote = c == '"' ? Quote::Double : Quote::Single;
            } else if (c == '\\') {
                if (i + 1 == line.size()) return std::nullopt;
                addChar(line[++i]);
            } else {
                addChar(c);
            }
            break;
        }
    }
    if (quote != Quote::None) return std::nullopt;
    if (current) words.push_back(std::move(*current));
    return words;
}

} // namespace

std::optional<DesktopEntry> ParseDesktopEntry(std::string_view text) {
    if (text.find('\0') != std::string_view::npos || !IsValidUtf8(text)) return std::nullopt;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);

    EntryBuilder builder;
    bool inEntry = false;
    bool seenEntry = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        line = trimEnd(trimStart(line));
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            if (line.back() != ']') continue;
            inEntry = line == "[Desktop Entry]" && !seenEntry;
            seenEntry = seenEntry || inEntry;
            continue;
        }
        const std::size_t eq = line.find('=');
        if (!inEntry || eq == std::string_view::npos) continue;
        builder.set(trimEnd(line.substr(0, eq)), trimStart(line.substr(eq + 1)));
    }
    if (!seenEntry) return std::nullopt;
    return builder.take();
}

std::optional<DesktopEntry> ReadDesktopEntry(std::string_view path) {
    const std::string name(path);
    // Non-blocking so that a FIFO named like an entry cannot hang the caller.
    const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};

    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > kMaxEntrySize)
        return std::nullopt;
    std::string text;
    std::array<char, 8192> chunk{};
    for (;;) {
        const ssize_t n = read(fd, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        text.append(chunk.data(), static_cast<std::size_t>(n));
        if (text.size() > kMaxEntrySize) return std::nullopt; // grew while being read
    }
    return ParseDesktopEntry(text);
}

std::optional<std::vector<std::string>> ExecArguments(const DesktopEntry& entry, std::string_view location,
                                                      std::string_view file) {
    const std::optional<std::vector<Word>> words = splitExec(entry.exec);
    if (!words) return std::nullopt;

    std::vector<std::string> arguments;
    auto addIfSet = [&](std::string_view value) {
        if (!value.empty()) arguments.emplace_back(value);
    };
    for (const Word& word : *words) {
        if (word.pieces.size() == 1 && word.pieces.front().code != 0) {
            switch (word.pieces.front().code) {
            case 'i':
                if (!entry.icon.empty()) {
                    arguments.emplace_back("--icon");
                    arguments.push_back(entry.icon);
                }
                break;
            case 'c':
                addIfSet(entry.name);
                break;
            case 'k':
                addIfSet(location);
                break;
            default:
                addIfSet(file);
                break; // f F u U
            }
            continue;
        }
        if (word.pieces.empty() && !word.quoted) continue; // only deprecated codes
        std::string argument;
        for (const Piece& piece : word.pieces) {
            switch (piece.code) {
            case 0:
                argument += piece.text;
                break;
            case 'f':
            case 'u':
                argument += file;
                break;
            case 'c':
                argument += entry.name;
                break;
            case 'k':
                argument += location;
                break;
            default:
                return std::nullopt; // %F %U %i stand for whole arguments
            }
        }
        arguments.push_back(std::move(argument));
    }
    if (arguments.empty() || arguments.front().empty()) return std::nullopt;
    return arguments;
}

} // namespace win16
