#include "about.h"

#include "sysutils.h"
#include "win16.h"

using namespace vcl;

namespace {

TFont boldItalic(const char* name, int height) {
    return TFont{name, height, true, true, clBlack};
}

// The program's icon as a plain bitmap of the icon's size, its transparent parts in the dialog's face
// colour, as a picture without a mask shows it.
void paintProgramIcon(TBitmap& picture) {
    TIcon icon;
    icon.SetHandle(win16::ExtractIcon(win16::GetModuleHandle(nullptr), TApplication::ExeName().c_str(), 0));
    // The fill must come before the drawing, because the icon leaves its transparent pixels
    // untouched. The vector needs one colour for each pixel: a 32 by 32 icon takes 1024.
    picture.Assign(icon.Width(), icon.Height(),
                   std::vector<TColor>(static_cast<std::size_t>(icon.Width() * icon.Height()), clBtnFace));
    picture.Canvas().Draw(0, 0, icon);
}

} // namespace

TAboutBox::TAboutBox(TComponent* AOwner) : TForm(AOwner) {
    SetName("AboutBox");
    SetCaption(ProgramText("AboutBox", "バージョン情報"));
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetPosition(TPosition::poScreenCenter);
    SetBounds(205, 144, 0, 0);
    SetClientSize(251, 257);

    Panel1 = Make<TPanel>(this, "Panel1", {16, 8, 217, 209});
    Panel1->SetBevels(TPanelBevel::bvRaised, TPanelBevel::bvLowered);

    OKButton = Make<TBitBtn>(this, "OKButton", {74, 222, 103, 27}, &TAboutBox::OKButtonClick);
    OKButton->SetKind(TBitBtnKind::bkOK);
    // The kind's own caption, marked for the catalogue: some desktops say OK in words of their own.
    OKButton->SetCaption(ProgramText("AboutBox", "OK"));
    OKButton->SetMargin(2);
    // Esc closes it too, as it closes every other dialog.
    OKButton->SetCancel(true);

    ProgramIcon = Make<TImage>(this, Panel1, "ProgramIcon", {83, 15, 46, 46});
    ProgramIcon->SetStretch(true);
    // Its picture is made when the dialog is first shown: nothing of it is on the start's way.
    OnShow = Bind(this, &TAboutBox::FormShow);

    ProductName = Make<TLabel>(this, Panel1, "ProductName", {8, 78, 201, 20});
    ProductName->SetAutoSize(false);
    ProductName->SetAlignment(TAlignment::taCenter);
    ProductName->SetFont(boldItalic("Times New Roman", 23));
    ProductName->SetCaption(Ansi("Zarvo for Win32"));
    Version = Make<TLabel>(this, Panel1, "Version", {8, 103, 201, 20});
    Version->SetAutoSize(false);
    Version->SetAlignment(TAlignment::taCenter);
    Version->SetFont(boldItalic("Times New Roman", 19));
    Version->SetCaption(Ansi("Version 0.4"));
    Label2 = Make<TLabel>(this, Panel1, "Label2", {8, 128, 201, 20});
    Label2->SetAutoSize(false);
    Label2->SetAlignment(TAlignment::taCenter);
    Label2->SetFont(boldItalic("System", 13));
    Label2->SetCaption(ProgramText("AboutBox", "（試作４号）"));
    Copyright = Make<TLabel>(this, Panel1, "Copyright", {8, 147, 202, 20}); // takes its text's size
    Copyright->SetAlignment(TAlignment::taCenter);
    Copyright->SetFont(boldItalic("System", 13));
    Copyright->SetCaption(Ansi("Copyright (C) 1996 Zarvo"));
    Label1 = Make<TLabel>(this, Panel1, "Label1"); // an empty label of the form's description
    Label1->SetVisible(false);

    SetActiveControl(OKButton);
}

void TAboutBox::FormShow(TObject* /*Sender*/) {
    if (ProgramIcon->Picture().Width() == 0) paintProgramIcon(ProgramIcon->Picture());
}

void TAboutBox::OKButtonClick(TObject* /*Sender*/) {
    Close();
}
