// The desktop's settings as it announces them on X11 (the XSETTINGS protocol: a settings manager
// such as gsd-xsettings, xfsettingsd or xsettingsd owns the selection _XSETTINGS_S<screen> and keeps
// every setting in the property _XSETTINGS_SETTINGS of its window). The bar reads the icon theme
// from there, once, at start.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vcl::qt {

// The string setting `name` in the property's bytes; nullopt when it is missing, is no string, or
// the bytes are not well formed up to it (every length is checked against what is there, so any
// bytes are safe to hand in).
std::optional<std::string> XSettingsString(std::span<const std::uint8_t> data, std::string_view name);

// The announced Net/IconThemeName on the display that Qt uses; nullopt off X11, without a settings
// manager, or when it announces none. At most 256 KiB of the property are read.
std::optional<std::string> X11AnnouncedIconTheme();

} // namespace vcl::qt
