// The desktop's launch feedback (freedesktop startup notification): a program started from a
// desktop entry that asks for it (StartupNotify=true) is announced to the desktop, which shows its
// launch, and gets the startup id in DESKTOP_STARTUP_ID, by which its first window ends the
// feedback and a window manager that prevents focus stealing lets it come to the front. Telling
// the desktop is the backend's part; without one there is no feedback and no id.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace win16 {

// What the desktop is told about the program being started.
struct LaunchAnnouncement {
    std::string name;      // the entry's Name, in the locale's variant
    std::string binary;    // the program's file name, without its folder
    std::string icon;      // the entry's Icon, a theme name or a path; may be empty
    std::string entryFile; // the desktop entry's own file, its full path
    std::string wmClass;   // the entry's StartupWMClass; may be empty
};

struct LaunchFeedbackHooks {
    // Announces the launch; the startup id, or nullopt when the desktop cannot be told.
    std::function<std::optional<std::string>(const LaunchAnnouncement& launch)> begin;
    // The start failed after all: the desktop stops showing it.
    std::function<void(const std::string& startupId)> cancel;
};

// Set by a desktop backend while it runs; empty hooks when it ends.
void SetLaunchFeedbackHooks(LaunchFeedbackHooks hooks);

// The startup id for a program about to be started, announced to the desktop; nullopt when no
// backend takes it.
std::optional<std::string> BeginLaunchFeedback(const LaunchAnnouncement& launch);
void CancelLaunchFeedback(const std::string& startupId);

} // namespace win16
