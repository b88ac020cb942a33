// The linked-launch dialog.
#pragma once

#include "forms.h"

class TBtnBottomDlg : public vcl::TForm {
public:
    explicit TBtnBottomDlg(vcl::TComponent* AOwner);
};
