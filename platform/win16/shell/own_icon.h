// The running program's own icon, as it was linked into it: the bytes of an .ico file in its
// ".icon" section (elf_icons.h), found by the symbols that its resource object puts around them,
// so that the icon shown on its windows and buttons costs no read of its file.
#pragma once

#include "shell/ico_format.h"

#include <optional>
#include <string>

namespace win16 {

// The .ico bytes linked into the running program; nothing for a program linked without them.
std::optional<ByteSpan> OwnIconBytes();

// OwnIconBytes() when `path` names the running program's own file (the very file it was started
// from, whatever name leads to it); nothing for any other file, a copy of the program too.
std::optional<ByteSpan> OwnIconOf(const std::string& path);

} // namespace win16
