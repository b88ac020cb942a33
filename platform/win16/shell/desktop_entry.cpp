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
    entry.hasName = file->value(entryGroup, "Name").has_value();
    entry.hasIcon = file->value(entryGroup, "Icon").has_value();
    entry.path = text("Path");
    entry.tryExec = text("TryExec");
    entry.hidden = file->boolean(entryGroup, "Hidden").value_or(false);
    entry.noDisplay = file->boolean(entryGroup, "NoDisplay").value_or(false);
    entry.startupNotify = file->boolean(entryGroup, "StartupNotify").value_or(false);
    entry.startupWMClass = text("StartupWMClass");
    return entry;
}

// ---- the words of a command line, as g_shell_parse_argv splits them --------------------------------

// Cuts `line` into words with their quotes still in them: blanks (space, tab) and newlines end a
// word outside quotes, a backslash there keeps the next character, and a # that starts a word
// starts a comment up to the next newline. Inside double quotes a quote after an odd run of
// backslashes does not end them. nullopt for a line that leaves a quote or a backslash open.
std::optional<std::vector<std::string>> cutWords(std::string_view line) {
    std::vector<std::string> words;
    std::optional<std::string> word;
    auto end = [&] {
        if (word) words.push_back(std::move(*word));
        word.reset();
    };
    auto current = [&]() -> std::string& {
        if (!word) word.emplace();
        return *word;
    };
    char quote = 0; // '\'', '"', '\\' (after a backslash), '#' or 'c' (in a comment)
    bool escaped = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quote == '\\') {
            if (c != '\n') current().append({'\\', c}); // a line continued is nothing
            quote = 0;
        } else if (quote == '#' || quote == 'c') {
            quote = c == '\n' ? 0 : 'c'; // '#' is the comment's start, 'c' its rest
        } else if (quote != 0) {
            if (c == quote && !(quote == '"' && escaped)) quote = 0;
            current() += c;
        } else if (c == '\n') {
            end();
        } else if (c == ' ' || c == '\t') {
            if (word && !word->empty()) end();
        } else if (c == '\'' || c == '"') {
            current() += c;
            quote = c;
        } else if (c == '\\') {
            quote = c;
        } else if (c == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\n')) {
            quote = c;
        } else {
            current() += c;
        }
        escaped = c == '\\' && !escaped;
    }
    // A comment may run to the end, but not a '#' that is the line's last character: GLib's
    // tokenizer has not entered the comment yet and finds it open.
    if (quote != 0 && quote != 'c') return std::nullopt;
    end();
    return words;
}

// A word without its quotes: outside quotes a backslash keeps any character (a newline after it is
// nothing); in single quotes everything is kept; in double quotes a backslash keeps " \ ` $ and a
// newline, and stays before any other character.
std::string unquote(std::string_view word) {
    std::string out;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        if (c == '\\') {
            if (++i < word.size() && word[i] != '\n') out += word[i];
        } else if (c == '\'') {
            while (++i < word.size() && word[i] != '\'')
                out += word[i];
        } else if (c == '"') {
            while (++i < word.size() && word[i] != '"') {
                if (word[i] == '\\' && i + 1 < word.size() &&
                    std::string_view("\"\\`$\n").find(word[i + 1]) != std::string_view::npos)
                    ++i;
                out += word[i];
            }
        } else {
            out += c;
        }
    }
    return out;
}

// ---- the field codes -----------------------------------------------------------------------------

// `value` as one word of a POSIX shell: in single quotes, each of its own as '\''.
std::string shellQuoted(std::string_view value) {
    std::string quoted = "'";
    for (const char c : value)
        quoted += c == '\'' ? std::string_view("'\\''") : std::string_view(&c, 1);
    return quoted + "'";
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Icon as a theme's name: the ending that entries often give it by mistake comes off.
std::string iconName(std::string_view icon) {
    if (icon.starts_with('/')) return std::string(icon);
    const std::size_t dot = icon.rfind('.');
    if (dot != std::string_view::npos) {
        const std::string_view ending = icon.substr(dot);
        if (ending == ".png" || ending == ".xpm" || ending == ".svg") icon = icon.substr(0, dot);
    }
    return std::string(icon);
}

// Where g_shell_parse_argv would be after the text fed so far: in single or double quotes, just
// after a backslash outside quotes, in a comment, or free.
class QuoteState {
public:
    void feed(char c) {
        if (quote_ == '\\')
            quote_ = 0;
        else if (quote_ == '#')
            quote_ = c == '\n' ? 0 : quote_;
        else if (quote_ != 0)
            quote_ = c == quote_ && !(quote_ == '"' && escaped_) ? 0 : quote_;
        else if (c == '\'' || c == '"' || c == '\\')
            quote_ = c;
        else if (c == '#' && (previous_ == 0 || previous_ == ' ' || previous_ == '\n'))
            quote_ = c;
        escaped_ = c == '\\' && !escaped_;
        previous_ = c;
    }
    void feed(std::string_view text) {
        for (const char c : text)
            feed(c);
    }
    // Where a value would land now, when that is not free: "inside double quotes", ...
    std::optional<std::string_view> place() const {
        switch (quote_) {
        case 0:
            return std::nullopt;
        case '"':
            return "inside double quotes";
        case '\'':
            return "inside single quotes";
        case '#':
            return "in a comment";
        default:
            return "after a backslash";
        }
    }

private:
    char quote_ = 0;
    bool escaped_ = false;
    char previous_ = 0; // none yet
};

struct ExpandedCodes {
    std::string text;                 // to be split into words
    std::optional<std::string> wrong; // the first field code where the rule forbids it
};

// The Exec line with its field codes replaced, as text still to be split, as GLib replaces them.
ExpandedCodes expandCodes(const DesktopEntry& entry, std::string_view location, std::string_view file) {
    ExpandedCodes out;
    QuoteState state;
    bool fileTaken = file.empty();
    const auto add = [&](std::string_view text) {
        out.text += text;
        state.feed(text);
    };
    const auto takeFile = [&] {
        if (!fileTaken) add(shellQuoted(file));
        fileTaken = true;
    };
    const std::string_view line = entry.exec;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '%' || i + 1 == line.size()) {
            add(line.substr(i, 1));
            continue;
        }
        const char code = line[++i];
        if (code != '%' && isLetter(code) && !out.wrong) {
            if (const std::optional<std::string_view> place = state.place())
                out.wrong = "%" + std::string(1, code) + " " + std::string(*place);
        }
        switch (code) {
        case 'f':
        case 'F':
        case 'u':
        case 'U':
            takeFile();
            break;
        case 'i':
            if (entry.hasIcon) add("--icon " + shellQuoted(iconName(entry.icon)));
            break;
        case 'c':
            if (entry.hasName) add(shellQuoted(entry.name));
            break;
        case 'k':
            if (!location.empty()) add(shellQuoted(location));
            break;
        case '%':
            add("%");
            break;
        default:
            break; // %d %D %n %N %v %m and unknown codes: nothing
        }
    }
    if (!fileTaken) {
        add(" ");
        if (const std::optional<std::string_view> place = state.place(); place && !out.wrong)
            out.wrong = "%f that a file without one takes at its end " + std::string(*place);
        takeFile();
    }
    return out;
}

} // namespace

std::optional<DesktopEntry> ParseDesktopEntry(std::string_view text, std::string_view locale) {
    return fromKeyFile(KeyFile::parse(text), locale);
}

std::optional<DesktopEntry> ReadDesktopEntry(std::string_view path) {
    return fromKeyFile(ReadKeyFile(std::string(path)), MessagesLocale());
}

ExecExpansion ExpandExec(const DesktopEntry& entry, std::string_view location, std::string_view file) {
    const auto refused = [](ExecFault fault, std::string why) {
        return ExecExpansion{std::nullopt, std::move(why), fault};
    };
    constexpr std::string_view invalid = "the Exec key of the desktop entry is missing or not valid";
    // The line must be a command of its own, before any file is put in.
    const std::optional<std::vector<std::string>> bare = cutWords(expandCodes(entry, location, "").text);
    if (!bare || bare->empty() || unquote(bare->front()).empty())
        return refused(ExecFault::Invalid, std::string(invalid));
    const ExpandedCodes expanded = expandCodes(entry, location, file);
    if (!file.empty() && expanded.wrong)
        return refused(ExecFault::QuotedFieldCode,
                       "its Exec key has the field code " + *expanded.wrong +
                           ", which the Desktop Entry format forbids (field codes must not be used inside a "
                           "quoted argument), so it is not started with a file");
    const std::optional<std::vector<std::string>> words = cutWords(expanded.text);
    if (!words || words->empty()) return refused(ExecFault::Invalid, std::string(invalid));
    // "Exec=%f" would run the file itself.
    if (words->front() != bare->front())
        return refused(
            ExecFault::ProgramFromFile,
            "the program of its Exec key would come from the file (a field code in its first word)");
    std::vector<std::string> arguments;
    for (const std::string& word : *words)
        arguments.push_back(unquote(word));
    return {std::move(arguments), {}, ExecFault::None};
}

std::optional<std::vector<std::string>> ExecArguments(const DesktopEntry& entry, std::string_view location,
                                                      std::string_view file) {
    return ExpandExec(entry, location, file).arguments;
}

} // namespace win16
