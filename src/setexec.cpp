#include "setexec.h"

#include "Exec.h"
#include "Zarvomain.h"
#include "app_state.h"
#include "refusals.h"
#include "settings.h"
#include "sysutils.h"

using namespace vcl;
using zarvo::State;

TBtnRightDlg::TBtnRightDlg(TComponent* AOwner) : TForm(AOwner) {
    SetName("BtnRightDlg");
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetPosition(TPosition::poScreenCenter);
    SetClientSize(346, 183);

    OKBtn = Make<TBitBtn>(this, "OKBtn", {12, 144, 77, 27}, 0, &TBtnRightDlg::OKBtnClick);
    OKBtn->SetKind(TBitBtnKind::bkOK);
    // The kind's own caption, marked for the catalogue: some desktops say OK in words of their own.
    OKBtn->SetCaption(ProgramText("BtnRightDlg", "OK"));
    OKBtn->SetMargin(2);
    CancelBtn = Make<TBitBtn>(this, "CancelBtn", {100, 144, 77, 27}, 1, &TBtnRightDlg::CancelBtnClick);
    CancelBtn->SetKind(TBitBtnKind::bkCancel);
    CancelBtn->SetCaption(ProgramText("BtnRightDlg", "ｷｬﾝｾﾙ"));
    CancelBtn->SetMargin(2);

    // The frame around the labels, the edit boxes and the browse button; made before them, so it
    // lies below them.
    Bevel1 = Make<TBevel>(this, "Bevel1", {8, 8, 329, 129});
    Bevel1->SetShape(TBevelShape::bsFrame);

    Edit1 = Make<TEdit>(this, "Edit1", {128, 32, 193, 26}, 2);
    Edit2 = Make<TEdit>(this, "Edit2", {128, 72, 193, 26}, 3);
    Label1 = Make<TLabel>(this, "Label1", {24, 32, 102, 20});
    Label1->SetAutoSize(false);
    // An ASCII space, then an ideographic one, before the full-width colon.
    Label1->SetCaption(ProgramText("BtnRightDlg", "タイトル 　："));
    Label2 = Make<TLabel>(this, "Label2", {24, 72, 98, 20});
    Label2->SetAutoSize(false);
    Label2->SetCaption(ProgramText("BtnRightDlg", "起動ﾌｧｲﾙ名："));
    Button1 = Make<TButton>(this, "Button1", {256, 104, 65, 25}, 4, &TBtnRightDlg::Button1Click);
    Button1->SetCaption(ProgramText("BtnRightDlg", "参照"));

    digopen = Make<TOpenDialog>(this, "digopen");
    digopen->DefaultExt = "exe";
    digopen->Filter =
        "*.EXE|*.exe|*.COM|*.com|" + ProgramText("BtnRightDlg", "すべてのファイル(*.*)") + "|*.*";

    Button2 = Make<TButton>(this, "Button2", {189, 144, 77, 27}, 5, &TBtnRightDlg::Button2Click);
    Button2->SetCaption(ProgramText("BtnRightDlg", "クリア"));

    SetActiveControl(OKBtn);
}

namespace {

// The section that the entry dialog's slot is stored in, for the mode given.
std::string slotSection(bool launcher) {
    return launcher ? "RUN" + IntToStr(State().CurrentSlot) : State().DropSection.str();
}

} // namespace

void OpenEntryDialog(std::string_view caption, std::string_view title, const zarvo::FileNameString& file,
                     EntryKind kind) {
    const zarvo::FileNameString captionText = caption;
    const zarvo::FileNameString titleText = title;
    TBtnRightDlg& dialog = *State().BtnRightDlg;
    dialog.SetCaption(captionText.str());
    dialog.Edit1->SetText(titleText.str());
    dialog.Edit2->SetText(file.str());
    dialog.HoldOpenedFile(file, slotSection(kind == EntryKind::LauncherSlot));
    dialog.Show();
    State().EntryMode = kind == EntryKind::LauncherSlot;
    // An unassigned link slot's button shows a placeholder, which is no title.
    if (kind == EntryKind::LinkSlot && titleText == Ansi("未指定")) dialog.Edit1->SetText("");
}

void TBtnRightDlg::Button1Click(TObject* /*Sender*/) {
    if (!digopen->Execute()) return;
    // A cut name would name another file: a chosen name that does not fit changes nothing.
    zarvo::RequireFileNameFits(digopen->FileName);
    Edit2->SetText(digopen->FileName);
    Edit2->SetModified(true); // the person's choice, as if typed
    Edit1->SetText(ExtractFileName(Edit2->Text()));
}

void TBtnRightDlg::Button2Click(TObject* /*Sender*/) {
    Edit1->SetText("");
    Edit2->SetText("");
    Edit2->SetModified(true);
}

void TBtnRightDlg::CancelBtnClick(TObject* /*Sender*/) {
    Close();
}

void TBtnRightDlg::HoldOpenedFile(const zarvo::FileNameString& file, std::string_view section) {
    openedFile_ = file;
    openedSection_ = section;
}

zarvo::FileNameString TBtnRightDlg::FileToSave(std::string_view section) const {
    if (!openedFile_.cut() || Edit2->Modified() || Edit2->Text() != openedFile_.view()) {
        // Typed or browsed: a name that does not fit is refused, never cut.
        zarvo::RequireFileNameFits(Edit2->Text());
        return Edit2->Text();
    }
    // The cut text of a stored name stands only for that name, in its own section: a drop since the
    // opening has moved the save elsewhere, where the cut text would name another file.
    if (section != openedSection_) zarvo::RefuseLongFileName();
    return openedFile_;
}

void TBtnRightDlg::OKBtnClick(TObject* /*Sender*/) {
    // Texts that cannot be saved as they stand are refused before anything changes, and the dialog
    // stays open for the person to mend them. A long title is cut, as titles always are.
    const zarvo::FileNameString file = FileToSave(slotSection(State().EntryMode));
    zarvo::RequireStorable(Edit1->Text());
    zarvo::RequireStorable(Edit2->Text());
    // A link is saved under the dropped file's extension, which a file name may give a line break or
    // a `]` that no section header can hold.
    if (!State().EntryMode) zarvo::RequireStorableSection(State().DropSection);

    Close();
    zarvo::ApplicationState& state = State();
    state.EntryFile = file;
    state.EntryTitle = Edit1->Text();
    if (state.EntryFile.empty())
        state.EntryTitle = "";
    else if (state.EntryTitle.empty())
        state.EntryTitle = ExtractFileName(state.EntryFile);

    zarvo::SettingsSave save;
    if (state.EntryMode)
        SaveLauncherSlot(state.CurrentSlot, save);
    else
        SaveLinkSlot(state.CurrentSlot, save);
    // One box for the whole OK, once the slot and its button are up to date.
    save.Report();
}

void TBtnRightDlg::SaveLauncherSlot(int slot, zarvo::SettingsSave& save) {
    zarvo::ApplicationState& state = State();
    const std::string section = "RUN" + IntToStr(slot);
    save.Write(section, "Title", state.EntryTitle);
    // A stored name too long to hold stays in the file as it is; its cut text is never written.
    if (!state.EntryFile.cut()) save.Write(section, "File", state.EntryFile);
    if (slot < 1 || slot > zarvo::LauncherSlots) return;
    TBitBtn* button = state.Form1->LauncherButton(slot);
    button->SetHint(state.EntryTitle.str());
    button->SetShowHint(!state.EntryTitle.empty());
    state.LaunchFiles[slot] = state.EntryFile;
    RefreshSlotIcon(static_cast<std::uint8_t>(slot));
}

void TBtnRightDlg::SaveLinkSlot(int slot, zarvo::SettingsSave& save) {
    zarvo::ApplicationState& state = State();
    const std::string number = IntToStr(slot);
    // The section of the last drop, which may have come while the dialog was open.
    save.Write(state.DropSection, "Title" + number, state.EntryTitle);
    if (!state.EntryFile.cut()) save.Write(state.DropSection, "File" + number, state.EntryFile);
    if (slot < 1 || slot > zarvo::LinkSlots) return;
    const bool titled = !state.EntryTitle.empty();
    state.BtnBottomDlg->LinkButton(slot)->SetCaption(titled ? state.EntryTitle.str()
                                                            : ProgramText("BtnBottomDlg", "未指定"));
    // Assigned whole, so that a held stored name stays known as cut and is never started.
    state.LinkFiles[slot] = titled ? state.EntryFile : zarvo::FileNameString();
}
