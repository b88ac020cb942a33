// What the shell says of a file for showing it: its display name. The language that display names
// are given in is the one the program speaks, told by the desktop backend.
#pragma once

#include <string>

namespace win16 {

// The locale (lang_COUNTRY@MODIFIER, as a desktop entry's Name[...] keys name them) that display
// names are chosen for; empty takes the messages locale of the environment.
void SetDisplayLocale(std::string locale);

} // namespace win16
