// Every program or document that the tool starts goes through LaunchProgram.
#pragma once

#include "win16.h"

#include <string>
#include <string_view>

namespace zarvo {

// Hands file, parameter line and working folder to the shell, owned by the main window. The result
// is the shell's: above 32 when started, else its error number. Callers do not look at it.
// A start that fails shows nothing, but for one: a desktop entry that the shell refuses the file
// for its safety (its Exec line puts a field code inside quotes) is named in the plain message box
// with the rule it breaks, so that a refusal never looks like nothing happened.
win16::HINSTANCE LaunchProgram(std::string_view file, std::string_view parameters, std::string_view directory,
                               int show);

// The folder of a file as the launchers pass it: up to and including its last '/', or empty.
std::string FolderOf(std::string_view file);

} // namespace zarvo
