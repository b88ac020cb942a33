// Icons of ELF programs: an icon that the program carries in a section of its own, or else the icon
// of a desktop entry that starts it.
#pragma once

#include "shell/ico_format.h"

#include <string>
#include <string_view>

namespace win16 {

// The section that holds a program's own icon: the bytes of an .ico file.
inline constexpr std::string_view elfIconSection = ".icon";

bool LooksLikeElfFile(ByteSpan file);

// The contents of the section called `name` of a 32- or 64-bit ELF file of either byte order;
// nothing when there is no such section with contents in the file or the bytes are not ELF.
std::optional<ByteSpan> FindElfSection(ByteSpan file, std::string_view name);

// The Icon value of the desktop entry (in the applications folders of $XDG_DATA_HOME and
// $XDG_DATA_DIRS) whose Exec line starts `program`, compared as real paths; an earlier folder's
// entry hides a later one of the same desktop ID. Nothing when no entry starts it or has an icon.
// The folders are read once and again only after one of them changed.
std::optional<std::string> FindLauncherIcon(const std::string& program);

} // namespace win16
