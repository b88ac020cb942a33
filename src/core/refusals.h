// Texts that the program refuses rather than cuts or stores: each check throws the class library's
// exception, which the application's error box shows, and the handler that asked stops there.
#pragma once

#include <string_view>

namespace zarvo {

// A file name longer than a file name holds: cut, it would name another file.
[[noreturn]] void RefuseLongFileName();
void RequireFileNameFits(std::string_view file);

// A text with a line break or NUL, which the settings file cannot hold; each has its own message.
void RequireStorable(std::string_view text);

// A link section (a dropped file's extension) that the settings file cannot hold as a section name:
// a line break, a NUL or a `]`.
void RequireStorableSection(std::string_view section);

} // namespace zarvo
