/*
 * Decides what the arguments ask for and prints the reply, using only the C and C++ libraries.
 */
#include "command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vcl::qt {

CommandLineAsk ReadCommandLine(std::span<char* const> arguments) {
    for (const char* argument : arguments) {
        // A null entry ends the scan, since a string_view cannot be built from one.
        if (argument == nullptr) break;
        const std::string_view given = argument;
        if (given == "--") break;
        if (given == "--help") return CommandLineAsk::Help;
        if (given == "--version") return CommandLineAsk::Version;
    }
    return CommandLineAsk::Start;
}

int PrintAnswer(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    // Flushing brings a buffered write's failure out here, while the exit status can still report
    // it; ferror also catches an earlier one.
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return 0;
    const int error = errno;
    std::fprintf(stderr, "%s: cannot write the answer: %s\n", program_invocation_short_name,
                 std::strerror(error));
    return 1;
}

} // namespace vcl::qt
