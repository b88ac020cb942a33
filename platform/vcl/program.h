// The program's body. The platform's entry point makes the application object over a backend, runs
// this, and returns its result as the exit code; the application then destroys the forms.
#pragma once

#include <string_view>

namespace vcl {

int ProgramMain();

// What the program prints for --help and for --version, the two arguments that the entry point
// answers (before any display is opened) instead of starting the program.
std::string_view ProgramHelp();
std::string_view ProgramVersion();

} // namespace vcl
