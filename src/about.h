// The version dialog.
#pragma once

#include "buttons.h"
#include "extctrls.h"
#include "forms.h"
#include "stdctrls.h"

// Builds its panel, labels and button in the constructor, leaving the icon's picture to the first
// showing; OK or Esc closes it.
class TAboutBox : public vcl::TForm {
public:
    explicit TAboutBox(vcl::TComponent* AOwner);

    vcl::TPanel* Panel1;
    vcl::TBitBtn* OKButton;
    vcl::TImage* ProgramIcon;
    vcl::TLabel* ProductName;
    vcl::TLabel* Version;
    vcl::TLabel* Copyright;
    vcl::TLabel* Label1;
    vcl::TLabel* Label2;

    // Paints the icon only while its picture's width is 0, so later showings reuse it.
    void FormShow(vcl::TObject* Sender);
    void OKButtonClick(vcl::TObject* Sender);
};
