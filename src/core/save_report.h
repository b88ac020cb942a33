// The writes of one action, such as a dialog's OK: its keys go into the action's one commit, and
// what became of them is told to the person once: one box for the whole action, never a failure
// shown as success, never twice.
#pragma once

#include "settings.h"

#include <optional>
#include <string>
#include <string_view>

namespace zarvo {

class SettingsSave {
public:
    // Writes one key into the action's commit; a failure that is known at once (a text the file
    // cannot hold, no folder) is kept for Report.
    void Write(std::string_view section, std::string_view key, std::string_view value);
    // Ends the action's saving: its keys are committed now, and a failure is told in the error box,
    // which names the settings file and the reason. When the outcome is known within a moment (the
    // usual case) it is told here, by throwing the class library's exception; otherwise as soon as it
    // is known, through the message loop. Called after everything else the action does.
    void Report() const;

private:
    std::optional<WriteFailure> failure_;
};

} // namespace zarvo
