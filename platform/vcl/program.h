// The program's body. The platform's entry point makes the application object over a backend, runs
// this, and returns its result as the exit code; the application then destroys the forms.
#pragma once

namespace vcl {

int ProgramMain();

} // namespace vcl
