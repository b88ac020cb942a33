#include "setexec.h"

#include "app_state.h"

using namespace vcl;

TBtnRightDlg::TBtnRightDlg(TComponent* AOwner) : TForm(AOwner) {
    SetName("BtnRightDlg");
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetPosition(TPosition::poScreenCenter);
    SetClientSize(346, 183);
}

void OpenEntryDialog(std::string_view caption, std::string_view /*title*/, std::string_view /*file*/,
                     EntryKind kind) {
    zarvo::ApplicationState& state = zarvo::State();
    state.EntryMode = kind == EntryKind::LauncherSlot;
    state.BtnRightDlg->SetCaption(std::string(caption));
    state.BtnRightDlg->Show();
}
