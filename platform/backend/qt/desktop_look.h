// The look that every window of the application shares: Qt's Fusion style (the same button faces
// and metrics on every desktop, so that a 32-pixel glyph fits a 37-pixel button everywhere), the
// model's button-face colour as the face of every window, and the System font for the menus, boxes
// and dialogs that have no form of their own.
#pragma once

namespace vcl::qt {

void ApplyDesktopLook();

} // namespace vcl::qt
