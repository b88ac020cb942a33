// The process entry point on the desktop: answers --help and --version, makes sure there is an X
// display to show the bar on, then makes the Qt backend and the application object and runs the
// program. The exit code is the one given to Halt when the program was halted, else the program's
// result.
#include "command_line.h"
#include "display_check.h"
#include "forms.h"
#include "kernel/standard_handles.h"
#include "program.h"
#include "qt_backend.h"

#include <cstdio>
#include <memory>
#include <span>

int main(int argc, char** argv) {
    // Before the display's socket or any other file is opened, so that none becomes 0, 1 or 2.
    win16::OpenStandardHandles();
    const std::span<char* const> arguments(argv + (argc > 0 ? 1 : 0), argc > 0 ? argc - 1 : 0);
    switch (vcl::qt::ReadCommandLine(arguments)) {
    case vcl::qt::CommandLineAsk::Help:
        return vcl::qt::PrintAnswer(vcl::ProgramHelp());
    case vcl::qt::CommandLineAsk::Version:
        return vcl::qt::PrintAnswer(vcl::ProgramVersion());
    case vcl::qt::CommandLineAsk::Start:
        break;
    }
    if (const std::optional<std::string> problem = vcl::qt::PrepareDisplay()) {
        std::fprintf(stderr, "%s\n", problem->c_str());
        return 1;
    }
    // Qt sees the program's name alone: its own options (-display, -platform, -style, ...) would
    // otherwise take effect, and a display that cannot be opened ends the process in an abort.
    static char unnamed[] = "zarvowin";
    char* qtArguments[] = {argc > 0 ? argv[0] : unnamed, nullptr};
    int qtArgumentCount = 1;
    auto backend = std::make_unique<vcl::qt::QtBackend>(qtArgumentCount, qtArguments);
    const vcl::qt::QtBackend& desktop = *backend;
    vcl::TApplication application(std::move(backend));
    const int result = vcl::ProgramMain();
    return desktop.HaltCode().value_or(result);
}
