// The process entry point on the desktop: makes sure there is an X display to show the bar on,
// then makes the Qt backend and the application object and runs the program. The exit code is the
// one given to Halt when the program was halted, else the program's result.
#include "display_check.h"
#include "forms.h"
#include "kernel/standard_handles.h"
#include "program.h"
#include "qt_backend.h"

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    // Before the display's socket or any other file is opened, so that none becomes 0, 1 or 2.
    win16::OpenStandardHandles();
    if (const std::optional<std::string> problem = vcl::qt::PrepareDisplay()) {
        std::fprintf(stderr, "%s\n", problem->c_str());
        return 1;
    }
    auto backend = std::make_unique<vcl::qt::QtBackend>(argc, argv);
    const vcl::qt::QtBackend& desktop = *backend;
    vcl::TApplication application(std::move(backend));
    const int result = vcl::ProgramMain();
    return desktop.HaltCode().value_or(result);
}
