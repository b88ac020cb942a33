// The test programs stand in for the program, which gives its name first thing at start-up
// (zarvo::StartUp): every test program gives the same name before its tests run, so the code page
// switch, the per-user store and the icon theme switch are the program's own, and a test of the
// start-up itself, which gives the name again, finds it already there.
#include "kernel/application_name.h"

namespace {

const bool named = [] {
    win16::SetApplicationName("zarvo");
    return true;
}();

} // namespace
