// The writes of one action, such as a dialog's OK: each key is written as it comes, and a failure is
// told to the person once, after all of the action's writes, rather than once per key.
#pragma once

#include "settings.h"

#include <optional>
#include <string>
#include <string_view>

namespace zarvo {

class SettingsSave {
public:
    // Writes one key now; the first failure of the action is kept for Report.
    void Write(std::string_view section, std::string_view key, std::string_view value);
    // Ends the action: when a write failed, throws the class library's exception, whose error box
    // names the settings file and the reason. Called after everything else the action does.
    void Report() const;

private:
    std::optional<WriteFailure> failure_;
};

} // namespace zarvo
