// The modal message box.
#pragma once

#include "texts.h"
#include "win16.h"

#include <string_view>

namespace vcl::qt {

// Caption and text in the active code page, the text in the bar's language; the error icon for MB_ICONHAND,
// the warning icon for MB_ICONEXCLAMATION; one OK button; centred on the screen. `stayOnTop` keeps it above a
// window that stays on top. Returns IDOK.
int RunMessageBox(const MessageText& text, std::string_view caption, win16::UINT style, bool stayOnTop);

} // namespace vcl::qt
