// The program's name, as the program gives it first thing at start-up. The platform names nothing
// of its own: the per-user store's folder and the environment switches are derived from this name.
#pragma once

#include "win16.h"

#include <optional>
#include <string>
#include <string_view>

namespace win16 {

// Whether `name` can name a program here: ASCII letters, digits, `_` and `-`, starting with a
// letter, at most 64 bytes (it becomes a folder name and the stem of environment variable names).
bool IsApplicationName(std::string_view name);

// SetApplicationName (declared in win16.h) must come before anything else of the platform runs,
// since the code page is chosen (with the name's switch) on first use. It throws
// std::invalid_argument for a name that IsApplicationName refuses, and std::logic_error for a
// different name once the name has been used (or used while there was none). Giving the same name
// again changes nothing.

// The name given; nullopt when none was. Reading it fixes it for the rest of the process.
std::optional<std::string> ApplicationName();

// The environment variable of the switch `suffix` for `name`: "ZARVO_CODEPAGE" for ("zarvo",
// "CODEPAGE"). A `-` of the name becomes `_`.
std::string SwitchName(std::string_view name, std::string_view suffix);

// The value of the program's switch `suffix` in the environment; null when it is not set or when the
// program gave no name.
const char* GetSwitch(std::string_view suffix);

} // namespace win16
