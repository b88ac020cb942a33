// The general settings dialog: the editor, the bar's stored position and its stay-on-top switch.
#pragma once

#include "buttons.h"
#include "dialogs.h"
#include "forms.h"
#include "stdctrls.h"

class TBtnRightDlg1 : public vcl::TForm {
public:
    explicit TBtnRightDlg1(vcl::TComponent* AOwner);

    vcl::TBitBtn* OKBtn;
    vcl::TBitBtn* CancelBtn;
    vcl::TEdit* Edit1;
    vcl::TLabel* Label1;
    vcl::TButton* Button1;
    vcl::TOpenDialog* OpenDialog1;
    vcl::TCheckBox* CheckBox1;
    vcl::TCheckBox* CheckBox2;

    void Button1Click(vcl::TObject* Sender);
    void CancelBtnClick(vcl::TObject* Sender);
    void OKBtnClick(vcl::TObject* Sender);
};
