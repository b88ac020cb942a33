#include "Setini.h"

#include "Zarvomain.h"
#include "app_state.h"
#include "refusals.h"
#include "save_report.h"
#include "settings.h"
#include "sysutils.h"

using namespace vcl;
using zarvo::State;

namespace {

TCheckBox* makeCheckBox(TBtnRightDlg1* form, const char* name, int top, int width, int tabOrder,
                        std::string_view text) {
    auto* box = Create<TCheckBox>(form);
    box->SetName(name);
    box->SetParent(form);
    box->SetBounds(8, top, width, 17);
    box->SetTabOrder(tabOrder);
    box->SetCaption(Ansi(text));
    return box;
}

TBitBtn* makeKindButton(TBtnRightDlg1* form, const char* name, int top, int tabOrder, TBitBtnKind kind,
                        void (TBtnRightDlg1::*handler)(TObject*)) {
    auto* button = Create<TBitBtn>(form);
    button->SetName(name);
    button->SetParent(form);
    button->SetBounds(300, top, 77, 27);
    button->SetTabOrder(tabOrder);
    button->SetKind(kind);
    button->SetMargin(2);
    button->OnClick = Bind(form, handler);
    return button;
}

} // namespace

TBtnRightDlg1::TBtnRightDlg1(TComponent* AOwner) : TForm(AOwner) {
    SetName("BtnRightDlg1");
    SetCaption(Ansi("ダイアログ"));
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetPosition(TPosition::poScreenCenter);
    SetClientSize(387, 186);

    OKBtn = makeKindButton(this, "OKBtn", 16, 0, TBitBtnKind::bkOK, &TBtnRightDlg1::OKBtnClick);
    CancelBtn =
        makeKindButton(this, "CancelBtn", 56, 1, TBitBtnKind::bkCancel, &TBtnRightDlg1::CancelBtnClick);
    CancelBtn->SetCaption(Ansi("ｷｬﾝｾﾙ"));

    Edit1 = Create<TEdit>(this);
    Edit1->SetName("Edit1");
    Edit1->SetParent(this);
    Edit1->SetBounds(8, 120, 289, 26);
    Edit1->SetTabOrder(2);
    Edit1->SetText("NOTEPAD.EXE");

    Label1 = Create<TLabel>(this);
    Label1->SetName("Label1");
    Label1->SetParent(this);
    Label1->SetAutoSize(false);
    Label1->SetBounds(8, 96, 208, 20);
    Label1->SetCaption(Ansi("標準連動エデイタファイル名"));

    Button1 = Create<TButton>(this);
    Button1->SetName("Button1");
    Button1->SetParent(this);
    Button1->SetBounds(304, 120, 49, 27);
    Button1->SetTabOrder(3);
    Button1->SetCaption(Ansi("参照"));
    Button1->OnClick = Bind(this, &TBtnRightDlg1::Button1Click);

    OpenDialog1 = Create<TOpenDialog>(this);
    OpenDialog1->SetName("OpenDialog1");
    OpenDialog1->DefaultExt = "exe";
    OpenDialog1->Filter = Ansi("*.EXE;*.COM|*.exe;*.com|*.EXE|*.exe|*.COM|*.com|すべてのファイル(*.*)|*.*");

    // The boxes keep whatever the person last left in them; nothing fills them from the file.
    CheckBox1 = makeCheckBox(this, "CheckBox1", 24, 225, 4, "現在のﾎﾟｼﾞｼｮﾝを保存する。");
    CheckBox2 = makeCheckBox(this, "CheckBox2", 56, 241, 5, "つねに手前に表示する。");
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
    bar.SetFormStyle(onTop ? TFormStyle::fsStayOnTop : TFormStyle::fsNormal);
    if (!keepStoredEditor) {
        save.Write("CONFIG", "EDITER", editor);
        State().EditorPath = editor.empty() ? std::string_view("NOTEPAD.EXE") : std::string_view(editor);
    }
    // One box for the whole OK, once the bar and the editor are as the person chose.
    save.Report();
}
