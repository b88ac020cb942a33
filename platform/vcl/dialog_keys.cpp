#include "dialog_keys.h"

#include "forms.h"
#include "stdctrls.h"

namespace vcl {

namespace {

bool canFocus(const TControl& control, const TForm& form) {
    for (const TControl* c = &control; c != nullptr && c != &form; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return false;
    return true;
}

// The first button below `parent`, depth first in control order, that `wanted` picks and that
// could take the focus.
template <class Wanted> TButton* findButton(const TWinControl& parent, const TForm& form, Wanted wanted) {
    for (TControl* child : parent.Controls()) {
        if (auto* button = dynamic_cast<TButton*>(child);
            button && wanted(*button) && canFocus(*button, form))
            return button;
        if (const auto* container = dynamic_cast<const TWinControl*>(child))
            if (TButton* inner = findButton(*container, form, wanted)) return inner;
    }
    return nullptr;
}

TButton* buttonFor(TForm& form, TDialogKey key) {
    if (key == TDialogKey::Escape) return findButton(form, form, [](const TButton& b) { return b.Cancel(); });
    // A focused control that can no longer take the focus (hidden or disabled since) does not hold it.
    if (auto* focused = dynamic_cast<TButton*>(form.ActiveControl()); focused && canFocus(*focused, form))
        return focused;
    return findButton(form, form, [](const TButton& b) { return b.Default(); });
}

} // namespace

bool PressDialogKey(TForm& form, TDialogKey key) {
    TButton* button = buttonFor(form, key);
    if (button == nullptr) return false;
    button->Click();
    return true;
}

} // namespace vcl
