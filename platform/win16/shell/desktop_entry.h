// Desktop entries (.desktop files): the keys of the [Desktop Entry] group that starting a program
// and finding its icon need, and the Exec line turned into an argument list.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win16 {

// The keys as the file holds them, their string escapes (\s \n \t \r \\) undone; Name and Icon in
// the variant of the locale (Name[ja]) when the entry has one.
struct DesktopEntry {
    std::string type; // "Application", "Link" or "Directory"
    std::string name;
    std::string exec;     // still quoted and with its field codes; see ExpandExec
    std::string icon;     // a theme icon name or an absolute file path
    bool hasName = false; // Name is there, maybe empty: %c gives an empty argument then
    bool hasIcon = false;
    std::string path; // the working folder to start the program in
    std::string tryExec;
    bool hidden = false; // the entry counts as deleted
    bool noDisplay = false;
    bool startupNotify = false; // the program ends the desktop's launch feedback itself
    std::string startupWMClass;

    bool isApplication() const { return type == "Application"; }
};

// nullopt for a text without a [Desktop Entry] group, or that is no key file (NUL bytes, not
// UTF-8); see KeyFile::parse for the lines that are skipped. `locale` picks Name and Icon
// (lang_COUNTRY.ENCODING@MODIFIER; empty for the untranslated keys).
std::optional<DesktopEntry> ParseDesktopEntry(std::string_view text, std::string_view locale = {});

// The entry in the file at `path` (UTF-8), translated for the messages locale of the environment.
// nullopt when it is not a readable regular file, is larger than any real entry (1 MiB) or does
// not parse.
std::optional<DesktopEntry> ReadDesktopEntry(std::string_view path);

// The Exec line as the program's arguments, expanded as GLib's g_desktop_app_info_launch expands
// it for one file: each field code is replaced in the text by its value in single quotes (%f %F %u
// %U `file`, nothing when it is empty; %i "--icon" and Icon, its .png, .xpm or .svg ending off; %c
// Name; %k `location`, the entry's own file; %% a %; every other code nothing: the deprecated %d %D
// %n %N too, which the Desktop Entry format says to remove and GLib still fills), a file that no code
// took is added at the end as %f would add it, and the text is then split as a POSIX shell's words
// (GLib's g_shell_parse_argv: quotes, backslashes, a # that starts a word begins a comment).
//
// The Desktop Entry format forbids a field code inside a quoted argument, and for a file it is
// worse than undefined: in `sh -c "cat %f"` the quotes that wrap the name are text inside the
// script's double quotes, and a name such as `"; rm x; "` is a command there. So a line with a field
// code inside quotes, after a backslash or in a comment gets no file: `refusal` says why and there
// are no arguments. Started without a file it expands as GLib does.
enum class ExecFault {
    None,
    Invalid,         // no command: missing, empty, an open quote
    QuotedFieldCode, // the Desktop Entry format's rule, for a file
    ProgramFromFile, // a field code in the first word
};
struct ExecExpansion {
    std::optional<std::vector<std::string>> arguments; // nullopt: refused
    std::string refusal;                               // why, for the journal
    ExecFault fault = ExecFault::None;
};
ExecExpansion ExpandExec(const DesktopEntry& entry, std::string_view location, std::string_view file);

// ExpandExec's arguments alone.
std::optional<std::vector<std::string>> ExecArguments(const DesktopEntry& entry, std::string_view location,
                                                      std::string_view file);

} // namespace win16
