// The linked-launch dialog: opens the last dropped file with one of the three programs linked to
// its extension, with the program that the desktop associates with it, or with the editor.
#pragma once

#include "buttons.h"
#include "forms.h"

#include <string>
#include <string_view>

class TBtnBottomDlg : public vcl::TForm {
public:
    explicit TBtnBottomDlg(vcl::TComponent* AOwner);

    vcl::TButton* Button4;
    vcl::TButton* Button5;
    vcl::TButton* Button6;
    vcl::TButton* Button7;
    vcl::TButton* Button8;
    vcl::TBitBtn* button2;
    vcl::TBitBtn* button3;
    vcl::TBitBtn* button1;
    vcl::TButton* Button9;

    void Button1Click(vcl::TObject* Sender);
    void Button2Click(vcl::TObject* Sender);
    void Button3Click(vcl::TObject* Sender);
    void Button4Click(vcl::TObject* Sender);
    void Button8Click(vcl::TObject* Sender);
    void Button5Click(vcl::TObject* Sender);
    void Button6Click(vcl::TObject* Sender);
    void Button7Click(vcl::TObject* Sender);
    void Button9Click(vcl::TObject* Sender);

    // The link button of slot 1 to 3.
    vcl::TBitBtn* LinkButton(int slot) const;

private:
    void LaunchLink(int slot);
    void OpenLinkEntry(int slot);
};

// The extension of a file's name part, dot included: from the last '.' after the last '/' to the
// end; the empty text when the name part has no '.'. A dot in a folder's name is no extension.
std::string ExtensionOf(std::string_view fileName);
