#include "about.h"

#include "sysutils.h"
#include "win16.h"

using namespace vcl;

namespace {

TLabel* makeLabel(TAboutBox* form, TPanel* parent, const char* name, int left, int top, int width,
                  std::string_view text, TFont font) {
    auto* label = Create<TLabel>(form);
    label->SetName(name);
    label->SetParent(parent);
    label->SetAutoSize(false);
    label->SetBounds(left, top, width, 20);
    label->SetAlignment(TAlignment::taCenter);
    label->SetFont(std::move(font));
    label->SetCaption(Ansi(text));
    return label;
}

TFont boldItalic(const char* name, int height) {
    return TFont{name, height, true, true, clBlack};
}

// The program's icon as a plain bitmap of the icon's size, its transparent parts in the dialog's face
// colour, as a picture without a mask shows it.
void paintProgramIcon(TBitmap& picture) {
    TIcon icon;
    icon.SetHandle(win16::ExtractIcon(win16::GetModuleHandle(nullptr), TApplication::ExeName().c_str(), 0));
    picture.Assign(icon.Width(), icon.Height(),
                   std::vector<TColor>(static_cast<std::size_t>(icon.Width() * icon.Height()), clBtnFace));
    picture.Canvas().Draw(0, 0, icon);
}

} // namespace

TAboutBox::TAboutBox(TComponent* AOwner) : TForm(AOwner) {
    SetName("AboutBox");
    SetCaption(Ansi("バージョン情報"));
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetPosition(TPosition::poScreenCenter);
    SetBounds(205, 144, 0, 0);
    SetClientSize(251, 257);

    Panel1 = Create<TPanel>(this);
    Panel1->SetName("Panel1");
    Panel1->SetParent(this);
    Panel1->SetBounds(16, 8, 217, 209);
    Panel1->SetBevels(TPanelBevel::bvRaised, TPanelBevel::bvLowered);

    OKButton = Create<TBitBtn>(this);
    OKButton->SetName("OKButton");
    OKButton->SetParent(this);
    OKButton->SetBounds(74, 222, 103, 27);
    OKButton->SetKind(TBitBtnKind::bkOK);
    OKButton->SetMargin(2);
    OKButton->OnClick = Bind(this, &TAboutBox::OKButtonClick);

    ProgramIcon = Create<TImage>(this);
    ProgramIcon->SetName("ProgramIcon");
    ProgramIcon->SetParent(Panel1);
    ProgramIcon->SetBounds(83, 15, 46, 46);
    ProgramIcon->SetStretch(true);
    paintProgramIcon(ProgramIcon->Picture());

    ProductName = makeLabel(this, Panel1, "ProductName", 8, 78, 201, "Zarvo for Win32",
                            boldItalic("Times New Roman", 23));
    Version =
        makeLabel(this, Panel1, "Version", 8, 103, 201, "Version 0.4", boldItalic("Times New Roman", 19));
    Label2 = makeLabel(this, Panel1, "Label2", 8, 128, 201, "（試作４号）", boldItalic("System", 13));
    Copyright = makeLabel(this, Panel1, "Copyright", 8, 147, 202, "Copyright (C) 1996 Zarvo",
                          boldItalic("System", 13));
    Copyright->SetAutoSize(true);
    Label1 = Create<TLabel>(this); // an empty label of the form's description
    Label1->SetName("Label1");
    Label1->SetParent(Panel1);
    Label1->SetVisible(false);

    SetActiveControl(OKButton);
}

void TAboutBox::OKButtonClick(TObject* /*Sender*/) {
    Close();
}
