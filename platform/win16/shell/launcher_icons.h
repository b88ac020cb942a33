// The icon of a program that has none of its own: that of a desktop entry which starts it.
#pragma once

#include <optional>
#include <string>

namespace win16 {

// The Icon value of the desktop entry (in the applications folders of $XDG_DATA_HOME and
// $XDG_DATA_DIRS) whose Exec line starts `program`, compared as real paths; an earlier folder's
// entry hides a later one of the same desktop ID. Nothing when no entry starts it or has an icon.
// The folders are read once, within the limits of ScanApplicationFolders, and again only after one
// of the folders read changed (or PATH did). Where an event loop watches children (child_reaper.h)
// they are read on a thread of their own: until then the answer is the last one (nothing at first),
// and the icon arrival message (SetIconArrivalMessage) says when there is a new one.
std::optional<std::string> FindLauncherIcon(const std::string& program);

} // namespace win16
