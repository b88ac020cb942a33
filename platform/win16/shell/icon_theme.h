// Finding the file of a named icon in the desktop's icon themes, as freedesktop.org's icon themes
// lay them out: themes in the folders icons of $HOME/.icons, $XDG_DATA_HOME and $XDG_DATA_DIRS (and
// /usr/share/pixmaps), each with an index.theme that lists its size folders and parent themes.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win16 {

// The desktop's data folders, most important first: $XDG_DATA_HOME (else ~/.local/share), then
// those of $XDG_DATA_DIRS (else /usr/local/share and /usr/share). Relative entries are ignored.
std::vector<std::string> DataFolders();

// The desktop's icon theme as the desktop announces it (XSETTINGS Net/IconThemeName), told by the
// desktop backend; nullopt when there is no announcement.
void SetAnnouncedIconTheme(std::optional<std::string> name);

// The theme to look in first, the first plain name (no folder, not . or ..) of: $ZARVO_ICON_THEME;
// the desktop's announcement; KDE's choice ([Icons] Theme of kdeglobals in $XDG_CONFIG_HOME, then
// $XDG_CONFIG_DIRS); GTK's (gtk-icon-theme-name of gtk-3.0/settings.ini, then gtk-4.0/, in the same
// folders); else Adwaita. The theme's parents and hicolor follow it in lookups.
std::string CurrentIconTheme();

// The folders that themes (and loose icons) are looked for in, in order.
std::vector<std::string> IconBaseFolders();

// What one lookup may cost before it gives up and finds nothing, so that no theme tree, however
// large or hostile, holds up the caller. Adwaita and hicolor take some 2200 file checks to find
// that an icon is missing.
struct IconLookupLimits {
    std::size_t fileChecks = 20000; // stat calls on files and folders
    std::size_t themes = 32;        // themes looked in, hicolor included
    std::chrono::milliseconds time{200};
};

// What one lookup cost.
struct IconLookupCost {
    std::size_t fileChecks = 0;
    std::size_t themes = 0;      // themes whose index was found and looked in
    std::size_t folders = 0;     // size folders of those themes' indexes
    std::size_t indexesRead = 0; // index files read and parsed rather than kept from before
    bool cutShort = false;       // a limit was reached: nothing was found, whatever is on disk
};

// The file for a desktop entry's Icon value shown at `size` pixels: an absolute path to a file as
// it is; a name in the current theme, its parents, hicolor, then loose in the base folders. A
// theme folder of exactly that size wins, else the nearest size; png before svg before xpm.
// Nothing for an empty value, a relative path or a name that no theme has, and nothing when the
// lookup reaches one of `limits` (it never answers with a file that a full lookup would not).
std::optional<std::string> FindIconFile(std::string_view icon, int size, const IconLookupLimits& limits,
                                        IconLookupCost& cost);
std::optional<std::string> FindIconFile(std::string_view icon, int size);

} // namespace win16
