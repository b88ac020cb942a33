#include "Setini.h"

#include "Zarvomain.h"
#include "app_state.h"
#include "refusals.h"
#include "save_report.h"
#include "settings.h"
#include "sysutils.h"

using namespace vcl;
using zarvo::State;

TBtnRightDlg1::TBtnRightDlg1(TComponent* AOwner) : TForm(AOwner) {
    SetName("BtnRightDlg1");
    SetCaption(ProgramText("BtnRightDlg1", "ダイアログ"));
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetPosition(TPosition::poScreenCenter);
    SetClientSize(387, 186);

    OKBtn = Make<TBitBtn>(this, "OKBtn", {300, 16, 77, 27}, 0, &TBtnRightDlg1::OKBtnClick);
    OKBtn->SetKind(TBitBtnKind::bkOK);
    // The kind's own caption, marked for the catalogue: some desktops say OK in words of their own.
    OKBtn->SetCaption(ProgramText("BtnRightDlg1", "OK"));
    OKBtn->SetMargin(2);
    CancelBtn = Make<TBitBtn>(this, "CancelBtn", {300, 56, 77, 27}, 1, &TBtnRightDlg1::CancelBtnClick);
    CancelBtn->SetKind(TBitBtnKind::bkCancel);
    CancelBtn->SetMargin(2);
    CancelBtn->SetCaption(ProgramText("BtnRightDlg1", "ｷｬﾝｾﾙ"));

    Edit1 = Make<TEdit>(this, "Edit1", {8, 120, 289, 26}, 2);
    Edit1->SetText("NOTEPAD.EXE");

    Label1 = Make<TLabel>(this, "Label1", {8, 96, 208, 20});
    Label1->SetAutoSize(false);
    Label1->SetCaption(ProgramText("BtnRightDlg1", "標準連動エデイタファイル名"));

    Button1 = Make<TButton>(this, "Button1", {304, 120, 49, 27}, 3, &TBtnRightDlg1::Button1Click);
    Button1->SetCaption(ProgramText("BtnRightDlg1", "参照"));

    OpenDialog1 = Make<TOpenDialog>(this, "OpenDialog1");
    OpenDialog1->DefaultExt = "exe";
    OpenDialog1->Filter = "*.EXE;*.COM|*.exe;*.com|*.EXE|*.exe|*.COM|*.com|" +
                          ProgramText("BtnRightDlg1", "すべてのファイル(*.*)") + "|*.*";

    // The boxes keep whatever the person last left in them; nothing fills them from the file.
    CheckBox1 = Make<TCheckBox>(this, "CheckBox1", {8, 24, 225, 17}, 4);
    CheckBox1->SetCaption(ProgramText("BtnRightDlg1", "現在のﾎﾟｼﾞｼｮﾝを保存する。"));
    CheckBox2 = Make<TCheckBox>(this, "CheckBox2", {8, 56, 241, 17}, 5);
    CheckBox2->SetCaption(ProgramText("BtnRightDlg1", "つねに手前に表示する。"));
    CheckBox2->SetChecked(true);

    SetActiveControl(OKBtn);
}

void TBtnRightDlg1::Button1Click(TObject* /*Sender*/) {
    if (!OpenDialog1->Execute()) return;
    zarvo::RequireFileNameFits(OpenDialog1->FileName);
    Edit1->SetText(OpenDialog1->FileName);
    Edit1->SetModified(true); // the person's choice, as if typed
}

void TBtnRightDlg1::CancelBtnClick(TObject* /*Sender*/) {
    Close();
}

void TBtnRightDlg1::OKBtnClick(TObject* /*Sender*/) {
    // A stored editor too long to hold shows cut in the box; left untouched, it stays as stored.
    const bool keepStoredEditor =
        State().EditorPath.cut() && !Edit1->Modified() && Edit1->Text() == State().EditorPath.view();
    // An editor that cannot be stored as typed is refused before anything is written.
    const std::string editor = Edit1->Text();
    if (!keepStoredEditor) zarvo::RequireFileNameFits(editor);
    zarvo::RequireStorable(editor);

    Close();
    TForm1& bar = *State().Form1;
    zarvo::SettingsSave save;
    if (CheckBox1->Checked()) {
        save.Write("CONFIG", "TOP", IntToStr(bar.Top()));
        save.Write("CONFIG", "LEFT", IntToStr(bar.Left()));
    }
    const bool onTop = CheckBox2->Checked();
    save.Write("CONFIG", "ONTOP", onTop ? "1" : "0");
    bar.NoteStoredOnTop(onTop ? "1" : "0");
    bar.SetFormStyle(onTop ? TFormStyle::fsStayOnTop : TFormStyle::fsNormal);
    if (!keepStoredEditor) {
        save.Write("CONFIG", "EDITER", editor);
        State().EditorPath = editor.empty() ? std::string_view("NOTEPAD.EXE") : std::string_view(editor);
    }
    // One box for the whole OK, once the bar and the editor are as the person chose.
    save.Report();
}
