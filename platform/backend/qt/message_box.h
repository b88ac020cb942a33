// The modal message box.
#pragma once

#include "win16.h"

#include <string_view>

namespace vcl::qt {

// Caption and text in the active code page; the error icon for MB_ICONHAND, the warning icon for
// MB_ICONEXCLAMATION; one OK button; centred on the screen. `stayOnTop` keeps it above a window
// that stays on top. Returns IDOK.
int RunMessageBox(std::string_view text, std::string_view caption, win16::UINT style, bool stayOnTop);

} // namespace vcl::qt
