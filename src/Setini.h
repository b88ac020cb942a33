// The general settings dialog.
#pragma once

#include "forms.h"
#include "stdctrls.h"

class TBtnRightDlg1 : public vcl::TForm {
public:
    explicit TBtnRightDlg1(vcl::TComponent* AOwner);

    vcl::TEdit* Edit1;
};
