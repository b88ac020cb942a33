/*
 * Asks the backend for a file and keeps the old FileName when none is chosen.
 */
#include "dialogs.h"

#include "forms.h"

namespace vcl {

bool TOpenDialog::Execute() {
    if (Application == nullptr) return false;
    std::optional<std::string> chosen = Application->Backend().OpenFileDialog(*this);
    if (!chosen) return false;
    FileName = *std::move(chosen);
    return true;
}

} // namespace vcl
