// The command line of the desktop program: --help and --version are answered before any display is
// opened; every other argument, Qt's own options (-display, -platform, ...) among them, is for
// nobody, so a program started with arguments behaves as one started without them.
#pragma once

#include <span>
#include <string_view>

namespace vcl::qt {

enum class CommandLineAsk { Start, Help, Version };

// What the arguments after the program's name ask: the first --help or --version before a "--"
// that ends the options; Start for anything else.
CommandLineAsk ReadCommandLine(std::span<char* const> arguments);

// Prints an answer on standard output; the exit status: 0, or 1 with a line on standard error when
// it could not be written (a full disk, a closed pipe), as the GNU tools do.
int PrintAnswer(std::string_view text);

} // namespace vcl::qt
