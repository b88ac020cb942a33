// The entry settings dialog: the title and the program of one launcher slot or one link slot.
#pragma once

#include "buttons.h"
#include "dialogs.h"
#include "extctrls.h"
#include "forms.h"
#include "save_report.h"
#include "short_string.h"
#include "stdctrls.h"

#include <string>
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

    // The slot's program as the opening put it into Edit2, and the section it is stored in. A stored
    // name too long to hold shows cut there; an OK that leaves the box untouched keeps the stored name.
    void HoldOpenedFile(const zarvo::FileNameString& file, std::string_view section);

private:
    void SaveLauncherSlot(int slot, zarvo::SettingsSave& save);
    void SaveLinkSlot(int slot, zarvo::SettingsSave& save);
    // The program that OK saves: the box's text, or the held stored name when the box is untouched.
    zarvo::FileNameString FileToSave(std::string_view section) const;

    zarvo::FileNameString openedFile_;
    std::string openedSection_;
};

enum class EntryKind { LinkSlot, LauncherSlot };

// Fills the entry settings dialog for the slot in CurrentSlot and shows it modelessly. The file comes
// as the state holds it, so that a name too long to hold stays known as cut.
void OpenEntryDialog(std::string_view caption, std::string_view title, const zarvo::FileNameString& file,
                     EntryKind kind);
