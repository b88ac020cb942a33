#include "stdctrls.h"

namespace vcl {

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
    SetTabStop(true);
}

void TButton::SetDefault(bool value) {
    SetProperty(default_, value, Change::Style);
}

void TButton::SetCancel(bool value) {
    SetProperty(cancel_, value, Change::Style);
}

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner) {
    SetTabStop(true);
}

void TEdit::TextFromDesktop(std::string text) {
    // Kept apart from SetText so the desktop does not hear back what it reported.
    // Any edit of the person's sets the flag, also one that leaves the text as it was.
    modified_ = true;
    if (text == Caption()) return;
    SetCaptionSilently(std::move(text));
}

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner) {
    SetTabStop(true);
}

void TCheckBox::SetChecked(bool checked) {
    SetProperty(checked_, checked, Change::Checked);
}

void TCheckBox::Click() {
    SetChecked(!checked_);
    TControl::Click();
}

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner) {}

void TLabel::SetAlignment(TAlignment alignment) {
    SetProperty(alignment_, alignment, Change::Style);
}

void TLabel::SetAutoSize(bool autoSize) {
    SetProperty(autoSize_, autoSize, Change::Style);
}

} // namespace vcl
