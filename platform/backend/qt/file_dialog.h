// The modal file-open dialog: Qt's own dialog (not the desktop's), so that it behaves the same
// everywhere. The filter's patterns match without regard to case, "*.*" matches every file, the
// default extension is appended to a name typed without one, and the dialog starts at the last
// chosen file. As the class library's dialog without options, a typed name need not exist.
#pragma once

#include "dialogs.h"

#include <optional>
#include <string>

class QFileDialog;

namespace vcl::qt {

// The dialog set up from the model, not yet shown.
void SetUpFileDialog(QFileDialog& box, const TOpenDialog& dialog);

// The chosen full name in the active code page; nothing when cancelled, and nothing after an error
// box when the name cannot be represented in the code page. `stayOnTop` as for the message box.
std::optional<std::string> RunOpenFileDialog(const TOpenDialog& dialog, bool stayOnTop);

} // namespace vcl::qt
