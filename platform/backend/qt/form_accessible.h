// What a screen reader is told of a form's window: the main form is a frame and the others are
// dialogs (a plain window reads as "filler"), and a menu that a form has open is one of its children,
// so that the menu and its items can be reached from the program's windows.
#pragma once

namespace vcl::qt {

// Makes Qt's accessibility describe form windows so. Done once: a later call changes nothing.
void DescribeFormWindowsToScreenReaders();

} // namespace vcl::qt
