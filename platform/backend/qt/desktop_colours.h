// The colours of the bar's windows as the desktop names them, the way the original took Windows'
// system colours: a Qt platform theme's own palette, else the desktop's settings (XSETTINGS, KDE's
// colour groups, GTK's settings), else the Windows greys. Only what decides the palette is here;
// the reading and watching of the sources is desktop_look.*.
#pragma once

#include "shell/key_file.h"
#include "xsettings.h"

#include <QPalette>

#include <optional>
#include <string_view>

namespace vcl::qt {

// The Windows 3.1 greys: the default look, and the look wherever the desktop names nothing.
QPalette WindowsGreys();

// The palette that a dark theme named by its name only (Adwaita-dark and the like) is shown with.
QPalette DarkGreys();

enum class ColourScheme { Unnamed, Light, Dark };

// A GTK theme's name: dark when it ends in "-dark" or ":dark" (any case), light for any other name,
// unnamed for an empty one.
ColourScheme SchemeOfThemeName(std::string_view name);

// What the announcement says: dark when the theme is a dark one or dark is preferred; light when it
// names a theme; unnamed when it names neither.
ColourScheme SchemeOfAnnouncement(const AnnouncedSettings& announced);

// What GTK's settings.ini says by gtk-application-prefer-dark-theme and gtk-theme-name.
ColourScheme SchemeOfGtkSettings(const win16::KeyFile& settings);

// KDE's colour groups ([Colors:Window], [Colors:Button], [Colors:View], [Colors:Selection],
// [Colors:Tooltip]; each BackgroundNormal and ForegroundNormal as "r,g,b"); nullopt when the file
// names no face colour (neither Window nor Button background).
std::optional<QPalette> KdePalette(const win16::KeyFile& kdeglobals);

// Everything the choice is made from.
struct LookSources {
    std::optional<QPalette> theme; // a platform theme's own palette, where it has one
    AnnouncedSettings announced;
    std::optional<win16::KeyFile> kdeglobals;
    std::optional<win16::KeyFile> gtkSettings;
    ColourScheme portal = ColourScheme::Unnamed; // the portal's preference, where a portal runs
};

// A platform theme's palette first. Then a preference of the portal's decides light or dark (the
// desktop's current switch: GNOME keeps its theme's name and says dark there), with KDE's colours
// where they are of that kind, else the greys of that kind. Without one, the first of the other
// sources, in their order, that names anything; the greys when none does. A light scheme named
// only by its name is the greys.
QPalette ChoosePalette(const LookSources& sources);

} // namespace vcl::qt
