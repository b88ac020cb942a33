// The icon that the desktop shows for the program's windows (taskbars, window lists, Alt+Tab).
#pragma once

namespace vcl::qt {

// Every window of the program, forms and boxes alike, shows the program's own icon, the one that its
// executable carries and its settings button shows, in the sizes that desktops ask for (16, 32, 48,
// 64, 128 pixels). Done once: a later call changes nothing. Windows shown before it take it then.
void UseProgramIconForWindows();

} // namespace vcl::qt
