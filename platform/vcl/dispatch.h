// The one point through which every event handler of a program is called: whatever a handler
// throws is caught here and shown by the application's exception handler, so no exception ever
// crosses a toolkit frame and the program goes on. Each call is one user action (win16::ActionScope):
// the settings writes it makes are one commit, which the settings layer's writer thread carries out
// while the program goes on.
#pragma once

#include "classes.h"

#include <functional>

namespace vcl {

void Dispatch(const TNotifyEvent& event, TObject* sender);
// The same guard around any piece of work of the class library (a window procedure, a drop).
void Guarded(const std::function<void()>& work, TObject* sender);

// A way back to the GUI thread for what another thread finds out later (the outcome of a save).
// Made on the GUI thread; the poster it gives may be called from any thread, and the work handed to
// it then runs on the GUI thread, through the message loop, guarded as an action of its own (what
// it throws is shown by the application's exception handler). Work posted once the message loop
// has ended never runs.
using LaterPoster = std::function<void(std::function<void()> work)>;
LaterPoster PostLater();

} // namespace vcl
