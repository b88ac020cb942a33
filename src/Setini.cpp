#include "Setini.h"

#include "sysutils.h"

using namespace vcl;

TBtnRightDlg1::TBtnRightDlg1(TComponent* AOwner) : TForm(AOwner) {
    SetName("BtnRightDlg1");
    SetCaption(Ansi("ダイアログ"));
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetPosition(TPosition::poScreenCenter);
    SetClientSize(387, 186);

    Edit1 = Create<TEdit>(this);
    Edit1->SetName("Edit1");
    Edit1->SetParent(this);
    Edit1->SetBounds(8, 120, 289, 26);
    Edit1->SetText("NOTEPAD.EXE");
}
