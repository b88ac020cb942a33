/*
 * Opens a menu through the application's backend and clicks the item it returns; a null choice
 * runs nothing.
 */
#include "menus.h"

#include "dispatch.h"
#include "forms.h"

namespace vcl {

void TMenuItem::Click() {
    Dispatch(OnClick, this);
}

void TPopupMenu::Popup(int x, int y) {
    if (Application == nullptr) return;
    if (TMenuItem* chosen = Application->Backend().PopupMenu(*this, x, y)) chosen->Click();
}

} // namespace vcl
