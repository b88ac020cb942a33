// The one point through which every event handler of a program is called: whatever a handler
// throws is caught here and shown by the application's exception handler, so no exception ever
// crosses a toolkit frame and the program goes on. Each call is one user action (win16::ActionScope):
// the settings writes it makes share one wait of at most a second.
#pragma once

#include "classes.h"

#include <functional>

namespace vcl {

void Dispatch(const TNotifyEvent& event, TObject* sender);
// The same guard around any piece of work of the class library (a window procedure, a drop).
void Guarded(const std::function<void()>& work, TObject* sender);

} // namespace vcl
