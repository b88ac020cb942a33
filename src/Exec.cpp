#include "Exec.h"

#include "sysutils.h"

using namespace vcl;

TBtnBottomDlg::TBtnBottomDlg(TComponent* AOwner) : TForm(AOwner) {
    SetName("BtnBottomDlg");
    SetCaption(Ansi("連動起動"));
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetPosition(TPosition::poScreenCenter);
    SetClientSize(196, 124);
}
