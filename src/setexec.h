// The entry settings dialog: the title and the program of one launcher slot or one link slot.
#pragma once

#include "buttons.h"
#include "dialogs.h"
#include "extctrls.h"
#include "forms.h"
#include "stdctrls.h"

#include <string_view>

class TBtnRightDlg : public vcl::TForm {
public:
    explicit TBtnRightDlg(vcl::TComponent* AOwner);

    vcl::TBitBtn* OKBtn;
    vcl::TBitBtn* CancelBtn;
    vcl::TBevel* Bevel1;
    vcl::TEdit* Edit1;
    vcl::TEdit* Edit2;
    vcl::TLabel* Label1;
    vcl::TLabel* Label2;
    vcl::TButton* Button1;
    vcl::TOpenDialog* digopen;
    vcl::TButton* Button2;

    void Button1Click(vcl::TObject* Sender);
    void CancelBtnClick(vcl::TObject* Sender);
    void OKBtnClick(vcl::TObject* Sender);
    void Button2Click(vcl::TObject* Sender);

private:
    void SaveLauncherSlot(int slot);
    void SaveLinkSlot(int slot);
};

enum class EntryKind { LinkSlot, LauncherSlot };

// Fills the entry settings dialog for the slot in CurrentSlot and shows it modelessly.
void OpenEntryDialog(std::string_view caption, std::string_view title, std::string_view file, EntryKind kind);
