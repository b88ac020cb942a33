#include "stdctrls.h"

namespace vcl {

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
    SetTabStop(true);
}

void TButton::SetDefault(bool value) {
    if (value == default_) return;
    default_ = value;
    Changed(Change::Style);
}

void TButton::SetCancel(bool value) {
    if (value == cancel_) return;
    cancel_ = value;
    Changed(Change::Style);
}

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner) {
    SetTabStop(true);
}

void TEdit::TextFromDesktop(std::string text) {
    // Kept apart from SetText so the desktop does not hear back what it reported.
    if (text == Caption()) return;
    SetCaptionSilently(std::move(text));
}

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner) {
    SetTabStop(true);
}

void TCheckBox::SetChecked(bool checked) {
    if (checked == checked_) return;
    checked_ = checked;
    Changed(Change::Checked);
}

void TCheckBox::Click() {
    SetChecked(!checked_);
    TControl::Click();
}

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner) {}

void TLabel::SetAlignment(TAlignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    Changed(Change::Style);
}

void TLabel::SetAutoSize(bool autoSize) {
    if (autoSize == autoSize_) return;
    autoSize_ = autoSize;
    Changed(Change::Style);
}

} // namespace vcl
