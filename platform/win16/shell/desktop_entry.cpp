// Desktop entries: reading the [Desktop Entry] group and splitting its Exec line.
#include "shell/desktop_entry.h"

#include "shell/key_file.h"

namespace win16 {

namespace {

constexpr std::string_view entryGroup = "Desktop Entry";

std::optional<DesktopEntry> fromKeyFile(const std::optional<KeyFile>& file, std::string_view locale) {
    if (!file || !file->hasGroup(entryGroup)) return std::nullopt;
    const auto text = [&](std::string_view key) { return file->string(entryGroup, key).value_or(""); };
    const auto translated = [&](std::string_view key) {
        return file->localeString(entryGroup, key, locale).value_or("");
    };
    DesktopEntry entry;
    entry.type = text("Type");
    entry.name = translated("Name");
    entry.exec = text("Exec");
    entry.icon = translated("Icon");
    entry.path = text("Path");
    entry.tryExec = text("TryExec");
    entry.hidden = file->boolean(entryGroup, "Hidden").value_or(false);
    entry.noDisplay = file->boolean(entryGroup, "NoDisplay").value_or(false);
    entry.startupNotify = file->boolean(entryGroup, "StartupNotify").value_or(false);
    entry.startupWMClass = text("StartupWMClass");
    return entry;
}

// One argument of an Exec line before expansion: literal text and field codes in order.
struct Piece {
    char code = 0; // 0 for literal text
    std::string text;
    bool quoted = false; // a field code written inside quotes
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
                word().pieces.push_back(Piece{code, {}, quote != Quote::None});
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

// `value` as one word of a POSIX shell: in single quotes, each of its own as '\''. Nothing for
// nothing, as GLib expands a field code without a value.
std::string shellQuoted(std::string_view value) {
    if (value.empty()) return {};
    std::string quoted = "'";
    for (const char c : value)
        quoted += c == '\'' ? std::string_view("'\\''") : std::string_view(&c, 1);
    return quoted + "'";
}

} // namespace

std::optional<DesktopEntry> ParseDesktopEntry(std::string_view text, std::string_view locale) {
    return fromKeyFile(KeyFile::parse(text), locale);
}

std::optional<DesktopEntry> ReadDesktopEntry(std::string_view path) {
    return fromKeyFile(ReadKeyFile(std::string(path)), MessagesLocale());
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
        if (word.pieces.size() == 1 && word.pieces.front().code != 0 && !word.pieces.front().quoted) {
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
        // A code inside quotes is text for whatever reads the word next, as often as not a shell
        // (sh -c "echo %f"): its value goes in shell-quoted, as GLib puts it, so that a dropped
        // name is one literal word there too and never a command.
        std::string argument;
        bool onlyEmptyCodes = !word.pieces.empty();
        for (const Piece& piece : word.pieces) {
            std::string_view value;
            switch (piece.code) {
            case 0:
                argument += piece.text;
                onlyEmptyCodes = false;
                continue;
            case 'f':
            case 'u':
                value = file;
                break;
            case 'c':
                value = entry.name;
                break;
            case 'k':
                value = location;
                break;
            default:
                return std::nullopt; // %F %U %i stand for whole arguments
            }
            onlyEmptyCodes = onlyEmptyCodes && value.empty();
            argument += piece.quoted ? shellQuoted(value) : std::string(value);
        }
        // "%f" without a file is no argument, as %f is.
        if (onlyEmptyCodes && word.pieces.size() == 1) continue;
        arguments.push_back(std::move(argument));
    }
    if (arguments.empty() || arguments.front().empty()) return std::nullopt;
    return arguments;
}

} // namespace win16
