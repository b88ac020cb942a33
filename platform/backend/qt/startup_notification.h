// Startup notification on X11 (the freedesktop startup-notification protocol): the `new:` message by
// which the desktop learns of a program being started, and `remove:` for one whose start failed.
// Messages go to the root window as client messages of 20 bytes each, _NET_STARTUP_INFO_BEGIN
// first and _NET_STARTUP_INFO for the rest, the text's closing NUL included.
#pragma once

#include "shell/launch_feedback.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vcl::qt {

using StartupField = std::pair<std::string_view, std::string>;

// "new: ID=… NAME=…": `kind` and the fields, each value quoted where it holds a blank, a quote or a
// backslash (those two escaped) or is empty, control characters made blanks, and cut on a whole
// UTF-8 character to 512 bytes, so that no name makes a message of thousands of pieces.
std::string StartupMessage(std::string_view kind, const std::vector<StartupField>& fields);

// The message in the pieces of its client messages: its bytes and the closing NUL, the last piece
// filled up with NULs.
std::vector<std::array<char, 20>> StartupMessagePieces(std::string_view message);

// A startup id unique on this machine: who launches, its process, the host, the program, a count
// of this process's launches, and the X server's time of the launch after "_TIME" (where window
// managers read it when a message has no TIMESTAMP). Only letters, digits and . _ + - are kept;
// anything else becomes _.
std::string StartupId(std::string_view launcher, long process, std::string_view host, std::string_view binary,
                      unsigned sequence, std::uint32_t time);

// Tells the X server of DISPLAY about launches, each over a short connection of its own (nothing is
// held while no program starts).
class X11StartupNotifier {
public:
    // Sends `new:` with ID, NAME, SCREEN, BIN, ICON, DESKTOP (the current workspace, when the window
    // manager says), TIMESTAMP, APPLICATION_ID (the entry's file) and WMCLASS when there is one;
    // the id, or nullopt when the display cannot be reached.
    std::optional<std::string> Begin(const win16::LaunchAnnouncement& launch);
    // Sends `remove:` for `startupId`.
    void Cancel(const std::string& startupId);

    win16::LaunchFeedbackHooks Hooks();

private:
    unsigned sequence_ = 0;
};

} // namespace vcl::qt
