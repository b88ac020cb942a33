// What the shell says of a file for showing it: its display name. The language that display names
// are given in is the one the program speaks, told by the desktop backend. Where an event loop runs
// the names are read off the caller and kept by the file's identity (SHGetFileInfo).
#pragma once

#include <string>

namespace win16 {

// The locale (lang_COUNTRY@MODIFIER, as a desktop entry's Name[...] keys name them) that display
// names are chosen for; empty takes the messages locale of the environment.
void SetDisplayLocale(std::string locale);

// Waits until every desktop entry that SHGetFileInfo has asked to be read off the caller is read.
void AwaitDisplayNames();

} // namespace win16
