// The entry settings dialog.
#pragma once

#include "forms.h"

#include <string_view>

class TBtnRightDlg : public vcl::TForm {
public:
    explicit TBtnRightDlg(vcl::TComponent* AOwner);
};

enum class EntryKind { LinkSlot, LauncherSlot };

// Fills the entry settings dialog for the slot in CurrentSlot and shows it modelessly.
void OpenEntryDialog(std::string_view caption, std::string_view title, std::string_view file, EntryKind kind);
