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
    std::string exec; // still quoted and with its field codes; see ExecArguments
    std::string icon; // a theme icon name or an absolute file path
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

// The Exec line split into its arguments, quotes undone and field codes filled: %f %F %u %U give
// `file` as one argument (none when `file` is empty), %i gives "--icon" and Icon (none without
// Icon), %c gives Name, %k gives `location` (the entry's own file), %% gives %, and the old codes
// %d %D %n %N %v %m give nothing. Inside a longer argument %f %u %c %k are replaced in place.
// nullopt for an Exec line that is empty, leaves a quote open, ends in a lone % or backslash,
// uses an unknown code, or puts %F %U %i inside a longer argument.
std::optional<std::vector<std::string>> ExecArguments(const DesktopEntry& entry, std::string_view location,
                                                      std::string_view file);

} // namespace win16
