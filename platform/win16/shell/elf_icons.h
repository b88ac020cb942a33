// Icons that ELF programs carry themselves: the bytes of an .ico file in a section of the program.
// (A program without one takes the icon of a desktop entry that starts it: launcher_icons.h.)
#pragma once

#include "shell/ico_format.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace win16 {

// The section that holds a program's own icon: the bytes of an .ico file.
inline constexpr std::string_view elfIconSection = ".icon";

bool LooksLikeElfFile(ByteSpan file);

// The contents of the section called `name` of a 32- or 64-bit ELF file of either byte order;
// nothing when there is no such section with contents in the file or the bytes are not ELF.
// `needs` is told each piece before it is read: the header, the section table, the table of names,
// the section found.
std::optional<ByteSpan> FindElfSection(ByteSpan file, std::string_view name, const NeedBytes& needs = {});

} // namespace win16
