#include "Exec.h"

#include "app_state.h"
#include "launch.h"
#include "refusals.h"
#include "setexec.h"
#include "sysutils.h"

#include <array>

using namespace vcl;
using zarvo::State;

namespace {

// Every launch of the dialog works on the last dropped file, in its folder.
void launchWithDroppedFile(std::string_view program, std::string_view parameters) {
    const zarvo::FileNameString& dropped = State().DroppedFile;
    zarvo::LaunchProgram(program, parameters, zarvo::FolderOf(dropped), win16::SW_SHOW);
}

} // namespace

TBtnBottomDlg::TBtnBottomDlg(TComponent* AOwner) : TForm(AOwner) {
    SetName("BtnBottomDlg");
    SetCaption(ProgramText("BtnBottomDlg", "連動起動"));
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetPosition(TPosition::poScreenCenter);
    SetClientSize(196, 124);

    // Made in the order of the form's members; the tab order is the form's own.
    Button4 = Make<TButton>(this, "Button4", {0, 100, 161, 25}, 0, &TBtnBottomDlg::Button4Click);
    Button4->SetCaption(ProgramText("BtnBottomDlg", "エディタ起動"));
    Button5 = Make<TButton>(this, "Button5", {160, 0, 36, 25}, 4, &TBtnBottomDlg::Button5Click);
    Button6 = Make<TButton>(this, "Button6", {160, 25, 36, 25}, 5, &TBtnBottomDlg::Button6Click);
    Button7 = Make<TButton>(this, "Button7", {160, 50, 36, 25}, 6, &TBtnBottomDlg::Button7Click);
    for (TButton* settings : {Button5, Button6, Button7})
        settings->SetCaption(ProgramText("BtnBottomDlg", "設定"));
    // Three buttons of one caption: each hint names the link it sets up, to the eye and to a
    // screen reader, as the entry dialog that it opens is titled.
    Button5->SetHint(ProgramText("BtnBottomDlg", "連動ｱﾌﾟﾘｹｰｼｮﾝ1設定"));
    Button6->SetHint(ProgramText("BtnBottomDlg", "連動ｱﾌﾟﾘｹｰｼｮﾝ2設定"));
    Button7->SetHint(ProgramText("BtnBottomDlg", "連動ｱﾌﾟﾘｹｰｼｮﾝ3設定"));
    Button8 = Make<TButton>(this, "Button8", {160, 75, 36, 50}, 7, &TBtnBottomDlg::Button8Click);
    Button8->SetCaption(ProgramText("BtnBottomDlg", "中止"));
    // Esc is the key that everyone presses to get out: it stops, as 中止 does, and starts nothing.
    Button8->SetCancel(true);
    button2 = Make<TBitBtn>(this, "button2", {0, 25, 161, 25}, 2, &TBtnBottomDlg::Button2Click);
    button2->SetCaption("button2");
    button3 = Make<TBitBtn>(this, "button3", {0, 50, 161, 25}, 3, &TBtnBottomDlg::Button3Click);
    button3->SetCaption("button3");
    button1 = Make<TBitBtn>(this, "button1", {0, 0, 161, 25}, 1, &TBtnBottomDlg::Button1Click);
    button1->SetCaption("button1");
    Button9 = Make<TButton>(this, "Button9", {0, 75, 161, 25}, 8, &TBtnBottomDlg::Button9Click);
    Button9->SetCaption(ProgramText("BtnBottomDlg", "標準関連ｱﾌﾟﾘｹｰｼｮﾝ"));
}

// Slots count from 1, so slot 3 reads index 2. Slot 0 would wrap to a huge index, which at()
// answers with std::out_of_range.
TBitBtn* TBtnBottomDlg::LinkButton(int slot) const {
    const std::array<TBitBtn*, 3> buttons{button1, button2, button3};
    return buttons.at(static_cast<std::size_t>(slot - 1));
}

// ---- launching ----------------------------------------------------------------------------------

void TBtnBottomDlg::LaunchLink(int slot) {
    const zarvo::FileNameString& program = State().LinkFiles[slot];
    if (program.empty()) {
        // An unassigned slot returns before Close, so the dialog stays open for another choice.
        ShowMessage(ProgramText("Messages", "未指定のボタンです"));
        return;
    }
    if (program.cut()) zarvo::RefuseLongFileName();
    // From here on only State() and the free function are used, nothing of the form itself.
    Close();
    launchWithDroppedFile(program, State().DroppedFile);
}

void TBtnBottomDlg::Button1Click(TObject* /*Sender*/) {
    LaunchLink(1);
}
void TBtnBottomDlg::Button2Click(TObject* /*Sender*/) {
    LaunchLink(2);
}
void TBtnBottomDlg::Button3Click(TObject* /*Sender*/) {
    LaunchLink(3);
}

void TBtnBottomDlg::Button9Click(TObject* /*Sender*/) {
    Close();
    // The dropped file itself takes the program's place, with no parameters.
    launchWithDroppedFile(State().DroppedFile, "");
}

void TBtnBottomDlg::Button4Click(TObject* /*Sender*/) {
    if (State().EditorPath.cut()) zarvo::RefuseLongFileName();
    Close();
    launchWithDroppedFile(State().EditorPath, State().DroppedFile);
}

// ---- the link slots' settings -------------------------------------------------------------------

void TBtnBottomDlg::OpenLinkEntry(int slot) {
    // The slot is recorded before the entry dialog opens, so it is already current while that
    // dialog runs.
    State().CurrentSlot = static_cast<std::uint8_t>(slot);
    OpenEntryDialog(ProgramText("BtnRightDlg", "連動ｱﾌﾟﾘｹｰｼｮﾝ設定"), LinkButton(slot)->Caption(),
                    State().LinkFiles[slot], EntryKind::LinkSlot);
}

void TBtnBottomDlg::Button5Click(TObject* /*Sender*/) {
    OpenLinkEntry(1);
}
void TBtnBottomDlg::Button6Click(TObject* /*Sender*/) {
    OpenLinkEntry(2);
}
void TBtnBottomDlg::Button7Click(TObject* /*Sender*/) {
    OpenLinkEntry(3);
}

void TBtnBottomDlg::Button8Click(TObject* /*Sender*/) {
    Close();
}

std::string ExtensionOf(std::string_view fileName) {
    return ExtractFileExt(fileName);
}
