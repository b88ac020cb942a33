// What a started program inherits from the bar: the environment and the ignored signals that the
// bar itself was started with, never what the bar, Qt or a library in it changed since (the bar
// sets QT_QPA_PLATFORM=xcb for itself; on Wayland a program that got it would be forced onto
// XWayland).
#pragma once

#include <csignal>
#include <string>
#include <vector>

namespace win16 {

// Notes the environment and the signals ignored now, as what every later start passes on. The
// program's entry point calls it first, before anything sets a variable or a signal's handling.
// A process that never calls it (a test) passes on its environment as it is then, and no ignored
// signal.
void KeepStartEnvironment();

// "NAME=value" for every variable a started program gets, DESKTOP_STARTUP_ID left out: that one
// was given to the bar for its own first window.
std::vector<std::string> InheritedEnvironment();

// The signals that were ignored at KeepStartEnvironment (SIGHUP under nohup): the bar does not
// take them, and what it starts gets them ignored too; every other signal is reset to its default.
sigset_t InheritedIgnoredSignals();
bool IgnoredAtStart(int signal);

} // namespace win16
